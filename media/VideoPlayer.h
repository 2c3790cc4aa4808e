#pragma once
// The game's video player: plays a video by the name of its description under "DATA\VideoDescription\". Until
// video is built it plays nothing: Play answers 0 and the player is never playing, so a state that waits for
// a video moves on at once.
#include <cstdint>

class VideoPlayer {
public:
    VideoPlayer() = default;
    virtual ~VideoPlayer() = default;
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // 1 when the video started.
    int32_t Play(const char* name) { return 0; }
    // Ends the video; returns 0.
    int32_t Stop() { return 0; }
    // Once per frame from the frame update.
    void Update(float seconds) {}
    // True while a video is showing.
    bool IsPlaying() const { return false; }
};
