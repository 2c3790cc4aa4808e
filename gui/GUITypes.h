#pragma once
// Small value types of the GUI: points, sizes and rectangles in whole pixels, and colour packing.
#include <cstdint>

#include "core/ColorValue.h"

struct GUIPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const GUIPoint& other) const { return x == other.x && y == other.y; }
};

struct GUISize {
    int32_t w = 0;
    int32_t h = 0;
    bool operator==(const GUISize& other) const { return w == other.w && h == other.h; }
};

struct GUIRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    bool operator==(const GUIRect& other) const {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
};

// 0xAARRGGBB, each channel times 255 truncated.
uint32_t GUIColorToARGB(const ColorValue& color);
inline bool SameColor(const ColorValue& a, const ColorValue& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
