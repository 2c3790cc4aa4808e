#pragma once
// A symbol texture: a texture whose image holds many small pictures (glyphs, cursor frames, sprites, icons),
// with the table of their rectangles. The table comes from a ".tuv" file or from cutting the texture into a
// grid; a new set holds one rectangle, the whole texture. Made and shared by the TextureManager. Main thread
// only.
#include <cstdint>

#include "core/String.h"
#include "render/TextureManager.h"
#include "render/TuvRectArray.h"

class TuvSet : public TextureResource {
public:
    // Symbol kind, one default rectangle, kept when unreferenced.
    TuvSet();
    ~TuvSet() override;

    // Stores the path (relative to the texture root) and loads the rectangles from the root + path; 1 on
    // success (LoadTUV).
    static int32_t LoadCoordinates(TuvSet* set, const char* path);
    // Cuts the loaded texture into cells of the size (-1: the texture's width or height), numbered row by row
    // from the top left; one symbol or fewer gives the one rectangle of the first cell. 0 without a device
    // texture.
    static int32_t BuildGrid(TuvSet* set, int32_t symbols, int32_t cellWidth, int32_t cellHeight);
    // The rectangle of cell index of a grid of cells cw x ch over an area W x H; 1, or 0 with the whole area
    // for an index beyond the grid.
    static int32_t GridCellRect(TuvRect& out, int32_t index, float cellWidth, float cellHeight,
                                float areaWidth, float areaHeight);

    TuvRectArray& GetRects() { return m_rects; }
    const TuvRectArray& GetRects() const { return m_rects; }
    int32_t GetRectCount() const { return m_rects.GetCount(); }
    const String& GetName() const { return m_name; }
    const String& GetCoordinatesPath() const { return m_coordinatesPath; }
    int32_t GetFormat() const { return m_format; }

private:
    TuvRectArray m_rects;
    String m_coordinatesPath;
};
