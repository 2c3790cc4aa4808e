// The lens flare: the chain's layout, the fade and where the elements go on the screen.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "render/Camera.h"
#include "render/LensFlare.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"

namespace {

// Builds a world whose active camera sits at the origin with no rotation, so a flare at positive z
// lies straight ahead and one at negative z is out of sight. The texture and its coordinate file
// have to exist before a test calls Texture().
class LensFlareTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MakeWorld();
        // Three elements of 64, 32 and 16 pixels on one image.
        WriteTexture("flare.dds", 128, 64);
        // The rectangles are 64, 32 and 16 pixels wide and lie side by side in the 128 x 64 image.
        // Their sizes set the spacing the layout test works out, so changing them changes its
        // expected fractions.
        WriteFile("data/texture/flare.tuv",
                  "TUVTXT\nTUVCOUNT 3\nTUVBASE 128 64\n0 0 64 64\n64 0 96 32\n96 0 112 16\n");
        camera = world->GetActiveCamera();
        camera->SetPosition(Vec3::Zero);
        camera->SetRotation(Quaternion::Identity);
    }

    TuvSet* Texture() { return textures->GetSymbollTextureWithCoords("flare.dds", "flare.tuv", -1); }

    // The flare ahead of the camera, on the scene root, at the world position.
    LensFlare* MakeFlare(int32_t count, const Vec3& at) {
        auto* flare = new LensFlare(Texture(), count);
        flare->AttachTo(world, Transform::InheritFull);
        flare->SceneNode::SetPosition(at);
        return flare;
    }

    Camera* camera = nullptr;
};

TEST_F(LensFlareTest, ElementsLieEdgeToEdgeFromTheSun) {
    LensFlare* flare = MakeFlare(-1, {0, 0, 100});
    ASSERT_EQ(3, flare->GetElementCount());
    // Sizes 64, 32, 16: centres at 0, 32 + 16 = 48, 32 + 32 + 8 = 72; divided by 72.
    EXPECT_FLOAT_EQ(0.0f, flare->GetElementPosition(0));
    EXPECT_FLOAT_EQ(48.0f / 72.0f, flare->GetElementPosition(1));
    EXPECT_FLOAT_EQ(1.0f, flare->GetElementPosition(2));
    EXPECT_EQ(0, flare->IsShown());
    EXPECT_EQ(1, flare->IsInLayer(layers.GetLayer(LAYER_LENSFLARE)));
    EXPECT_EQ(0, flare->IsInLayer(layers.GetLayer(LAYER_PLANESYM)));

    // A count of -1 took all three rectangles above; a count of 1 takes one, which stays at 0
    // although there is no chain length to divide by.
    LensFlare* single = MakeFlare(1, {0, 0, 100});
    ASSERT_EQ(1, single->GetElementCount());
    EXPECT_EQ(0.0f, single->GetElementPosition(0));

    // Four elements are more than the three rectangles, so the object still exists but holds no
    // elements, and the refusal is logged.
    LensFlare* tooMany = MakeFlare(4, {0, 0, 100});
    EXPECT_EQ(0, tooMany->GetElementCount());
    EXPECT_TRUE(Logged("LensFlare not created, LesnsCount too big"));
}

TEST_F(LensFlareTest, FadesInAndOutAtItsSpeeds) {
    LensFlare* flare = MakeFlare(-1, {0, 0, 100});
    world->BeginUpdate();
    const float step = 0.01f;
    int steps = 0;
    // The cap of 100 steps ends the loop even if the brightness never arrives at its limit.
    while (flare->GetBrightness() < 1.0f && steps < 100) {
        flare->Update3(step);
        ++steps;
    }
    // At 0.01 s a step, 0.15 s takes 15 steps; the tolerance of one absorbs float rounding in the
    // sum.
    EXPECT_NEAR(15, steps, 1);  // 1 / 6.6666670 s
    EXPECT_EQ(1, flare->IsShown());

    // Behind the camera: out of sight.
    flare->SceneNode::SetPosition({0, 0, -100});
    world->BeginUpdate();
    steps = 0;
    while (flare->GetBrightness() > 0.0f && steps < 100) {
        flare->Update3(step);
        ++steps;
    }
    EXPECT_NEAR(24, steps, 1);  // 1 / 4.1666670 s
    EXPECT_EQ(0, flare->IsShown());
}

TEST_F(LensFlareTest, ElementsLineUpThroughTheScreenCentre) {
    LensFlare* flare = MakeFlare(-1, {0, 0, 100});  // straight ahead: the screen centre
    world->BeginUpdate();
    // One second is far longer than the 0.15 s fade-in, so the flare is at full brightness and its
    // colour is expected to be opaque white.
    flare->Update3(1.0f);
    flare->Render(1.0f);
    for (int i = 0; i < 3; ++i) {
        const PlaneSymbolItem& item = flare->GetSymbol(i);
        // An item's x and y are its top left corner, so half its size is added to get the centre.
        // With the sun itself at the screen centre, all three elements share that point whatever
        // their place in the chain.
        EXPECT_NEAR(400.0f, item.x + item.width / 2, 0.01f) << i;
        EXPECT_NEAR(300.0f, item.y + item.height / 2, 0.01f) << i;
        EXPECT_EQ(0xffffffffu, item.colors[0]);
    }
}

}  // namespace
