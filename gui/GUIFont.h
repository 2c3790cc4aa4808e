#pragma once
// The text style of the GUI's text classes: a font name, a colour, a size in tenths (10 draws the glyphs at
// their natural size) and flags. It measures texts against the font's glyph texture ("FONTS\<name>.fnt" with
// its ".tuv" table, glyph = character code - 32, shared through the renderer's texture manager) and builds
// the screen-space text planes the text classes draw themselves. Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/String.h"

class PlaneSymbol;
class TuvSet;

enum GUIFontFlags : int32_t {
    FONT_NONE = 0,
    FONT_BOLD = 1,
};

class GUIFont {
public:
    GUIFont() = default;
    ~GUIFont();  // gives the glyph texture back
    GUIFont(const GUIFont&) = delete;
    GUIFont& operator=(const GUIFont&) = delete;

    // A new font of that name and colour, size 10; the caller owns it.
    static GUIFont* Create(const char* name, float r, float g, float b, float a);
    // Takes name, colour, size and flags of another font; drops the glyph texture and the measured text.
    void Assign(const GUIFont& other);
    // Width in pixels, truncated; characters without a glyph add nothing. The last text measured is
    // remembered and answered again without looking at the glyphs.
    int32_t GetTextWidth(const char* text);
    // Line height: glyph 65 ("a") times size / 10, truncated; 0 when the table has 64 glyphs or fewer.
    int32_t GetHeight();
    // A new plane (the caller owns it, drawn by the caller, never by a layer pass) showing the text at (x, y)
    // in this font's colour and size.
    PlaneSymbol* CreateTextPlane(const char* text, float x, float y);
    // Gives the glyph texture back (it is fetched again when needed).
    void ReleaseFont();

    String name;
    ColorValue color{0.1f, 0.8f, 0.1f, 1.0f};
    int32_t size = 10;
    int32_t flags = 0;

private:
    TuvSet* Glyphs();
    // Glyph index's width and height in pixels; false when the index is outside the table.
    bool GlyphSize(TuvSet* glyphs, int index, float& width, float& height) const;

    String m_measuredText;
    int32_t m_measuredWidth = 0;
    TuvSet* m_glyphs = nullptr;
};

// The flags of a "FontFlags" value: NONE 0, BOLD 1, every name contained in the upper-cased value added.
int32_t ParseFontFlags(const char* value);
