// A loop over an EngineList by index must cost about the same per item at 100,000 items as at 1,000:
// the cached cursor turns each GetAt(i) after GetAt(i - 1) into one step.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchSizes.h"
#include "core/EngineList.h"

static void BM_EngineListIndexedWalk(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<int> values(count);
    EngineList list;
    for (int i = 0; i < count; ++i) list.Append(&values[i]);
    for (auto _ : state) {
        for (int i = 0; i < list.Count(); ++i) benchmark::DoNotOptimize(list.GetAt(i));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EngineListIndexedWalk)->Apply(benchsizes::Sizes<1000, 100000>);
