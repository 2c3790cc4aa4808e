/*
 * Turns image files held in memory into textures on a null device and checks the size, level
 * count, format and pixels that result. Tests mostly build a PNG, BMP or DDS in memory, pass it to
 * Load, and read the texture back with ReadTexture, adding ImageToRgba where colours matter. The
 * fixture makes a fresh default device for each test, and Create can replace it with one of other
 * capabilities. The null system's Control supplies the call log and the forced failures.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/d3d/DdsFile.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/NullDevice.h"
#include "platform/d3d/Resource.h"
#include "platform/d3d/TextureLoader.h"
#include "support/TempDir.h"

using namespace platform::gfx;

namespace {

// stb's BMP writer delivers a file in several pieces, so each call has to append; assigning would
// keep only the last piece.
void AppendPng(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

std::vector<uint8_t> Png(uint32_t w, uint32_t h, int channels, uint8_t value = 180) {
    std::vector<uint8_t> pixels(size_t(w) * h * channels, value), file;
    // Only the first channel varies; the others stay at `value`, so tests can predict them after
    // scaling or conversion. The index counts bytes, so with four channels the first channel runs
    // 0, 28, 56 and so on, wrapping at 256.
    for (size_t i = 0; i < pixels.size(); i += channels) pixels[i] = uint8_t(i * 7);
    stbi_write_png_to_func(AppendPng, &file, int(w), int(h), channels, pixels.data(), int(w) * channels);
    return file;
}

class TextureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Create(NullProfile::Default()), kOk); }

    Result Create(NullProfile profile) {
        // The old device has to go first, because the next line destroys the system that made it.
        device.reset();
        system = std::make_unique<NullSystem>(std::move(profile));
        PresentParameters pp;
        return system->CreateDevice(0, DeviceType::Hal, nullptr, CreateFlags::HardwareVertexProcessing, pp,
                                    device);
    }

    Result Load(const std::vector<uint8_t>& file, const TextureRequest& request,
                std::unique_ptr<Texture>& out, ImageInfo* info = nullptr) {
        return CreateTextureFromFileInMemory(*device, file.data(), file.size(), request, out, info);
    }

    static SurfaceDesc Desc(Texture& texture, uint32_t level = 0) {
        SurfaceDesc desc;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_EQ(texture.GetLevelDesc(level, desc), kOk);
        return desc;
    }

    // Declared before the device so that teardown, which runs in reverse order, destroys the
    // device while its system still exists.
    std::unique_ptr<NullSystem> system;
    std::unique_ptr<Device> device;
};

TEST_F(TextureLoaderTest, DefaultSizesRoundUpToPowersOfTwo) {
    const std::vector<uint8_t> file = Png(3, 5, 4);
    // The 3x5 image rounds up to 4x8, and a full chain from there is 4x8, 2x4, 1x2, 1x1, hence 4
    // levels. With kDefaultNonPow2 the odd size survives only for a single level; asking for a
    // chain brings the rounding back. Explicit sizes that are already powers of two are used as
    // given.
    struct {
        uint32_t width, height, levels;
        uint32_t expectWidth, expectHeight, expectLevels;
    } const cases[] = {
        {kDefault, kDefault, 1, 4, 8, 1},
        {kDefault, kDefault, kDefault, 4, 8, 4},
        {kDefaultNonPow2, kDefaultNonPow2, 1, 3, 5, 1},  // the card takes odd sizes for single levels
        {kDefaultNonPow2, kDefaultNonPow2, kDefault, 4, 8, 4},
        {64, 16, 2, 64, 16, 2},
    };
    for (const auto& c : cases) {
        TextureRequest request;
        request.width = c.width;
        request.height = c.height;
        request.mipLevels = c.levels;
        std::unique_ptr<Texture> texture;
        ImageInfo info;
        ASSERT_EQ(Load(file, request, texture, &info), kOk);
        // The info describes the file, so it stays 3x5 whatever size the texture gets.
        EXPECT_EQ(info.width, 3u);
        EXPECT_EQ(info.height, 5u);
        const SurfaceDesc desc = Desc(*texture);
        EXPECT_EQ(desc.width, c.expectWidth);
        EXPECT_EQ(desc.height, c.expectHeight);
        EXPECT_EQ(texture->GetLevelCount(), c.expectLevels);
        EXPECT_EQ(desc.format, Format::A8R8G8B8);
    }
}

TEST_F(TextureLoaderTest, FormatIsTheFilesOrTheNearestOffered) {
    std::vector<uint8_t> bmp, rgb(4 * 4 * 3, 99);
    stbi_write_bmp_to_func(AppendPng, &bmp, 4, 4, 3, rgb.data());
    struct {
        Format requested, expected;
    } const cases[] = {
        {Format::Unknown, Format::X8R8G8B8},  // the file's R8G8B8 is not offered
        {Format::R5G6B5, Format::R5G6B5},
        {Format::X4R4G4B4, Format::R5G6B5},
        {Format::DXT1, Format::DXT1},
    };
    for (const auto& c : cases) {
        TextureRequest request;
        request.format = c.requested;
        std::unique_ptr<Texture> texture;
        ImageInfo info;
        ASSERT_EQ(Load(bmp, request, texture, &info), kOk) << FormatName(c.requested);
        EXPECT_EQ(info.format, Format::R8G8B8);
        EXPECT_EQ(Desc(*texture).format, c.expected) << FormatName(c.requested);
        // The colour survives the conversion.
        Image image;
        ASSERT_EQ(ReadTexture(*texture, image), kOk);
        std::vector<uint8_t> rgba;
        ASSERT_EQ(ImageToRgba(image, 0, rgba), kOk);
        // The allowance covers the loss of precision: in R5G6B5, green 99 becomes 24 of 63, which
        // reads back as about 97.
        EXPECT_NEAR(rgba[1], 99, 5);
    }
}

TEST_F(TextureLoaderTest, DdsLevelsLoadAsTheyAre) {
    Image image;
    image.format = Format::DXT1;
    // Sizes 16, 8, 4, 2 and 1 make five levels; the loop ends when 1 / 2 gives 0. Adding the size
    // to the pattern makes the levels differ, so a level loaded into the wrong place shows up.
    for (uint32_t size = 16; size >= 1; size /= 2) {
        ImageLevel& level = image.AddLevel(size, size);
        for (size_t i = 0; i < level.bytes.size(); ++i) level.bytes[i] = uint8_t(i * 13 + size);
    }
    std::vector<uint8_t> file;
    ASSERT_EQ(WriteDds(image, file), kOk);
    for (uint32_t levels : {1u, 3u, kFromFile, kDefault}) {
        TextureRequest request;
        request.mipLevels = levels;
        std::unique_ptr<Texture> texture;
        ASSERT_EQ(Load(file, request, texture), kOk);
        // Both sentinels end at all five levels here, because the file already holds the full
        // chain; 1 and 3 take just the top levels.
        const uint32_t expected = levels == kFromFile || levels == kDefault ? 5 : levels;
        ASSERT_EQ(texture->GetLevelCount(), expected);
        Image back;
        ASSERT_EQ(ReadTexture(*texture, back), kOk);
        EXPECT_EQ(back.format, Format::DXT1);
        // Comparing the compressed bytes catches a decode and re-encode, which could alter the
        // blocks while keeping the format.
        for (uint32_t i = 0; i < expected; ++i) EXPECT_EQ(back.levels[i].bytes, image.levels[i].bytes) << i;
    }
}

TEST_F(TextureLoaderTest, MissingLevelsAreMadeFromTheTop) {
    TextureRequest request;
    request.mipLevels = kDefault;
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(Load(Png(8, 8, 4, 60), request, texture), kOk);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    Image image;
    ASSERT_EQ(ReadTexture(*texture, image), kOk);
    std::vector<uint8_t> rgba;
    // Level 3 of the chain 8, 4, 2, 1 is a single texel, hence the 4 bytes checked next.
    ASSERT_EQ(ImageToRgba(image, 3, rgba), kOk);
    EXPECT_EQ(rgba.size(), 4u);
    EXPECT_NEAR(rgba[1], 60, 1);  // the flat channel stays flat down the chain
}

TEST_F(TextureLoaderTest, DefaultPoolTexturesAreFilledThroughSystemMemory) {
    TextureRequest request;
    request.pool = Pool::Default;
    request.mipLevels = 1;
    std::unique_ptr<Texture> texture;
    // Drops the entries made so far, so that the list below holds only what the load does.
    system->Control().Log().Clear();
    ASSERT_EQ(Load(Png(4, 4, 4), request, texture), kOk);
    EXPECT_EQ(texture->GetPool(), Pool::Default);
    // The order matters: the staging texture is locked and filled, copied to the Default one with
    // UpdateTexture, and released only after that. The final texture is still held when the log is
    // read, so no release of tex2 appears.
    const std::vector<std::string> expected = {
        "CreateTexture tex1 4x4x1 A8R8G8B8 SystemMem usage=0", "LockRect tex1 0 0",       "UnlockRect tex1 0",
        "CreateTexture tex2 4x4x1 A8R8G8B8 Default usage=0",   "UpdateTexture tex1 tex2", "Release tex1"};
    EXPECT_EQ(system->Control().Log().Lines(), expected);
}

TEST_F(TextureLoaderTest, ColorKeyTurnsMatchingTexelsTransparent) {
    const uint8_t pixels[2 * 4] = {255, 0, 255, 255, 10, 20, 30, 255};
    std::vector<uint8_t> file;
    stbi_write_png_to_func(AppendPng, &file, 2, 1, 4, pixels, 8);
    TextureRequest request;
    request.mipLevels = 1;
    // The key is in ARGB order: alpha FF, red FF, green 00, blue FF. That equals the first pixel,
    // stored as 255, 0, 255, 255 in RGBA order; the second pixel differs and must stay opaque.
    request.colorKey = 0xFFFF00FF;
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(Load(file, request, texture), kOk);
    Image image;
    ASSERT_EQ(ReadTexture(*texture, image), kOk);
    std::vector<uint8_t> rgba;
    ASSERT_EQ(ImageToRgba(image, 0, rgba), kOk);
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[4 + 3], 255);
}

TEST_F(TextureLoaderTest, BrokenFilesAndFailedCreationsReportTheirResult) {
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
    std::unique_ptr<Texture> texture;
    EXPECT_EQ(Load(junk, {}, texture), kInvalidData);
    EXPECT_EQ(texture, nullptr);
    // No data at all is a caller's mistake and has its own result, distinct from the kInvalidData
    // for bytes that cannot be understood.
    EXPECT_EQ(CreateTextureFromFileInMemory(*device, nullptr, 0, {}, texture), kInvalidCall);
    system->Control().FailCalls(NullCall::CreateTexture, kOutOfVideoMemory);
    // The device's own result must come through unchanged, not be folded into a general failure.
    EXPECT_EQ(Load(Png(4, 4, 4), {}, texture), kOutOfVideoMemory);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(TextureLoaderTest, RequirementsFollowTheCard) {
    NullProfile square = NullProfile::Default();
    square.caps.textureCaps = TextureCaps::Pow2 | TextureCaps::SquareOnly | TextureCaps::MipMap;
    square.caps.maxTextureWidth = square.caps.maxTextureHeight = 256;
    square.textureFormats = {Format::A8R8G8B8, Format::DXT1};
    ASSERT_EQ(Create(square), kOk);
    // How the rows come out: 100x30 rounds to 128x32 and then becomes square at 128x128. 1000x64
    // is cut to the card's 256 and squared; 0 levels means the full chain, 9 from 256 down to 1,
    // and the R5G6B5 that is not offered becomes A8R8G8B8. DXT1 is stored in 4x4 blocks, so 2x2
    // grows to 4x4.
    struct {
        uint32_t width, height, levels;
        Format format;
        uint32_t expectWidth, expectHeight, expectLevels;
        Format expectFormat;
    } const cases[] = {
        {100, 30, 1, Format::A8R8G8B8, 128, 128, 1, Format::A8R8G8B8},
        {1000, 64, 0, Format::R5G6B5, 256, 256, 9, Format::A8R8G8B8},
        {kDefault, kDefault, 3, Format::DXT1, 256, 256, 3, Format::DXT1},
        {2, 2, 1, Format::DXT1, 4, 4, 1, Format::DXT1},
    };
    for (const auto& c : cases) {
        // The check rewrites its arguments in place, so each row works on copies.
        uint32_t w = c.width, h = c.height, levels = c.levels;
        Format format = c.format;
        ASSERT_EQ(CheckTextureRequirements(*device, w, h, levels, 0, format, Pool::Managed), kOk);
        EXPECT_EQ(w, c.expectWidth);
        EXPECT_EQ(h, c.expectHeight);
        EXPECT_EQ(levels, c.expectLevels);
        EXPECT_EQ(format, c.expectFormat);
    }
    std::unique_ptr<Texture> texture;
    // CreateTexture applies the same adjustments itself, so the unadjusted 100x30 request succeeds
    // at 128 wide.
    EXPECT_EQ(CreateTexture(*device, 100, 30, 1, 0, Format::R5G6B5, Pool::Managed, texture), kOk);
    EXPECT_EQ(Desc(*texture).width, 128u);

    NullProfile none = NullProfile::Default();
    none.textureFormats.clear();
    ASSERT_EQ(Create(none), kOk);
    uint32_t w = 16, h = 16, levels = 1;
    Format format = Format::A8R8G8B8;
    // With no formats offered there is no nearest one to fall back on, so the check fails instead
    // of adjusting.
    EXPECT_EQ(CheckTextureRequirements(*device, w, h, levels, 0, format, Pool::Managed), kNotAvailable);
}

TEST_F(TextureLoaderTest, SavedTexturesLoadBack) {
    testsupport::TempDir dir;
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(8, 4, 2, 0, Format::A4R4G4B4, Pool::Managed, texture), kOk);
    for (uint32_t level = 0; level < 2; ++level) {
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(level, locked, nullptr, 0), kOk);
        const SurfaceDesc desc = Desc(*texture, level);
        // Rows are stepped by the pitch, which counts bytes and may exceed the row's own width.
        // Each texel is opaque and mixes column, row and level: x 2, y 1 on level 1 gives 0xF233.
        for (uint32_t y = 0; y < desc.height; ++y)
            for (uint32_t x = 0; x < desc.width; ++x)
                reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] =
                    uint16_t(0xF000 | (x * 0x111) | (y << 4) | level);
        texture->UnlockRect(level);
    }
    Image original;
    ASSERT_EQ(ReadTexture(*texture, original), kOk);

    const std::string dds = dir.File("shot.dds");
    ASSERT_EQ(SaveTextureToFile(*texture, ImageFileFormat::Dds, dds), kOk);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadFileBytes(dds, bytes), kOk);
    TextureRequest request;
    // Keeps exactly the two levels the file holds; kDefault would ask for a full chain, which is
    // four levels for 8x4.
    request.mipLevels = kFromFile;
    std::unique_ptr<Texture> loaded;
    ASSERT_EQ(CreateTextureFromFileInMemory(*device, bytes.data(), bytes.size(), request, loaded), kOk);
    Image back;
    ASSERT_EQ(ReadTexture(*loaded, back), kOk);
    ASSERT_EQ(back.levels.size(), 2u);
    EXPECT_EQ(back.format, Format::A4R4G4B4);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(back.levels[i].bytes, original.levels[i].bytes);

    const std::string png = dir.File("shot.png");
    ASSERT_EQ(SaveTextureToFile(*texture, ImageFileFormat::Png, png), kOk);
    ImageInfo info;
    ASSERT_EQ(GetImageInfoFromFile(png, info), kOk);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Png);
    EXPECT_EQ(info.width, 8u);
    // The PNG stores 8-bit channels, so the texture's A4R4G4B4 does not survive this format as it
    // does in DDS.
    EXPECT_EQ(info.format, Format::A8R8G8B8);

    // A save that cannot be written leaves nothing behind and reports failure.
    EXPECT_EQ(SaveTextureToFile(*texture, ImageFileFormat::Png, dir.File("missing/shot.png")), kFail);
    EXPECT_FALSE(dir.Exists("missing/shot.png.tmp"));
    EXPECT_EQ(GetImageInfoFromFile(dir.File("nothing.png"), info), kFail);
}

}  // namespace
