#pragma once
// The sizes a benchmark runs at, smallest first: ->Apply(benchsizes::Sizes<100, 1000, 10000>), and its
// fixed iteration counts and times. The test run runs every benchmark once at its smallest size, with no
// timing asserted, so that a benchmark that breaks fails it: ORVANE_BENCH_SMOKE set to anything but "0" keeps
// only the first size, one iteration where a count is fixed and the command line's time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace benchsizes {

inline bool Smoke() {
    const char* value = std::getenv("ORVANE_BENCH_SMOKE");
    return value && *value && !(value[0] == '0' && value[1] == '\0');
}

template <int64_t... Counts>
void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int64_t count : {Counts...}) {
        benchmark->Arg(count);
        if (Smoke()) break;
    }
}

// Iterations(count), or a single one in the test run.
template <int64_t Count>
void Repeats(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(Smoke() ? 1 : Count);
}

// MinTime(seconds), left to the command line in the test run.
template <int Seconds>
void MinSeconds(benchmark::internal::Benchmark* benchmark) {
    if (!Smoke()) benchmark->MinTime(Seconds);
}

// MinWarmUpTime(seconds) before the timed repetitions, none in the test run: a size that runs only a few
// repetitions would otherwise carry the first run's allocations of fresh memory in its figure.
template <int Seconds>
void WarmUp(benchmark::internal::Benchmark* benchmark) {
    if (!Smoke()) benchmark->MinWarmUpTime(Seconds);
}

}  // namespace benchsizes
