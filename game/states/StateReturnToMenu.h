#pragma once
// The reset states 11 and 12: between two modes they drop the mission's texts and the splash picture and
// keep the interface still; left alone for a frame they clean the game up and go to the main menu, or to
// loading a saved game when one is waiting.
#include "game/states/GameState.h"

class StateReturnToMenu : public GameState {
public:
    int32_t GetId() const override { return STATE_RETURNTOMENU; }
    void OnEnter() override;
    void OnLeave() override;
    void OnProcessState(float dt) override;
};

// Leaving a location: the same behaviour under its own id.
class StateLeaveLocation final : public StateReturnToMenu {
public:
    int32_t GetId() const override { return STATE_LEAVELOCATION; }
};
