#pragma once
// Texture helpers over any Device: creation with the device's size and format rules applied,
// creation from an image file in memory, image facts of a file, saving a texture to a file.
// They work on CPU images (ImageCodec) and fill textures through ordinary locks, so every back end
// gets the same results.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/ImageCodec.h"

namespace platform::gfx {

class Device;
class Texture;

// Size and level-count requests: kDefault takes the file's size rounded up to a power of two (256
// without a file) and the full mip chain; kDefaultNonPow2 and kFromFile keep the file's size.
constexpr uint32_t kDefault = 0xFFFFFFFFu;
constexpr uint32_t kDefaultNonPow2 = 0xFFFFFFFEu;
constexpr uint32_t kFromFile = 0xFFFFFFFDu;

struct TextureRequest {
    uint32_t width = kDefault;
    uint32_t height = kDefault;
    uint32_t mipLevels = kDefault;  // 0 also means the full chain
    uint32_t usage = 0;
    Format format = Format::Unknown;  // Unknown: the file's own format
    Pool pool = Pool::Managed;
    ImageFilter filter = ImageFilter::Default;     // resampling of the top level (Triangle)
    ImageFilter mipFilter = ImageFilter::Default;  // making the lower levels (Box)
    uint32_t colorKey = 0;                         // 0xAARRGGBB turned transparent black; 0 = none
};

// Adjusts a request to what the device can make: powers of two unless the device allows otherwise
// for one level, square when it must be, within its maximum size, compressed sizes in whole blocks,
// levels within the chain, and the nearest supported format. kNotAvailable when no format fits.
Result CheckTextureRequirements(const Device& device, uint32_t& width, uint32_t& height, uint32_t& levels,
                                uint32_t usage, Format& format, Pool pool);

// An empty texture after CheckTextureRequirements.
Result CreateTexture(Device& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     Format format, Pool pool, std::unique_ptr<Texture>& out);

// A texture from an image file's bytes. The top level is resampled to the chosen size, lower levels
// come from the file when it has them at that size, else they are made with the mip filter.
// `info` (optional) receives the file's facts.
Result CreateTextureFromFileInMemory(Device& device, const void* data, size_t size,
                                     const TextureRequest& request, std::unique_ptr<Texture>& out,
                                     ImageInfo* info = nullptr);

// Image facts of a file on disk.
Result GetImageInfoFromFile(const std::string& path, ImageInfo& out);

// Every level of a lockable texture as a CPU image (read-only locks).
Result ReadTexture(Texture& texture, Image& out);
Result SaveTextureToMemory(Texture& texture, ImageFileFormat fileFormat, std::vector<uint8_t>& out);
Result SaveTextureToFile(Texture& texture, ImageFileFormat fileFormat, const std::string& path);

}  // namespace platform::gfx
