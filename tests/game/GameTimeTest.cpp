#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "support/LogCapture.h"

namespace {

class GameTimeTest : public testsupport::GameFixture {
protected:
    // The pause control of the in-flight screen.
    void PressPause() {
        game->SetTimeMode(Game::kPaused);
        game->pauseToggle = 1;
    }
    std::string Hint() {
        GameWindowStack& windows = gameInterface->GetWindowStack();
        GUIGameWindow* window = windows.FindWindowOfKind(GAMEWINDOW_INFLIGHT);
        InFlightScreen* screen = window ? window->QueryInFlightScreen() : nullptr;
        return screen ? screen->GetHintText().Text() : "<no screen>";
    }
};

TEST_F(GameTimeTest, ModesSetTheSpeedAndTheHint) {
    gameInterface->GetWindowStack().Open(GAMEWINDOW_INFLIGHT, 0);
    struct Case {
        int32_t mode;
        float speed;
        const char* hint;
    } cases[] = {
        {2, 2.0f, "#UI_HintGame2X"},
        {3, 4.0f, "#UI_HintGame4X"},
        {4, 8.0f, "#UI_HintGame8X"},
        {0, 0.0f, "#UI_HintGamePaused"},
        {1, 1.0f, ""},
    };
    for (const Case& c : cases) {
        game->SetTimeMode(c.mode);
        EXPECT_EQ(c.mode, game->GetTimeMode());
        EXPECT_EQ(c.speed, time->GetSpeed()) << c.mode;
        EXPECT_EQ(c.hint, Hint()) << c.mode;
    }
    EXPECT_EQ(TimeManager::kNormal, time->GetMode());
    // The mode already set changes nothing, not even the hint.
    gameInterface->GetWindowStack().GetAt(0)->QueryInFlightScreen()->SetHintText(String("changed"));
    game->SetTimeMode(1);
    EXPECT_EQ("changed", Hint());
    // A mode above 4 is kept but sets nothing.
    game->SetTimeMode(7);
    EXPECT_EQ(7, game->GetTimeMode());
    EXPECT_EQ(1.0f, time->GetSpeed());
}

TEST_F(GameTimeTest, ThePauseControlTogglesBackToNormalSpeed) {
    game->SetTimeMode(3);
    PressPause();
    EXPECT_EQ(Game::kPaused, game->GetTimeMode());
    PressPause();
    EXPECT_EQ(Game::kNormal, game->GetTimeMode());
    // Paused without the toggle, asking for a pause again changes nothing.
    game->pauseToggle = 0;
    game->SetTimeMode(0);
    game->SetTimeMode(0);
    EXPECT_EQ(Game::kPaused, game->GetTimeMode());
}

TEST_F(GameTimeTest, CountedPausesRestoreTheModeBeforeTheFirst) {
    game->SetTimeMode(3);
    game->BeginPause();
    game->BeginPause();
    EXPECT_EQ(2, game->GetPauseDepth());
    game->SetTimeMode(2);  // the player changes the speed in between
    game->EndPause();
    EXPECT_EQ(2, game->GetTimeMode());
    game->EndPause();
    EXPECT_EQ(3, game->GetTimeMode());
    EXPECT_EQ(4.0f, time->GetSpeed());

    // Paused by the control: a window's pause keeps it paused, and the next press resumes at x1.
    PressPause();
    game->BeginPause();
    game->EndPause();
    EXPECT_EQ(Game::kPaused, game->GetTimeMode());
    EXPECT_EQ(1, game->pauseToggle);
    PressPause();
    EXPECT_EQ(Game::kNormal, game->GetTimeMode());
}

TEST_F(GameTimeTest, ResetEndsEveryPauseAndUnmatchedEndsAreIgnored) {
    game->SetTimeMode(4);
    for (int i = 0; i < 3; ++i) game->BeginPause();
    game->ResetPause();
    EXPECT_EQ(4, game->GetTimeMode());
    EXPECT_EQ(0, game->GetPauseDepth());

    testsupport::LogCapture log;
    game->EndPause();
    game->EndPause();
    EXPECT_EQ(0, game->GetPauseDepth());
    EXPECT_NE(std::string::npos, log.Text().find("Game::EndPause: no pause to end"));
    // Later pauses still resume.
    game->BeginPause();
    EXPECT_EQ(Game::kPaused, game->GetTimeMode());
    game->EndPause();
    EXPECT_EQ(4, game->GetTimeMode());
}

}  // namespace
