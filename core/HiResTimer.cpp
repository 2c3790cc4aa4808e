#include "core/HiResTimer.h"

#include <atomic>
#include <chrono>
#include <cstdint>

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
    const int64_t ticks = Now() - g_startTicks.load(std::memory_order_relaxed);
    return static_cast<float>(static_cast<double>(ticks) * Period::num / Period::den);
}

}  // namespace HiResTimer
