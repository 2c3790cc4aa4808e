// Reads arbitrary bytes as a DDS file; what reads must write back and read again unchanged.
// Seeds: fuzz/platform/DdsReaderFuzz.corpus, written by tests/platform/FuzzSeedsTest.cpp
// (run test_platform with ORVANE_WRITE_FUZZ_SEEDS=<folder>).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/d3d/DdsFile.h"
#include "platform/d3d/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::gfx::ImageInfo info;
    if (platform::gfx::Failed(platform::gfx::ReadDdsInfo(data, size, info))) return 0;
    platform::gfx::Image image;
    if (platform::gfx::Failed(platform::gfx::ReadDds(data, size, image))) return 0;
    std::vector<uint8_t> rgba;
    if (platform::gfx::Failed(platform::gfx::ImageToRgba(image, uint32_t(image.levels.size() - 1), rgba)))
        std::abort();
    std::vector<uint8_t> written;
    if (platform::gfx::Failed(platform::gfx::WriteDds(image, written))) std::abort();
    platform::gfx::Image again;
    if (platform::gfx::Failed(platform::gfx::ReadDds(written.data(), written.size(), again))) std::abort();
    if (again.format != image.format || again.levels.size() != image.levels.size()) std::abort();
    for (size_t i = 0; i < image.levels.size(); ++i)
        if (again.levels[i].bytes != image.levels[i].bytes) std::abort();
    return 0;
}
