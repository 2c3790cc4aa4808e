#pragma once
// Rectangle tables of symbol textures: where each small picture of a texture lies, in texture coordinates
// (0..1, v downwards). Tables come from ".tuv" files ("TUVTXT" text or "TUVBIN" binary) or from cutting a
// texture into a grid (TuvSet::BuildGrid). Main thread only.
#include <cstdint>
#include <memory>

// Texture coordinates of the four corners: top left, top right, bottom left, bottom right. 32 bytes, the
// same layout as a record of a binary ".tuv" file.
struct TuvRect {
    float uv[8];

    // The rectangle (left, top) - (right, bottom).
    static TuvRect FromEdges(float left, float top, float right, float bottom);
    // The whole texture.
    static TuvRect Whole() { return FromEdges(0.0f, 0.0f, 1.0f, 1.0f); }
    float Left() const { return uv[0]; }
    float Top() const { return uv[1]; }
    float Right() const { return uv[2]; }
    float Bottom() const { return uv[5]; }
};

class TuvRectArray {
public:
    TuvRectArray() = default;
    TuvRectArray(const TuvRectArray&) = delete;
    TuvRectArray& operator=(const TuvRectArray&) = delete;

    // With n equal to the count: 0, contents kept. Otherwise n records (none for n <= 0), all zero, and 1.
    int32_t Resize(int32_t n);

    int32_t GetCount() const { return m_count; }
    TuvRect& operator[](int32_t i) { return m_rects[i]; }
    const TuvRect& operator[](int32_t i) const { return m_rects[i]; }

private:
    int32_t m_count = 0;
    std::unique_ptr<TuvRect[]> m_rects;
};

// Reads a ".tuv" file of the virtual file system into the table; 1 on success. A file that cannot be opened
// logs "LoadTUV error: cant open file <path>"; other failures return 0 without a message of their own. A file
// shorter than its count sizes the table to the count, keeps the rectangles it holds and returns 0; a count
// beyond both the file and any texture's cells is refused (logged) before anything is allocated, and the
// table is kept.
int32_t LoadTUV(const char* path, TuvRectArray& table);
// The same over bytes in memory.
int32_t LoadTUV(const uint8_t* data, int32_t size, TuvRectArray& table);
