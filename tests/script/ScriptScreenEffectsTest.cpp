// The screen's effects from Lua: the fade to near-black and back, the sky box's spin, and what wrong
// arguments do to them, to clouds and to videos.
#include <cmath>
#include <string>

#include "ScriptWorldFixture.h"
#include "fx/FlashFX.h"
#include "render/LayerManager.h"
#include "render/SkyBox.h"
#include "render/World.h"

namespace {

class ScriptScreenEffectsTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        if (!layers.GetLayer(LAYER_FLATSYM)) layers.CreateLayer(LAYER_FLATSYM, nullptr, nullptr, 0, 0, 0);
    }
    void TearDown() override {
        layers.GetLayer(LAYER_FLATSYM)->DeleteAllObjects();
        delete world;
        g_World = nullptr;
        ScriptWorldFixture::TearDown();
    }
    FlashFX* NewestFlash() {
        Layer* layer = layers.GetLayer(LAYER_FLATSYM);
        return layer->GetObjectCount() ? dynamic_cast<FlashFX*>(layer->GetObjectAt(0)) : nullptr;
    }
    World* world = nullptr;
};

TEST_F(ScriptScreenEffectsTest, TheFadeDarkensHoldsAndClears) {
    ASSERT_EQ(0, Run("CreateFadeScreen(1, 2)"));
    EXPECT_TRUE(Logged("CreateFadeScreen(): invalid number of arguments!"));
    EXPECT_EQ(nullptr, NewestFlash());

    ASSERT_EQ(0, Run("CreateFadeScreen(1, 2, 0.5)"));
    FlashFX* fade = NewestFlash();
    ASSERT_NE(nullptr, fade);
    EXPECT_EQ(FlashFX::kRising, fade->m_phase);
    EXPECT_FLOAT_EQ(1.0f, fade->m_startTime);
    EXPECT_FLOAT_EQ(2.0f, fade->m_endTime);
    EXPECT_FLOAT_EQ(0.5f, fade->m_middleTime);
    EXPECT_FLOAT_EQ(0.0f, fade->m_startColour.a);
    EXPECT_FLOAT_EQ(1.0f, fade->m_middleColour.a);
    EXPECT_FLOAT_EQ(0.0f, fade->m_endColour.a);
    EXPECT_FLOAT_EQ(5.0f / 255.0f, fade->m_middleColour.g);
    // Darkening for a second, dark for half a second, clearing for two, then gone from the screen.
    constexpr float kStep = 0.05f;
    float seconds[3] = {};
    for (int i = 0; i < 200 && fade->m_phase < FlashFX::kIdle; ++i) {
        seconds[fade->m_phase] += kStep;
        fade->Update2(kStep);
    }
    EXPECT_NEAR(1.0f, seconds[FlashFX::kRising], 0.11f);
    EXPECT_NEAR(0.5f, seconds[FlashFX::kHolding], 0.11f);
    EXPECT_NEAR(2.0f, seconds[FlashFX::kFalling], 0.11f);
    ASSERT_EQ(FlashFX::kFinished, fade->m_phase);
    fade->Update2(0.1f);
    EXPECT_NE(0, fade->GetTag());
}

TEST_F(ScriptScreenEffectsTest, TheSkyBoxSpinsByDegreesAndStopsWhereItIs) {
    // No world: nothing to turn.
    ASSERT_EQ(0, Run("RotateSkyBox({x = 0, y = 90, z = 0})"));
    WriteFile("data/environment/spin.env", "[SKY_PARAMS]\nSkyBoxName=sb_spin\n");
    world = new World();
    g_World = world;
    world->InitSky("spin.env");
    SkyBox* sky = world->GetSkyBox();
    ASSERT_NE(nullptr, sky);

    ASSERT_EQ(0, Run("RotateSkyBox({x = 0, y = 90, z = 0}, 1) RotateSkyBox()"));
    EXPECT_TRUE(Logged("ScriptDispatcher::RotateSkyBox: invalid params number"));
    EXPECT_EQ(0, sky->IsSpinning());

    // A quarter turn a second about y: after a second the box's forward axis lies along x.
    ASSERT_EQ(0, Run("RotateSkyBox({x = 0, y = 90, z = 0})"));
    EXPECT_EQ(1, sky->IsSpinning());
    sky->Update2(1.0f);
    const Vec3 forward = Quaternion::GetDirection(sky->GetLocal().rotation);
    EXPECT_NEAR(1.0f, std::abs(forward.x), 1e-3);
    EXPECT_NEAR(0.0f, forward.z, 1e-3);

    // All zero: the spin stops and the box keeps its turn.
    ASSERT_EQ(0, Run("RotateSkyBox({x = 0, y = 0, z = 0})"));
    EXPECT_EQ(0, sky->IsSpinning());
    sky->Update2(1.0f);
    EXPECT_NEAR(forward.x, Quaternion::GetDirection(sky->GetLocal().rotation).x, 1e-5);
}

TEST_F(ScriptScreenEffectsTest, MissingCloudsAndVideosAreSaidOrSkipped) {
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"LoadCloud('no_such_cloud', {x = 1, y = 2, z = 3}, {x = 0, y = 0, z = 1})",
         "ScriptServiceDispatcher:LoadDust: Cloud not created!"},
        {"PlayVideo()", "ScriptDispatcherServices::PlayVideo(): invalid params!"},
        // No video player: nothing plays and nothing is said.
        {"PlayVideo('intro.ini')", nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, Run(c.call)) << c.call;
        if (c.message) {
            EXPECT_TRUE(Logged(c.message)) << c.call;
        }
    }
}

}  // namespace
