// Interning distinct names into the string cache, then looking each of them up again, at 1,000 to 100,000
// names (a run holds about 5,000). The cost per name should not grow with the number of names: the target is
// at most 1.5 times the cost at 1,000 names for 100,000. Every size starts from an empty cache: the cache
// lives as long as the process and its table never shrinks, so a size after a larger one would otherwise run
// in a table grown for the larger.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "core/HashStringCache.h"
#include "core/InternedString.h"

namespace {

std::vector<std::string> MakeNames(int count) {
    std::vector<std::string> names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) names.push_back("object_name_" + std::to_string(i * 7919));
    return names;
}

}  // namespace

static void BM_InternDistinctNames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HashStringCache::ResetForTests();
    const std::vector<std::string> names = MakeNames(count);
    // The handles' own memory is made once: a block of a hundred thousand handles made in every round had the
    // heap gather the small blocks the previous round's names freed, which is no part of interning.
    std::vector<InternedString> handles;
    handles.reserve(count);
    for (auto _ : state) {
        for (const std::string& name : names) handles.emplace_back(name.c_str());
        benchmark::DoNotOptimize(handles.data());
        state.PauseTiming();
        handles.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InternDistinctNames)
    ->Apply(benchsizes::Sizes<1000, 5000, 20000, 100000>)
    ->Apply(benchsizes::WarmUp<1>)
    ->Unit(benchmark::kMillisecond);

static void BM_LookUpInternedNames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HashStringCache::ResetForTests();
    const std::vector<std::string> names = MakeNames(count);
    std::vector<InternedString> held;
    held.reserve(count);
    for (const std::string& name : names) held.emplace_back(name.c_str());
    for (auto _ : state) {
        // Each lookup finds the existing entry (one more reference, dropped again at once).
        for (const std::string& name : names) {
            InternedString found(name.c_str());
            benchmark::DoNotOptimize(found.Entry());
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LookUpInternedNames)
    ->Apply(benchsizes::Sizes<1000, 5000, 20000, 100000>)
    ->Unit(benchmark::kMillisecond);
