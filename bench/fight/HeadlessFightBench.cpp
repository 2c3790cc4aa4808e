// The whole game, headless (null render back end, SDL's dummy drivers), with 50 to 400 armed corvettes of
// the demo's ship descriptions fighting in the main menu's world: pairs 80 units apart on a square grid, 200
// units between pairs, the two of each pair ordered to fire at each other. Every run starts the program anew
// on a fixed step and seed, lets the fight go on for two seconds of game time and then measures the main
// thread's processor time over the next three (the automation's "!cputime" lines), so every repetition does
// the same work. "ms_per_update" is the main thread's time per update, drawing on the null device included.
// The target: under 5 ms for 200 ships, and 400 ships at most 2.2 times 200.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "bench/ProgramRun.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;

// The automation script: the intro skipped, the fleet at frame 5 in the main menu's game, the two readings of
// the main thread's time around the measured updates.
std::string FightScript(int ships, int settle, int measured) {
    std::ostringstream script;
    script << "1 !seed 1\n1 !fixedstep " << kStep << "\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n";
    const int pairs = ships / 2;
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pairs)))));
    for (int pair = 0; pair < pairs; ++pair) {
        const int x = (pair % columns) * 200 - columns * 100;
        const int z = 300 + (pair / columns) * 200;
        script << "5 !spawnarmed demo_corvette " << x << " 0 " << z << "\n"
               << "5 !spawnarmed demo_corvette " << x + 80 << " 0 " << z << "\n"
               << "5 !fight\n";
    }
    script << 5 + settle << " !cputime\n" << 5 + settle + measured << " !cputime\n";
    return script.str();
}

void BM_HeadlessFight(benchmark::State& state) {
    const int ships = static_cast<int>(state.range(0));
    const auto [settle, measured] = programrun::FightStretchOfThisRun();
    programrun::RunFolder folder("orvane_fightbench");
    std::ofstream(folder.Path() + "/automation.txt") << FightScript(ships, settle, measured);
    programrun::Environment environment = programrun::HeadlessRun(folder.Path());
    double total = 0.0;
    for (auto _ : state) {
        const std::string logPath = folder.Path() + "/LOGfile.txt";
        std::filesystem::remove(logPath);
        const pid_t pid = programrun::Start(folder.Path() + "/orvane", folder.Path(), environment, -1);
        const bool finished = pid > 0 && programrun::Finished(pid);
        const std::vector<double> times = programrun::Readings(logPath, "main thread time ");
        if (!finished || times.size() != 2) {
            state.SkipWithError("the game did not run the fight to its end");
            break;
        }
        const double perUpdate = (times[1] - times[0]) / measured;
        state.SetIterationTime(perUpdate);
        total += perUpdate;
    }
    const double runs = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["ms_per_update"] = total / runs * 1000.0;
}
BENCHMARK(BM_HeadlessFight)
    ->Apply(benchsizes::Sizes<50, 100, 200, 400>)
    ->Apply(benchsizes::Repeats<3>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
