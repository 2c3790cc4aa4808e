#pragma once
// What sound, music and video need of the game above them: the language's folder, what the game is doing
// (the music's track folder follows the level or the quest), and the interface state, window and pilots of a
// video's titles. The crew (the titles' pilots), the missions (the quest) and the game install their hosts in
// turn (SetMediaHost), each deriving from the one below; without one the language folder is empty, the
// music context is the levels folder, and a video shows no titles and pushes no interface state. Main thread
// only: the music thread reads only what the main thread copied.
#include <cstdint>

#include "core/String.h"

class UniqID;

// The game window that shows a video's titles; the game interface's video window implements it.
class VideoTitleWindow {
public:
    // A title with the portrait of the pilot of that id (`extra` is empty).
    virtual void AddMessage(const UniqID& pilot, const String& text, float duration, const String& extra) = 0;
    // A title as plain text, without a portrait.
    virtual void ShowText(const String& text, float duration) = 0;
    // The voice of a pilot's message named by its key, started before the message comes (the game's messages
    // during a scene); 1 when it plays. A video's own titles have none.
    virtual int32_t PlayVoice(const String& key) { return 0; }

protected:
    ~VideoTitleWindow() = default;
};

class MediaHost {
public:
    virtual ~MediaHost() = default;

    // "DATA\LocData\" + the language folder.
    virtual String MakeLocalizedPath() = 0;
    // The music's context: 1 and the current quest's name while the game is in a location; otherwise 0 and
    // the current level's name.
    virtual int32_t GetMusicContext(String& name) = 0;
    // Pushes the interface state of a running video; the window on top of the game's window stack when it is
    // the video window, else null.
    virtual VideoTitleWindow* PushVideoState() = 0;
    // Pops the video's interface state when it is on top.
    virtual void PopVideoState() = 0;
    // Whether the window is still open on the game's window stack.
    virtual int32_t IsTitleWindowOpen(VideoTitleWindow* window) = 0;
    // Reads the pilot database, then makes the pilot of a title by name: 1 and the pilot's id, or 0.
    virtual void LoadTitlePilots() = 0;
    virtual int32_t CreateTitlePilot(const char* name, UniqID& id) = 0;
};

// The installed host (not owned); null removes it.
void SetMediaHost(MediaHost* host);
MediaHost* GetMediaHost();
