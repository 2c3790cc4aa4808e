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
    gfx::ImageInfo info;
    if (gfx::Failed(gfx::ReadDdsInfo(data, size, info))) return 0;
    gfx::Image image;
    if (gfx::Failed(gfx::ReadDds(data, size, image))) return 0;
    std::vector<uint8_t> rgba;
    if (gfx::Failed(gfx::ImageToRgba(image, uint32_t(image.levels.size() - 1), rgba))) std::abort();
    std::vector<uint8_t> written;
    if (gfx::Failed(gfx::WriteDds(image, written))) std::abort();
    gfx::Image again;
    if (gfx::Failed(gfx::ReadDds(written.data(), written.size(), again))) std::abort();
    if (again.format != image.format || again.levels.size() != image.levels.size()) std::abort();
    for (size_t i = 0; i < image.levels.size(); ++i)
        if (again.levels[i].bytes != image.levels[i].bytes) std::abort();
    return 0;
}
