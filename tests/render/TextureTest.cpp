/*
 * Exercises the texture factory and the textures it makes on a simulated device: creation,
 * loading, saving, image queries and locks. Image files are produced in the test folder by the
 * fixture's helpers, loaded through the factory, and checked by format, size and level count. The
 * device's command log shows which calls really reached it, and its profile can be changed to
 * remove formats or abilities. The kernel provides the factory, so a test that starts the kernel
 * again must fetch the factory again too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "core/PathResolver.h"
#include "core/VFS.h"
#include "platform/d3d/ImageCodec.h"
#include "render/D3D9_Texture.h"
#include "render/TextureFactory.h"

namespace {

class TextureTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_EQ(1, InitKernel());
        factory = kernel->GetTextureFactory();
        // Starting the kernel may leave commands of its own, and the tests count only what they
        // cause themselves.
        CommandLog().Clear();
    }

    // An image file in the program folder, made from a grey-ramp RGBA image.
    void WriteImage(const std::string& path, uint32_t width, uint32_t height, gfx::Format format,
                    gfx::ImageFileFormat fileFormat, uint32_t levels = 1) {
        std::vector<uint8_t> rgba(size_t(width) * height * 4);
        // The conversion to a byte wraps at 256, so the values repeat: byte 37 would be 259 and is
        // stored as 3.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7);
        gfx::Image image, level;
        ASSERT_EQ(gfx::kOk, gfx::ImageFromRgba(rgba.data(), width, height, format, image));
        // Smaller levels reuse the beginning of the same pixel buffer instead of being scaled
        // down. The buffer is large enough for them, but their content is not a reduced copy of
        // the top level.
        for (uint32_t i = 1; i < levels; ++i) {
            // A side never goes below 1: for 64x32 the seventh level would otherwise have a height
            // of 0.
            ASSERT_EQ(gfx::kOk, gfx::ImageFromRgba(rgba.data(), std::max(1u, width >> i),
                                                   std::max(1u, height >> i), format, level));
            image.levels.push_back(level.levels[0]);
        }
        std::vector<uint8_t> bytes;
        ASSERT_EQ(gfx::kOk, gfx::EncodeImage(image, fileFormat, bytes));
        WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }
    void WriteFile(const std::string& path, const std::string& bytes) {
        files.Write(path, bytes);
        // Without this, a lookup could be answered from a folder listing made before the file
        // existed.
        PathResolver::ForgetListings();
    }
    // An uncompressed 24-bit TGA (the writer makes none).
    void WriteTga24(const std::string& path, uint16_t width, uint16_t height) {
        // The TGA header is 18 bytes long and stores the sizes low byte first, so a width of 100
        // is the bytes 100 and 0. The remaining fields stay zero: no colour map and no
        // identification text.
        std::string tga(18, '\0');
        tga[2] = 2;  // true colour
        tga[12] = char(width & 0xff);
        tga[13] = char(width >> 8);
        tga[14] = char(height & 0xff);
        tga[15] = char(height >> 8);
        tga[16] = 24;
        // Three bytes for each pixel, matching the 24 bits given in the header.
        tga.append(size_t(width) * height * 3, '\x40');
        WriteFile(path, tga);
    }

    TextureFactory* factory = nullptr;
};

TEST_F(TextureTest, MemorySizesCountEveryLevel) {
    struct Case {
        int32_t format, size, levels, bytes;
    };
    // ARGB 8888 takes 4 bytes a texel: 256 x 256 x 4 = 262144, and each further level a quarter of
    // that. DXT1 takes half a byte and DXT5 one. The small DXT1 chain has 64 + 16 + 4 + 1 = 85
    // texels, giving 42 bytes after whole-number division, where real 4x4 blocks would take more.
    const Case cases[] = {
        {PIXELFORMAT_ARGB_8888, 256, 3, 262144 + 65536 + 16384},
        {PIXELFORMAT_DXT1, 256, 1, 32768},
        {PIXELFORMAT_DXT5, 256, 1, 65536},
        {PIXELFORMAT_DXT1, 8, 4, (64 + 16 + 4 + 1) / 2},  // texels of each level, not blocks
        {PIXELFORMAT_RGB_565, 64, 1, 8192}};
    for (const Case& c : cases) {
        // The caller owns what the factory returns, here and in the other tests, and deletes it
        // through the smart pointer.
        std::unique_ptr<Texture> texture(
            factory->CraeteTextureEx({c.size, c.size, c.levels, 0, c.format, -1}));
        ASSERT_TRUE(texture) << c.format;
        EXPECT_EQ(c.format, texture->GetFormat());
        EXPECT_EQ(c.levels, texture->GetMipLevels());
        // The description asked for pool -1, which ends up as pool 2.
        EXPECT_EQ(2, texture->GetPool());
        EXPECT_EQ(c.bytes, texture->GetMemorySize()) << c.format;
        // Described once: a second description is refused and clears the size.
        EXPECT_EQ(0, texture->Describe({c.size, c.size, 1, 0, c.format, 2}));
        EXPECT_EQ(0, texture->GetMemorySize());
    }
}

TEST_F(TextureTest, CreationUsesTheNearestSupportedFormat) {
    // The default device lacks the requested format, so another one is chosen and the texture
    // reports the format it really got.
    std::unique_ptr<Texture> texture(factory->CraeteTexture(64, 32, PIXELFORMAT_XRGB_4444));
    ASSERT_TRUE(texture);
    EXPECT_EQ(PIXELFORMAT_RGB_565, texture->GetFormat());  // first list 7, 4, ...
    EXPECT_EQ(1, texture->GetMipLevels());
    // A position of 0 means that the command begins with this text; whatever follows it is not
    // compared.
    EXPECT_EQ(0u, Commands("CreateTexture")[0].find("CreateTexture tex1 64x32x1 R5G6B5 Managed"));

    EXPECT_EQ(nullptr, factory->CraeteTexture(64, 64, 16));
    EXPECT_TRUE(Logged("CraeteTexture: can`t create texture with PIXELFORMAT_UNKNOWN"));
    // Pool 3 has no counterpart on the device. The message names the format, although the pool is
    // what failed.
    EXPECT_EQ(nullptr, factory->CraeteTextureEx({64, 64, 1, 0, PIXELFORMAT_ARGB_8888, 3}));
    EXPECT_TRUE(Logged("CraeteTextureEx: can`t find D3DPOOL format for PIXELFORMAT_ARGB_8888"));
    // The format and size are valid, so the simulated failure is the only reason for this refusal.
    Control().FailCalls(gfx::NullCall::CreateTexture, gfx::kOutOfVideoMemory);
    EXPECT_EQ(nullptr, factory->CraeteTexture(64, 32, PIXELFORMAT_ARGB_8888));
    EXPECT_TRUE(Logged("CraeteTexture: can`t create texture 64x32, PIXELFORMAT_ARGB_8888"));
}

TEST_F(TextureTest, LoadingRoundsSizesUpAndTakesOneLevel) {
    WriteTga24("data/texture/ship.tga", 100, 60);
    // 100x60 goes up to the next powers of two, 128x64. The path differs from the written one in
    // case and slashes and must still be found.
    std::unique_ptr<Texture> texture(factory->LoadTexure("DATA\\TEXTURE\\Ship.TGA"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(128, texture->GetWidth());
    EXPECT_EQ(64, texture->GetHeight());
    EXPECT_EQ(1, texture->GetMipLevels());
    EXPECT_EQ(PIXELFORMAT_XRGB_8888, texture->GetFormat());  // no 24-bit textures on this card
    EXPECT_EQ(128 * 64 * 4, texture->GetMemorySize());

    struct Case {
        int32_t mipLevels, width, height, levels;
    };
    // With -1 the full chain is made: 128x64 halves down to 1x1 in 8 levels. A requested 50x30 is
    // rounded up to 64x32 first, which gives 7. Other level counts are taken as asked.
    const Case cases[] = {{-1, -1, -1, 8}, {1, -1, -1, 1}, {3, -1, -1, 3}, {-1, 50, 30, 7}};
    for (const Case& c : cases) {
        std::unique_ptr<Texture> loaded(
            factory->LoadTexureEx("DATA\\TEXTURE\\ship.tga", {c.width, c.height, c.mipLevels, 0, -1, 2}));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(c.levels, loaded->GetMipLevels()) << c.mipLevels;
    }
}

TEST_F(TextureTest, LoadingKeepsTheFilesFormatUnlessAskedOtherwise) {
    WriteImage("data/texture/glow.dds", 64, 64, gfx::Format::DXT5, gfx::ImageFileFormat::Dds, 7);
    // With -1 for size, levels and format, the file's own values are kept: seven levels are the
    // full chain of 64x64.
    std::unique_ptr<Texture> own(factory->LoadTexureEx("DATA\\TEXTURE\\glow.dds", {-1, -1, -1, 0, -1, 2}));
    ASSERT_TRUE(own);
    EXPECT_EQ(PIXELFORMAT_DXT5, own->GetFormat());
    EXPECT_EQ(7, own->GetMipLevels());
    std::unique_ptr<Texture> asked(
        factory->LoadTexureEx("DATA\\TEXTURE\\glow.dds", {-1, -1, 1, 0, PIXELFORMAT_ARGB_4444, 2}));
    ASSERT_TRUE(asked);
    EXPECT_EQ(PIXELFORMAT_ARGB_4444, asked->GetFormat());

    // Cleared so that the empty list below proves the bad pool was refused before any texture was
    // created.
    CommandLog().Clear();
    EXPECT_EQ(nullptr, factory->LoadTexureEx("DATA\\TEXTURE\\glow.dds", {-1, -1, 1, 0, -1, 3}));
    EXPECT_TRUE(
        Logged("LoadTexureEx: can`t find D3DPOOL format for PIXELFORMAT_UNKNOWN (DATA\\TEXTURE\\glow.dds)"));
    EXPECT_TRUE(Commands("CreateTexture").empty());
}

// A file whose format the device lacks keeps the nearest one of its own kind (ARGB 4444 becomes ARGB 1555),
// not the engine's preference for a wanted format (ARGB 8888).
TEST_F(TextureTest, AFileInAFormatTheDeviceLacksTakesTheNearestOne) {
    gfx::NullProfile profile = gfx::NullProfile::Default();
    // The format has to be removed before the kernel starts, since the changed profile is handed
    // over at that point.
    std::erase(profile.textureFormats, gfx::Format::A4R4G4B4);
    ASSERT_EQ(1, InitKernel(profile));
    // The earlier pointer came from the kernel of SetUp, so it must not be used after the restart.
    factory = kernel->GetTextureFactory();
    WriteImage("data/texture/soft.dds", 16, 16, gfx::Format::A4R4G4B4, gfx::ImageFileFormat::Dds);
    std::unique_ptr<Texture> plain(factory->LoadTexure("DATA\\TEXTURE\\soft.dds"));
    std::unique_ptr<Texture> own(factory->LoadTexureEx("DATA\\TEXTURE\\soft.dds", {-1, -1, 1, 0, -1, 2}));
    ASSERT_TRUE(plain);
    ASSERT_TRUE(own);
    EXPECT_EQ(PIXELFORMAT_ARGB_1555, plain->GetFormat());
    EXPECT_EQ(PIXELFORMAT_ARGB_1555, own->GetFormat());
}

TEST_F(TextureTest, UnreadableFilesAreReported) {
    // The text starts like a DDS file, so the failure comes from the content behind the magic.
    WriteFile("data/texture/broken.dds", "DDS not really");
    EXPECT_EQ(nullptr, factory->LoadTexure("DATA\\TEXTURE\\missing.dds"));
    // A file that cannot be read has "file:" in its message, while one that was read but not
    // understood has not. The two cases can be told apart in the log.
    EXPECT_TRUE(Logged("LoadTexure: can`t load texture file: DATA\\TEXTURE\\missing.dds"));
    EXPECT_EQ(nullptr, factory->LoadTexure("DATA\\TEXTURE\\broken.dds"));
    EXPECT_TRUE(Logged("LoadTexure: can`t load texture DATA\\TEXTURE\\broken.dds"));
    EXPECT_EQ(nullptr,
              factory->LoadTexureEx("DATA\\TEXTURE\\broken.dds", {32, 32, 1, 0, PIXELFORMAT_DXT1, 2}));
    EXPECT_TRUE(
        Logged("LoadTexureEx: can`t load texture DATA\\TEXTURE\\broken.dds (32x32, PIXELFORMAT_DXT1)"));
    // A path that leads out of the folder is reported just like a missing file.
    EXPECT_EQ(nullptr, factory->LoadTexureEx("..\\outside.dds", {-1, -1, 1, 0, -1, 2}));
    EXPECT_TRUE(Logged("LoadTexureEx: can`t load texture file: ..\\outside.dds"));
}

TEST_F(TextureTest, ImageInfoAnswersForTheEnginesFormatsOnly) {
    WriteImage("data/texture/a.dds", 64, 32, gfx::Format::A8R8G8B8, gfx::ImageFileFormat::Dds, 3);
    WriteImage("data/texture/grey.dds", 16, 16, gfx::Format::L8, gfx::ImageFileFormat::Dds);
    WriteImage("data/texture/b.png", 20, 10, gfx::Format::A8R8G8B8, gfx::ImageFileFormat::Png);
    // The same description is reused for the later queries, so after a refused one its fields
    // should not be relied on; only the result is checked there.
    TextureDesc desc = {};
    ASSERT_EQ(1, factory->GetImageInfo("DATA\\TEXTURE\\a.dds", desc));
    EXPECT_EQ(64, desc.width);
    EXPECT_EQ(32, desc.height);
    EXPECT_EQ(3, desc.mipLevels);
    EXPECT_EQ(PIXELFORMAT_ARGB_8888, desc.format);
    EXPECT_EQ(2, desc.pool);
    EXPECT_EQ(1, factory->GetImageInfo("DATA\\TEXTURE\\b.png", desc));
    EXPECT_EQ(20, desc.width);
    // The grey file is a valid image, but its format has no match among the engine's own, so the
    // query answers 0 just as for a missing file.
    EXPECT_EQ(0, factory->GetImageInfo("DATA\\TEXTURE\\grey.dds", desc));
    EXPECT_EQ(0, factory->GetImageInfo("DATA\\TEXTURE\\none.dds", desc));
    // Such a file still loads, in a format the device has.
    std::unique_ptr<Texture> grey(factory->LoadTexure("DATA\\TEXTURE\\grey.dds"));
    EXPECT_TRUE(grey);
}

TEST_F(TextureTest, SavingWritesTheFormatOfTheExtension) {
    std::unique_ptr<Texture> texture(factory->CraeteTexture(8, 8, PIXELFORMAT_ARGB_8888));
    ASSERT_TRUE(texture);
    struct Case {
        const char* name;
        const char* extension;
        std::string magic;
    };
    // The mixed case of the extensions shows that letter case does not matter. The first bytes of
    // the written file are compared, because the file name alone would not prove which format was
    // used.
    const Case cases[] = {{"shot.jpg", "jpg", "\xff\xd8"},
                          {"shot.png", "Png", "\x89PNG"},
                          {"shot.bmp", "BMP", "BM"},
                          {"shot.dds", "dds", "DDS "}};
    for (const Case& c : cases) {
        EXPECT_EQ(1, factory->SaveTextureToFile(texture.get(), c.name, c.extension)) << c.name;
        EXPECT_EQ(0u, files.Read(c.name).find(c.magic)) << c.name;
    }
    // Loading accepts TGA, but saving does not: the extension is refused with its own message.
    EXPECT_EQ(0, factory->SaveTextureToFile(texture.get(), "shot.tga", "tga"));
    EXPECT_TRUE(Logged("D3D9_TextureFactory::SaveTextureToFile: for file shot.tga not supported format tga"));
    // Here the extension is supported and the path is at fault, so the general save error is
    // logged instead.
    EXPECT_EQ(0, factory->SaveTextureToFile(texture.get(), "..\\escape.png", "png"));
    EXPECT_TRUE(Logged("D3D9_TextureFactory::SaveTextureToFile: error while save ..\\escape.png"));
}

// Image facts and saves take the disk path itself: a file that only the file system's search path reaches
// answers nothing, and a save lands below the disk folder, not in the write folder.
TEST_F(TextureTest, ImageInfoAndSavesUseTheDiskPath) {
    WriteImage("lang/DATA/TEXTURE/c.dds", 8, 8, gfx::Format::A8R8G8B8, gfx::ImageFileFormat::Dds);
    ASSERT_EQ(1, VFS::AppendSearchFolder("lang"));
    std::unique_ptr<Texture> loaded(factory->LoadTexure("DATA\\TEXTURE\\c.dds"));
    EXPECT_TRUE(loaded) << "loading goes through the file system";
    TextureDesc desc = {};
    EXPECT_EQ(0, factory->GetImageInfo("DATA\\TEXTURE\\c.dds", desc));
    EXPECT_EQ(1, factory->GetImageInfo("lang\\DATA\\TEXTURE\\c.dds", desc));

    // Writing a file is the way to make the folder exist before it becomes the disk root.
    WriteFile("disk/keep.txt", "");
    PathResolver::SetDiskRoot(files.Folder().Path() + "/disk");
    const int32_t saved = factory->SaveTextureToFile(loaded.get(), "shot.png", "png");
    // The root is shared by the whole program, so it is put back right after the save, before the
    // result is checked.
    PathResolver::SetDiskRoot(files.Folder().Path());
    EXPECT_EQ(1, saved);
    EXPECT_TRUE(files.Exists("disk/shot.png"));
    EXPECT_FALSE(files.Exists("shot.png"));
}

TEST_F(TextureTest, LocksExposeTheTopLevel) {
    std::unique_ptr<Texture> texture(factory->CraeteTexture(16, 8, PIXELFORMAT_XRGB_8888));
    ASSERT_TRUE(texture);
    CommandLog().Clear();
    ASSERT_EQ(1, texture->Lock(kTextureLockWrite));
    // A texture that is already locked refuses a second lock, and the first one stays in force.
    EXPECT_EQ(0, texture->Lock(kTextureLockWrite));
    // 16 texels of 4 bytes make a row of 64 bytes.
    EXPECT_EQ(64, texture->GetPitch());
    ASSERT_NE(nullptr, texture->GetBits());
    static_cast<uint8_t*>(texture->GetBits())[0] = 0x7f;
    EXPECT_EQ(1, texture->Unlock());
    EXPECT_EQ(0, texture->Unlock());
    // Unlocking after a write sends the texture to the device with a PreLoad. The read-only lock
    // further down must not add another, so the count stays at 1 there.
    EXPECT_EQ(1u, Commands("PreLoad").size());
    ASSERT_EQ(1, texture->Lock(kTextureLockReadOnly));
    EXPECT_EQ(0x7f, static_cast<uint8_t*>(texture->GetBits())[0]);
    EXPECT_EQ(1, texture->Unlock());
    EXPECT_EQ(1u, Commands("PreLoad").size());
    // The log holds just the two accepted locks, so the refused one never reached the device.
    EXPECT_EQ((std::vector<std::string>{"LockRect tex1 0 0", "LockRect tex1 0 ReadOnly"}),
              Commands("LockRect"));
}

TEST_F(TextureTest, DeviceSizeRules) {
    EXPECT_EQ(1, factory->CanBeNonSquare());
    // Compared with "not 0" because the answer is not promised to be 1.
    EXPECT_NE(0, factory->NonPow2Conditional());
    gfx::NullProfile square = gfx::NullProfile::Default();
    // One ability bit is set and another cleared, which turns both answers to 0 compared with the
    // default device.
    square.caps.textureCaps |= gfx::TextureCaps::SquareOnly;
    square.caps.textureCaps &= ~gfx::TextureCaps::NonPow2Conditional;
    ASSERT_EQ(1, InitKernel(square));
    // Asked through the kernel, as the factory member still points to the one from before the
    // restart.
    EXPECT_EQ(0, kernel->GetTextureFactory()->CanBeNonSquare());
    EXPECT_EQ(0, kernel->GetTextureFactory()->NonPow2Conditional());
}

}  // namespace
