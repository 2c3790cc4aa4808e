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
        m_glyphs = textures ? textures->GetFontTexture(name.Text()) : nullptr;
    }
    return m_glyphs;
}

bool GUIFont::GlyphSize(TuvSet* glyphs, int index, float& width, float& height) const {
    if (!glyphs || index < 0 || index >= glyphs->GetRectCount()) return false;
    const TuvRect& rect = glyphs->GetRects()[index];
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
        if (GlyphSize(glyphs, static_cast<unsigned char>(*p) - kFirstCharacter, width, height))
            sum += width * static_cast<float>(size) / 10.0f;
    }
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
    PlaneSymbol* plane = CreateTextPlaneSymbol(Glyphs(), text ? text : "", x, y);
    // The text classes draw their planes themselves.
    plane->RemoveFromAllLayers();
    plane->SetColor(-1, GUIColorToARGB(color));
    const float scale = static_cast<float>(size) / 10.0f;
    plane->ScaleSizes(scale, scale);
    plane->LayoutSymbols();
    return plane;
}

int32_t ParseFontFlags(const char* value) {
    static const GUIKeyword kNames[] = {{"NONE", FONT_NONE}, {"BOLD", FONT_BOLD}};
    return ParseKeywordFlags(value, kNames);
}
