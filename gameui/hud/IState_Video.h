#pragma once
// The interface state of a running video (26): while it is on the stack the game video window is open, the
// windows below and the cursor are hidden and the sounds are paused; it keeps the GUI and game input from
// the states below, and a release of Escape stops the game's video player.
#include "gameui/hud/InterfaceStateStack.h"

class VideoPlayer;

// The game's video player, which the game owns and installs here; without a source Escape stops nothing.
using VideoPlayerSource = VideoPlayer* (*)();
void SetVideoPlayerSource(VideoPlayerSource source);

class IState_Video final : public IState {
public:
    static constexpr int32_t kKind = 26;
    static constexpr int32_t kEscapeKey = 1;
    static constexpr int32_t kVideoWindowKind = 19;

    IState_Video() : IState(kKind) {}

    int32_t Priority() const override { return 3; }
    // Hides the windows and the cursor, pauses the sounds and opens the game video window.
    void Init() override;
    // Escape released: stops the video (which pops this state); then keeps GUI and game input.
    void Update(float dt, int32_t* scopes) override;
    // Closes the video window when it is on top, shows the windows and the cursor, puts the helper pointers
    // back as they were, resumes the sounds and the normal game speed; once.
    void Release() override;

private:
    int32_t m_released = 0;
    int32_t m_pointersShown = 1;
};
