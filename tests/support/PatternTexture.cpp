/*
 * Fills one image level with a repeating byte pattern and serialises it as DDS in memory.
 */
#include "PatternTexture.h"

#include <vector>

#include "platform/d3d/DdsFile.h"
#include "platform/d3d/GfxTypes.h"
#include "platform/d3d/Image.h"

namespace testsupport {

std::string PatternDds(uint32_t width, uint32_t height) {
    namespace gfx = platform::gfx;
    gfx::Image image;
    image.format = gfx::Format::A8R8G8B8;
    gfx::ImageLevel& level = image.AddLevel(width, height);
    // The cast keeps the low eight bits: byte 36 is 252, byte 37 is 259 - 256 = 3.
    for (size_t i = 0; i < level.bytes.size(); ++i) level.bytes[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> bytes;
    if (gfx::WriteDds(image, bytes) != gfx::kOk) return std::string();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace testsupport
