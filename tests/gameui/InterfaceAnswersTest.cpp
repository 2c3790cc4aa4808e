// What the game interface answers the libraries below it once its answers are installed, as at start-up.
#include <gtest/gtest.h>

#include <memory>

#include "gameui/RecordingGameHost.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/InterfaceAnswers.h"
#include "gui/GUIFixture.h"
#include "render/CameraMotion.h"
#include "render/SceneNode.h"

namespace {

class InterfaceAnswersTest : public guitest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartGUI();
        GameUIHost::Install(&game);
        gameInterface = std::make_unique<GameInterface>();
        root.Set(&Root::g_GameInterface, gameInterface.get());
        InstallInterfaceAnswers();
    }
    void TearDown() override {
        RemoveInterfaceAnswers();
        gameInterface.reset();
        GameUIHost::Install(nullptr);
        GUIFixture::TearDown();
    }

    RecordingGameHost game;
    std::unique_ptr<GameInterface> gameInterface;
};

// The movies' map and the camera's rocking both follow the interface's map camera.
TEST_F(InterfaceAnswersTest, TheOverlayMapIsTheInterfacesMapCamera) {
    constexpr int32_t kMap = GameInterface::kMapCameraMode;
    struct Case {
        int32_t modeBefore;
        int32_t show;
        int32_t modeAfter;
    } cases[] = {
        {0, 1, kMap},  // shown from the flight camera
        {3, 1, kMap},  // from another camera
        {kMap, 0, 0},  // hidden: back to the flight camera
        {3, 0, 3},     // hiding a map that is not shown leaves the camera alone
    };
    for (const Case& c : cases) {
        gameInterface->SetCameraMode(c.modeBefore);
        MovieHost::Get().ShowMap(c.show);
        EXPECT_EQ(c.modeAfter, gameInterface->GetCameraMode()) << c.modeBefore << " " << c.show;
        const int32_t shown = c.modeAfter == kMap ? 1 : 0;
        EXPECT_EQ(shown, MovieHost::Get().IsMapShown()) << c.modeBefore << " " << c.show;

        SceneNode camera;
        CameraMotion::ApplyRocking(camera, 0.5f, 0.0f);
        const float pitch = Quaternion::GetDirection(camera.GetLocal().rotation).y;
        if (shown)
            EXPECT_EQ(0.0f, pitch) << c.modeBefore << " " << c.show;
        else
            EXPECT_NE(0.0f, pitch) << c.modeBefore << " " << c.show;
    }
}

}  // namespace
