#pragma once
// The DirectDraw surface file: a 128-byte header (magic, description, pixel format) followed by the
// levels of the image, largest first. We read and write 2D textures in the plain formats of Format
// and DXT1..5 with their mip chains; a cube map reads as its first face. Every size in a file is
// checked against the bytes present before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d/Image.h"

namespace platform::gfx {

bool IsDdsFile(const uint8_t* data, size_t size);
// Header only. kInvalidData for a broken header or a format we do not read.
Result ReadDdsInfo(const uint8_t* data, size_t size, ImageInfo& out);
// The level chain of a 2D texture (first face of a cube map); volume textures give kInvalidData.
Result ReadDds(const uint8_t* data, size_t size, Image& out);
// kInvalidCall for an image without levels or in a format a file cannot hold (depth, index).
Result WriteDds(const Image& image, std::vector<uint8_t>& out);

}  // namespace platform::gfx
