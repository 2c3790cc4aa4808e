#pragma once
// Quitting: blocks every input and raises the GUI's quit flag, so the frame that sees it ends the main loop.
#include "game/states/GameState.h"

class StateQuit final : public GameState {
public:
    int32_t GetId() const override { return STATE_QUIT; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
    void OnLeave() override;
};
