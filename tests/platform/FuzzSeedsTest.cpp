// The seed files of the image fuzz targets, made here so they can be rebuilt at any time:
//   ORVANE_WRITE_FUZZ_SEEDS=fuzz/platform build/check/tests/platform/test_platform --gtest_filter=FuzzSeeds.*
// writes DdsReaderFuzz.corpus and ImageLoadFuzz.corpus below the folder. Without the variable the
// test only checks that every seed still decodes.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3d/DdsFile.h"
#include "platform/d3d/ImageCodec.h"

using namespace platform::gfx;

namespace {

struct Seed {
    std::string name;
    std::vector<uint8_t> bytes;
};

// stb hands over an encoded image in one or more pieces, so each call appends to the vector behind
// `context`. That vector must be empty before the first piece, as a Seed's bytes are when
// ImageSeeds makes them.
void AppendTo(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Builds a file of `levels` mip levels, each half the size of the last and never below 1: 8 x 4
// with 4 levels gives 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
std::vector<uint8_t> Dds(Format format, uint32_t width, uint32_t height, uint32_t levels) {
    Image image;
    image.format = format;
    for (uint32_t i = 0; i < levels; ++i) {
        ImageLevel& level = image.AddLevel(std::max(1u, width >> i), std::max(1u, height >> i));
        // The pattern depends only on the byte and the level, so rebuilt files come out identical.
        // It wraps at 256: level 0 starts 3, 32, 61 and level 1 starts 10, 39.
        for (size_t b = 0; b < level.bytes.size(); ++b) level.bytes[b] = uint8_t(b * 29 + i * 7 + 3);
    }
    std::vector<uint8_t> file;
    EXPECT_EQ(WriteDds(image, file), kOk);
    return file;
}

std::vector<Seed> DdsSeeds() {
    std::vector<Seed> seeds = {
        {"dxt1_4x4", Dds(Format::DXT1, 4, 4, 1)},
        {"dxt3_8x4_mips", Dds(Format::DXT3, 8, 4, 4)},
        {"dxt5_4x8_mips", Dds(Format::DXT5, 4, 8, 2)},
        {"argb8888_2x2_mips", Dds(Format::A8R8G8B8, 2, 2, 2)},
        {"rgb888_3x1", Dds(Format::R8G8B8, 3, 1, 1)},
        {"rgb565_2x1", Dds(Format::R5G6B5, 2, 1, 1)},
        {"argb4444_1x2", Dds(Format::A4R4G4B4, 1, 2, 1)},
        {"a8l8_2x2", Dds(Format::A8L8, 2, 2, 1)},
    };
    // A cube map: six faces of one level each.
    std::vector<uint8_t> cube = Dds(Format::DXT1, 4, 4, 1);
    // A DDS file starts with 4 bytes of magic and a 124-byte header, so the texels begin at byte
    // 128. One 4 x 4 DXT1 face is a single 8-byte block, and five more copies bring the file to
    // 128 + 48 = 176 bytes.
    const std::vector<uint8_t> face(cube.begin() + 128, cube.end());
    for (int i = 0; i < 5; ++i) cube.insert(cube.end(), face.begin(), face.end());
    // Dds only makes flat images, so the header's capability field is patched by hand to say what
    // the six faces now are.
    cube[112] = 0x00;
    cube[113] = 0xFE;  // cube map with all six faces
    seeds.push_back({"cube_dxt1", cube});
    return seeds;
}

std::vector<Seed> ImageSeeds() {
    const uint8_t rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
    const uint8_t rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const uint8_t grey[2 * 2] = {0, 85, 170, 255};
    std::vector<Seed> seeds(5);
    seeds[0].name = "rgba_2x2.png";
    stbi_write_png_to_func(AppendTo, &seeds[0].bytes, 2, 2, 4, rgba, 8);
    seeds[1].name = "grey_2x2.png";
    stbi_write_png_to_func(AppendTo, &seeds[1].bytes, 2, 2, 1, grey, 2);
    seeds[2].name = "rgb_2x2.bmp";
    stbi_write_bmp_to_func(AppendTo, &seeds[2].bytes, 2, 2, 3, rgb);
    seeds[3].name = "rgb_2x2.tga";
    stbi_write_tga_to_func(AppendTo, &seeds[3].bytes, 2, 2, 3, rgb);
    seeds[4].name = "rgb_2x2.jpg";
    stbi_write_jpg_to_func(AppendTo, &seeds[4].bytes, 2, 2, 3, rgb, 50);
    // Picked by position, dxt1_4x4 and argb8888_2x2_mips: reordering the list in DdsSeeds changes
    // which files join the image corpus.
    std::vector<Seed> dds = DdsSeeds();
    seeds.push_back(dds[0]);
    seeds.push_back(dds[3]);
    return seeds;
}

// Must return void, because ASSERT_NE leaves the function with a bare return. The first file that
// can't be opened ends this folder's writing, while the caller goes on.
void Write(const std::string& folder, const std::vector<Seed>& seeds) {
    std::filesystem::create_directories(folder);
    for (const Seed& seed : seeds) {
        std::FILE* f = std::fopen((folder + "/" + seed.name).c_str(), "wb");
        ASSERT_NE(f, nullptr) << folder;
        std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), f);
        std::fclose(f);
    }
}

TEST(FuzzSeeds, DecodeAndCanBeWritten) {
    for (const auto& set : {DdsSeeds(), ImageSeeds()})
        for (const Seed& seed : set) {
            Image image;
            EXPECT_EQ(DecodeImage(seed.bytes.data(), seed.bytes.size(), image), kOk) << seed.name;
            // Keeps each seed small; a new one over 1 KB fails here.
            EXPECT_LE(seed.bytes.size(), 1024u) << seed.name;
        }
    if (const char* folder = std::getenv("ORVANE_WRITE_FUZZ_SEEDS")) {
        Write(std::string(folder) + "/DdsReaderFuzz.corpus", DdsSeeds());
        Write(std::string(folder) + "/ImageLoadFuzz.corpus", ImageSeeds());
    }
}

}  // namespace
