#pragma once
// The step timer of the GUI's effects: while running it reports a due step every "FX_Delay" seconds (every
// update for 0); after an effect stops, its repeat rule ("FX_Repeat": NONE, RANDOM between "FX_RepeatMin" and
// "FX_RepeatMax", CONSTANT "FX_RepeatMin") can start it again after a wait. Texture effects, text effects and
// the animated menu build on it. Main thread only.
#include <cstdint>

#include "gui/GUITypes.h"

class INIFile;

using GUIFXHook = void (*)(void* data);
using GUIFXStepHook = void (*)(void* data, float seconds);

class GUIFXTimer {
public:
    enum Flags : uint32_t { kRunning = 1, kWaiting = 2 };
    enum RepeatMode : int32_t { kRepeatNone = 0, kRepeatRandom = 1, kRepeatConstant = 2 };

    virtual ~GUIFXTimer() = default;

    // Reads FX_Delay, FX_RepeatMin, FX_RepeatMax (defaults: the current values) and FX_Repeat, then schedules
    // a repeat, so an effect with a repeat rule starts by itself after its first wait. 0 without a layout or
    // section, else 1.
    virtual int LoadFromINI(INIFile* ini, const char* section);
    // Idle, or waiting with a fresh wait when a repeat rule applies.
    virtual void Reset();
    virtual void Start();
    // Ends a run; the repeat rule may schedule the next.
    virtual void Stop();
    // Ends a run for good: no repeat follows.
    virtual void Finish();
    // Advances the timer; 1 when a step is due.
    virtual int Update(float seconds);
    // Draws the effect at a screen position; the timer draws nothing.
    virtual void Render(GUIPoint position) {}

    // Clears the running flag and, by the repeat rule, starts a wait (or clears the waiting flag).
    void ScheduleRepeat();
    // The repeat rule named in a value: the first of NONE, RANDOM, CONSTANT in the upper-cased value.
    static int32_t ParseRepeatMode(const char* value);

    int IsRunning() const { return (flags & kRunning) != 0; }
    int IsWaiting() const { return (flags & kWaiting) != 0; }

    uint32_t flags = 0;
    int32_t repeatMode = kRepeatNone;
    float repeatMin = 0.0f;
    float repeatMax = 0.0f;
    float delay = 0.0f;
    GUIFXHook startHook = nullptr;
    GUIFXHook stopHook = nullptr;
    GUIFXStepHook stepHook = nullptr;
    void* hookData = nullptr;  // first argument of the hooks
    float repeatElapsed = 0.0f;
    float stepElapsed = 0.0f;
    float runTime = 0.0f;
    float repeatWait = 0.0f;

protected:
    // Copies the repeat rule, its bounds, the delay and the flags (clones of effects).
    void CopyTimerSettings(const GUIFXTimer& other);
};
