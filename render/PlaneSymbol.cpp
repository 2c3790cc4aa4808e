#include "render/PlaneSymbol.h"

#include "render/LayerManager.h"
#include "render/TuvSet.h"

PlaneSymbol::PlaneSymbol() : LayerObject(LAYER_PLANESYM) {}

PlaneSymbol::~PlaneSymbol() {
    if (m_texture) m_texture->Release();
}

void PlaneSymbol::SetSingleImage(TuvSet* texture) {
    if (m_texture) m_texture->Release();
    m_texture = texture;
    PlaneSymbolItem item;
    item.index = -1;
    item.width = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    item.height = texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    if (!m_symbols.empty()) {
        item.x = m_symbols[0].x;
        item.y = m_symbols[0].y;
    }
    m_symbols.assign(1, item);
}

void PlaneSymbol::SetText(const char* text, char first, int dynamic) {
    const float x = GetX();
    const float y = GetY();
    m_symbols.clear();
    if (!text) return;
    float left = x;
    for (const char* c = text; *c; ++c) {
        PlaneSymbolItem item;
        item.index = static_cast<unsigned char>(*c) - static_cast<unsigned char>(first);
        // Without a rectangle table every symbol is empty.
        item.width = 0.0f;
        item.height = 0.0f;
        item.x = left;
        item.y = y;
        left += item.width;
        m_symbols.push_back(item);
    }
}

void PlaneSymbol::SetColor(int index, uint32_t argb) {
    for (int i = 0; i < GetSymbolCount(); ++i) {
        if (index != -1 && index != i) continue;
        for (uint32_t& color : m_symbols[i].colors) color = argb;
    }
}

void PlaneSymbol::SetPosition(int index, float x, float y) {
    if (index == -1) {
        if (m_symbols.empty()) return;
        const float dx = x - m_symbols[0].x;
        const float dy = y - m_symbols[0].y;
        for (PlaneSymbolItem& item : m_symbols) {
            item.x += dx;
            item.y += dy;
        }
        return;
    }
    if (index < 0 || index >= GetSymbolCount()) return;
    m_symbols[index].x = x;
    m_symbols[index].y = y;
}

void PlaneSymbol::SetSize(int index, float width, float height) {
    for (int i = 0; i < GetSymbolCount(); ++i) {
        if (index != -1 && index != i) continue;
        m_symbols[i].width = width;
        m_symbols[i].height = height;
    }
}

void PlaneSymbol::ShowRange(int first, int count) {
    for (int i = 0; i < GetSymbolCount(); ++i) m_symbols[i].visible = i >= first && i < first + count ? 1 : 0;
}

float g_ScreenScaleX = 1.0f;
float g_ScreenScaleY = 1.0f;

void UpdateScreenScale(int32_t width, int32_t height) {
    g_ScreenScaleX = static_cast<float>(width) / 800.0f;
    g_ScreenScaleY = static_cast<float>(height) / 600.0f;
}
