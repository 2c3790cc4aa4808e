#pragma once
// The interface states of a running video (26) and of a scripted camera movie (18): while one is on the
// stack the game video window is open (for the titles), the windows below, the cursor, the HUD markers and
// the helper pointers are hidden; it keeps the GUI and game input from the states below, and a release of
// Escape stops the video, or the movie unless its scripts block that. A video also pauses the sounds.
#include "gameui/hud/InterfaceStateStack.h"

class VideoPlayer;

// The game's video player, which the game owns and installs here; without a source Escape stops nothing.
using VideoPlayerSource = VideoPlayer* (*)();
void SetVideoPlayerSource(VideoPlayerSource source);
// The installed game's video player; null without a source.
VideoPlayer* GetGameVideoPlayer();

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
    // Closes the video window when it is on top, shows the windows, the cursor and the markers, switches the
    // helper pointers on, resumes the sounds and the normal game speed; once.
    void Release() override;

private:
    int32_t m_released = 0;
};

class IState_Movie final : public IState {
public:
    static constexpr int32_t kKind = 18;

    IState_Movie() : IState(kKind) {}

    int32_t Priority() const override { return 2; }
    // Hides the windows, the cursor, the markers and the pointers, keeps automatic pauses off, asks the
    // script function "GetStopESC" whether Escape is blocked (a missing function lets it stop the movie) and
    // opens the video window.
    void Init() override;
    // Escape released and not blocked: the game's movie manager stops the movie (with its fade and escape
    // script in cinematic mode). Keeps GUI and game input from the states below.
    void Update(float dt, int32_t* scopes) override;
    // Closes the video window when it is on top, unblocks Escape through "SetStopESC" (0) when it was
    // blocked, and shows what Init hid; once.
    void Release() override;

    int32_t IsEscapeBlocked() const { return m_escapeBlocked; }

private:
    int32_t m_released = 0;
    int32_t m_escapeBlocked = 0;
    int32_t m_pointersShown = 1;
};
