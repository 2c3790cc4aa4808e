#pragma once
// The first state of every run: plays the intro videos named in "Data/VideoDescription/intro_videos.ini" one
// after the other, then goes to the start state. With "main.ini" StartGame off there is no intro.
#include <vector>

#include "core/String.h"
#include "game/states/GameState.h"

class StateIntro final : public GameState {
public:
    int32_t GetId() const override { return STATE_INTRO; }
    // Reads the clip list and starts the first clip.
    void OnEnter() override;
    // Waits for each clip to end, starts the next, then switches to the start state.
    void OnProcessState(float dt) override;
    // Shows the splash picture "splash-screen".
    void OnLeave() override;

    const std::vector<String>& GetClips() const { return m_clips; }
    int32_t GetCurrentClip() const { return m_current; }

private:
    std::vector<String> m_clips;
    int32_t m_current = -1;
    int32_t m_count = 0;
};
