/*
 * Takes the counter and its frequency from one steady clock, so that their quotient is in seconds.
 */
#include "platform/window/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

using Ticks = std::chrono::steady_clock::duration;

int64_t PerformanceCounter() {
    return static_cast<int64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int64_t PerformanceFrequency() {
    // A period of 1/1000000000 second gives 1000000000.
    return static_cast<int64_t>(Ticks::period::den / Ticks::period::num);
}

void SleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
