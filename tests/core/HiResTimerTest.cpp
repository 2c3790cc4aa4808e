/*
 * Starts the static timer, sleeps 30 ms and checks that the elapsed seconds grow, with bounds
 * loose enough for a busy machine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/HiResTimer.h"

TEST(HiResTimer, CountsSecondsFromStart) {
    HiResTimer::Start();
    const float first = HiResTimer::Elapsed();
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 0.5f);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const float later = HiResTimer::Elapsed();
    EXPECT_GE(later - first, 0.025f);
    EXPECT_LT(later, 30.0f);  // seconds, not a finer unit
}
