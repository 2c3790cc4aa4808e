#pragma once
// The states that load the world before a flight: a level (state 10, then the level flight 5, or the test
// flight 4 on a developer start) and a location of a star system (state 18, then the location flight 19).
// Both show the loading screen and a splash image, take no input while they work and spread their work over
// frames, so that each screen change is drawn before the long work starts. Main thread only.
#include <memory>

#include "game/states/GameState.h"

class LoadingBar;

// 1 while a location loads: the in-game menu key does not open the in-game menu then.
extern int g_EnteringLocation;

// The end of a loading screen: message boxes and windows hidden, the loading screen closed when it is on
// top, the no-input state popped when it is on top.
void LeaveLoadingScreen();

class StateLoadLevel final : public GameState {
public:
    int32_t GetId() const override { return STATE_LOADLEVEL; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
    void OnLeave() override;

    int32_t GetStep() const { return m_step; }

private:
    int32_t m_step = 0;
};

class StatePresplashLocation final : public GameState {
public:
    // How long the loading screen shows before the location loads.
    static constexpr float kWaitSeconds = 0.3f;

    StatePresplashLocation();
    ~StatePresplashLocation() override;
    int32_t GetId() const override { return STATE_PRESPLASHLOCATION; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
    void OnLeave() override;

    int32_t GetStep() const { return m_step; }

private:
    // The loading sequence of step 5; false when the game could not start (the state is gone then).
    bool LoadLocation();
    void SetProgress(float fraction);

    int32_t m_step = 0;
    std::unique_ptr<LoadingBar> m_loadingBar;
    float m_waitTimer = 0.0f;
};
