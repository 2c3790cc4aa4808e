/*
 * Steps an effect through waiting, running and idle, all held in one flags word. Update drives it:
 * a wait that runs out calls Start, a run reports its due steps, and Stop passes control to
 * ScheduleRepeat, which picks the next wait or idling. The hooks are optional and receive
 * hookData.
 */
#include "gui/GUIFXTimer.h"

#include "core/INIFile.h"
#include "core/Random.h"
#include "gui/GUIKeywords.h"

int32_t GUIFXTimer::ParseRepeatMode(const char* value) {
    static const GUIKeyword kNames[] = {
        {"NONE", kRepeatNone}, {"RANDOM", kRepeatRandom}, {"CONSTANT", kRepeatConstant}};
    return ParseKeywordChoice(value, kNames, 1, kRepeatNone);
}

int GUIFXTimer::LoadFromINI(INIFile* ini, const char* section) {
    if (!ini || !section || !*section) return 0;
    delay = ini->GetFloat(section, "FX_Delay", delay);
    repeatMin = ini->GetFloat(section, "FX_RepeatMin", repeatMin);
    repeatMax = ini->GetFloat(section, "FX_RepeatMax", repeatMax);
    repeatMode = ParseRepeatMode(ini->GetString(section, "FX_Repeat", &String::Empty())->Text());
    flags = 0;
    ScheduleRepeat();
    return 1;
}

void GUIFXTimer::ScheduleRepeat() {
    flags &= ~kRunning;
    switch (repeatMode) {
        case kRepeatNone:
            flags &= ~kWaiting;
            break;
        case kRepeatRandom: {
            flags |= kWaiting;
            // Waits in hundredths of a second from the minimum up to below the maximum; a range below one
            // hundredth has nothing to draw from and waits the minimum.
            const int32_t range = static_cast<int32_t>((repeatMax - repeatMin) * 100.0f);
            repeatWait = repeatMin;
            // With bounds of 1 and 3 seconds the range is 200, so a remainder of 150 gives 1 + 1.5
            // = 2.5 seconds.
            if (range > 0) repeatWait += static_cast<float>(Random::Next() % range) / 100.0f;
            repeatElapsed = 0.0f;
            break;
        }
        case kRepeatConstant:
            flags |= kWaiting;
            repeatWait = repeatMin;
            repeatElapsed = 0.0f;
            break;
        default:
            repeatWait = 0.0f;
            break;
    }
}

void GUIFXTimer::Reset() {
    stepElapsed = 0.0f;
    runTime = 0.0f;
    flags &= ~(kRunning | kWaiting);
    if (repeatMode != kRepeatNone) {
        ScheduleRepeat();
        flags = kWaiting;
    }
}

void GUIFXTimer::Start() {
    stepElapsed = 0.0f;
    runTime = 0.0f;
    flags = (flags & ~kWaiting) | kRunning;
    if (startHook) startHook(hookData);
}

void GUIFXTimer::Stop() {
    // The hook runs before the counters are cleared, so it can still read runTime. A Start made
    // inside it does not last, since ScheduleRepeat clears the running flag.
    if (stopHook) stopHook(hookData);
    stepElapsed = 0.0f;
    runTime = 0.0f;
    ScheduleRepeat();
}

void GUIFXTimer::Finish() {
    Stop();
    // Stop may just have begun a new wait, so the waiting flag is cleared as well. The repeat rule
    // itself stays, and a later Reset applies it again.
    flags &= ~(kRunning | kWaiting);
}

int GUIFXTimer::Update(float seconds) {
    if (flags & kWaiting) {
        repeatElapsed += seconds;
        if (repeatElapsed >= repeatWait) Start();
        return 0;
    }
    if (flags & kRunning) {
        stepElapsed += seconds;
        runTime += seconds;
        if (stepElapsed >= delay) {
            // Time beyond the delay is dropped, not carried over: with a delay of 0.1 and frames
            // of 0.04, steps fall at 0.12 and 0.24.
            stepElapsed = 0.0f;
            if (stepHook) stepHook(hookData, seconds);
            return 1;
        }
    }
    return 0;
}

void GUIFXTimer::CopyTimerSettings(const GUIFXTimer& other) {
    repeatMode = other.repeatMode;
    repeatMin = other.repeatMin;
    repeatMax = other.repeatMax;
    delay = other.delay;
    flags = other.flags;
}
