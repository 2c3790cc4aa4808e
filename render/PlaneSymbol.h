#pragma once
// A screen-space layer object holding screen rectangles ("symbols"), each showing one rectangle of one
// texture, with its own position, size, four corner colours (0xAARRGGBB) and visibility. Until the renderer
// is built it keeps this state and draws nothing; it starts in layer 29 (LAYER_PLANESYM).
#include <cstdint>
#include <vector>

#include "render/LayerObject.h"

class TuvSet;

struct PlaneSymbolItem {
    int32_t index = 0;  // rectangle number in the texture's table; -1 the whole texture
    float x = 0.0f, y = 0.0f;
    float width = 1.0f, height = 1.0f;
    uint32_t colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int32_t visible = 1;
};

class PlaneSymbol : public LayerObject {
public:
    PlaneSymbol();
    ~PlaneSymbol() override;  // releases its texture
    PlaneSymbol(const PlaneSymbol&) = delete;
    PlaneSymbol& operator=(const PlaneSymbol&) = delete;

    // One symbol showing the whole texture; the plane takes over the caller's reference (null: no texture).
    void SetSingleImage(TuvSet* texture);
    // One symbol per character, numbered character code - first, laid out from the first symbol's position.
    void SetText(const char* text, char first, int dynamic);
    // Every corner of one symbol, or of all with index -1.
    void SetColor(int index, uint32_t argb);
    // One symbol, or with index -1 all of them so that the first lands at (x, y).
    void SetPosition(int index, float x, float y);
    // The size of one symbol, or of every symbol with index -1.
    void SetSize(int index, float width, float height);
    // Symbols first .. first + count - 1 visible, the others hidden.
    void ShowRange(int first, int count);

    int GetSymbolCount() const { return static_cast<int>(m_symbols.size()); }
    const PlaneSymbolItem& GetSymbol(int index) const { return m_symbols[index]; }
    // The first symbol's position; 0 without symbols.
    float GetX() const { return m_symbols.empty() ? 0.0f : m_symbols[0].x; }
    float GetY() const { return m_symbols.empty() ? 0.0f : m_symbols[0].y; }
    TuvSet* GetTexture() const { return m_texture; }

    int32_t blendMode = 0;

private:
    TuvSet* m_texture = nullptr;
    std::vector<PlaneSymbolItem> m_symbols;
};

// The scale from the virtual 800 x 600 screen to the render target: width / 800 and height / 600, set by
// UpdateScreenScale whenever Engine3D makes its device objects.
extern float g_ScreenScaleX;
extern float g_ScreenScaleY;
void UpdateScreenScale(int32_t width, int32_t height);
