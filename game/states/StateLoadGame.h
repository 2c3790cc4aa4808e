#pragma once
// The load-game state 9: reads the saved game that a load window opened (its header already read) while a
// loading screen shows, then enters the state the save was made in (a flight or the station). A failed load
// is tried again by reopening the same save, three attempts in all; after the last the player is back in
// the main menu with an error box.
#include <memory>

#include "game/states/GameState.h"

class LoadingBar;

// The attempts left for the current load; back to 3 after a success and after giving up.
extern int32_t g_LoadAttemptsLeft;

class StateLoadGame final : public GameState {
public:
    StateLoadGame();
    ~StateLoadGame() override;
    int32_t GetId() const override { return STATE_LOADGAME; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
    void OnLeave() override;

private:
    void SetProgress(float fraction);

    std::unique_ptr<LoadingBar> m_loadingBar;
};
