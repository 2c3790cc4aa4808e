/*
 * Follows textures through the manager: shared by name, scaled by detail setting, released,
 * deleted, and rebuilt after a device reset. Getting a texture adds a reference and releasing
 * takes it away, but the object itself goes away only in a later deletion step of the layers. The
 * tests therefore drive those steps by hand and count what remains. Files are written before they
 * are requested, since the image is loaded during the request.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/MainINI.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "support/TestRoot.h"

namespace {

using TextureManagerTest = SceneFixture;

TEST_F(TextureManagerTest, SameNameIsSharedAndLetterCaseMakesAnotherTexture) {
    ASSERT_EQ(0, InitEngine());
    WriteTexture("ship.dds", 64, 64);
    TextureResource* first = textures->GetTexture("ship.dds", 2, -1, 1);
    TextureResource* second = textures->GetTexture("ship.dds", 2, -1, 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(2, first->GetRefCount());
    ASSERT_NE(nullptr, first->GetDeviceTexture());
    EXPECT_EQ(64, first->GetWidth());

    // The name is compared with its letter case, so a second object is made, with a count of its
    // own.
    TextureResource* upper = textures->GetTexture("SHIP.dds", 2, -1, 1);
    EXPECT_NE(first, upper);
    EXPECT_EQ(1, upper->GetRefCount());
    EXPECT_EQ(2, TestTextures());
    EXPECT_TRUE(Logged("Init texture manager\n"));
}

TEST_F(TextureManagerTest, TextureDetailScalesDownByPriority) {
    ASSERT_EQ(0, InitEngine());
    WriteTexture("wide.dds", 512, 256);
    WriteTexture("thin.dds", 16, 512);
    // For priorities other than 0 the divisor is 2 to the power of the quality index: at quality
    // 2, 512x256 becomes 128x64. Priority 0 keeps the full size. Dividing thin.dds by 8 would
    // leave a width of 2, and it is expected to stay as it is.
    const struct {
        const char* name;
        int32_t priority, quality, width, height;
    } cases[] = {
        {"wide.dds", 1, 2, 128, 64},  {"wide.dds", 2, 1, 256, 128}, {"wide.dds", 2, 3, 64, 32},
        {"wide.dds", 0, 3, 512, 256}, {"wide.dds", 1, 0, 512, 256}, {"thin.dds", 1, 3, 16, 512},
    };
    for (const auto& c : cases) {
        textures->SetQualityIndex(c.quality);
        TextureResource* texture = textures->GetTexture(c.name, c.priority, -1, 1);
        ASSERT_NE(nullptr, texture->GetDeviceTexture()) << c.name;
        EXPECT_EQ(c.width, texture->GetWidth())
            << c.name << " priority " << c.priority << " quality " << c.quality;
        EXPECT_EQ(c.height, texture->GetHeight()) << c.name;
        // The texture must be gone before the next row. Otherwise the same name would return the
        // object already scaled for the previous quality.
        texture->Release();
        textures->ReleaseUnusedTextures();
        layers.DeleteMarkedObjects();
    }
}

TEST_F(TextureManagerTest, QualityIndexComesFromTheMainSettings) {
    // The setting is read when the manager is constructed, so the fixture's manager is replaced
    // after changing it. The new one must be put into the root again, as the old pointer is dead.
    delete textures;
    settings->TextureDetail = 3;
    textures = new TextureManager();
    root.Set(&Root::g_TextureManager, textures);
    EXPECT_EQ(3, textures->GetQualityIndex());
    EXPECT_EQ(textures, layers.GetLayer(LAYER_RES_TEXTURES));
    EXPECT_EQ(0, textures->m_updateFlag);
    EXPECT_EQ(8, TextureManager::ScaleDivisor(1, 3));
    EXPECT_EQ(1, TextureManager::ScaleDivisor(0, 3));
}

TEST_F(TextureManagerTest, ReleasedPlainTextureStaysUntilUnusedTexturesAreReleased) {
    ASSERT_EQ(0, InitEngine());
    WriteTexture("hull.dds", 32, 32);
    TextureResource* texture = textures->GetTexture("hull.dds", 2, -1, 1);
    EXPECT_EQ(0, texture->Release());
    // The deletion step alone removes nothing: a count of zero does not mark an ordinary texture
    // for deletion.
    layers.UpdatePass3(0.0f);
    ASSERT_EQ(1, TestTextures());

    // Taken again before the deletion step, it stays.
    textures->ReleaseUnusedTextures();
    // The name still finds the marked object, and taking a reference withdraws the mark.
    EXPECT_EQ(texture, textures->GetTexture("hull.dds", 2, -1, 1));
    layers.UpdatePass3(0.0f);
    EXPECT_EQ(1, TestTextures());

    texture->Release();
    textures->ReleaseUnusedTextures();
    layers.UpdatePass3(0.0f);
    EXPECT_EQ(0, TestTextures());
}

TEST_F(TextureManagerTest, MissingFileGivesATextureWithoutImage) {
    ASSERT_EQ(0, InitEngine());
    TextureResource* texture = textures->GetTexture("nothing.dds", 2, -1, 1);
    // A missing file still gives an object, so callers have to look at the device texture, not at
    // the returned pointer, to learn whether there is an image.
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(nullptr, texture->GetDeviceTexture());
    EXPECT_EQ(0, texture->GetWidth());
    EXPECT_EQ(0, textures->LoadTextureFile(texture));
}

TEST_F(TextureManagerTest, DeviceResetReloadsReferencedTexturesAndDeletesTheOthers) {
    ASSERT_EQ(0, InitEngine());
    WriteTexture("kept.dds", 32, 32);
    WriteTexture("loose.dds", 32, 32);
    TextureResource* kept = textures->GetTexture("kept.dds", 2, -1, 1);
    // Fetched and released at once: it stays in the layer with no references.
    textures->GetTexture("loose.dds", 2, -1, 1)->Release();

    // Losing the device drops the images but keeps both objects. The reset then sorts them by
    // reference count, and the kept texture must be the same object, because its users still hold
    // the pointer.
    layers.DeviceLostPass();
    EXPECT_EQ(nullptr, kept->GetDeviceTexture());
    EXPECT_EQ(2, TestTextures());
    layers.DeviceResetPass();
    ASSERT_EQ(1, TestTextures());
    EXPECT_EQ(kept, textures->GetObjectAt(0));
    EXPECT_NE(nullptr, kept->GetDeviceTexture());
    EXPECT_EQ(1, kept->AreDeviceResourcesValid());
}

TEST_F(TextureManagerTest, BlankSymbolTextureIsSquaredOnSquareOnlyDevices) {
    // The factory must be in place before the engine starts, as that is when the kernel is
    // created. The control is taken from the system before the move, after which the local pointer
    // is empty.
    engine->SetKernelFactory([this]() -> RenderKernel* {
        gfx::NullProfile profile = gfx::NullProfile::Default();
        profile.caps.textureCaps |= gfx::TextureCaps::SquareOnly;
        auto system = std::make_unique<gfx::NullSystem>(profile);
        control = system->SharedControl();
        return new D3D9_RenderKernel(std::move(system));
    });
    ASSERT_EQ(0, InitEngine());
    TuvSet* blank = textures->GetBlankSymbolTexture(300, 200);
    // The shorter side is raised to the longer one, so 300x200 becomes 300x300.
    EXPECT_EQ(300, blank->m_width);
    EXPECT_EQ(300, blank->m_height);
    ASSERT_NE(nullptr, blank->GetDeviceTexture());
    EXPECT_EQ(1, blank->GetRectCount());
    EXPECT_EQ(PIXELFORMAT_XRGB_8888, blank->m_format);

    // Released when unreferenced: gone at the next deletion step, and a new one each time.
    EXPECT_NE(blank, textures->GetBlankSymbolTexture(300, 200));
    blank->Release();
    layers.UpdatePass3(0.0f);
    // The one left is the second blank texture, which is still referenced.
    EXPECT_EQ(1, TestTextures());
}

TEST_F(TextureManagerTest, DeletingAReferencedResourceWarns) {
    auto* texture = new TextureResource();
    // The reference is left in place on purpose, so the destructor finds a count of 1 to report.
    texture->AddRef();
    delete texture;
    EXPECT_TRUE(Logged("with RefCount=1\n"));
}

}  // namespace
