#pragma once
// The first state of every run: plays the intro videos named in "Data/VideoDescription/intro_videos.ini" one
// after the other, then goes to the start state. With "main.ini" StartGame off there is no intro.
#include <memory>

#include "core/INIFile.h"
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

    int32_t GetClipCount() const { return m_count; }
    // The name of the clip at a 0-based index: its section's "name", empty when either is missing.
    String GetClipName(int32_t index) const;
    int32_t GetCurrentClip() const { return m_current; }

private:
    // Kept open: the names are read as their clips come, so a count no file can hold costs nothing.
    std::unique_ptr<INIFile> m_description;
    int32_t m_current = -1;
    int32_t m_count = 0;
};
