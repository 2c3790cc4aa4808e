#pragma once
// The interface state of a running video (26): while it is on the stack the game video window is open, the
// cursor is hidden and the sounds are paused; while it is on top it keeps all input from the states below,
// and a release of Escape stops the game's video player.
#include "gameui/hud/InterfaceStateStack.h"

class GameWindow;
class VideoPlayer;

// The game's video player, which the game owns and installs here; without a source Escape stops nothing.
using VideoPlayerSource = VideoPlayer* (*)();
void SetVideoPlayerSource(VideoPlayerSource source);

class IState_Video final : public InterfaceState {
public:
    static constexpr int32_t kKind = 26;
    static constexpr int32_t kEscapeKey = 1;

    IState_Video() : InterfaceState(kKind) {}

    // Opens the game video window, hides the cursor and pauses the sounds.
    void OnActivate() override;
    // Closes the window it opened, shows the cursor and resumes the sounds.
    void OnDeactivate() override;
    // Escape released: stops the video (which pops this state). Keeps the input in any case.
    int32_t ProcessInput(float dt) override;

private:
    GameWindow* m_window = nullptr;
};
