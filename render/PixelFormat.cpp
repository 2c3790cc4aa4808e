/*
 * Describes the sixteen pixel formats and picks a supported substitute for a wanted one. Constant
 * rows hold the masks and sizes, and InitPixelFormatTable expands them once into full records with
 * bit counts and shifts, which GetPixelFormatInfo hands out by reference. Names live in a separate
 * table that needs no set-up. FormatPreference uses neither table: Build writes two ordered id
 * lists, and the pick methods return the first id in a list that the caller's support flags allow.
 */
#include "render/PixelFormat.h"

#include <cstring>
#include <initializer_list>

namespace {

struct SourceRow {
    int32_t bitsPerPixel;
    uint32_t alphaMask, redMask, greenMask, blueMask;
};

// Ids 0..15 in order. Block-compressed formats carry 0 bits (their sizes come from the surfaces) and
// Z24X8 counts its 24 used bits.
constexpr SourceRow kSourceRows[PIXELFORMAT_COUNT] = {
    {32, 0xff000000, 0x00ff0000, 0x0000ff00, 0x000000ff},
    {16, 0x8000, 0x7c00, 0x03e0, 0x001f},
    {16, 0xf000, 0x0f00, 0x00f0, 0x000f},
    {24, 0, 0x00ff0000, 0x0000ff00, 0x000000ff},
    {16, 0, 0xf800, 0x07e0, 0x001f},
    {32, 0, 0x00ff0000, 0x0000ff00, 0x000000ff},
    {16, 0, 0x7c00, 0x03e0, 0x001f},
    {16, 0, 0x0f00, 0x00f0, 0x000f},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {16, 0, 0, 0, 0},
    {24, 0, 0, 0, 0},
    {32, 0x000000ff, 0, 0, 0},
};

// Indexed by id, so the order must follow PixelFormatId; the extra entry at index 16 serves
// unknown ids.
constexpr const char* kNames[PIXELFORMAT_COUNT + 1] = {
    "PIXELFORMAT_ARGB_8888", "PIXELFORMAT_ARGB_1555", "PIXELFORMAT_ARGB_4444", "PIXELFORMAT_RGB_888",
    "PIXELFORMAT_RGB_565",   "PIXELFORMAT_XRGB_8888", "PIXELFORMAT_XRGB_1555", "PIXELFORMAT_XRGB_4444",
    "PIXELFORMAT_DXT1",      "PIXELFORMAT_DXT2",      "PIXELFORMAT_DXT3",      "PIXELFORMAT_DXT4",
    "PIXELFORMAT_DXT5",      "PIXELFORMAT_Z16",       "PIXELFORMAT_Z24X8",     "PIXELFORMAT_Z24S8",
    "PIXELFORMAT_UNKNOWN",
};

// One record more than there are formats: index 16 holds the unknown record, so a lookup with a
// bad id still returns a valid reference.
PixelFormatInfo g_pixelFormats[PIXELFORMAT_COUNT + 1];
bool g_pixelFormatsFilled = false;

// Counts the zeros below the lowest run of ones, then the run: 0x7c00 gives shift 10 and bits 5.
void MaskBits(uint32_t mask, int32_t& bits, int32_t& shift) {
    bits = shift = 0;
    // A zero mask must leave here, because shifting it never brings up a one and the first loop
    // would not end.
    if (mask == 0) return;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++bits;
    }
}

bool IsKnown(int32_t id) {
    return id >= 0 && id < PIXELFORMAT_COUNT;
}

void Append(EngineArray<int32_t>& list, std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) list.Append(id);
}

// List order is the priority. With RGB_565 wanted and only ids 5 and 1 supported, the first list
// 4, 6, 3, 5, 0 gives 5 and the second list 4, 6, 7, 1, 2 gives 1.
int32_t Pick(const EngineArray<int32_t>& list, const int32_t supported[PIXELFORMAT_COUNT]) {
    for (int i = 0; i < list.Count(); ++i)
        if (IsKnown(list[i]) && supported[list[i]]) return list[i];
    return -1;
}

}  // namespace

void InitPixelFormatTable() {
    if (g_pixelFormatsFilled) return;
    for (int32_t id = 0; id < PIXELFORMAT_COUNT; ++id) {
        const SourceRow& row = kSourceRows[id];
        PixelFormatInfo& f = g_pixelFormats[id];
        f.id = id;
        f.bitsPerPixel = row.bitsPerPixel;
        f.alphaMask = row.alphaMask;
        f.redMask = row.redMask;
        f.greenMask = row.greenMask;
        f.blueMask = row.blueMask;
        MaskBits(row.alphaMask, f.alphaBits, f.alphaShift);
        MaskBits(row.redMask, f.redBits, f.redShift);
        MaskBits(row.greenMask, f.greenBits, f.greenShift);
        MaskBits(row.blueMask, f.blueBits, f.blueShift);
    }
    g_pixelFormats[PIXELFORMAT_COUNT] = PixelFormatInfo{};
    g_pixelFormats[PIXELFORMAT_COUNT].id = -1;
    g_pixelFormatsFilled = true;
}

const PixelFormatInfo& GetPixelFormatInfo(int32_t id) {
    InitPixelFormatTable();
    return g_pixelFormats[IsKnown(id) ? id : PIXELFORMAT_COUNT];
}

const char* PixelFormatName(int32_t id) {
    return kNames[IsKnown(id) ? id : PIXELFORMAT_COUNT];
}

int32_t PixelFormatFromName(const char* name) {
    if (!name) return -1;
    // The loop stops before the extra entry, so the text "PIXELFORMAT_UNKNOWN" also gives -1.
    for (int32_t id = 0; id < PIXELFORMAT_COUNT; ++id)
        if (std::strcmp(kNames[id], name) == 0) return id;
    return -1;
}

int32_t FormatPreference::Build(int32_t id) {
    if (!IsKnown(id)) return 0;
    // Emptied so that one object can be built again for another id. An unknown id has already
    // returned and leaves the previous lists in place.
    m_first.Resize(0);
    m_second.Resize(0);
    m_id = id;
    // The format itself heads both lists and so wins whenever it is supported; the cases below
    // append substitutes only.
    m_first.Append(id);
    m_second.Append(id);
    switch (id) {
        case PIXELFORMAT_ARGB_8888:
            Append(m_second, {2, 1});
            break;
        case PIXELFORMAT_ARGB_1555:
            Append(m_first, {0, 2});
            break;
        case PIXELFORMAT_ARGB_4444:
            Append(m_first, {0});
            Append(m_second, {1});
            break;
        case PIXELFORMAT_RGB_888:
            Append(m_first, {5, 0, 2});
            Append(m_second, {4, 6, 7, 1});
            break;
        case PIXELFORMAT_RGB_565:
            Append(m_first, {6, 3, 5, 0});
            Append(m_second, {6, 7, 1, 2});
            break;
        case PIXELFORMAT_XRGB_8888:
            Append(m_first, {0});
            Append(m_second, {3, 4, 6, 7, 1, 2});
            break;
        case PIXELFORMAT_XRGB_1555:
            Append(m_first, {4, 3, 5, 0});
            Append(m_second, {4, 7, 1, 2});
            break;
        case PIXELFORMAT_XRGB_4444:
            Append(m_first, {4, 6, 5, 3, 0});
            Append(m_second, {4, 6, 2, 1});
            break;
        // Depth formats list only ids 13 to 15 and colour formats only 0 to 7, so a pick does not
        // cross between the two kinds.
        case PIXELFORMAT_Z16:
            Append(m_first, {14, 15});
            break;
        case PIXELFORMAT_Z24X8:
            Append(m_first, {15});
            Append(m_second, {13});
            break;
        case PIXELFORMAT_Z24S8:
            Append(m_second, {14, 13});
            break;
        default:
            break;  // the compressed formats have no substitutes
    }
    return 1;
}

int32_t FormatPreference::PickFirst(const int32_t supported[PIXELFORMAT_COUNT]) const {
    return Pick(m_first, supported);
}

int32_t FormatPreference::PickSecond(const int32_t supported[PIXELFORMAT_COUNT]) const {
    return Pick(m_second, supported);
}
