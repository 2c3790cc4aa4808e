#pragma once
// Entering a location (state 18) and the flight in it (state 19), as far as the game has locations yet.
// Entering starts the game's objects on its first frame, reads the location's and the trade's texts and
// brings the player's team back from the team storage when it was stored on leaving a location, then the
// flight takes over (a game that cannot start goes back through the reset state 11). The flight leaves
// through the reset state when the player returns to the menu or a saved game is to be loaded.
#include "game/states/GameState.h"
#include "world/GamePointer.h"

class StatePresplashLocation final : public GameState {
public:
    int32_t GetId() const override { return STATE_PRESPLASHLOCATION; }
    void OnProcessState(float dt) override;
};

class StateLocation final : public GameState {
public:
    int32_t GetId() const override { return STATE_LOCATION; }
    // The flight takes the mouse: its cursor is shown (a load hid it). The mothership's death is watched.
    void OnEnter() override;
    void OnProcessState(float dt) override;
    // The mothership's watch goes.
    void OnLeave() override;

    // A died trigger on the player's mothership with the handler that silences every trigger and runs
    // "MotherShipDeadAction"; the previous pair goes first. 1 when set up; 0 without a mothership or when
    // the trigger or the handler cannot be made (logged).
    int32_t InitMothershipDeadTrigger();

private:
    void ReleaseMothershipDeadTrigger();

    GamePointer m_mothershipTrigger;
    GamePointer m_mothershipHandler;
};
