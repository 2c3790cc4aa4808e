#pragma once
// The screen log: a ring of ten text lines drawn in the top-left corner at the end of every frame, each for a
// limited number of frames (400). The 3D engine draws it; the console command __clear_slog clears it. Every
// operation runs under the log's own lock.
#include <cstdint>

#include "core/ScopedLock.h"

// Where the screen log draws: the 3D engine's screen text (x, y in pixels, colour 0xAARRGGBB).
class ScreenTextDrawer {
public:
    virtual ~ScreenTextDrawer() = default;
    virtual void DrawScreenText(const char* text, uint32_t color, int x, int y) = 0;
};

class ScreenLog {
public:
    static constexpr int kLineCount = 10;
    static constexpr int kLineLifetime = 400;  // frames
    static constexpr int kTextSize = 256;

    ScreenLog();
    virtual ~ScreenLog();
    ScreenLog(const ScreenLog&) = delete;
    ScreenLog& operator=(const ScreenLog&) = delete;

    // Fresh, empty records.
    void Reset();
    // Empties every line.
    void Clear();
    // Puts a line at the head of the ring for the lifetime (the text is cut at 255 characters).
    void AddLine(const char* text, uint32_t color);
    // Once per frame, after the layers: the visible lines oldest first from y = 5, 17 pixels apart, each with
    // a black shadow one pixel right and down; every drawn line loses one frame. Nothing when the head is
    // empty.
    void Draw(ScreenTextDrawer& drawer);

private:
    struct Line {
        char text[kTextSize];
        uint32_t color;
        int32_t remaining;  // frames; 0 = empty
    };

    void AllocateLines();

    Line* m_lines = nullptr;
    int32_t m_capacity = 0;
    int32_t m_head = 0;
    int32_t m_lifetime = kLineLifetime;
    CriticalSection* m_lock;
};

// A failure the player would otherwise miss (settings not written, a name refused): logged as an error, and
// also shown in red on the screen log while one exists (while the game's window draws, the player sees it).
void LogErrorOnScreen(const char* format, ...) __attribute__((format(printf, 1, 2)));
