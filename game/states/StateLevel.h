#pragma once
// The flights through a level (a mission scene that the level-loading state loaded), as opposed to a location
// of a star system: the level flight (state 5), with the enemy pause, the battle music and an automatic save
// on its first frames after a mission led on to it, and the developer's test flight (state 4), with the test
// input state and only the music rule. Leaving either cleans up the whole world. Main thread only.
#include "core/String.h"
#include "game/states/FlightSteps.h"
#include "game/states/GameState.h"

class StateLevel final : public GameState {
public:
    int32_t GetId() const override { return STATE_LEVEL; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
    void OnLeave() override;

    int32_t autosavePending = 0;
    int32_t shipsLaunched = 0;

private:
    flight::EnemyWatch m_enemies;
    flight::BattleMusic m_music;
};

class StateTestGame final : public GameState {
public:
    // The test flight's input state, a variant of the in-game one.
    static constexpr int32_t kTestInputState = 19;

    int32_t GetId() const override { return STATE_TESTGAME; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
    void OnLeave() override;

private:
    float m_musicTimer = 0.0f;
    // On at the start, so the first change is to the ambient list once no enemy is in contact.
    int32_t m_battleMusic = 1;
};

// The name of an automatic save after a mission: the automatic saves' name (GamePlayer::AutosaveName) of the
// title of the mission just completed.
String AutosaveName();
