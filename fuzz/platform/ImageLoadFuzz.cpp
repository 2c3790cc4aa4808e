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

gfx::Device& NullDevice() {
    static gfx::NullSystem system;
    static std::unique_ptr<gfx::Device> device = [] {
        system.Control().Log().SetEnabled(false);
        gfx::PresentParameters pp;
        std::unique_ptr<gfx::Device> d;
        system.CreateDevice(0, gfx::DeviceType::Hal, nullptr, gfx::CreateFlags::HardwareVertexProcessing, pp, d);
        return d;
    }();
    return *device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gfx::ImageInfo info;
    if (gfx::Failed(gfx::GetImageInfo(data, size, info))) return 0;
    gfx::Image image;
    if (gfx::Failed(gfx::DecodeImage(data, size, image))) return 0;
    if (uint64_t(info.width) * info.height > 512 * 512) return 0;
    gfx::TextureRequest request;
    request.format = size % 2 ? gfx::Format::Unknown : gfx::Format::R5G6B5;
    std::unique_ptr<gfx::Texture> texture;
    gfx::CreateTextureFromFileInMemory(NullDevice(), data, size, request, texture);
    return 0;
}
