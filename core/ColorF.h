#pragma once
// A colour of four 32-bit float channels, each 0..1, stored red, green, blue, alpha.
#include <cstdint>

struct ColorF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // From a packed 0xAARRGGBB value: each channel divided by 255.
    static ColorF FromARGB(uint32_t argb) {
        return {static_cast<float>((argb >> 16) & 0xff) / 255.0f, static_cast<float>((argb >> 8) & 0xff) / 255.0f,
                static_cast<float>(argb & 0xff) / 255.0f, static_cast<float>((argb >> 24) & 0xff) / 255.0f};
    }
    bool operator==(const ColorF& other) const {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};
