/*
 * Checks a gain that changes a float through a pointer, one step per full period, and holds it
 * between zero and a limit.
 */
#include <gtest/gtest.h>

#include "core/PeriodicGain.h"

TEST(PeriodicGain, AddsTheStepOncePerPeriod) {
    float value = 10.0f;
    PeriodicGain gain(&value, 1.0f, 1);
    // The timer runs 0.4, 0.8, 1.2, so the third update steps and resets it to 0. Carrying over
    // the 0.2 would bring the next step at the fifth update, not the sixth.
    const float expected[] = {10.0f, 10.0f, 15.0f, 15.0f, 15.0f, 20.0f};
    for (float e : expected) {
        gain.Update(0.4f, 100.0f, 5.0f);
        EXPECT_EQ(value, e);
    }
    EXPECT_EQ(gain.Timer(), 0.0f);  // reset by the last step, not carried over
}

TEST(PeriodicGain, ClampsBetweenZeroAndTheLimit) {
    struct Case {
        float start, limit, step, dt, expected;
    };
    const Case cases[] = {
        {98.0f, 100.0f, 5.0f, 1.0f, 100.0f},     // step past the limit
        {150.0f, 100.0f, 5.0f, 0.1f, 100.0f},    // clamped even without a step
        {3.0f, 100.0f, -5.0f, 1.0f, 0.0f},       // draining stops at 0
        {-10.0f, -50.0f, -20.0f, 1.0f, -30.0f},  // a negative limit: range [-50, 0]
        {-40.0f, -50.0f, -20.0f, 1.0f, -50.0f}, {5.0f, -50.0f, 0.0f, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        float value = c.start;
        PeriodicGain gain(&value, 1.0f, 1);
        gain.Update(c.dt, c.limit, c.step);
        EXPECT_EQ(value, c.expected) << c.start << " " << c.limit << " " << c.step;
    }
}

TEST(PeriodicGain, DisabledDoesNothing) {
    float value = 500.0f;
    PeriodicGain gain(&value, 1.0f, 0);
    gain.Update(2.0f, 100.0f, 5.0f);
    // While disabled even the clamp is off: 500 stays above the limit of 100 until the gain is
    // enabled.
    EXPECT_EQ(value, 500.0f);
    EXPECT_EQ(gain.Timer(), 0.0f);
    gain.SetEnabled(1);
    gain.Update(2.0f, 100.0f, 5.0f);
    EXPECT_EQ(value, 100.0f);
}
