#pragma once
// A colour of four floats, each channel 0..1, stored red, green, blue, alpha.
#include <cstdint>

struct ColorValue {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// A packed 0xAARRGGBB value as channels: each divided by 255.
ColorValue ColorFromARGB(uint32_t argb);

// Blends a towards b by t and packs the result as 0xAARRGGBB: each channel (a + (b - a) * t) * 255, cut
// towards zero. Channels outside 0..1 are not clamped; callers pass values in range.
uint32_t ColorLerpARGB(const ColorValue& a, const ColorValue& b, float t);
