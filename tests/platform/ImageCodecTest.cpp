/*
 * Exercises DDS reading and writing, pixel format conversion, content-based image decoding,
 * encoding and resizing through GoogleTest. Small helpers generate RGBA gradients, build mip
 * chains from them, collect stb writer output in memory and patch 32-bit header fields. Most tests
 * push such data through an encoder and back, then compare either exact bytes or the largest
 * channel error against a tolerance. Others use bytes laid out by hand or by stb, so that a
 * matching mistake in this library's own encoder and decoder cannot cancel out. The remaining
 * checks damage inputs or pass unsupported arguments and expect a specific error code.
 */
#include <gtest/gtest.h>
#include <stb/stb_dxt.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>

#include "platform/d3d/DdsFile.h"
#include "platform/d3d/ImageCodec.h"
#include "platform/d3d/PixelConvert.h"

using namespace platform::gfx;

namespace {

// A smooth colourful RGBA pattern; alpha sweeps the whole range.
std::vector<uint8_t> Pattern(uint32_t width, uint32_t height, uint32_t seed = 0) {
    // The size_t cast comes first so that the whole product is computed in size_t rather than in
    // 32 bits.
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* t = &rgba[(size_t(y) * width + x) * 4];
            // The max with 1 keeps the divisor above zero for one-texel-wide or one-texel-high
            // levels; a 1x1 level has x + y = 0 and so gets alpha 0.
            t[0] = uint8_t(x * 255 / std::max(1u, width - 1));
            t[1] = uint8_t(y * 255 / std::max(1u, height - 1));
            // The seed shifts only blue, and the cast wraps modulo 256: at the origin with seed 1
            // the sum is 255 + 16 = 271, stored as 15. Levels of one chain therefore carry
            // different content, not just different sizes.
            t[2] = uint8_t(255 - (t[0] + t[1]) / 2 + seed * 16);
            t[3] = uint8_t(((x + y) * 255) / std::max(1u, width + height - 2));
        }
    return rgba;
}

// Builds each level from its own pattern, seeded with the level index, instead of shrinking the
// level above. A reader that returns the wrong level therefore gives bytes that do not match.
Image MakeImage(Format format, uint32_t width, uint32_t height, uint32_t levels) {
    Image image;
    image.format = format;
    for (uint32_t i = 0; i < levels; ++i) {
        // Each side halves and stops at 1: 16x8 gives 8x4, 4x2, 2x1 and 1x1, where the last height
        // would otherwise be 8 >> 4 = 0.
        const uint32_t w = std::max(1u, width >> i), h = std::max(1u, height >> i);
        Image one;
        EXPECT_EQ(ImageFromRgba(Pattern(w, h, i).data(), w, h, format, one), kOk);
        image.levels.push_back(one.levels[0]);
    }
    return image;
}

// Callback for the stbi_write_*_to_func calls. stb may deliver one file in several pieces, so each
// piece is appended, and the vector passed as context has to start empty for each new file.
void AppendEncoded(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Returns the largest absolute error of a single channel over the length both arrays share.
// Passing 3 for channels skips every fourth byte, so alpha is ignored where the file format does
// not carry it.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int channels = 4) {
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (int(i % 4) < channels) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// Overwrites four existing bytes, lowest byte first, as DDS header fields are stored. The vector
// must already reach at + 4, since nothing is resized here.
void Put32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
}

TEST(DdsFile, RoundTripsEveryFormatWithItsMipChain) {
    const Format formats[] = {Format::A8R8G8B8, Format::X8R8G8B8, Format::R8G8B8,   Format::R5G6B5,
                              Format::A1R5G5B5, Format::X1R5G5B5, Format::A4R4G4B4, Format::X4R4G4B4,
                              Format::A8B8G8R8, Format::X8B8G8R8, Format::A8,       Format::L8,
                              Format::A8L8,     Format::DXT1,     Format::DXT2,     Format::DXT3,
                              Format::DXT4,     Format::DXT5};
    for (Format format : formats) {
        SCOPED_TRACE(FormatName(format));
        // Five levels is the full chain for 16x8. The last three are smaller than a 4x4 block in
        // at least one direction, so the DXT formats also exercise partly used blocks.
        const Image image = MakeImage(format, 16, 8, 5);
        std::vector<uint8_t> file;
        ASSERT_EQ(WriteDds(image, file), kOk);
        ImageInfo info;
        ASSERT_EQ(GetImageInfo(file.data(), file.size(), info), kOk);
        EXPECT_EQ(info.fileFormat, ImageFileFormat::Dds);
        EXPECT_EQ(info.format, format);
        EXPECT_EQ(info.width, 16u);
        EXPECT_EQ(info.height, 8u);
        EXPECT_EQ(info.mipLevels, 5u);
        Image back;
        ASSERT_EQ(DecodeImage(file.data(), file.size(), back), kOk);
        ASSERT_EQ(back.format, format);
        // Must be an ASSERT, because the loop below indexes five levels. That loop compares stored
        // bytes, not decoded colours, so even the lossy DXT formats have to match exactly.
        ASSERT_EQ(back.levels.size(), 5u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(back.levels[i].bytes, image.levels[i].bytes) << "level " << i;
    }
}

TEST(DdsFile, DecodesBlocksMadeByAnotherCompressor) {
    // Fixtures made by stb's compressor, written as a file by hand. Each block holds two colours
    // (left and right half) and two alphas (top and bottom half), which the blocks represent closely.
    const uint32_t w = 8, h = 8;
    std::vector<uint8_t> source(w * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Numbers the four blocks 0 to 3 in row order and varies the colours with it, so
            // blocks read in the wrong order show up. The factors keep values within a byte: for
            // block 3 the right half has red 200 - 120 = 80 and the left half has blue 8 + 180 =
            // 188.
            const uint32_t block = (y / 4) * 2 + x / 4;
            const bool right = x % 4 >= 2, bottom = y % 4 >= 2;
            uint8_t* t = &source[(y * w + x) * 4];
            t[0] = uint8_t(right ? 200 - block * 40 : 16 + block * 30);
            t[1] = uint8_t(right ? 64 + block * 20 : 240 - block * 50);
            t[2] = uint8_t(right ? 128 : 8 + block * 60);
            t[3] = uint8_t(bottom ? 40 + block * 50 : 255 - block * 30);
        }
    for (Format format : {Format::DXT1, Format::DXT5}) {
        SCOPED_TRACE(FormatName(format));
        const bool alpha = format == Format::DXT5;
        // The 4-byte magic plus the 124-byte header make 128 bytes; block data is appended after
        // them.
        std::vector<uint8_t> file(128, 0);
        std::memcpy(file.data(), "DDS ", 4);
        Put32(file, 4, 124);
        // Flags that mark the caps, height, width and pixel format fields as present. No mip count
        // flag is set, so the file describes a single level.
        Put32(file, 8, 0x1007);
        Put32(file, 12, h);
        Put32(file, 16, w);
        Put32(file, 76, 32);
        // This pixel format flag says that the four-character code at offset 84 identifies the
        // format.
        Put32(file, 80, 0x4);
        std::memcpy(&file[84], alpha ? "DXT5" : "DXT1", 4);
        for (uint32_t by = 0; by < h; by += 4)
            for (uint32_t bx = 0; bx < w; bx += 4) {
                uint8_t block[64], out[16];
                // stb takes 16 tightly packed RGBA texels, so four 16-byte pieces are gathered
                // from rows that lie w * 4 = 32 bytes apart in the source.
                for (uint32_t y = 0; y < 4; ++y)
                    std::memcpy(block + y * 16, &source[((by + y) * w + bx) * 4], 16);
                stb_compress_dxt_block(out, block, alpha ? 1 : 0, STB_DXT_HIGHQUAL);
                // A DXT1 block fills only the first 8 bytes of out; DXT5 puts 8 bytes of alpha
                // before the 8 bytes of colour.
                file.insert(file.end(), out, out + (alpha ? 16 : 8));
            }
        Image image;
        ASSERT_EQ(DecodeImage(file.data(), file.size(), image), kOk);
        std::vector<uint8_t> rgba;
        ASSERT_EQ(ImageToRgba(image, 0, rgba), kOk);
        // Endpoints are stored as 5-6-5 colours, where a 5-bit step is about 8 levels, so exact
        // equality cannot be expected. Alpha is left out here and checked on its own for DXT5.
        EXPECT_LE(MaxDifference(rgba, source, 3), 8);
        for (size_t i = 3; alpha && i < rgba.size(); i += 4) EXPECT_NEAR(rgba[i], source[i], 3) << i / 4;
    }
}

TEST(PixelConvert, DecodesHandMadeBlocks) {
    // DXT1 with the first colour below the second: three colours and transparent black.
    const uint8_t dxt1[8] = {0x00,       0x00, 0xFF, 0xFF,
                             0b11100100, 0,    0,    0};  // indices 0,1,2,3 in the first row
    uint8_t rgba[64];
    ASSERT_TRUE(DecodeToRgba(Format::DXT1, dxt1, 8, 4, 4, rgba));
    // Index 2 is the midpoint of black and white, 127.5 rounded up to 128. Index 3 is black with
    // alpha 0.
    const uint8_t firstRow[16] = {0, 0, 0, 255, 255, 255, 255, 255, 128, 128, 128, 255, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(rgba, firstRow, 16), 0);

    // The same colour block in DXT3 always has four colours; explicit alpha nibbles times 17.
    uint8_t dxt3[16] = {0x10, 0xF2};
    std::memcpy(dxt3 + 8, dxt1, 8);
    ASSERT_TRUE(DecodeToRgba(Format::DXT3, dxt3, 16, 4, 4, rgba));
    EXPECT_EQ(rgba[3 * 4 + 0], 170);  // (0 + 2 * 255) / 3
    EXPECT_EQ(rgba[0 * 4 + 3], 0);
    EXPECT_EQ(rgba[1 * 4 + 3], 17);
    EXPECT_EQ(rgba[2 * 4 + 3], 34);
    EXPECT_EQ(rgba[3 * 4 + 3], 255);

    // DXT5 with a0 <= a1: six levels plus 0 and 255 (codes 6 and 7).
    uint8_t dxt5[16] = {50, 100, 0b10111000, 0b00000001};  // codes 0, 7, 6 for texels 0..2
    std::memcpy(dxt5 + 8, dxt1, 8);
    ASSERT_TRUE(DecodeToRgba(Format::DXT5, dxt5, 16, 4, 4, rgba));
    EXPECT_EQ(rgba[0 * 4 + 3], 50);
    EXPECT_EQ(rgba[1 * 4 + 3], 255);
    EXPECT_EQ(rgba[2 * 4 + 3], 0);
}

TEST(PixelConvert, PlainFormatsKeepEveryValue) {
    // Every 16-bit texel value survives a trip through 8-bit channels.
    for (Format format : {Format::R5G6B5, Format::A1R5G5B5, Format::A4R4G4B4, Format::A8L8}) {
        SCOPED_TRACE(FormatName(format));
        std::vector<uint16_t> texels(65536);
        // Counting through all 65536 values fills a 256x256 image exactly, with a pitch of 256 * 2
        // = 512 bytes. Only formats that use all 16 bits are listed, because an unused bit written
        // as one would not come back as zero.
        for (uint32_t i = 0; i < 65536; ++i) texels[i] = uint16_t(i);
        std::vector<uint8_t> rgba(65536 * 4);
        ASSERT_TRUE(
            DecodeToRgba(format, reinterpret_cast<uint8_t*>(texels.data()), 512, 256, 256, rgba.data()));
        std::vector<uint16_t> back(65536);
        ASSERT_TRUE(
            EncodeFromRgba(format, rgba.data(), 256, 256, reinterpret_cast<uint8_t*>(back.data()), 512));
        for (uint32_t i = 0; i < 65536; ++i) ASSERT_EQ(back[i], texels[i]) << i;
    }
    // Unused bits are written as ones; formats without alpha read as opaque.
    const uint8_t red[4] = {255, 0, 0, 0};
    uint16_t x1 = 0;
    ASSERT_TRUE(EncodeFromRgba(Format::X1R5G5B5, red, 1, 1, reinterpret_cast<uint8_t*>(&x1), 2));
    EXPECT_EQ(x1, 0xFC00);
    uint8_t decoded[4];
    ASSERT_TRUE(DecodeToRgba(Format::X1R5G5B5, reinterpret_cast<uint8_t*>(&x1), 2, 1, 1, decoded));
    EXPECT_EQ(decoded[3], 255);
    // A depth format has no RGBA encoding, so the converter reports failure.
    EXPECT_FALSE(EncodeFromRgba(Format::D16, red, 1, 1, reinterpret_cast<uint8_t*>(&x1), 2));
}

TEST(PixelConvert, Dxt1KeepsTransparentTexels) {
    std::vector<uint8_t> rgba = Pattern(4, 4);
    // Six of the sixteen texels become fully transparent and the rest opaque. With only 0 and 255
    // present, DXT1's one-bit alpha can reproduce the input exactly, provided the encoder picks
    // the three-colour mode with its transparent index.
    for (size_t t = 0; t < 16; ++t) rgba[t * 4 + 3] = (t % 3 == 0) ? 0 : 255;
    uint8_t block[8];
    ASSERT_TRUE(EncodeFromRgba(Format::DXT1, rgba.data(), 4, 4, block, 8));
    uint8_t back[64];
    ASSERT_TRUE(DecodeToRgba(Format::DXT1, block, 8, 4, 4, back));
    for (size_t t = 0; t < 16; ++t) EXPECT_EQ(back[t * 4 + 3], rgba[t * 4 + 3]) << t;
}

TEST(ImageCodec, ReadsStbFormatsByContent) {
    // With a width of 5, a 24-bit BMP row takes 15 bytes and is padded to 16, so the reader must
    // skip the padding.
    const uint32_t w = 5, h = 3;
    const std::vector<uint8_t> rgba = Pattern(w, h);
    std::vector<uint8_t> rgb;
    // TGA, BMP and JPG are written from three-channel data, which is why their results are
    // compared without alpha below.
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);

    struct {
        const char* name;
        ImageFileFormat file;
        Format format;
        int tolerance;
    } const cases[] = {
        {"png", ImageFileFormat::Png, Format::A8R8G8B8, 0},
        {"tga", ImageFileFormat::Tga, Format::R8G8B8, 0},
        {"bmp", ImageFileFormat::Bmp, Format::R8G8B8, 0},
        {"jpg", ImageFileFormat::Jpg, Format::X8R8G8B8, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file;
        switch (c.file) {
            case ImageFileFormat::Png:
                stbi_write_png_to_func(AppendEncoded, &file, w, h, 4, rgba.data(), w * 4);
                break;
            case ImageFileFormat::Tga:
                stbi_write_tga_to_func(AppendEncoded, &file, w, h, 3, rgb.data());
                break;
            case ImageFileFormat::Bmp:
                stbi_write_bmp_to_func(AppendEncoded, &file, w, h, 3, rgb.data());
                break;
            default:
                stbi_write_jpg_to_func(AppendEncoded, &file, w, h, 3, rgb.data(), 100);
                break;
        }
        EXPECT_EQ(DetectImageFileFormat(file.data(), file.size()), c.file);
        ImageInfo info;
        Image image;
        ASSERT_EQ(DecodeImage(file.data(), file.size(), image, &info), kOk);
        EXPECT_EQ(info.fileFormat, c.file);
        EXPECT_EQ(info.width, w);
        EXPECT_EQ(info.height, h);
        EXPECT_EQ(image.format, c.format);
        std::vector<uint8_t> back;
        ASSERT_EQ(ImageToRgba(image, 0, back), kOk);
        EXPECT_LE(MaxDifference(back, rgba, c.format == Format::A8R8G8B8 ? 4 : 3), c.tolerance);
    }

    // Grey files keep their kind.
    std::vector<uint8_t> grey(w * h, 77), file;
    stbi_write_png_to_func(AppendEncoded, &file, w, h, 1, grey.data(), w);
    ImageInfo info;
    ASSERT_EQ(GetImageInfo(file.data(), file.size(), info), kOk);
    EXPECT_EQ(info.format, Format::L8);
}

TEST(ImageCodec, RefusesWhatItDoesNotRead) {
    // Explicit lengths are needed where the data contains zero bytes; without them the string
    // would end at the first one.
    const std::string unknown[] = {
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13),
        std::string("8BPS\x00\x01", 6),
        std::string("not an image at all"),
        std::string(),
    };
    for (const std::string& bytes : unknown) {
        Image image;
        ImageInfo info;
        auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        EXPECT_EQ(DecodeImage(data, bytes.size(), image), kInvalidData);
        EXPECT_EQ(GetImageInfo(data, bytes.size(), info), kInvalidData);
    }
    // A PNG cut short is refused too.
    std::vector<uint8_t> png;
    const std::vector<uint8_t> rgba = Pattern(16, 16);
    stbi_write_png_to_func(AppendEncoded, &png, 16, 16, 4, rgba.data(), 64);
    // Halving keeps the PNG signature at the front, so the failure has to come from decoding and
    // not from format detection.
    png.resize(png.size() / 2);
    Image image;
    EXPECT_EQ(DecodeImage(png.data(), png.size(), image), kInvalidData);
}

TEST(DdsFile, RefusesBrokenHeadersAndShortData) {
    std::vector<uint8_t> good;
    // Three DXT5 levels take 256 + 64 + 16 = 336 bytes of data. Claiming five levels needs another
    // 16 + 16 bytes, so that case below runs past the end of the file.
    ASSERT_EQ(WriteDds(MakeImage(Format::DXT5, 16, 16, 3), good), kOk);
    struct {
        const char* what;
        size_t at;  // byte offset of a 32-bit field, or SIZE_MAX to cut the file
        uint32_t value;
    } const cases[] = {
        {"one byte short", SIZE_MAX, 1},   {"header size", 4, 100},          {"zero width", 16, 0},
        {"huge size", 12, 0x10000},        {"unknown code", 84, 0x39545844}, {"volume", 112, 0x200000},
        {"more levels than bytes", 28, 5},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so just one defect is present at a time. For
        // SIZE_MAX the value is the number of bytes to drop, not a field value.
        std::vector<uint8_t> file = good;
        if (c.at == SIZE_MAX)
            file.resize(file.size() - c.value);
        else
            Put32(file, c.at, c.value);
        Image image;
        EXPECT_EQ(ReadDds(file.data(), file.size(), image), kInvalidData) << c.what;
    }
    // A level count beyond the chain is read as the whole chain.
    std::vector<uint8_t> file;
    ASSERT_EQ(WriteDds(MakeImage(Format::DXT5, 16, 16, 5), file), kOk);
    // A 16x16 image has five levels at most (16, 8, 4, 2, 1), so a count of 40 is clamped to 5
    // instead of being refused.
    Put32(file, 28, 40);
    Image image;
    ASSERT_EQ(ReadDds(file.data(), file.size(), image), kOk);
    EXPECT_EQ(image.levels.size(), 5u);
}

TEST(ImageCodec, EncodesTheSaveFormats) {
    const Image image = MakeImage(Format::A8R8G8B8, 6, 4, 1);
    // The reference is the image converted back to RGBA, so the tolerances measure only the file
    // format's own loss.
    std::vector<uint8_t> original;
    ASSERT_EQ(ImageToRgba(image, 0, original), kOk);
    struct {
        ImageFileFormat file;
        int channels, tolerance;
    } const cases[] = {
        {ImageFileFormat::Png, 4, 0}, {ImageFileFormat::Bmp, 4, 0}, {ImageFileFormat::Jpg, 3, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ImageFileFormatName(c.file));
        std::vector<uint8_t> bytes;
        ASSERT_EQ(EncodeImage(image, c.file, bytes), kOk);
        EXPECT_EQ(DetectImageFileFormat(bytes.data(), bytes.size()), c.file);
        Image back;
        ASSERT_EQ(DecodeImage(bytes.data(), bytes.size(), back), kOk);
        std::vector<uint8_t> rgba;
        ASSERT_EQ(ImageToRgba(back, 0, rgba), kOk);
        EXPECT_LE(MaxDifference(rgba, original, c.channels), c.tolerance);
    }
    std::vector<uint8_t> bytes;
    // TGA can be decoded but is not a save format, so encoding to it counts as a caller error,
    // kInvalidCall.
    EXPECT_EQ(EncodeImage(image, ImageFileFormat::Tga, bytes), kInvalidCall);
}

TEST(ImageCodec, ResizesWithEachFilter) {
    // A flat colour stays flat under the smoothing filters.
    std::vector<uint8_t> flat(3 * 5 * 4);
    for (size_t i = 0; i < flat.size(); i += 4)
        flat[i] = 200, flat[i + 1] = 100, flat[i + 2] = 50, flat[i + 3] = 255;
    // ImageFilter::None is missing here because it does not stretch the image; it would leave the
    // area outside the 3x5 source empty.
    for (ImageFilter filter :
         {ImageFilter::Triangle, ImageFilter::Box, ImageFilter::Linear, ImageFilter::Point}) {
        std::vector<uint8_t> out;
        ASSERT_EQ(ResizeRgba(flat.data(), 3, 5, 4, 8, filter, out), kOk);
        ASSERT_EQ(out.size(), 4u * 8 * 4);
        for (size_t i = 0; i < out.size(); i += 4) {
            ASSERT_NEAR(out[i], 200, 1);
            ASSERT_NEAR(out[i + 1], 100, 1);
            ASSERT_NEAR(out[i + 3], 255, 1);
        }
    }
    // Point sampling picks source texels; None keeps the corner and pads with transparent black.
    const uint8_t row[2 * 4] = {10, 0, 0, 255, 90, 0, 0, 255};
    std::vector<uint8_t> out;
    ASSERT_EQ(ResizeRgba(row, 2, 1, 4, 1, ImageFilter::Point, out), kOk);
    EXPECT_EQ((std::vector<uint8_t>{out[0], out[4], out[8], out[12]}),
              (std::vector<uint8_t>{10, 10, 90, 90}));
    // The 2x1 source lands at the top left of a 4x2 result: byte 4 is the red of source texel 1,
    // byte 8 lies to its right, and byte 4 * 4 + 3 is the alpha of the first texel in the added
    // row.
    ASSERT_EQ(ResizeRgba(row, 2, 1, 4, 2, ImageFilter::None, out), kOk);
    EXPECT_EQ(out[4], 90);
    EXPECT_EQ(out[8], 0);
    EXPECT_EQ(out[4 * 4 + 3], 0);
    // Upsampling a ramp keeps it ordered.
    ASSERT_EQ(ResizeRgba(row, 2, 1, 8, 1, ImageFilter::Triangle, out), kOk);
    for (int x = 1; x < 8; ++x) EXPECT_GE(out[x * 4], out[(x - 1) * 4]);
    // A target width of zero is rejected as a bad call.
    EXPECT_EQ(ResizeRgba(row, 2, 1, 0, 1, ImageFilter::Triangle, out), kInvalidCall);

    // Awkward ratios in both directions (one once tripped an assertion in a resampling library).
    const std::vector<uint8_t> wide(6249 * 2 * 4, 77);
    for (ImageFilter filter : {ImageFilter::Triangle, ImageFilter::Box}) {
        ASSERT_EQ(ResizeRgba(wide.data(), 6249, 2, 4096, 2, filter, out), kOk);
        // Checks the last texel of the first row, where filter weights meet the right edge. The
        // second resize shrinks the width to 3 while growing the height from 2 to 7, and index 20
        // is the last of its 21 texels.
        EXPECT_EQ(out[4095 * 4], 77);
        ASSERT_EQ(ResizeRgba(wide.data(), 6249, 2, 3, 7, filter, out), kOk);
        EXPECT_EQ(out[20 * 4 + 1], 77);
    }
    // Transparent texels do not darken their neighbours.
    const uint8_t holes[2 * 4] = {255, 255, 255, 255, 0, 0, 0, 0};
    ASSERT_EQ(ResizeRgba(holes, 2, 1, 1, 1, ImageFilter::Box, out), kOk);
    // Colour has to be weighted by alpha: (255 * 255 + 0 * 0) / (255 + 0) = 255, where a plain
    // average would give about 128. Alpha itself is averaged plainly to 127.5, hence the tolerance
    // of 1.
    EXPECT_EQ(out[0], 255);
    EXPECT_NEAR(out[3], 128, 1);
}

}  // namespace
