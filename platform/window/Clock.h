#pragma once
// The program's clock and sleeping: a monotonic 64-bit counter with its frequency (the engine's timers
// divide one by the other), and a sleep in milliseconds. Thread-safe.
#include <cstdint>

namespace platform {

// Ticks of a monotonic clock; only differences mean anything.
int64_t PerformanceCounter();
// Ticks per second of PerformanceCounter.
int64_t PerformanceFrequency();
// Gives up the processor for at least this long.
void SleepMilliseconds(uint32_t milliseconds);

}  // namespace platform
