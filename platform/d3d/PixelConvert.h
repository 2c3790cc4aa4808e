#pragma once
// Conversion of texel rows between the device formats and 8-bit RGBA (bytes r, g, b, a per texel),
// including DXT1..5 block decoding and encoding. Depth and index formats are not images: both
// directions refuse them (false).
#include <cstdint>

#include "platform/d3d/GfxTypes.h"

namespace platform::gfx {

// `src` holds `height` rows (of blocks) `pitch` bytes apart; `rgba` receives width * height texels.
// Formats without alpha give alpha 255; A8 gives black with its alpha.
bool DecodeToRgba(Format format, const uint8_t* src, uint32_t pitch, uint32_t width, uint32_t height,
                  uint8_t* rgba);
// The reverse; unused bits (X) are written as 1. DXT1 keeps texels with alpha below 128 transparent.
bool EncodeFromRgba(Format format, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* dst,
                    uint32_t pitch);

}  // namespace platform::gfx
