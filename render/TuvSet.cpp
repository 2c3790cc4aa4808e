/*
 * Fills the rectangle table of a symbol texture, either by reading a coordinates file or by
 * cutting the device texture into equal cells. A set starts with one rectangle, the whole texture.
 * BuildGrid turns pixel sizes into fractions of the texture and leaves each cell to GridCellRect,
 * so the device texture must exist before the grid is built.
 */
#include "render/TuvSet.h"

#include <cmath>

#include "render/Texture.h"

namespace {

// A float count truncated towards zero; 0 for NaN, infinite and negative values (a cell of no size makes no
// grid), capped where a cell count cannot reach.
int64_t TruncatedCount(float value) {
    if (!(value > 0.0f) || std::isinf(value)) return 0;
    // With each factor capped here, columns * rows stays within 64 bits.
    return value >= 2147483647.0f ? 2147483647 : static_cast<int64_t>(value);
}

}  // namespace

TuvSet::TuvSet() {
    m_kind = kSymbol;
    m_releaseWhenUnreferenced = 0;
    m_rects.Resize(1);
    m_rects[0] = TuvRect::Whole();
}

TuvSet::~TuvSet() = default;

int32_t TuvSet::LoadCoordinates(TuvSet* set, const char* path) {
    set->m_coordinatesPath = path;
    const String root = set->m_manager ? set->m_manager->GetTextureRoot() : String("DATA\\TEXTURE\\");
    const String fullPath = String::Concat(root, String(path));
    return LoadTUV(fullPath.Text(), set->m_rects);
}

int32_t TuvSet::BuildGrid(TuvSet* set, int32_t symbols, int32_t cellWidth, int32_t cellHeight) {
    const Texture* texture = set->GetDeviceTexture();
    if (!texture) return 0;
    const float width = static_cast<float>(texture->GetWidth());
    const float height = static_cast<float>(texture->GetHeight());
    const float cw = static_cast<float>(cellWidth == -1 ? texture->GetWidth() : cellWidth) / width;
    const float ch = static_cast<float>(cellHeight == -1 ? texture->GetHeight() : cellHeight) / height;
    if (symbols <= 1) {
        set->m_rects.Resize(1);
        set->m_rects[0] = TuvRect::FromEdges(0.0f, 0.0f, cw, ch);
        return 1;
    }
    // Symbols numbered beyond the last whole cell get the whole texture as their rectangle.
    set->m_rects.Resize(symbols);
    for (int32_t i = 0; i < symbols; ++i) GridCellRect(set->m_rects[i], i, cw, ch, 1.0f, 1.0f);
    return 1;
}

int32_t TuvSet::GridCellRect(TuvRect& out, int32_t index, float cellWidth, float cellHeight, float areaWidth,
                             float areaHeight) {
    const int64_t columns = TruncatedCount(areaWidth / cellWidth);
    const int64_t rows = TruncatedCount(areaHeight / cellHeight);
    // No columns or no rows make the product 0, so the divisions below cannot divide by zero.
    // Cells of 0.125 x 0.25 over a 1 x 1 area give 8 columns and 4 rows; index 10 is column 2, row
    // 1: (0.25, 0.25) - (0.375, 0.5).
    if (index >= 0 && index < columns * rows) {
        const int64_t column = index % columns;
        const int64_t row = index / columns;
        out = TuvRect::FromEdges(cellWidth * static_cast<float>(column), cellHeight * static_cast<float>(row),
                                 cellWidth * static_cast<float>(column + 1),
                                 cellHeight * static_cast<float>(row + 1));
        return 1;
    }
    out = TuvRect::FromEdges(0.0f, 0.0f, areaWidth, areaHeight);
    return 0;
}
