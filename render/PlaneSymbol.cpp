/*
 * Keeps screen rectangles as editable symbols and turns them into textured quads when they are
 * drawn. Edits to the symbols raise m_dirty; Render sees the flag, has RebuildVertices pack the
 * visible symbols into m_vertices, and draws the static geometry made by Resize or, without one,
 * goes through the engine's dynamic buffer. A set-up begins with Resize, which replaces all
 * symbols with defaults; rectangle index, size and layout then follow in that order, as in
 * SetText. Symbols keep unscaled coordinates, and the screen scale enters only in the rebuild.
 */
#include "render/PlaneSymbol.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/MainINI.h"
#include "core/Root.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/RenderKernel.h"
#include "render/RenderTypes.h"
#include "render/TuvSet.h"
#include "render/VertexBuffer.h"

float g_ScreenScaleX = 1.0f;
float g_ScreenScaleY = 1.0f;
int32_t PlaneSymbol::s_lensFlareDrawing = 0;

namespace {

constexpr float kPlaneSymbolVirtualWidth = 800.0f;
constexpr float kPlaneSymbolVirtualHeight = 600.0f;
// Pre-transformed vertices address pixel centres: corners sit half a pixel up and left.
constexpr float kPixelOffset = -0.5f;
constexpr float kRhw = 0.5f;
// Two triangles over the corner order top-left, top-right, bottom-left, bottom-right; they share
// the diagonal from corner 1 to corner 2.
constexpr int32_t kQuadPattern[6] = {0, 1, 2, 2, 1, 3};

void SetCorners(PlaneSymbolItem& item, float u0, float v0, float u1, float v1) {
    const float uv[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
    std::memcpy(item.uv, uv, sizeof uv);
}

void SwapCorner(PlaneSymbolItem& item, int a, int b) {
    std::swap(item.uv[2 * a], item.uv[2 * b]);
    std::swap(item.uv[2 * a + 1], item.uv[2 * b + 1]);
}

}  // namespace

// A 1024 x 768 target gives 1.28 on both axes. Planes are not marked dirty here, so one that is
// already built takes up the new scale at its next rebuild.
void UpdateScreenScale(int32_t width, int32_t height) {
    g_ScreenScaleX = static_cast<float>(width) / kPlaneSymbolVirtualWidth;
    g_ScreenScaleY = static_cast<float>(height) / kPlaneSymbolVirtualHeight;
}

PlaneSymbol::PlaneSymbol(int32_t virtualScreen)
    : LayerObject(LAYER_PLANESYM), m_virtualScreen(virtualScreen) {}

PlaneSymbol::~PlaneSymbol() {
    if (m_texture) m_texture->Release();
}

void PlaneSymbol::OnDeviceLost() {
    SetDeviceResourcesValid(0);
}

void PlaneSymbol::OnDeviceReset() {
    SetDeviceResourcesValid(1);
    m_dirty = 1;
}

// The old reference is released before the new pointer is stored, so passing the texture already
// held needs a fresh reference. Coordinates and sizes of existing symbols stay as they were until
// SizeSymbolsFromTexture is called.
void PlaneSymbol::SetTexture(TuvSet* texture) {
    if (m_texture) m_texture->Release();
    m_texture = texture;
    m_dirty = 1;
}

void PlaneSymbol::SetVirtualScreen(int32_t on) {
    m_virtualScreen = on;
    m_dirty = 1;
}

void PlaneSymbol::Resize(int32_t n, int32_t dynamic) {
    if (n < 0) n = 0;
    m_symbols.assign(static_cast<size_t>(n), PlaneSymbolItem());
    // Room for four vertices per symbol, visible or not, so RebuildVertices can write without
    // growing the array.
    m_vertices.assign(static_cast<size_t>(n) * 4, PlaneSymbolVertex{0.0f, 0.0f, 0.0f, kRhw, 0, 0.0f, 0.0f});
    m_drawnCount = n;
    m_dirty = 1;
    m_geometry.reset();
    // From here on a return leaves m_geometry null, which makes Render take the dynamic path; a
    // missing engine or kernel therefore costs only the static buffer.
    if (dynamic || n == 0) return;
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    if (!kernel) return;
    m_geometry.reset(kernel->MakeGeometry(0, 1));
    if (!m_geometry) return;
    m_geometry->CreateForFormat(kVertexRhwColorTex, kPrimitiveTriangleList, 4 * n, 6 * n);
    // The indices are written once: visible quads are packed from the front, so the same pattern
    // fits however many are drawn.
    if (IndexBuffer* indices = m_geometry->GetIndexBuffer()) indices->FillQuadPattern(kQuadPattern, 6);
}

// The byte is widened as unsigned so that codes above 127 do not turn negative. With first 33, 'A'
// (65) becomes rectangle 32, while a space (32) becomes -1 and takes the size of the whole
// texture.
int32_t PlaneSymbol::SetText(const char* text, int32_t first, int32_t dynamic) {
    if (!text) return 0;
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    Resize(n, dynamic);
    for (int32_t i = 0; i < n; ++i)
        m_symbols[static_cast<size_t>(i)].index = static_cast<unsigned char>(text[i]) - first;
    SizeSymbolsFromTexture(-1);
    if (n > 0) {
        m_symbols[0].x = 0.0f;
        m_symbols[0].y = 0.0f;
    }
    // Needs the widths just set, since each symbol starts where the one before it ends.
    LayoutSymbols();
    return 1;
}

void PlaneSymbol::ReserveBlankText(int32_t n) {
    std::string spaces(static_cast<size_t>(n > 0 ? n : 0), ' ');
    // A space less 33 is index -1, which selects the whole texture; the row layout this call makes
    // is then overwritten below.
    SetText(spaces.c_str(), 33, 1);
    for (PlaneSymbolItem& item : m_symbols) {
        item.x = 0.0f;
        item.y = 0.0f;
        item.width = kPlaneSymbolVirtualWidth;
        item.height = kPlaneSymbolVirtualHeight;
    }
}

// Resize discards the earlier symbols, so position, colours and flips have to be set again after
// this call.
void PlaneSymbol::SetSingleImage() {
    Resize(1, 1);
    m_symbols[0].index = m_texture ? 0 : -1;
    SizeSymbolsFromTexture(0);
}

void PlaneSymbol::SetSingleImage(TuvSet* texture) {
    SetTexture(texture);
    SetSingleImage();
}

void PlaneSymbol::MoveAll(float dx, float dy) {
    for (PlaneSymbolItem& item : m_symbols) {
        item.x += dx;
        item.y += dy;
    }
    m_dirty = 1;
}

void PlaneSymbol::SetPosition(int32_t i, float x, float y) {
    if (i == -1) {
        // An empty plane (the text of an empty string) has no symbol 0 to move.
        if (!m_symbols.empty()) MoveAll(x - m_symbols[0].x, y - m_symbols[0].y);
        return;
    }
    if (!Has(i)) return;
    m_symbols[static_cast<size_t>(i)].x = x;
    m_symbols[static_cast<size_t>(i)].y = y;
    m_dirty = 1;
}

void PlaneSymbol::SetAllPositions(float x, float y) {
    for (PlaneSymbolItem& item : m_symbols) {
        item.x = x;
        item.y = y;
    }
    m_dirty = 1;
}

// An index outside the array matches no k, so nothing is resized.
void PlaneSymbol::SetSize(int32_t i, float width, float height) {
    for (int32_t k = 0; k < GetSymbolCount(); ++k) {
        if (i != -1 && i != k) continue;
        m_symbols[static_cast<size_t>(k)].width = width;
        m_symbols[static_cast<size_t>(k)].height = height;
    }
    m_dirty = 1;
}

void PlaneSymbol::ScaleSizes(float fx, float fy) {
    for (PlaneSymbolItem& item : m_symbols) {
        item.width *= fx;
        item.height *= fy;
    }
    m_dirty = 1;
}

void PlaneSymbol::SetColor(int32_t i, uint32_t argb) {
    for (int32_t k = 0; k < GetSymbolCount(); ++k) {
        if (i != -1 && i != k) continue;
        for (uint32_t& color : m_symbols[static_cast<size_t>(k)].colors) color = argb;
    }
    m_dirty = 1;
}

// Bits combine: 5 selects top-left and bottom-left, which colours the left edge and leaves a
// gradient to the right. Unlike SetColor, -1 is out of range here and changes nothing.
void PlaneSymbol::SetCornerColor(int32_t corners, int32_t i, uint32_t argb) {
    if (!Has(i)) return;
    for (int corner = 0; corner < 4; ++corner)
        if (corners & (1 << corner)) m_symbols[static_cast<size_t>(i)].colors[corner] = argb;
    m_dirty = 1;
}

void PlaneSymbol::SetAllColors(uint32_t argb) {
    SetColor(-1, argb);
}

int32_t PlaneSymbol::SetSymbolUV(int32_t i, float u0, float v0, float u1, float v1) {
    if (!Has(i)) return 0;
    SetCorners(m_symbols[static_cast<size_t>(i)], u0, v0, u1, v1);
    m_dirty = 1;
    return 1;
}

// Swaps the left and right coordinates in the top and bottom rows, so a second call restores them.
// SizeSymbolsFromTexture and SetSymbolUV write all four corners anew and drop the flip.
int32_t PlaneSymbol::FlipSymbolU(int32_t i) {
    if (!Has(i)) return 0;
    PlaneSymbolItem& item = m_symbols[static_cast<size_t>(i)];
    SwapCorner(item, 0, 1);
    SwapCorner(item, 2, 3);
    m_dirty = 1;
    return 1;
}

int32_t PlaneSymbol::FlipSymbolV(int32_t i) {
    if (!Has(i)) return 0;
    PlaneSymbolItem& item = m_symbols[static_cast<size_t>(i)];
    SwapCorner(item, 0, 2);
    SwapCorner(item, 1, 3);
    m_dirty = 1;
    return 1;
}

// Without a texture a symbol fills the virtual screen; with one, an index outside the rectangle
// table falls back to the whole texture.
void PlaneSymbol::SizeSymbolsFromTexture(int32_t i) {
    const float textureWidth = m_texture ? static_cast<float>(m_texture->GetWidth()) : 0.0f;
    const float textureHeight = m_texture ? static_cast<float>(m_texture->GetHeight()) : 0.0f;
    const bool sized = textureWidth > 0.0f && textureHeight > 0.0f;
    for (int32_t k = 0; k < GetSymbolCount(); ++k) {
        if (i != -1 && i != k) continue;
        PlaneSymbolItem& item = m_symbols[static_cast<size_t>(k)];
        if (!m_texture) {
            SetCorners(item, 0.0f, 0.0f, 1.0f, 1.0f);
            item.width = kPlaneSymbolVirtualWidth;
            item.height = kPlaneSymbolVirtualHeight;
            continue;
        }
        if (item.index >= 0 && item.index < m_texture->GetRectCount()) {
            const TuvRect& rect = m_texture->GetRects()[item.index];
            SetCorners(item, rect.uv[0], rect.uv[1], rect.uv[6], rect.uv[7]);
            // Entries 0 and 1 are the top-left corner and 6 and 7 the bottom-right: u from 0.25 to
            // 0.5 on a texture 256 wide gives a width of 64.
            item.width = (rect.uv[6] - rect.uv[0]) * textureWidth;
            item.height = (rect.uv[7] - rect.uv[1]) * textureHeight;
        } else {
            SetCorners(item, 0.0f, 0.0f, 1.0f, 1.0f);
            item.width = textureWidth;
            item.height = textureHeight;
        }
        // A texture that reports no size would make the symbols vanish, so they get 10 x 10
        // instead.
        if (!sized) {
            item.width = 10.0f;
            item.height = 10.0f;
        }
    }
    m_dirty = 1;
}

// Keeps symbol 0 as the anchor and puts the others on its y, in one row without wrapping: widths 8
// and 6 from x 0 place the next symbols at 8 and 14.
void PlaneSymbol::LayoutSymbols() {
    for (size_t k = 1; k < m_symbols.size(); ++k) {
        m_symbols[k].x = m_symbols[k - 1].x + m_symbols[k - 1].width;
        m_symbols[k].y = m_symbols[k - 1].y;
    }
    m_dirty = 1;
}

// Hidden symbols count too, so the result does not change with ShowRange.
void PlaneSymbol::GetBoundingRect(float& width, float& height) const {
    width = 0.0f;
    height = 0.0f;
    if (m_symbols.empty()) return;
    float left = m_symbols[0].x, top = m_symbols[0].y;
    float right = left + m_symbols[0].width, bottom = top + m_symbols[0].height;
    for (const PlaneSymbolItem& item : m_symbols) {
        left = std::min(left, item.x);
        top = std::min(top, item.y);
        right = std::max(right, item.x + item.width);
        bottom = std::max(bottom, item.y + item.height);
    }
    width = right - left;
    height = bottom - top;
}

void PlaneSymbol::GetCentre(float& x, float& y) const {
    x = 0.0f;
    y = 0.0f;
    if (m_symbols.empty()) return;
    float width, height;
    GetBoundingRect(width, height);
    x = m_symbols[0].x + width * 0.5f;
    y = m_symbols[0].y + height * 0.5f;
}

// GetCentre measures from symbol 0, which moves along with the rest, so shifting by the difference
// lands exactly on the wanted point.
void PlaneSymbol::SetCentre(float x, float y) {
    if (m_symbols.empty()) return;
    float cx, cy;
    GetCentre(cx, cy);
    MoveAll(x - cx, y - cy);
}

// The centre must be read before the sizes change. One symbol at x 100 and 40 wide has its centre
// at 120; scaled by 2 it is 80 wide and moves to x 80. The new layout replaces positions that were
// set by hand.
void PlaneSymbol::ScaleAboutCentre(float fx, float fy) {
    float cx, cy;
    GetCentre(cx, cy);
    ScaleSizes(fx, fy);
    LayoutSymbols();
    SetCentre(cx, cy);
}

int32_t PlaneSymbol::ShowRange(int32_t first, int32_t count) {
    const int32_t n = GetSymbolCount();
    if (first < 0 || first >= n) return 0;
    if (count < 0) count = m_drawnCount;
    const int32_t last = first + count - 1;
    // With 10 symbols, first 8 and count 5 end at 12, so count becomes 2. First 0 and count 0 end
    // at -1 and show all 10, but first 3 and count 0 end at 2 and hide everything.
    if (last < 0 || last >= n) count = n - first;
    for (int32_t k = 0; k < n; ++k)
        m_symbols[static_cast<size_t>(k)].visible = k >= first && k < first + count;
    m_drawnCount = count;
    m_dirty = 1;
    return 1;
}

// Hidden symbols are skipped without leaving a gap, so the quads to draw are the first
// m_drawnCount in m_vertices; what lies behind them is left from earlier rebuilds.
void PlaneSymbol::RebuildVertices() {
    const float sx = m_virtualScreen ? g_ScreenScaleX : 1.0f;
    const float sy = m_virtualScreen ? g_ScreenScaleY : 1.0f;
    m_drawnCount = 0;
    for (const PlaneSymbolItem& item : m_symbols) {
        if (!item.visible) continue;
        const float left = item.x * sx + kPixelOffset;
        const float top = item.y * sy + kPixelOffset;
        // Position and width are scaled together before the half-pixel shift: x 10 and width 20 at
        // scale 1.28 run from 12.3 to 37.9.
        const float right = (item.x + item.width) * sx + kPixelOffset;
        const float bottom = (item.y + item.height) * sy + kPixelOffset;
        const float xs[4] = {left, right, left, right};
        const float ys[4] = {top, top, bottom, bottom};
        PlaneSymbolVertex* quad = &m_vertices[static_cast<size_t>(m_drawnCount) * 4];
        for (int corner = 0; corner < 4; ++corner)
            quad[corner] = {xs[corner],
                            ys[corner],
                            0.0f,
                            kRhw,
                            item.colors[corner],
                            item.uv[2 * corner],
                            item.uv[2 * corner + 1]};
        ++m_drawnCount;
    }
    m_dirty = 0;
    if (m_geometry && m_drawnCount > 0) UploadVertices();
}

// Expects m_geometry to exist, which RebuildVertices checks. Each quad has four vertices but
// counts as two triangles in the draw range.
void PlaneSymbol::UploadVertices() {
    VertexBuffer* buffer = m_geometry->GetVertexBuffer();
    const int32_t count = 4 * m_drawnCount;
    if (!buffer || !buffer->Lock(kLockWriteAll, 0, count)) return;
    std::memcpy(buffer->GetLockedData(), m_vertices.data(),
                sizeof(PlaneSymbolVertex) * static_cast<size_t>(count));
    buffer->Unlock();
    m_geometry->SetDrawRange(kPrimitiveTriangleList, 2 * m_drawnCount, 0, 0);
}

void PlaneSymbol::Render(float frameFraction) {
    if (DebugKeys::Hold[8]) return;
    if (DebugKeys::Toggle[8] && !s_lensFlareDrawing) return;
    if (!IsShown()) return;
    // Must come before the count is tested, because the rebuild is what sets m_drawnCount to the
    // number of visible symbols.
    if (m_dirty) RebuildVertices();
    if (m_drawnCount == 0) return;
    Engine3D* engine = Root::GetEngine3D();
    if (!engine) return;
    engine->SetBlendMode(m_blendMode);
    engine->SetTexture(m_texture ? m_texture->GetDeviceTexture() : nullptr, 0);
    if (m_geometry) {
        if (RenderDevice* device = engine->GetRenderDevice()) device->Render(m_geometry.get());
        return;
    }
    // The engine's quad index buffer serves here because the packed quads use the same corner
    // order, with six indices for each.
    DynamicVertexBuffer* buffer = engine->GetBufferC();
    if (buffer)
        buffer->Draw(m_vertices.data(), 4 * m_drawnCount, engine->GetQuadIndexBuffer(), 6 * m_drawnCount);
}
