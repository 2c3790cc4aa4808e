/*
 * Steps a borrowed float once a period has gathered and clamps it on each enabled update.
 */
#include "core/PeriodicGain.h"

PeriodicGain::PeriodicGain(float* target, float period, int32_t enabled)
    : target_(target), period_(period), enabled_(enabled) {}

PeriodicGain::~PeriodicGain() = default;

void PeriodicGain::Update(float dt, float limit, float step) {
    if (!enabled_ || !target_) return;
    timer_ += dt;
    if (timer_ >= period_) {
        // Overshoot is dropped: with period 1, a dt of 2.5 adds one step.
        timer_ = 0.0f;
        *target_ += step;
    }
    const float low = limit < 0.0f ? limit : 0.0f;
    const float high = limit > 0.0f ? limit : 0.0f;
    if (*target_ < low) *target_ = low;
    if (*target_ > high) *target_ = high;
}
