// Loads arbitrary bytes as an image file and, when they decode to a modest size, as a texture on
// the null device (resampling, mip making and format conversion included).
// Seeds: fuzz/platform/ImageLoadFuzz.corpus, written by tests/platform/FuzzSeedsTest.cpp
// (run test_platform with ORVANE_WRITE_FUZZ_SEEDS=<folder>).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/d3d/Device.h"
#include "platform/d3d/ImageCodec.h"
#include "platform/d3d/NullDevice.h"
#include "platform/d3d/Resource.h"
#include "platform/d3d/TextureLoader.h"

namespace {

platform::gfx::Device& NullDevice() {
    static platform::gfx::NullSystem system;
    static std::unique_ptr<platform::gfx::Device> device = [] {
        system.Control().Log().SetEnabled(false);
        platform::gfx::PresentParameters pp;
        std::unique_ptr<platform::gfx::Device> d;
        system.CreateDevice(0, platform::gfx::DeviceType::Hal, nullptr,
                            platform::gfx::CreateFlags::HardwareVertexProcessing, pp, d);
        return d;
    }();
    return *device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::gfx::ImageInfo info;
    if (platform::gfx::Failed(platform::gfx::GetImageInfo(data, size, info))) return 0;
    // Huge claimed sizes are legal up to the decoder's limits but make the run crawl.
    const uint64_t pixels = uint64_t(info.width) * info.height;
    if (pixels > 1024 * 1024) return 0;
    platform::gfx::Image image;
    if (platform::gfx::Failed(platform::gfx::DecodeImage(data, size, image))) return 0;
    if (pixels > 128 * 128) return 0;
    platform::gfx::TextureRequest request;
    request.format = size % 2 ? platform::gfx::Format::Unknown : platform::gfx::Format::R5G6B5;
    std::unique_ptr<platform::gfx::Texture> texture;
    platform::gfx::CreateTextureFromFileInMemory(NullDevice(), data, size, request, texture);
    return 0;
}
