// The time modes and the counted pause of the game.
#include "core/Log.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "mission/MovieManager.h"

namespace {

// The in-flight screen's hint line for each mode.
const char* const kModeHints[] = {"#UI_HintGamePaused", "", "#UI_HintGame2X", "#UI_HintGame4X",
                                  "#UI_HintGame8X"};

}  // namespace

void Game::SetTimeMode(int32_t mode) {
    if (mode == m_timeMode) {
        if (mode != kPaused || !pauseToggle) return;
        // A second press of the pause control resumes at normal speed, not at the speed before the pause.
        pauseToggle = 0;
        mode = kNormal;
    }
    m_timeMode = mode;
    if (mode < kPaused || mode > 4) return;
    if (TimeManager* time = Root::GetTimeManager()) {
        if (mode == kPaused) {
            time->Pause();
        } else if (mode == kNormal) {
            time->SetNormal();
        } else {
            time->SetSpeed(static_cast<float>(1 << (mode - 1)));
        }
    }
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return;
    GameWindowStack& windows = gameInterface->GetWindowStack();
    GUIGameWindow* window = windows.FindWindowOfKind(GAMEWINDOW_INFLIGHT);
    if (InFlightScreen* screen = window ? window->QueryInFlightScreen() : nullptr)
        screen->SetHintText(String(kModeHints[mode]));
}

void Game::BeginPause() {
    if (m_pauseDepth == 0) {
        m_savedTimeMode = m_timeMode;
        m_savedPauseToggle = pauseToggle;
        if (m_movieManager) m_movieManager->SetPaused(1);
    }
    ++m_pauseDepth;
    pauseToggle = 0;
    SetTimeMode(kPaused);
}

void Game::EndPause() {
    if (m_pauseDepth <= 0) {
        // An unmatched end would leave the depth below zero, and no later pause could ever resume.
        LogWarning("Game::EndPause: no pause to end\n");
        m_pauseDepth = 0;
        return;
    }
    if (--m_pauseDepth != 0) return;
    if (m_movieManager) m_movieManager->SetPaused(0);
    pauseToggle = 0;
    SetTimeMode(m_savedTimeMode);
    pauseToggle = m_savedPauseToggle;
}

void Game::ResetPause() {
    m_pauseDepth = 0;
    if (m_movieManager) m_movieManager->SetPaused(0);
    pauseToggle = 0;
    SetTimeMode(m_savedTimeMode);
    pauseToggle = m_savedPauseToggle;
}
