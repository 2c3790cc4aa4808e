#pragma once
// The engine's pixel formats (ids 0..15) and the per-format preference lists that pick a supported
// neighbour when a wanted format is missing. Every texture, surface and format query speaks in these ids.
#include <cstdint>

#include "core/Arrays.h"

enum PixelFormatId : int32_t {
    PIXELFORMAT_ARGB_8888 = 0,
    PIXELFORMAT_ARGB_1555 = 1,
    PIXELFORMAT_ARGB_4444 = 2,
    PIXELFORMAT_RGB_888 = 3,
    PIXELFORMAT_RGB_565 = 4,
    PIXELFORMAT_XRGB_8888 = 5,
    PIXELFORMAT_XRGB_1555 = 6,
    PIXELFORMAT_XRGB_4444 = 7,
    PIXELFORMAT_DXT1 = 8,
    PIXELFORMAT_DXT2 = 9,
    PIXELFORMAT_DXT3 = 10,
    PIXELFORMAT_DXT4 = 11,
    PIXELFORMAT_DXT5 = 12,
    PIXELFORMAT_Z16 = 13,
    PIXELFORMAT_Z24X8 = 14,
    PIXELFORMAT_Z24S8 = 15,
    PIXELFORMAT_COUNT = 16,  // also the unknown id; any id outside 0..15 is unknown
};

// One format: bits per pixel, channel masks and, derived from them, each channel's bit count (the length
// of the mask's lowest run of ones) and shift (the zeros below that run).
struct PixelFormatInfo {
    int32_t id;
    int32_t bitsPerPixel;
    int32_t alphaBits, redBits, greenBits, blueBits;
    uint32_t alphaMask, redMask, greenMask, blueMask;
    int32_t alphaShift, redShift, greenShift, blueShift;
};

// Fills the process-wide table once; later calls do nothing. The getters below fill it on first use.
void InitPixelFormatTable();
// The record of an id; ids outside 0..15 give the unknown record (id -1, everything 0).
const PixelFormatInfo& GetPixelFormatInfo(int32_t id);
// "PIXELFORMAT_ARGB_8888" .. "PIXELFORMAT_Z24S8"; "PIXELFORMAT_UNKNOWN" for any other id.
const char* PixelFormatName(int32_t id);
// The id whose name equals the text exactly (case-sensitive); -1 for no match or a null text.
int32_t PixelFormatFromName(const char* name);

// The ordered substitutes of one format: a first list that prefers the same or higher precision and a
// second that prefers lower precision. Both start with the format itself.
class FormatPreference {
public:
    // Rebuilds both lists for the id; 0 (and the record left unbuilt) for an id outside 0..15.
    int32_t Build(int32_t id);
    // The first id of the first (second) list whose support flag is set; -1 when none is.
    int32_t PickFirst(const int32_t supported[PIXELFORMAT_COUNT]) const;
    int32_t PickSecond(const int32_t supported[PIXELFORMAT_COUNT]) const;

    int32_t GetId() const { return m_id; }
    const EngineArray<int32_t>& GetFirstList() const { return m_first; }
    const EngineArray<int32_t>& GetSecondList() const { return m_second; }

private:
    EngineArray<int32_t> m_first;
    EngineArray<int32_t> m_second;
    int32_t m_id = -1;
};
