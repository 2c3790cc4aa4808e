#pragma once
// The time manager turns the real clock into game time. Once per pass of the main loop the game's frame
// update calls Update, which clamps the real time since the previous pass to 0.1 s and decides whether a game
// update is due: the world updates at a fixed rate (30 a second once the game has started, twice that at
// speed 8) while the screen is drawn on every pass, with a fraction telling the renderer how far it is
// between two updates. One pass gives at most one update. Game time runs at the speed 1, 2, 4 or 8 times real
// time, or 0 while paused; when the machine cannot keep speed 8 the game falls back to speed 4 and tells the
// player. Main thread only.
#include <cstdint>

// What the time manager needs of the 3D engine and the game; the program installs it.
class TimeManagerHost {
public:
    virtual ~TimeManagerHost() = default;
    // The 3D engine's device-lost flag.
    virtual bool IsDeviceLost() const = 0;
    // Speed 8 cannot be kept: the game switches to speed 4 (its time mode 3) and adds the localised hint
    // "#UI_HintGameError8X" to the game log.
    virtual void FallBackFromSpeed8() = 0;
};

class TimeManager {
public:
    enum Mode : int32_t { kNormal = 0, kPaused = 1, kAccelerated = 2 };
    // The clock: seconds since a fixed moment. Tests inject a fake one.
    using Clock = float (*)();

    explicit TimeManager(Clock clock = nullptr);  // null: the program's clock (HiResTimer)
    virtual ~TimeManager() = default;
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    // Measures the pass; 1 when a game update is due in it.
    int32_t Update();
    // Accelerated at the factor (times OverScaleTime of the main settings when their DebugMode is set).
    void SetSpeed(float factor);
    // Pause: mode paused, speed 0. Normal: mode normal, speed 1.
    void Pause();
    void SetNormal();
    // The game's start-up: 30 updates a second, every counter, total and step 0, speed 1, mode normal, update
    // due. The start and last clock readings stay.
    void Reset();
    void SetHost(TimeManagerHost* host) { m_host = host; }
    // Above 0: every pass counts exactly that many seconds, whatever the clock says, so that a number of
    // passes always advances the same game time (the test automation's fixed step); 0: the clock again.
    void SetFixedStep(float seconds) { m_fixedStep = seconds > 0.0f ? seconds : 0.0f; }
    float GetFixedStep() const { return m_fixedStep; }

    int32_t GetMode() const { return m_mode; }
    float GetSpeed() const { return m_speed; }
    float GetRealTotal() const { return m_realTotal; }
    float GetGameTotal() const { return m_gameTotal; }
    float GetFrameTime() const { return m_frameTime; }    // the last clamped frame time
    float GetUpdateStep() const { return m_updateStep; }  // real time of this pass's update; 0 when none
    float GetGameStep() const { return m_gameStep; }      // game time to advance in this pass's update
    float GetFraction() const { return m_fraction; }      // 0..1 towards the next update
    int32_t GetUpdateCount() const { return m_updateCount; }
    int32_t GetFrameCount() const { return m_frameCount; }
    int32_t IsUpdateDue() const { return m_updateDue; }
    float GetUpdatesPerSecond() const { return m_updatesPerSecond; }
    float GetUpdateInterval() const { return m_updateInterval; }

private:
    float Now() const;

    Clock m_clock;
    TimeManagerHost* m_host = nullptr;
    float m_fixedStep = 0.0f;
    int32_t m_mode = kNormal;
    float m_speed = 1.0f;
    float m_startTime = 0.0f;
    float m_lastTime = 0.0f;
    float m_realTotal = 0.0f;
    float m_gameTotal = 0.0f;
    float m_accumulator = 0.0f;
    float m_frameTime = 0.0f;
    float m_updateStep = 0.0f;
    float m_gameStep = 0.0f;
    float m_fraction = 0.0f;
    int32_t m_updateCount = 0;
    int32_t m_frameCount = 0;
    int32_t m_updateDue = 1;
    float m_updatesPerSecond = 500.0f;
    float m_updateInterval = 0.002f;
    // The speed-8 check: update steps and updates since the last check.
    float m_checkSum = 0.0f;
    float m_checkCount = 0.0f;
};
