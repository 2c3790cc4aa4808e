#pragma once
// What a library above the game may watch of the main loop: the test automation, which the program installs
// at start-up. Without one the loop runs alone. Main thread only.

class GameFrameObserver {
public:
    virtual ~GameFrameObserver() = default;

    // The installed observer, or null. The caller keeps ownership; null removes it.
    static GameFrameObserver* Get();
    static void Install(GameFrameObserver* observer);

    // At the start of each updated frame, before the input is read.
    virtual void OnUpdate() = 0;
    // At the end of each pass of the main loop, after the frame was drawn.
    virtual void AfterFrame() = 0;
};
