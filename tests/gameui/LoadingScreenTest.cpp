// The loading screen over the real GUI: the place's title, and the star systems' captions placed, filled and
// shown as the place's splash file says, scaled from 1024 x 768 to the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameWindowsFixture.h"
#include "RecordingGameHost.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/windows/LoadingScreen.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/GUIFixture.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "support/SourceTree.h"

namespace {

// Both bases bring a part of the setting: the GUI with its files, and the game's windows over it.
// The windows are stopped first in TearDown, while the GUI they stand on still exists.
class LoadingScreenTest : public guitest::GUIFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        std::ifstream file(SourceTreePath("data/DATA/GUI/Loading.scr"));
        std::stringstream layout;
        layout << file.rdbuf();
        WriteFile("DATA/GUI/Loading.scr", layout.str());
        StartWindows(root);
    }
    void TearDown() override {
        StopWindows(root);
        GUIFixture::TearDown();
    }

    // Gives null both when the stack opens nothing and when the window is of another class, so the
    // tests assert the result before using it.
    LoadingScreen* Open() {
        return dynamic_cast<LoadingScreen*>(gameInterface->GetWindowStack().Open(LoadingScreen::kKind, 0));
    }
    GUIText* System(LoadingScreen* screen, int n) {
        return dynamic_cast<GUIText*>(
            screen->GetGUIWindow()->FindComponent(("system" + std::to_string(n)).c_str()));
    }
};

// The count of 3 decides only what is visible: captions 4 and 5 have sections beyond it and are
// still filled and placed, but stay hidden. Caption 6 has no section and stays empty at 0, 0.
TEST_F(LoadingScreenTest, TheSplashFilePlacesFillsAndShowsTheCountedCaptions) {
    WriteFile("DATA/GUI/Splash/alpha.spl",
              "[SystemInformation]\nsystems_count=3\n"
              "[system1]\nx=100\ny=200\nname=one\n[system2]\nx=100\ny=300\nname=two\nalign=LEFT\n"
              "[system3]\nx=100\ny=400\nname=three\nalign=center\n[system4]\nx=50\ny=60\nname=four\n"
              "[system5]\nx=70\ny=80\nname=five\nalign=RIGHT\n");
    LoadingScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    screen->SetPlace(String("alpha"));
    screen->Refresh();
    EXPECT_EQ("#M_location_alpha", std::string(screen->GetCaptionKey().Text()));
    // The null device's back buffer is 800 x 600.
    const float sx = 800.0f / 1024.0f, sy = 600.0f / 768.0f;
    struct Expected {
        int n;
        const char* text;
        int visible;
        float x, y;
        float shift;  // of the caption's width to the left
    };
    // A shift of 1 for LEFT means that the caption ends at its point. The lower-case "center" of
    // caption 3 gives no shift, as if no align were set, whereas CENTER in the next test does
    // centre.
    for (const Expected& e : {Expected{1, "one", 1, 100, 200, 0.0f}, Expected{2, "two", 1, 100, 300, 1.0f},
                              Expected{3, "three", 1, 100, 400, 0.0f}, Expected{4, "four", 0, 50, 60, 0.0f},
                              Expected{5, "five", 0, 70, 80, 0.0f}, Expected{6, "", 0, 0, 0, 0.0f}}) {
        SCOPED_TRACE(e.n);
        GUIText* caption = System(screen, e.n);
        ASSERT_NE(nullptr, caption);
        EXPECT_EQ(e.text, std::string(caption->caption.Text()));
        EXPECT_EQ(e.visible, caption->GetVisibleFlag());
        // The point and the shift are cut to whole pixels separately. Caption 1 has 100 * 0.78125
        // = 78.125, so its left is 78, and 200 * 0.78125 = 156.25, so its line is centred on 156.
        EXPECT_EQ(static_cast<int>(e.x * sx) - static_cast<int>(e.shift * caption->GetLineWidth(0)),
                  caption->GetLeft());
        EXPECT_EQ(static_cast<int>(e.y * sy) - caption->GetLineHeight() / 2, caption->GetTop());
    }
}

TEST_F(LoadingScreenTest, ACentredCaptionIsCentredOnItsPointOfALargerScreen) {
    // The size is changed before the window opens. The point 512, 384 then scales by 1.25 and
    // 1.333 to 640, 512, the middle of the screen; the tolerance of 1 takes up the rounding of the
    // halves.
    engine->deviceSettings.backBufferWidth = 1280;
    engine->deviceSettings.backBufferHeight = 1024;
    WriteFile("DATA/GUI/Splash/beta.spl",
              "[SystemInformation]\nsystems_count=1\n[system1]\nx=512\ny=384\nname=middle\nalign=CENTER\n");
    LoadingScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    screen->SetPlace(String("beta"));
    GUIText* caption = System(screen, 1);
    ASSERT_NE(nullptr, caption);
    // With an empty line the left edge and the middle would coincide, and the check below could
    // not tell a centred caption from an unshifted one.
    ASSERT_GT(caption->GetLineWidth(0), 0);
    EXPECT_NEAR(640, caption->GetLeft() + caption->GetLineWidth(0) / 2, 1);
    EXPECT_NEAR(512, caption->GetTop() + caption->GetLineHeight() / 2, 1);
}

// A place without a splash file, and no place at all (whose file has no name), is logged and leaves the
// captions as they were.
TEST_F(LoadingScreenTest, AMissingSplashFileIsLoggedAndLeavesTheCaptions) {
    LoadingScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    GUIText* caption = System(screen, 1);
    ASSERT_NE(nullptr, caption);
    // Taken after opening, so the comparison is with wherever the caption stood before a place was
    // set.
    const int left = caption->GetLeft();
    screen->SetPlace(String("nowhere"));
    EXPECT_EQ(left, caption->GetLeft());
    EXPECT_EQ(0, caption->GetVisibleFlag());
    EXPECT_TRUE(Logged(
        "LoadingScreen::BuildSystemsMapping - file DATA\\GUI\\Splash\\nowhere.spl is not opened or exist"));
    screen->SetPlace(String());
    EXPECT_EQ(left, caption->GetLeft());
    EXPECT_TRUE(
        Logged("LoadingScreen::BuildSystemsMapping - file DATA\\GUI\\Splash\\.spl is not opened or exist"));
}

}  // namespace
