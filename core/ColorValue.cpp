/*
 * Unpacks 0xAARRGGBB colours into float channels and blends two such colours back into a packed
 * one.
 */
#include "core/ColorValue.h"

namespace {

uint32_t Channel(float from, float to, float t) {
    // Halfway from 0 to 1 gives 127.5, stored as 127; the mask protects neighbouring channels.
    return static_cast<uint32_t>(static_cast<int64_t>((from + (to - from) * t) * 255.0f)) & 0xFFu;
}

}  // namespace

uint32_t ColorLerpARGB(const ColorValue& a, const ColorValue& b, float t) {
    return Channel(a.a, b.a, t) << 24 | Channel(a.r, b.r, t) << 16 | Channel(a.g, b.g, t) << 8 |
           Channel(a.b, b.b, t);
}

ColorValue ColorFromARGB(uint32_t argb) {
    auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    return {channel(16), channel(8), channel(0), channel(24)};
}
