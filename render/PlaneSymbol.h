#pragma once
// A screen-space layer object: an array of screen rectangles ("symbols"), each showing one rectangle of one
// texture (a glyph of a font, an image of a sheet, or the whole texture) with its own position, size, four
// corner colours (0xAARRGGBB) and visibility. A text is a plane symbol with one symbol per character. Symbols
// are placed in pixels, or in a virtual 800 x 600 screen scaled to the render target. The vertices are
// rebuilt only after a change; plane symbols that never change after set-up may keep a static buffer, the
// others draw through Engine3D's screen buffer. Plane symbols start in layer 29 (LAYER_PLANESYM), shown.
//
// Symbol indices: -1 addresses every symbol where an operation allows it; an index outside the array is
// ignored (0 where the operation returns a result). Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/LayerObject.h"

class RenderGeometry;
class TuvSet;

struct PlaneSymbolItem {
    // Rectangle number in the texture's table; -1 the whole texture.
    int32_t index = 0;
    // Texture coordinates (u, v) of the corners top-left, top-right, bottom-left, bottom-right.
    float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    float x = 0.0f, y = 0.0f;  // top-left corner
    float width = 1.0f, height = 1.0f;
    uint32_t colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};  // same corner order
    int32_t visible = 1;
};

// A pre-transformed screen vertex: x, y, z = 0, rhw = 0.5, colour, u, v (28 bytes).
struct PlaneSymbolVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(PlaneSymbolVertex) == 28);

class PlaneSymbol : public LayerObject {
public:
    // Corner bits of SetCornerColor.
    enum Corner : int32_t { kTopLeft = 1, kTopRight = 2, kBottomLeft = 4, kBottomRight = 8 };

    // No symbols, no texture, blend mode 0; coordinates in pixels unless virtualScreen is set.
    explicit PlaneSymbol(int32_t virtualScreen = 0);
    // Leaves every layer; releases the texture and the static geometry.
    ~PlaneSymbol() override;

    // Device loss clears the device flag; a reset sets it and has the vertices rebuilt (and the static
    // buffer refilled) at the next render.
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    // Draws the visible symbols in one call.
    void Render(float frameFraction) override;

    // The texture with its rectangle table; the plane takes over the caller's reference (null: none).
    void SetTexture(TuvSet* texture);
    TuvSet* GetTexture() const { return m_texture; }
    // n default symbols; dynamic 0 keeps a static vertex and index buffer for them.
    void Resize(int32_t n, int32_t dynamic);
    // One symbol per byte, rectangle index = byte - first, sized from the texture and laid out in a row from
    // (0, 0). 0 for a null text.
    int32_t SetText(const char* text, int32_t first, int32_t dynamic);
    // n symbols showing the whole texture, each at (0, 0) and 800 x 600.
    void ReserveBlankText(int32_t n);
    // One symbol: rectangle 0 of the texture (the whole texture without one), sized from it, at (0, 0).
    void SetSingleImage();
    // SetTexture, then SetSingleImage.
    void SetSingleImage(TuvSet* texture);

    // Symbol i's corner; -1 moves every symbol so that symbol 0 lands on (x, y).
    void SetPosition(int32_t i, float x, float y);
    void SetAllPositions(float x, float y);
    void SetSize(int32_t i, float width, float height);
    void ScaleSizes(float fx, float fy);
    // All four corners of symbol i (or every symbol with -1).
    void SetColor(int32_t i, uint32_t argb);
    // The corners the bits select, of exactly one symbol.
    void SetCornerColor(int32_t corners, int32_t i, uint32_t argb);
    void SetAllColors(uint32_t argb);
    // The axis-aligned rectangle between two (u, v) points; 0 for an index out of range.
    int32_t SetSymbolUV(int32_t i, float u0, float v0, float u1, float v1);
    // Mirror the texture rectangle horizontally or vertically; 0 for an index out of range.
    int32_t FlipSymbolU(int32_t i);
    int32_t FlipSymbolV(int32_t i);
    // Texture coordinates and size of symbol i (or all) from its rectangle of the texture.
    void SizeSymbolsFromTexture(int32_t i);
    // Each symbol after the first right of the one before it.
    void LayoutSymbols();
    // Width and height of the smallest rectangle covering every symbol.
    void GetBoundingRect(float& width, float& height) const;
    // Symbol 0's corner plus half the bounding size; (0, 0) without symbols.
    void GetCentre(float& x, float& y) const;
    void SetCentre(float x, float y);
    void ScaleAboutCentre(float fx, float fy);
    // Shows symbols first .. first + count - 1 and hides the others (count < 0: the drawn count; a range
    // that is empty from 0 or runs past the end: to the end). 0, nothing changed, for a first out of range.
    int32_t ShowRange(int32_t first, int32_t count);

    void SetBlendMode(int32_t mode) { m_blendMode = mode; }
    int32_t GetBlendMode() const { return m_blendMode; }
    void SetVirtualScreen(int32_t on);
    int32_t IsVirtualScreen() const { return m_virtualScreen; }

    int32_t GetSymbolCount() const { return static_cast<int32_t>(m_symbols.size()); }
    const PlaneSymbolItem& GetSymbol(int32_t i) const { return m_symbols[static_cast<size_t>(i)]; }
    // Symbol 0's corner; 0 without symbols.
    float GetX() const { return m_symbols.empty() ? 0.0f : m_symbols[0].x; }
    float GetY() const { return m_symbols.empty() ? 0.0f : m_symbols[0].y; }
    int32_t GetDrawnCount() const { return m_drawnCount; }
    int32_t IsDirty() const { return m_dirty; }
    // The vertices of the last rebuild: four per drawn symbol.
    const PlaneSymbolVertex* GetVertices() const { return m_vertices.data(); }
    RenderGeometry* GetStaticGeometry() const { return m_geometry.get(); }
    // Rebuilds the vertices of the visible symbols (and refills the static buffer).
    void RebuildVertices();

    // Raised by the lens flare while it draws its sprites: with the debug toggle 8 on, only those draw.
    static int32_t s_lensFlareDrawing;

private:
    bool Has(int32_t i) const { return i >= 0 && i < GetSymbolCount(); }
    void MoveAll(float dx, float dy);
    void UploadVertices();

    int32_t m_blendMode = 0;
    TuvSet* m_texture = nullptr;  // one reference held
    int32_t m_virtualScreen = 0;
    std::vector<PlaneSymbolItem> m_symbols;
    int32_t m_dirty = 1;
    int32_t m_drawnCount = 0;
    std::vector<PlaneSymbolVertex> m_vertices;
    std::unique_ptr<RenderGeometry> m_geometry;
};

// The scale from the virtual 800 x 600 screen to the render target: width / 800 and height / 600, set by
// UpdateScreenScale whenever Engine3D makes its device objects.
extern float g_ScreenScaleX;
extern float g_ScreenScaleY;
void UpdateScreenScale(int32_t width, int32_t height);
