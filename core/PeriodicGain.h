#pragma once
// A value that recovers over time: every period, a step is added to a float its owner holds,
// which is then kept between 0 and a limit. Ships use it for values that regenerate.
#include <cstdint>

class PeriodicGain {
public:
    // target: the owner's value; it must outlive this object (null makes Update do nothing).
    explicit PeriodicGain(float* target = nullptr, float period = 1.0f, int32_t enabled = 1);
    virtual ~PeriodicGain();

    // While enabled: advances the timer by dt; when a period has passed, adds step and restarts
    // the timer; then clamps the target into [min(0, limit), max(0, limit)].
    void Update(float dt, float limit, float step);

    void SetEnabled(int32_t enabled) { enabled_ = enabled; }
    int32_t IsEnabled() const { return enabled_; }
    void SetPeriod(float period) { period_ = period; }
    float Period() const { return period_; }
    float Timer() const { return timer_; }
    // The timer as a saved state had it, or 0 to count a fresh period.
    void SetTimer(float timer) { timer_ = timer; }

private:
    float* target_;
    float period_;
    int32_t enabled_;
    float timer_ = 0.0f;
};
