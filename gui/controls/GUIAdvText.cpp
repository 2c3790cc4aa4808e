/*
 * Shows rich text in a box: markup with tags for font, colour and size, tabs, word wrapping and a
 * scroll bar. SetText parses the markup into lines of runs, wraps them for the current width and
 * adds them to m_lines. Layout turns the runs into planes and does only what the flags in m_dirty
 * ask for: rebuild, move, or choose the visible lines. Each Update ends with Layout, so Render
 * merely draws the planes it left. m_topLine is the first line shown; text and scroll bar keep in
 * step through it.
 */
#include "gui/controls/GUIAdvText.h"

#include <algorithm>
#include <memory>

#include "core/File.h"
#include "core/Format.h"
#include "core/INIFile.h"
#include "core/Root.h"
#include "core/Tokenizer.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIFont.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIScrollBar.h"
#include "gui/controls/GUIText.h"
#include "render/PlaneSymbol.h"

namespace {

constexpr const char* kTab = "@tab@";
// A wrapped run keeps this much room at the right edge.
constexpr int32_t kWrapMargin = 10;
// The scroll bar sits this far in from the right edge when it is made.
constexpr int32_t kScrollBarInset = 25;

// Built once, on first use. Of these separators only "|" ends a line in ParseMarkup; line breaks
// in the source merely split the text into separate runs.
const Tokenizer& MarkupTokenizer() {
    static const Tokenizer tokenizer = [] {
        Tokenizer t;
        for (const char* separator : {"|", "\r\n", "\r", "\n", "</", "/>", "\t", "@tab@", "@spc@"})
            t.AddSeparator(separator);
        return t;
    }();
    return tokenizer;
}

const Tokenizer& TagTokenizer() {
    static const Tokenizer tokenizer = [] {
        Tokenizer t;
        t.AddSeparator(":").AddSeparator(",");
        return t;
    }();
    return tokenizer;
}

bool IsTab(const GUIAdvText::TextRun& run) {
    return run.text.EqualsText(kTab);
}

// A colour value of a tag: three numbers, else a hexadecimal 0xAARRGGBB (also for no text at all), else a
// standard colour name. changed tells whether the colour differs from the one before.
ColorValue ParseTagColor(const String& value, const ColorValue& before, bool& changed) {
    const char* text = value.Text();
    float channels[3] = {};
    int at = 0;
    int read = 0;
    // Each scan starts where the last one stopped. With fewer than three numbers the hexadecimal
    // scan starts over at the beginning.
    for (; read < 3; ++read) {
        int consumed = 0;
        channels[read] = ScanFloat(text + at, &consumed);
        if (consumed == 0) break;
        at += consumed;
    }
    if (read == 3) {
        const ColorValue color{channels[0], channels[1], channels[2], 1.0f};
        changed = !SameColor(color, before);
        return color;
    }
    int consumed = 0;
    const uint32_t number = ScanHex(text, &consumed);
    if (consumed > 0 || value.IsEmpty()) {
        changed = number != GUIColorToARGB(before);
        return ColorFromARGB(number);
    }
    changed = true;
    return GUIStandartColors::Instance().GetColor(text);
}

// Moved entries stay behind in from as null pointers, so the caller must not use them again.
void MoveRuns(std::vector<std::unique_ptr<GUIAdvText::TextRun>>& from, size_t begin, size_t end,
              std::vector<std::unique_ptr<GUIAdvText::TextRun>>& to) {
    for (size_t i = begin; i < end && i < from.size(); ++i) to.push_back(std::move(from[i]));
}

}  // namespace

GUIAdvText::TextRun::TextRun() = default;
GUIAdvText::TextRun::TextRun(const TextStyle& style, const String& text, int32_t trim)
    : style(style), text(text), trim(trim) {}
GUIAdvText::TextRun::~TextRun() = default;

GUIAdvText::GUIAdvText(const char* name) : GUIVisual(name) {
    SetClass("GUIAdvText", GUICLSID_ADVTEXT);
}

GUIAdvText::~GUIAdvText() {
    if (m_scrollBar) {
        m_scrollBar->minimum = 0;
        m_scrollBar->maximum = 0;
        m_scrollBar->position = 0;
        m_scrollBar->Hide();
    }
    m_lines.clear();
    m_fonts.clear();
    m_font.reset();
}

GUIComponent* GUIAdvText::CreateNew(const char* name) const {
    return MakeNew<GUIAdvText>(name);
}

int GUIAdvText::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_ADVTEXT || GUIVisual::IsKindOf(classId);
}

// The base reads the width, which wrapping needs, so the text itself is set only after the base's
// Init. Without a layout or section only the base part runs.
int GUIAdvText::Init(INIFile* layout, const char* section, int noChildren) {
    if (!layout || !section || !*section) return GUIVisual::Init(layout, section, noChildren);
    INIFile& ini = *layout;
    wordWrap = ini.GetBool(section, "word_wrap", wordWrap);
    ReadFontName(ini, section, m_font);
    ReadFontStyle(ini, section, *m_font);
    m_currentStyle.fontName = m_font->name;
    m_currentStyle.size = m_font->size;
    m_currentStyle.color = m_font->color;
    textDY = ini.GetInt(section, "TextDY", textDY);
    textDX = ini.GetInt(section, "TextDX", textDX);
    tabSize = ini.GetInt(section, "TabSize", tabSize);
    maxLines = ini.GetInt(section, "MaxLines", maxLines);
    if (maxLines >= 1) DropOldestLines();
    const int result = GUIVisual::Init(layout, section, noChildren);
    if (result < 0) return result;

    // TextFile wins over Text. Its name loses a leading # and is looked up in the host's localized
    // folder.
    String textFile = *ini.GetString(section, "TextFile", &String::Empty());
    if (!textFile.IsEmpty()) {
        if (textFile[0] == '#') textFile = textFile.Mid(1, textFile.Length());
        GUIApplication* application = Root::GetGUIApplication();
        GUIHost* host = application ? application->GetHost() : nullptr;
        const String folder = host ? host->MakeLocalizedPath() : String();
        LoadTextFile(String::Concat(folder, textFile).Text());
    } else {
        const String text = *ini.GetString(section, "Text", &String::Empty());
        if (!text.IsEmpty()) SetText(text);
    }
    // SetText has already laid the text out with the former alignment, so a change asks for a full
    // rebuild.
    const int32_t previous = alignment;
    alignment = ParseAlignFlags(ini.GetString(section, "Aligment", &String::Empty())->Text());
    if (alignment == 0) alignment = ALH_LEFT | ALV_TOP;
    if (alignment != previous) m_dirty = kDirtyAll;

    if (!m_scrollBar) {
        const String barName = String::Concat(m_name, "SCROLL_BAR");
        GUIComponent* made = CreateComponent(GUICLSID_SCROLLBAR, this, barName.Text());
        if (made && made->IsKindOf(GUICLSID_SCROLLBAR)) {
            m_scrollBar = static_cast<GUIScrollBar*>(made);
            m_scrollBar->Init(nullptr, "", 0);
            SetAreaWidth(m_width);
            SetAreaHeight(m_height);
            m_scrollBar->ResetMin();
            m_scrollBar->SetMax(CountFittingLines());
            m_scrollBar->SetPosition(0);
            m_scrollBar->step = 1;
            // Replaces the place SetAreaWidth has just given: 275 for a width of 300. A later
            // SetAreaWidth moves the bar again.
            m_scrollBar->SetLeft(m_width - kScrollBarInset);
            m_scrollBar->SetTop(0);
            m_scrollBar->changeCallback = [](GUIScrollBar* bar) {
                if (GUIComponent* parent = bar->GetParent())
                    if (parent->IsKindOf(GUICLSID_ADVTEXT))
                        static_cast<GUIAdvText*>(parent)->ScrollTo(bar->position);
            };
            UpdateScrollSlider();
        }
    }
    return 0;
}

// Fonts are shared by name and size, without regard to colour. The reference stays valid when
// m_fonts grows, because the list holds pointers and the fonts themselves do not move.
GUIFont& GUIAdvText::FontFor(const TextStyle& style) {
    for (const auto& font : m_fonts)
        if (font->size == style.size && font->name.Equals(style.fontName)) return *font;
    m_fonts.emplace_back(new GUIFont());
    GUIFont& font = *m_fonts.back();
    font.name = style.fontName;
    font.size = style.size;
    return font;
}

// The bar's room is taken off even while the bar is hidden, so lines need no new wrapping when it
// appears.
int32_t GUIAdvText::TextAreaWidth() const {
    return m_width - (m_scrollBar ? m_scrollBar->GetWidth() + 2 : 0);
}

// A plane already built is measured itself. A tab reaches to the next multiple of tabSize: with 50
// and 120 so far it is 30 wide, and exactly at 100 a full 50.
int32_t GUIAdvText::RunWidth(TextRun& run, int32_t sumSoFar) {
    if (run.plane) {
        float width = 0.0f, height = 0.0f;
        run.plane->GetBoundingRect(width, height);
        return static_cast<int32_t>(width);
    }
    if (IsTab(run)) return tabSize > 0 ? tabSize - sumSoFar % tabSize : 0;
    return FontFor(run.style).GetTextWidth(run.text.Text());
}

// A negative count means all runs. textDX is part of the result even for no runs.
int32_t GUIAdvText::MeasureRuns(const TextLine& line, int count) {
    const size_t n = count < 0 ? line.runs.size() : std::min(line.runs.size(), static_cast<size_t>(count));
    int32_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += RunWidth(*line.runs[i], sum);
    return textDX + sum;
}

int32_t GUIAdvText::GetLineHeight(const TextLine& line) {
    int32_t height = 0;
    for (const auto& run : line.runs) {
        int32_t h;
        if (run->plane) {
            float width = 0.0f, planeHeight = 0.0f;
            run->plane->GetBoundingRect(width, planeHeight);
            h = static_cast<int32_t>(planeHeight);
        } else {
            h = FontFor(run->style).GetHeight();
        }
        height = std::max(height, h);
    }
    return height;
}

// Adds to the lines already held; call Clear first to replace them. The result is the highest
// useful top line, or -1 without lines.
int32_t GUIAdvText::SetText(const String& text) {
    ParseMarkup(text);
    m_dirty = kDirtyAll;
    Layout();
    UpdateScrollSlider();
    const int32_t maximum = CountFittingLines();
    if (m_scrollBar) {
        m_scrollBar->SetMax(maximum);
        m_scrollBar->ClampPosition();
    }
    return maximum;
}

// Each token is judged by the separators around it: "one|two" gives two lines, while text after a
// tag joins the pending line. m_currentStyle outlives the call, so a later text goes on in the
// last style applied.
void GUIAdvText::ParseMarkup(const String& source) {
    const String text = source.IsEmpty() || source[0] != '#' ? source : GUILocalize(source);
    TokenArray tokens;
    MarkupTokenizer().Split(text, tokens, 0, 0);
    auto pending = std::make_unique<TextLine>();
    TextStyle tagStyle = m_currentStyle;
    bool styleChanged = false;
    auto append = [&](const String& runText, int32_t trim) {
        pending->runs.push_back(std::make_unique<TextRun>(m_currentStyle, runText, trim));
    };
    for (int i = 0; i < tokens.Count(); ++i) {
        const Token& token = tokens[i];
        const String& before = token.separatorBefore;
        if (before.EqualsText("</") && token.separatorAfter.EqualsText("/>")) {
            ApplyTag(token.token, tagStyle, styleChanged);
            continue;
        }
        if (before.EqualsText("\t") || before.EqualsText(kTab)) append(String(kTab), 1);
        if (before.EqualsText("@spc@")) append(String(" "), 0);
        if (before.EqualsText("|")) {
            // The empty run carries a font, and through it a height, for the blank line.
            if (pending->runs.empty()) append(String(), 1);
            CommitLine(std::move(pending));
            pending = std::make_unique<TextLine>();
        }
        if (styleChanged) m_currentStyle = tagStyle;
        if (!token.token.IsEmpty()) append(token.token, 1);
    }
    if (!pending->runs.empty()) CommitLine(std::move(pending));

    if (maxLines > 0) DropOldestLines();
    // Trimming waits until wrapping is done, which also removes the space a wrapped line would
    // begin with. Runs from @spc@ keep theirs.
    for (const auto& line : m_lines)
        for (const auto& run : line->runs)
            if (run->trim) run->text.Trim(' ');
}

// "size:14,color:1 0 0" splits into four parts; a part after ":" is the value for the key before
// it, and unknown keys are skipped. Starts from m_currentStyle, so whatever the tag does not name
// stays unchanged.
void GUIAdvText::ApplyTag(const String& body, TextStyle& tagStyle, bool& styleChanged) const {
    tagStyle = m_currentStyle;
    TokenArray parts;
    TagTokenizer().Split(body, parts, 0, 0);
    enum { kNone, kFont, kColor, kSize } state = kNone;
    for (int i = 0; i < parts.Count(); ++i) {
        const Token& part = parts[i];
        if (!part.separatorBefore.EqualsText(":")) {
            String key = part.token;
            key.Trim(' ');
            key.MakeLower();
            state = key.EqualsText("font")    ? kFont
                    : key.EqualsText("color") ? kColor
                    : key.EqualsText("size")  ? kSize
                                              : kNone;
            continue;
        }
        const String& value = part.token;
        if (state == kFont && !value.Equals(tagStyle.fontName)) {
            tagStyle.fontName = value;
            styleChanged = true;
        } else if (state == kColor) {
            bool changed = false;
            tagStyle.color = ParseTagColor(value, tagStyle.color, changed);
            if (changed) styleChanged = true;
        } else if (state == kSize) {
            const int size = ScanInt(value.Text());
            if (size != 0) {
                tagStyle.size = size;
                styleChanged = true;
            }
        }
        state = kNone;
    }
}

// Appends the line to m_lines in as many pieces as needed. Each wrapping pass stores at least one
// word, so the loop ends.
void GUIAdvText::CommitLine(std::unique_ptr<TextLine> line) {
    // A line that wraps leaves a rest, committed in turn: a loop, so a long text cannot deepen the stack.
    while (line) {
        const int32_t area = TextAreaWidth();
        if (!wordWrap || area <= 0 || MeasureRuns(*line, -1) <= area) {
            m_lines.push_back(std::move(line));
            return;
        }
        size_t wrapAt = line->runs.size();
        for (size_t k = 0; k < line->runs.size() && wrapAt == line->runs.size(); ++k)
            if (!line->runs[k]->text.IsEmpty() && MeasureRuns(*line, static_cast<int>(k) + 1) > area)
                wrapAt = k;
        if (wrapAt == line->runs.size()) {
            m_lines.push_back(std::move(line));
            return;
        }
        line = WrapRun(std::move(line), wrapAt);
    }
}

// Splits run k at a space: m_lines gets the runs before k with the words that fit, and the rest is
// returned, null if nothing is left. Example: an area of 282 gives the limit 272, so of three
// words 100 wide each, the third starts the rest.
std::unique_ptr<GUIAdvText::TextLine> GUIAdvText::WrapRun(std::unique_ptr<TextLine> line, size_t k) {
    const int32_t limit = TextAreaWidth() - kWrapMargin;
    const int32_t prefix = MeasureRuns(*line, static_cast<int>(k));
    const TextStyle style = line->runs[k]->style;
    const String text = line->runs[k]->text;
    const int length = text.Length();
    GUIFont& font = FontFor(style);
    // The runs before k and a new run of the fitted words make one line; the rest makes the next.
    auto head = [&](const String& fitted) {
        auto made = std::make_unique<TextLine>();
        MoveRuns(line->runs, 0, k, made->runs);
        made->runs.push_back(std::make_unique<TextRun>(style, fitted, 1));
        m_lines.push_back(std::move(made));
    };
    String fitted;
    for (int position = 0; position < length;) {
        // A word keeps the space before it: "one two" gives "one" and " two".
        int next = position + 1;
        while (next < length && text[next] != ' ') ++next;
        const String word = text.Mid(position, next - position);
        position = next;
        const bool last = position >= length;
        const String candidate = String::Concat(fitted, word);
        // The last word needs no measuring: CommitLine has already found the whole run too wide.
        if (!last && prefix + font.GetTextWidth(candidate.Text()) <= limit) {
            fitted = candidate;
            continue;
        }
        if (!fitted.IsEmpty()) {
            head(fitted);
            auto rest = std::make_unique<TextLine>();
            rest->runs.push_back(
                std::make_unique<TextRun>(style, String::Concat(word, text.Mid(position, length)), 1));
            MoveRuns(line->runs, k + 1, line->runs.size(), rest->runs);
            return rest;
        }
        // The first word alone is too wide: it stands on its own line, never cut.
        fitted = word;
        if (last) {
            head(fitted);
            if (k + 1 >= line->runs.size()) return nullptr;
            auto rest = std::make_unique<TextLine>();
            MoveRuns(line->runs, k + 1, line->runs.size(), rest->runs);
            return rest;
        }
    }
    m_lines.push_back(std::move(line));
    return nullptr;
}

// Takes lines from the front: 12 lines with maxLines 10 lose the first 2.
void GUIAdvText::DropOldestLines() {
    if (maxLines <= 0 || static_cast<int32_t>(m_lines.size()) <= maxLines) return;
    m_lines.erase(m_lines.begin(), m_lines.end() - maxLines);
}

void GUIAdvText::Clear() {
    if (m_scrollBar) {
        // Writing the field moves only the bar, so the callback is run by hand to scroll the text
        // with it.
        m_scrollBar->position = std::min(m_scrollBar->minimum, m_scrollBar->maximum);
        if (m_scrollBar->changeCallback) m_scrollBar->changeCallback(m_scrollBar);
        m_scrollBar->Hide();
    }
    m_lines.clear();
    m_dirty = kDirtyAll;
    Layout();
}

// A file that is missing, empty or unreadable leaves the text as it is; otherwise its content is
// added as markup.
void GUIAdvText::LoadTextFile(const char* path) {
    std::unique_ptr<VFSStream> file(VFS::OpenRead(path));
    if (!file) return;
    const int32_t size = file->GetSize();
    if (size <= 0) return;
    std::string bytes(static_cast<size_t>(size), '\0');
    int32_t read = 0;
    if (!file->Read(bytes.data(), size, &read)) return;
    bytes.resize(static_cast<size_t>(read));
    SetText(String(bytes.c_str()));
}

// Moves m_topLine only; the next Layout shows the result. Downwards it stops at CountFittingLines:
// with 10 equal lines of which 4 fit, ScrollTo(9) ends at 6.
void GUIAdvText::ScrollTo(int32_t line) {
    if (line < 0 || line == m_topLine) return;
    while (m_topLine > line) {
        --m_topLine;
        m_dirty |= kDirtyVisibility;
    }
    while (m_topLine < line && CountFittingLines() >= m_topLine + 1) {
        ++m_topLine;
        m_dirty |= kDirtyVisibility;
    }
}

void GUIAdvText::ScrollDown() {
    if (CountFittingLines() >= m_topLine + 1) ++m_topLine;
    m_dirty |= kDirtyVisibility;
}

void GUIAdvText::ScrollUp() {
    if (m_topLine > 0) --m_topLine;
    m_dirty |= kDirtyVisibility;
}

int32_t GUIAdvText::CountFittingLines() {
    if (m_lines.empty()) return -1;
    const int32_t page = m_height - 2 * textDY;
    const int32_t last = static_cast<int32_t>(m_lines.size()) - 1;
    int32_t sum = 0;
    for (int32_t n = last; n >= 0; --n) {
        sum += GetLineHeight(*m_lines[static_cast<size_t>(n)]);
        if (sum > page) return n == last ? n : n + 1;
    }
    return 0;
}

int32_t GUIAdvText::GetTextHeight() {
    int32_t sum = 0;
    for (const auto& line : m_lines) sum += GetLineHeight(*line);
    return sum;
}

int32_t GUIAdvText::GetMaxLineWidth() {
    Layout();
    int32_t widest = 0;
    for (const auto& line : m_lines) widest = std::max(widest, MeasureRuns(*line, -1));
    return widest;
}

// Overrides colours set by tags and applies to later text too. A plane gets its colour when made,
// hence the rebuild.
void GUIAdvText::SetColor(const ColorValue& color) {
    m_currentStyle.color = color;
    for (const auto& line : m_lines)
        for (const auto& run : line->runs) run->style.color = color;
    m_dirty = kDirtyAll;
}

// Wrapping happens when a line is committed, so lines already held keep their breaks under the new
// width.
void GUIAdvText::SetAreaWidth(int32_t width) {
    SetWidth(width);
    if (m_scrollBar) {
        m_scrollBar->SetLeft(width - m_scrollBar->GetWidth());
        m_scrollBar->SetTop(0);
    }
}

void GUIAdvText::SetAreaHeight(int32_t height) {
    SetHeight(height);
    if (m_scrollBar) m_scrollBar->SetHeight(height);
    m_dirty = kDirtyAll;
    UpdateScrollSlider();
}

// The slider takes the share of the track that the area has of the text: track 200, area 100 and
// text 400 give 50. The 64-bit product avoids overflow, and an empty text must not divide by zero.
void GUIAdvText::UpdateScrollSlider() {
    GUITextureRect* slider = m_scrollBar ? m_scrollBar->GetSlider() : nullptr;
    if (!slider) return;
    const int32_t track = m_scrollBar->TrackLength();
    const int32_t textHeight = GetTextHeight();
    const int32_t height =
        textHeight == 0 ? track : static_cast<int32_t>(int64_t{track} * m_height / textHeight);
    slider->Resize(GUISize{slider->GetSize().w, height});
}

// Makes the planes anew at positions relative to the component. Without ALH_LEFT the pen starts at
// the right edge and takes the runs last to first; without ALV_TOP it goes upwards, beginning with
// the last line.
void GUIAdvText::BuildPlanes() {
    const int32_t across = alignment & ALH_LEFT ? 1 : -1;
    const int32_t down = alignment & ALV_TOP ? 1 : -1;
    const int32_t area = TextAreaWidth();
    const int32_t x0 = across > 0 ? 0 : area;
    int32_t y = down > 0 ? 0 : m_height;
    const size_t count = m_lines.size();
    for (size_t l = 0; l < count; ++l) {
        TextLine& line = *m_lines[down > 0 ? l : count - 1 - l];
        line.height = 0;
        int32_t x = x0;
        const size_t runs = line.runs.size();
        for (size_t r = 0; r < runs; ++r) {
            TextRun& run = *line.runs[across > 0 ? r : runs - 1 - r];
            run.plane.reset();
            GUIFont& font = FontFor(run.style);
            // Stops are counted from the side where the pen starts. With tabSize 50, x 120 goes to
            // 150 from the left; from the right, with an area of 282, x 200 goes to 182, 100 from
            // the edge.
            if (IsTab(run)) {
                // A tab size of 0 or below has no stops: the tab takes no room.
                if (tabSize > 0)
                    x = across > 0 ? x + tabSize - x % tabSize : x + (area - x) % tabSize - tabSize;
                continue;
            }
            if (run.text.IsEmpty()) {
                if (line.height == 0) line.height = font.GetHeight();
                continue;
            }
            // Runs of different colours may share this font, so the colour is set right before the
            // plane is made.
            font.color = run.style.color;
            run.plane.reset(font.CreateTextPlane(run.text.Text(), static_cast<float>(x + textDX * across),
                                                 static_cast<float>(y + textDY * down)));
            float width = 0.0f, height = 0.0f;
            run.plane->GetBoundingRect(width, height);
            x += static_cast<int32_t>(width) * across;
            line.height = std::max(line.height, font.GetHeight());
            // Going left, the width is known only once the plane exists, so the plane is moved to
            // its left edge now.
            if (across < 0)
                run.plane->SetPosition(-1, static_cast<float>(x + textDX * across), run.plane->GetY());
        }
        y += line.height * down;
    }
}

// Works in three steps whose order matters: the move needs the fresh planes, and the choice of
// visible lines uses the heights from BuildPlanes and replaces y.
void GUIAdvText::Layout() {
    if (m_dirty == 0) return;
    const int32_t down = alignment & ALV_TOP ? 1 : -1;
    if ((m_dirty & kDirtyAll) == kDirtyAll) {
        BuildPlanes();
        GUIPoint screen;
        Align(&screen);
        m_origin = screen;
        // Fresh planes lie at component coordinates, so the move is the whole screen position, not
        // a difference.
        m_moveDelta = screen;
    }
    if (m_dirty & kDirtyMove) {
        for (const auto& line : m_lines)
            for (const auto& run : line->runs)
                if (run->plane)
                    run->plane->SetPosition(-1, run->plane->GetX() + static_cast<float>(m_moveDelta.x),
                                            run->plane->GetY() + static_cast<float>(m_moveDelta.y));
    }
    if (m_dirty & kDirtyVisibility) {
        const int32_t page = m_height - 2 * textDY;
        int32_t sum = 0;
        bool full = false;
        m_hiddenLines = 0;
        for (size_t l = 0; l < m_lines.size(); ++l) {
            TextLine& line = *m_lines[l];
            bool shown = false;
            if (static_cast<int32_t>(l) >= m_topLine && !full) {
                // The first line that does not fit closes the page, so a shorter one after it
                // stays hidden too.
                if (sum + line.height > page) {
                    full = true;
                } else {
                    shown = true;
                    for (const auto& run : line.runs) {
                        if (!run->plane) continue;
                        run->visible = 1;
                        run->plane->SetPosition(-1, run->plane->GetX(),
                                                static_cast<float>(m_origin.y + sum + textDY * down));
                    }
                    sum += line.height;
                }
            }
            if (shown) continue;
            ++m_hiddenLines;
            for (const auto& run : line.runs) run->visible = 0;
        }
    }
    m_dirty = 0;
}

// Draws what the last Layout left. A stretched background covers the text area but not the room
// kept for the scroll bar.
void GUIAdvText::Render() {
    GUIPoint screen;
    Align(&screen);
    if (m_texture) {
        if (m_stretch) m_texture->Resize(GUISize{TextAreaWidth(), m_height});
        m_texture->SetPosition(screen);
        m_texture->Render();
    }
    for (const auto& line : m_lines)
        for (const auto& run : line->runs)
            if (run->visible && run->plane) run->plane->Render(1.0f);
}

// m_hiddenLines still comes from the last Layout here, so the bar appears or vanishes one update
// after the text has changed.
void GUIAdvText::Update(float seconds) {
    GUIVisual::Update(seconds);
    GUIPoint screen;
    Align(&screen);
    if (m_scrollBar) {
        m_scrollBar->SetVisible(m_hiddenLines > 0);
        if (m_scrollBar->GetVisibleFlag() && m_scrollBar->position != m_topLine) {
            m_scrollBar->SetMax(CountFittingLines());
            m_scrollBar->position = m_topLine;
            m_scrollBar->ClampPosition();
        }
    }
    if (!(screen == m_lastScreenPos)) {
        m_lastScreenPos = screen;
        // A rebuild may have placed the planes for this position already, and moving them again
        // would shift them twice. From (100, 50) to (110, 50) the move is (10, 0).
        if (!(screen == m_origin)) {
            m_moveDelta = GUIPoint{screen.x - m_origin.x, screen.y - m_origin.y};
            m_origin = screen;
            m_dirty |= kDirtyMove;
        }
    }
    Layout();
}
