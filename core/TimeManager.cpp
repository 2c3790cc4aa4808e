/*
 * Turns clock readings into world updates. Update measures the pass, adds it to the real total,
 * the game total and the accumulator, and, once the accumulator reaches the update interval, hands
 * its whole content over as the step and starts again from zero. SetSpeed, Pause and SetNormal
 * just store the mode and the speed that the next Update reads. Reset replaces the initial rate of
 * 500 updates a second with 30.
 */
#include "core/TimeManager.h"

#include "core/HiResTimer.h"
#include "core/MainINI.h"

namespace {

constexpr float kMaxFrameTime = 0.1f;
constexpr float kStartedUpdatesPerSecond = 30.0f;
constexpr int kUpdatesPerCheck = 15;  // the check runs on the 16th due update

}  // namespace

TimeManager::TimeManager(Clock clock) : m_clock(clock ? clock : HiResTimer::Elapsed) {
    m_startTime = Now();
    m_lastTime = Now() - m_startTime;
}

float TimeManager::Now() const {
    return m_clock();
}

int32_t TimeManager::Update() {
    const float t = Now() - m_startTime;
    m_frameTime = m_fixedStep > 0.0f ? m_fixedStep : t - m_lastTime;
    if (m_frameTime > kMaxFrameTime) m_frameTime = kMaxFrameTime;
    // Keeps the unclamped reading, so a stall of 3 s advances the totals by 0.1 s and the rest is
    // dropped, not caught up later.
    m_lastTime = t;

    const float multiplier = m_speed == 8.0f ? 2.0f : 1.0f;
    m_realTotal += m_frameTime;
    m_gameTotal += m_frameTime * m_speed;
    m_accumulator += m_frameTime;

    const int32_t due = m_accumulator >= m_updateInterval / multiplier ? 1 : 0;
    if (due) {
        ++m_updateCount;
        // No remainder is carried over: at 30 updates a second, two passes of 0.02 s give one step
        // of 0.04 s.
        m_updateStep = m_accumulator;
        m_accumulator = 0.0f;
        m_gameStep = m_updateStep * m_speed;
        m_checkSum += m_updateStep;
        m_checkCount += 1.0f;
        if (m_checkCount > kUpdatesPerCheck) {
            const float average = m_checkSum / m_checkCount;
            const bool deviceLost = m_host && m_host->IsDeviceLost();
            // With an interval of 1/30 s the limit at speed 8 is an average step of 1/30 s, twice
            // the halved interval.
            if (average > 2.0f * m_updateInterval / multiplier && !deviceLost && m_speed == 8.0f && m_host)
                m_host->FallBackFromSpeed8();
            m_checkSum = 0.0f;
            m_checkCount = 0.0f;
        }
    } else {
        m_updateStep = 0.0f;
        m_gameStep = 0.0f;
    }

    ++m_frameCount;
    m_fraction = m_updatesPerSecond * m_accumulator * multiplier;
    m_updateDue = due;
    return due;
}

void TimeManager::SetSpeed(float factor) {
    m_mode = kAccelerated;
    m_speed = factor;
    const MainINI* settings = MainINI::Instance();
    if (settings && settings->DebugMode) m_speed *= settings->OverScaleTime;
}

void TimeManager::Pause() {
    m_mode = kPaused;
    m_speed = 0.0f;
}

void TimeManager::SetNormal() {
    m_mode = kNormal;
    m_speed = 1.0f;
}

void TimeManager::Reset() {
    m_updatesPerSecond = kStartedUpdatesPerSecond;
    m_updateInterval = 1.0f / kStartedUpdatesPerSecond;
    m_updateCount = 0;
    m_frameCount = 0;
    m_mode = kNormal;
    m_updateDue = 1;
    m_speed = 1.0f;
    m_realTotal = 0.0f;
    m_gameTotal = 0.0f;
    m_accumulator = 0.0f;
    m_frameTime = 0.0f;
    m_updateStep = 0.0f;
    m_gameStep = 0.0f;
    m_fraction = 0.0f;
}
