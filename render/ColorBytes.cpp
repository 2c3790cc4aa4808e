/*
 * Packs float colours into 32-bit ARGB, with alpha in the top byte.
 */
#include "render/ColorBytes.h"

#include "core/ColorValue.h"
#include "core/INIFile.h"

uint32_t ColorValueToARGB(const ColorValue& color) {
    auto channel = [](float value) {
        // The cast truncates, so adding 0.5 rounds: 0.5 becomes 127.5 + 0.5 = 128.
        const float scaled = value * 255.0f + 0.5f;
        return static_cast<uint32_t>(scaled < 0.0f ? 0.0f : scaled > 255.0f ? 255.0f : scaled);
    };
    return channel(color.a) << 24 | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

uint32_t ReadColorBytesARGB(INIFile& ini, const char* section, const char* key, uint32_t defaultValue) {
    // The null default marks a key without a usable colour.
    const ColorValue* color = ini.GetColorBytes(section, key, nullptr);
    return color ? ColorValueToARGB(*color) : defaultValue;
}
