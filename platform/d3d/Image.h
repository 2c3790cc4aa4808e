#pragma once
// Images in CPU memory, independent of any device: a pixel format and a chain of levels.
#include <cstdint>
#include <vector>

#include "platform/d3d/GfxTypes.h"

namespace platform::gfx {

enum class ImageFileFormat { Unknown, Bmp, Jpg, Tga, Png, Dds };
const char* ImageFileFormatName(ImageFileFormat f);

struct ImageLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;  // bytes from one row (of blocks, for compressed formats) to the next
    std::vector<uint8_t> bytes;
};

struct Image {
    Format format = Format::Unknown;
    std::vector<ImageLevel> levels;

    uint32_t Width() const { return levels.empty() ? 0 : levels[0].width; }
    uint32_t Height() const { return levels.empty() ? 0 : levels[0].height; }
    // Appends a zeroed level of the image's format with tightly packed rows.
    ImageLevel& AddLevel(uint32_t width, uint32_t height);
};

// What a file holds, read from its header.
struct ImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t mipLevels = 1;
    Format format = Format::Unknown;
    ResourceType resourceType = ResourceType::Texture;
    ImageFileFormat fileFormat = ImageFileFormat::Unknown;
};

// Largest width or height a decoder accepts; bounds the memory a broken or hostile file can claim.
constexpr uint32_t kMaxImageDimension = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t(8192) * 8192;

}  // namespace platform::gfx
