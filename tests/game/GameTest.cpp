#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/TimeManager.h"
#include "game/Game.h"
#include "support/TestFileSystem.h"

namespace {

class CountingDrawer : public ScreenTextDrawer {
public:
    void DrawScreenText(const char*, uint32_t, int, int) override { ++calls; }
    int calls = 0;
};

// A Root holding the managers the game's start-up uses, over a program folder.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.Write("default.cfg", "camera_rocking \"0\"\r\nkept_value \"x\"\r\n");
        files.Write("DATA/GUI/controls.cfg", "__clear_slog\r\n");
        ASSERT_EQ(1, files.Mount());
        g_Root = &root;
        root.g_Console = &console;
        root.g_MainINI = &settings;
        root.g_TimeManager = &time;
        root.g_ScreenLog = &screenLog;
    }
    void TearDown() override { g_Root = nullptr; }

    testsupport::TestFileSystem files;
    Root root;
    Console console;
    MainINI settings;
    TimeManager time;
    ScreenLog screenLog;
};

TEST_F(GameTest, StartUpResetsTimeRunsTheScriptsAndShutdownSavesTheConfiguration) {
    screenLog.AddLine("shown until cleared", 0xFFFFFFFFu);
    {
        Game game;
        EXPECT_FALSE(game.InitApplication(nullptr, ""));
        EXPECT_EQ(30.0f, time.GetUpdatesPerSecond());
        EXPECT_EQ(0, settings.CameraRocking);
        CountingDrawer drawer;
        screenLog.Draw(drawer);
        EXPECT_EQ(0, drawer.calls);  // controls.cfg ran __clear_slog

        console.Execute(String("camera_rocking 3"), 0, 0);
        EXPECT_EQ(1, settings.CameraRocking);
        game.SetTimeMode(4);
        EXPECT_EQ(8.0f, time.GetSpeed());
        game.SetTimeMode(0);
        EXPECT_EQ(TimeManager::kPaused, time.GetMode());
        game.SetTimeMode(1);
        EXPECT_EQ(1.0f, time.GetSpeed());
    }
    EXPECT_EQ(0, console.Exists("__clear_slog"));
    EXPECT_EQ(1, console.Exists("camera_rocking"));
    const std::string saved = files.Read("default.cfg");
    EXPECT_NE(std::string::npos, saved.find("\r\ncamera_rocking \"3\"\r\nkept_value \"x\"\r\n"));
}

TEST_F(GameTest, AGameThatNeverStartedLeavesTheConfigurationAlone) {
    { Game game; }
    EXPECT_EQ("camera_rocking \"0\"\r\nkept_value \"x\"\r\n", files.Read("default.cfg"));
}

}  // namespace
