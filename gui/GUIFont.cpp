/*
 * Measures text and builds drawable planes for it from one glyph sheet, fetched by font name on
 * first use and kept until ReleaseFont. Sizes count in tenths of the sheet's own scale, so 10
 * draws glyphs as stored and 15 half as large again. Measuring and drawing both map a character to
 * its glyph by subtracting 32.
 */
#include "gui/GUIFont.h"

#include "core/Root.h"
#include "gui/GUIKeywords.h"
#include "gui/GUITypes.h"
#include "render/PlaneSymbol.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"

namespace {

constexpr int kFirstCharacter = 32;
// The glyph whose height is the line height: "a".
constexpr int kHeightGlyph = 65;

}  // namespace

GUIFont::~GUIFont() {
    ReleaseFont();
}

GUIFont* GUIFont::Create(const char* name, float r, float g, float b, float a) {
    GUIFont* font = new GUIFont();
    font->name = name;
    font->color = {r, g, b, a};
    font->size = 10;
    return font;
}

void GUIFont::Assign(const GUIFont& other) {
    // The held sheet belongs to the old name and the remembered width to the old name and size, so
    // both go before the new settings arrive. The other font's sheet is not taken over; the next
    // use fetches one.
    ReleaseFont();
    m_measuredText = String();
    m_measuredWidth = 0;
    name = other.name;
    color = other.color;
    size = other.size;
    flags = other.flags;
}

void GUIFont::ReleaseFont() {
    if (m_glyphs) m_glyphs->Release();
    m_glyphs = nullptr;
}

TuvSet* GUIFont::Glyphs() {
    if (!m_glyphs) {
        TextureManager* textures = Root::GetTextureManager();
        // A failed fetch leaves null, so the next call tries again.
        m_glyphs = textures ? textures->GetFontTexture(name.Text()) : nullptr;
    }
    return m_glyphs;
}

bool GUIFont::GlyphSize(TuvSet* glyphs, int index, float& width, float& height) const {
    if (!glyphs || index < 0 || index >= glyphs->GetRectCount()) return false;
    const TuvRect& rect = glyphs->GetRects()[index];
    // Rectangle edges are fractions of the sheet: 0.25 to 0.3125 on a sheet 256 wide gives 16.
    width = (rect.Right() - rect.Left()) * static_cast<float>(glyphs->GetWidth());
    height = (rect.Bottom() - rect.Top()) * static_cast<float>(glyphs->GetHeight());
    return true;
}

int32_t GUIFont::GetTextWidth(const char* text) {
    if (!text) text = "";
    if (m_measuredText.EqualsText(text)) return m_measuredWidth;
    m_measuredText = text;
    TuvSet* glyphs = Glyphs();
    float sum = 0.0f;
    for (const char* p = text; *p; ++p) {
        float width = 0.0f, height = 0.0f;
        // The unsigned cast keeps codes above 127 from turning negative. A character without a
        // glyph adds nothing.
        if (GlyphSize(glyphs, static_cast<unsigned char>(*p) - kFirstCharacter, width, height))
            sum += width * static_cast<float>(size) / 10.0f;
    }
    // Fractions are cut once, on the sum: three glyphs 5 wide at size 15 give 22.5, hence 22,
    // where cutting each would give 21.
    m_measuredWidth = static_cast<int32_t>(sum);
    return m_measuredWidth;
}

int32_t GUIFont::GetHeight() {
    TuvSet* glyphs = Glyphs();
    float width = 0.0f, height = 0.0f;
    if (!glyphs || glyphs->GetRectCount() <= 64 || !GlyphSize(glyphs, kHeightGlyph, width, height)) return 0;
    return static_cast<int32_t>(height * static_cast<float>(size) / 10.0f);
}

PlaneSymbol* GUIFont::CreateTextPlane(const char* text, float x, float y) {
    TuvSet* glyphs = Glyphs();
    PlaneSymbol* plane = CreateTextPlaneSymbol(glyphs, text ? text : "", x, y);
    // The text classes draw their planes themselves.
    plane->RemoveFromAllLayers();
    plane->SetColor(-1, GUIColorToARGB(color));
    const float scale = static_cast<float>(size) / 10.0f;
    plane->ScaleSizes(scale, scale);
    // A character without a glyph (a tab, a line feed, a code beyond the table) takes no room and shows
    // nothing, as it measures; the plane would otherwise give it the whole glyph sheet.
    const int32_t count = plane->GetSymbolCount();
    for (int32_t i = 0; glyphs && text && i < count; ++i) {
        const int index = static_cast<unsigned char>(text[i]) - kFirstCharacter;
        if (index >= 0 && index < glyphs->GetRectCount()) continue;
        plane->SetSize(i, 0.0f, 0.0f);
    }
    // Layout comes after the scaling and the zeroed sizes, so that it works from the final ones.
    plane->LayoutSymbols();
    return plane;
}

int32_t ParseFontFlags(const char* value) {
    static const GUIKeyword kNames[] = {{"NONE", FONT_NONE}, {"BOLD", FONT_BOLD}};
    return ParseKeywordFlags(value, kNames);
}
