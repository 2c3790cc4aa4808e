/*
 * Captions and log messages are turned into text planes, which are built once and then only moved
 * and drawn. A text compares its caption with the one it last built, and on a change splits it at
 * each '|', wraps the pieces to its width and makes one line record per row, with an optional
 * background box and its own copy of the text effect. Measuring, Update and Render all go through
 * UpdateText, so lines are made when first needed. The screen log shares the font readers but
 * keeps a queue of timed messages, drawn from the bottom up. Without a font neither draws
 * anything.
 */
#include "gui/controls/GUIText.h"

#include <algorithm>

#include "core/INIFile.h"
#include "core/Tokenizer.h"
#include "gui/GUIFont.h"
#include "gui/GUIHost.h"
#include "gui/GUITextFX.h"
#include "gui/GUITextureRect.h"
#include "render/PlaneSymbol.h"

namespace {

// A box fainter than this is not drawn.
constexpr float kFaintestBox = 0.05f;
const ColorValue kNewFontColor{0.1f, 0.8f, 0.1f, 1.0f};

String Trimmed(const String& text) {
    String trimmed = text;
    trimmed.Trim(' ');
    return trimmed;
}

GUIFont* NewFont(const char* name) {
    return GUIFont::Create(name, kNewFontColor.r, kNewFontColor.g, kNewFontColor.b, kNewFontColor.a);
}

}  // namespace

void ReadFontName(INIFile& layout, const char* section, std::unique_ptr<GUIFont>& font) {
    const String name = *layout.GetString(section, "FontName", &String::Empty());
    // The font is replaced only when the layout names a different one, so a second Init with the
    // same name keeps the object and its size and colour.
    if (!name.IsEmpty() && (!font || !font->name.Equals(name))) font.reset(NewFont(name.Text()));
    if (!font) font.reset(NewFont("middle"));
}

void ReadFontStyle(INIFile& layout, const char* section, GUIFont& font) {
    font.size = layout.GetInt(section, "FontSize", font.size);
    font.color = *layout.GetColor(section, "FontColor", &font.color);
    // Size and colour keep their present values when the key is missing; the flags are parsed anew
    // each time.
    font.flags = ParseFontFlags(layout.GetString(section, "FontFlags", &String::Empty())->Text());
}

// Defined here because the line owns its plane, box and effect through smart pointers, which need
// the complete types to delete them.
GUIText::Line::~Line() = default;

GUIText::GUIText(const char* name) : GUIVisual(name) {
    SetClass("GUIText", GUICLSID_TEXT);
}

GUIText::~GUIText() {
    ClearLines();
}

GUIComponent* GUIText::CreateNew(const char* name) const {
    return MakeNew<GUIText>(name);
}

int GUIText::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_TEXT || GUIVisual::IsKindOf(classId);
}

int GUIText::SetTextureRect(GUITextureRect* texture) {
    // The text takes the texture over but never shows one, so it is deleted at once and the caller
    // must not use it again.
    delete texture;
    return 0;
}

void GUIText::SetFont(GUIFont* font) {
    // The text owns the font from here on. The lines were made with the old one, so they go, and
    // the next UpdateText builds them again.
    m_font.reset(font);
    m_builtCaption = String();
    ClearLines();
}

int GUIText::Init(INIFile* layout, const char* section, int noChildren) {
    const bool keys = layout && section && *section;
    if (keys) {
        if (const String* text = layout->GetString(section, "Caption", nullptr)) caption = *text;
        const String fontName = *layout->GetString(section, "FontName", &String::Empty());
        if (!fontName.IsEmpty() && (!m_font || !m_font->name.Equals(fontName)))
            m_font.reset(NewFont(fontName.Text()));
        // Without the key there is no limit, whatever was set before; AddWrappedLine checks only a
        // count above 0.
        maxStringsCount = layout->GetInt(section, "max_strings_count", -1);
    }
    // The font must exist before ReadFontStyle, which takes it by reference.
    if (!m_font) m_font.reset(NewFont("middle"));
    if (keys) {
        ReadFontStyle(*layout, section, *m_font);
        spacing = layout->GetInt(section, "Spacing", spacing);
    }
    const int result = GUIVisual::Init(layout, section, noChildren);
    if (result < 0) return result;
    if (keys) {
        alignment = ParseAlignFlags(layout->GetString(section, "Aligment", &String::Empty())->Text());
        // GetLineOrigin places a line by these flags, so a text without any gets the top left
        // corner.
        if (alignment == 0) alignment = ALH_LEFT | ALV_TOP;
        textDX = layout->GetInt(section, "TextDX", textDX);
        textDY = layout->GetInt(section, "TextDY", textDY);
        const int32_t effectKind = ParseTextFXType(layout, section);
        if (effectKind != GUITextFX::FX_NONE) {
            std::unique_ptr<GUITextFX> effect(CreateTextFX(effectKind, m_font.get()));
            if (effect && effect->LoadFromINI(layout, section)) {
                effect->Reset();
                // This effect is a pattern: AddLine clones it for each line. It replaces the
                // previous one only after its settings have loaded.
                m_textEffect = std::move(effect);
            }
        }
        wordWrap = layout->GetBool(section, "word_wrap", wordWrap);
        backgroundColor = *layout->GetColor(section, "background_color", &backgroundColor);
        showBackground = layout->GetBool(section, "show_background", showBackground);
    }
    // The base Init may have left a texture, which a text does not draw.
    delete m_texture;
    m_texture = nullptr;
    return 0;
}

void GUIText::ClearLines() {
    m_lines.clear();
}

void GUIText::ReleaseTextResources() {
    ClearLines();
    m_textEffect.reset();
    // With the font gone, UpdateText makes no lines and Render returns at once until a new font is
    // set.
    m_font.reset();
    m_builtCaption = String();
}

void GUIText::UpdateText(int recolour) {
    bool rebuilt = false;
    // An empty caption built before has no lines to make again: every panel's caption is such a text, and
    // copying and localising them each frame cost more than the rest of their update.
    const bool stillEmpty = caption.IsEmpty() && m_builtCaption.IsEmpty() && m_lines.empty();
    if (stillEmpty && !keepLines) {
        // Counts as rebuilt so that the colour and height steps below still run.
        rebuilt = true;
    } else if (!keepLines && (!caption.Equals(m_builtCaption) || m_lines.empty())) {
        // The caption itself becomes the localised text and is also stored as the built one, so
        // the next call finds them equal and does not build again.
        caption = GUILocalize(caption);
        m_builtCaption = caption;
        ClearLines();
        if (!caption.IsEmpty() && m_font) {
            const char* start = caption.Text();
            for (const char* p = start;; ++p) {
                // Empty pieces count: "a||b" gives three lines, the middle one blank, and "a|"
                // gives two.
                if (*p == '|' || *p == '\0') {
                    AddWrappedLine(String(start, static_cast<int>(p - start)));
                    if (*p == '\0') break;
                    start = p + 1;
                }
            }
        }
        rebuilt = true;
    }
    // Callers that only measure pass 0 and get the lines without a change of colour or height.
    // Lines under keepLines are not rebuilt here, so they are checked for a new colour on every
    // call.
    if (!recolour || !m_font || !(rebuilt || keepLines)) return;
    if (!SameColor(m_font->color, m_builtColor)) {
        m_builtColor = m_font->color;
        for (const auto& line : m_lines) line->plane->SetColor(-1, GUIColorToARGB(m_builtColor));
    }
    if (!(m_align & ALV_CENTER) && !(alignment & ALV_BOTTOM)) {
        const int32_t n = static_cast<int32_t>(m_lines.size());
        // Three lines of 16 with spacing 2 give 3 * 16 + 2 * 2 = 52. Text aligned to the bottom is
        // left out because GetLineOrigin counts its lines up from m_height, which must then stay
        // as set.
        m_height = n * GetLineHeight() + (n - 1) * spacing;
    }
}

void GUIText::AddWrappedLine(const String& piece) {
    if (!m_font) return;
    if (!wordWrap || m_width <= 0 || m_font->GetTextWidth(piece.Text()) <= m_width) {
        AddLine(piece);
        return;
    }
    String fitted;
    const int length = piece.Length();
    int position = 0;
    while (position < length) {
        // A word keeps the space before it: "one two" is read as "one" and " two". The words can
        // so be joined unchanged, and Trimmed removes the space where a line begins with it.
        int next = position + 1;
        while (next < length && piece[next] != ' ') ++next;
        const String word = piece.Mid(position, next - position);
        position = next;
        const bool last = position >= length;
        // The limit counts the lines of the whole caption, including those of earlier pieces.
        // Words not yet placed are dropped and the last line gets the dots. As the limit is above
        // 0, back() has a line to return.
        if (maxStringsCount > 0 && static_cast<int32_t>(m_lines.size()) >= maxStringsCount) {
            Line& tail = *m_lines.back();
            tail.text = String::Concat(tail.text, "...");
            tail.plane.reset(m_font->CreateTextPlane(tail.text.Text(), 0.0f, 0.0f));
            // The line's effect drew on the plane just replaced.
            if (tail.effect) tail.effect->SetOwner(tail.plane.get(), m_font.get());
            return;
        }
        const String candidate = String::Concat(fitted, word);
        // With width 100 and words of 40, 35 and 45, the first two make 75 and stay together; the
        // third would make 120, so it starts the next line. A single word wider than the text is
        // not broken but gets a line of its own.
        if (m_font->GetTextWidth(candidate.Text()) > m_width) {
            if (!fitted.IsEmpty()) AddLine(Trimmed(fitted));
            fitted = word;
            if (last) AddLine(Trimmed(fitted));
        } else if (last) {
            AddLine(Trimmed(candidate));
        } else {
            fitted = candidate;
        }
    }
}

void GUIText::AddLine(const String& text) {
    auto line = std::make_unique<Line>();
    // A blank piece becomes a line with a space, so it still takes up a row. The font must be
    // there; AddWrappedLine has checked it.
    line->text = text.IsEmpty() ? String(" ") : GUILocalize(text);
    line->plane.reset(m_font->CreateTextPlane(line->text.Text(), 0.0f, 0.0f));
    if (showBackground && backgroundColor.a > kFaintestBox && !text.IsEmpty()) {
        float width = 0.0f, height = 0.0f;
        line->plane->GetBoundingRect(width, height);
        line->box = std::make_unique<PlaneSymbol>();
        line->box->SetSingleImage(nullptr);
        // Render draws the box itself, just before the line's text, so no layer may hold it as
        // well.
        line->box->RemoveFromAllLayers();
        line->box->SetSize(0, width, height);
        line->box->SetColor(-1, GUIColorToARGB(backgroundColor));
    }
    if (m_textEffect) {
        line->effect.reset(m_textEffect->Clone());
        // The clone must work on this line's plane, not on the one its pattern knows.
        if (line->effect) line->effect->SetOwner(line->plane.get(), m_font.get());
    }
    m_lines.push_back(std::move(line));
}

int32_t GUIText::GetLineWidth(int line) {
    UpdateText(0);
    if (!m_font || line < 0 || line >= static_cast<int>(m_lines.size())) return 0;
    const Line& record = *m_lines[static_cast<size_t>(line)];
    if (record.hidden == 0) return m_font->GetTextWidth(record.text.Text());
    // Only the part left visible by ShowTail is measured, which is what its loop and the alignment
    // rely on.
    return m_font->GetTextWidth(record.text.Mid(record.hidden, record.text.Length()).Text());
}

int32_t GUIText::GetHiddenPrefixWidth(int line) {
    if (!m_font || line < 0 || line >= static_cast<int>(m_lines.size())) return 0;
    const Line& record = *m_lines[static_cast<size_t>(line)];
    return record.hidden == 0 ? 0 : m_font->GetTextWidth(record.text.Left(record.hidden).Text());
}

int32_t GUIText::GetTextWidth() {
    UpdateText(0);
    int32_t widest = 0;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) widest = std::max(widest, GetLineWidth(i));
    return widest;
}

int32_t GUIText::GetLineHeight() const {
    if (!m_font || m_lines.empty()) return 0;
    const PlaneSymbol* plane = m_lines.front()->plane.get();
    // The first symbol of the first line stands for the height of every line.
    return plane && plane->GetSymbolCount() > 0 ? static_cast<int32_t>(plane->GetSymbol(0).height) : 0;
}

GUIPoint GUIText::GetLineOrigin(int line) {
    const int32_t n = static_cast<int32_t>(m_lines.size());
    const int32_t lineWidth = GetLineWidth(line);
    const int32_t lineHeight = GetLineHeight();
    GUIPoint origin;
    if (alignment & ALH_CENTER)
        origin.x = (m_width - lineWidth) / 2 + textDX;
    else if (alignment & ALH_LEFT)
        origin.x = textDX;
    else if (alignment & ALH_RIGHT)
        origin.x = textDX + m_width - lineWidth;
    if (alignment & ALV_CENTER)
        origin.y = line * (lineHeight + spacing) + textDY + (m_height - lineHeight) / 2;
    else if (alignment & ALV_TOP)
        origin.y = line * (lineHeight + spacing) + textDY;
    else if (alignment & ALV_BOTTOM)
        origin.y = textDY + m_height - (lineHeight + spacing) * (n - line - 1) - lineHeight;
    return origin;
}

void GUIText::SetFontColor(const ColorValue& color) {
    if (!m_font) return;
    m_font->color = color;
    // The planes are coloured here directly, because UpdateText recolours only after a rebuild or
    // with keepLines.
    for (const auto& line : m_lines) line->plane->SetColor(-1, GUIColorToARGB(color));
}

void GUIText::Rebuild() {
    if (!m_font || m_font->GetTextWidth(caption.Text()) <= m_width) return;
    String shorter = caption;
    // One character at a time is taken off the end. The caption itself is changed, so the cut part
    // is lost and the next UpdateText builds the shorter text.
    while (!shorter.IsEmpty() && m_font->GetTextWidth(shorter.Text()) > m_width)
        shorter = shorter.Left(shorter.Length() - 1);
    caption = String::Concat(shorter, "...");
}

void GUIText::ShowTail(int32_t width) {
    UpdateText(0);
    if (m_lines.empty()) return;
    Line& first = *m_lines.front();
    const int32_t count = first.plane->GetSymbolCount();
    // Everything is shown again first, since an earlier call may have hidden symbols and the width
    // may have grown.
    first.plane->ShowRange(0, count);
    first.hidden = 0;
    // GetLineWidth leaves out the hidden part, so each step makes it smaller: 8 symbols of 10 in a
    // width of 50 end with 3 hidden. The same count is used for symbols of the plane and
    // characters of the text, so the two must correspond one to one.
    while (first.hidden < count && GetLineWidth(0) > width) {
        ++first.hidden;
        // An empty range from 1 hides every symbol; a range from the end would change nothing.
        if (first.hidden < count)
            first.plane->ShowRange(first.hidden, count - first.hidden);
        else
            first.plane->ShowRange(1, 0);
    }
}

void GUIText::Render() {
    if (!m_font || (caption.IsEmpty() && !keepLines)) return;
    GUIPoint position;
    Align(&position);
    UpdateText(1);
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const GUIPoint origin = GetLineOrigin(i);
        Line& line = *m_lines[static_cast<size_t>(i)];
        // Hidden symbols still take their place in the plane. With 30 hidden and the line starting
        // at 100, the plane goes to 70 so that the first visible symbol lands on 100.
        const int32_t x = position.x + origin.x - GetHiddenPrefixWidth(i);
        const int32_t y = position.y + origin.y;
        PlaneSymbol* plane = line.plane.get();
        // Planes are moved only when the whole pixel changes; the box moves along with its line.
        if (static_cast<int32_t>(plane->GetX()) != x || static_cast<int32_t>(plane->GetY()) != y) {
            plane->SetPosition(-1, static_cast<float>(x), static_cast<float>(y));
            if (line.box) line.box->SetPosition(0, static_cast<float>(x), static_cast<float>(y));
        }
        if (line.box) line.box->Render(1.0f);
        plane->Render(1.0f);
    }
}

void GUIText::Update(float seconds) {
    GUIVisual::Update(seconds);
    if (m_textEffect)
        for (const auto& line : m_lines)
            if (line->effect) line->effect->Update(seconds);
    UpdateText(1);
}

void GUIText::StartTextFX() {
    // Only lines that exist now are started; a caption changed just before has not been built yet.
    for (const auto& line : m_lines)
        if (line->effect) line->effect->Start();
}

void GUIText::StopTextFX() {
    for (const auto& line : m_lines)
        if (line->effect) line->effect->Stop();
}

int GUIText::IsTextFXPlaying() const {
    if (!m_textEffect) return 0;
    for (const auto& line : m_lines)
        if (line->effect && line->effect->IsRunning()) return 1;
    return 0;
}

GUITextFX* GUIText::FirstTextFX() const {
    // The line owns the effect, so the pointer is good only until the lines are cleared or
    // rebuilt.
    return m_lines.empty() ? nullptr : m_lines.front()->effect.get();
}

// The screen log.

GUIScreenLog::Message::~Message() = default;

GUIScreenLog::GUIScreenLog(const char* name) : GUIVisual(name) {
    SetClass("GUIScreenLog", GUICLSID_SCREENLOG);
}

GUIScreenLog::~GUIScreenLog() = default;

GUIComponent* GUIScreenLog::CreateNew(const char* name) const {
    return MakeNew<GUIScreenLog>(name);
}

int GUIScreenLog::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_SCREENLOG || GUIVisual::IsKindOf(classId);
}

int GUIScreenLog::SetTextureRect(GUITextureRect* texture) {
    delete texture;
    return 0;
}

int GUIScreenLog::Init(INIFile* layout, const char* section, int noChildren) {
    const bool keys = layout && section && *section;
    if (keys) {
        // The font is made only when there is a layout section; a log initialised without one
        // drops its messages.
        ReadFontName(*layout, section, m_font);
        ReadFontStyle(*layout, section, *m_font);
        spacing = layout->GetInt(section, "Spacing", spacing);
    }
    const int result = GUIVisual::Init(layout, section, noChildren);
    if (result < 0) return result;
    if (keys) {
        maxVisibleItems = layout->GetInt(section, "maxVisibleItems", maxVisibleItems);
        lifeTime = layout->GetFloat(section, "lifeTime", lifeTime);
    }
    delete m_texture;
    m_texture = nullptr;
    return 0;
}

void GUIScreenLog::AddMessage(const String& text, float life) {
    // Without a font no line can be made; the message is dropped.
    if (!m_font) return;
    Tokenizer tokenizer;
    tokenizer.AddSeparator("|");
    TokenArray pieces;
    tokenizer.Split(text, pieces, 0, 0);
    // Each piece between separators is a message of its own, with its own time and its own place
    // in the count.
    for (int i = 0; i < pieces.Count(); ++i) {
        auto message = std::make_unique<Message>();
        message->text = pieces[i].token.IsEmpty() ? String(" ") : pieces[i].token;
        message->plane.reset(m_font->CreateTextPlane(message->text.Text(), 0.0f, 0.0f));
        message->shadow.reset(m_font->CreateTextPlane(message->text.Text(), 1.0f, 0.0f));
        message->shadow->SetColor(-1, 0xFF000000u);
        // A life of 0 or less means the log's default.
        message->timeLeft = life > 0.0f ? life : lifeTime;
        m_messages.push_back(std::move(message));
    }
    // The oldest messages stand at the front and go first. A negative limit counts as 0 and keeps
    // none.
    while (static_cast<int32_t>(m_messages.size()) > std::max(maxVisibleItems, 0))
        m_messages.erase(m_messages.begin());
}

void GUIScreenLog::Render() {
    if (!m_font) return;
    const int32_t h = m_font->GetHeight();
    GUIPoint point;
    Align(&point);
    // The newest message sits on the bottom edge and older ones go up: height 200, font height 16
    // and spacing 4 give offsets 184, 164 and 144.
    point.y += m_height - h;
    for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) {
        Message& message = **it;
        if (static_cast<int32_t>(message.plane->GetX()) != point.x ||
            static_cast<int32_t>(message.plane->GetY()) != point.y) {
            message.plane->SetPosition(-1, static_cast<float>(point.x), static_cast<float>(point.y));
            // The black copy lies one pixel to the right and is drawn first, so the text covers
            // all but its edge.
            message.shadow->SetPosition(-1, static_cast<float>(point.x + 1), static_cast<float>(point.y));
        }
        message.shadow->Render(1.0f);
        message.plane->Render(1.0f);
        point.y -= spacing + h;
    }
}

void GUIScreenLog::Update(float seconds) {
    GUIVisual::Update(seconds);
    // Going backwards, an erased message shifts only those already handled. Times run separately,
    // so a short-lived new message can leave before an older one.
    for (size_t i = m_messages.size(); i-- > 0;) {
        m_messages[i]->timeLeft -= seconds;
        if (m_messages[i]->timeLeft <= 0.0f) m_messages.erase(m_messages.begin() + static_cast<long>(i));
    }
}
