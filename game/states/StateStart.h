#pragma once
// The start dispatcher after the intro, for one frame: pushes the game's base interface states and goes, by
// the "main.ini" start options, to the main menu (StartGame), the environment editor (EditEnv), the cloud
// editor (EditClouds) or straight into loading the level named on the command line.
#include "game/states/GameState.h"

class StateStart final : public GameState {
public:
    int32_t GetId() const override { return STATE_START; }
    void OnProcessState(float dt) override;
};
