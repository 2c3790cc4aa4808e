#pragma once
// The game's video player (owned by the Game): plays a video by the name of its description file under
// "DATA\VideoDescription\" full-screen over a black plane, with the description's timed titles shown in the
// game video window. While a video runs, the video interface state (26) is on the game interface's state
// stack: it pauses the sounds, hides the cursor, and stops the video when Escape is released.
//
// The description is an INI file with the section "Description": "video" (the movie under "DATA\Video\"),
// "titles" (the titles file under "DATA\VideoDescription\Titles\") and "loop". Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "core/UniqID.h"

class BinkVideoTexture;
class VideoTitleWindow;
class PlaneSymbol;

struct VideoTitle {
    float duration = 0.0f;   // seconds shown
    float startTime = 0.0f;  // seconds from the start of the video
    int32_t hasPilot = 0;
    UniqID pilotId;  // the pilot whose portrait goes with the text, with hasPilot
    String text;
};

class VideoPlayer {
public:
    // The interface state of a running video.
    static constexpr int32_t kVideoInterfaceState = 26;

    VideoPlayer();
    // Deletes the video plane and the backing plane (closing the movie).
    virtual ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Plays the video of the description file `name`: 1 when it started, 0 when its movie did not open (no
    // interface state is pushed then). A video still running is stopped first. While the decoders are still
    // loading (the game's start) the movie opens later: a movie that then fails ends as a finished one.
    int32_t Play(const char* name);
    // Pops the video interface state when it is on top, and deletes the planes and the movie. Returns 0.
    int32_t Stop();
    // Once per frame: advances the video's time and shows the title that has become due (at most one).
    void Update(float seconds);
    // True while a movie is shown and has not reached its end.
    bool IsPlaying() const;

    // Opens the movie file and, when a path is given, the titles file; pushes the video interface state and
    // lays the planes out over the back buffer. 1 when the movie opened or waits for the decoders.
    int32_t OpenVideo(const char* titlesPath, const char* moviePath);

    int32_t IsActive() const { return m_active; }
    float GetTime() const { return m_time; }
    int32_t GetNextTitle() const { return m_nextTitle; }
    int32_t GetTitleCount() const { return m_titleCount; }
    const std::vector<VideoTitle>& GetTitles() const { return m_titles; }
    BinkVideoTexture* GetVideoTexture() const { return m_videoTexture; }
    PlaneSymbol* GetBackingPlane() const { return m_backingPlane; }
    VideoTitleWindow* GetTitleWindow() const { return m_titleWindow; }

private:
    // Reads the titles file: the count and the numbered sections "Text1" .. that exist.
    void LoadTitles(const char* path);
    void ShowTitle(const VideoTitle& title);
    // Sizes the movie's plane to the backing plane's width, its aspect kept, centred vertically.
    void LayOutMovie();
    void DeletePlanes();

    VideoTitleWindow* m_titleWindow = nullptr;
    int32_t m_active = 0;
    float m_time = 0.0f;
    int32_t m_nextTitle = 0;
    int32_t m_titleCount = 0;
    std::vector<VideoTitle> m_titles;
    BinkVideoTexture* m_videoTexture = nullptr;  // owned
    PlaneSymbol* m_backingPlane = nullptr;       // owned
};
