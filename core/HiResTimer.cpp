/*
 * Measures seconds since a stored start tick, and the processor time used by the calling thread.
 */
#include "core/HiResTimer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace {

std::atomic<int64_t> g_startTicks{0};

int64_t Now() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

}  // namespace

namespace HiResTimer {

void Start() {
    g_startTicks.store(Now(), std::memory_order_relaxed);
}

float Elapsed() {
    using Period = std::chrono::steady_clock::period;
    // Subtracted as integers and narrowed to float last, so a large clock reading costs no
    // precision: 1,500,000,000 nanosecond ticks become 1.5.
    const int64_t ticks = Now() - g_startTicks.load(std::memory_order_relaxed);
    return static_cast<float>(static_cast<double>(ticks) * Period::num / Period::den);
}

double ThreadSeconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

}  // namespace HiResTimer
