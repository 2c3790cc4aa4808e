// The whole game, headless (null render back end, SDL's dummy drivers), with 8 to 800 demo fighters of two
// hostile sides fighting under their pilots' AI in the demo location: flights of three, a leader and two
// wingmen who act as it does, the sides' flights facing each other 100 units apart on a grid 200 units wide,
// so that each flight finds its enemies through its group's sight rather than from a list of everyone. No
// order is given: the pilots search, chase, attack and evade, their guns fire and hit. Every run starts the
// program anew on a fixed step and seed, lets the fight start for two seconds of game time and then measures
// the next three: "ms_per_update" is the main thread's processor time per update (the AI, the weapons, the
// collisions and the drawing on the null device), "ai_ms_per_update" the part of it the pilots' AI updates
// took ("!aitime"), and "us_per_pilot" the whole update per pilot. The pilots come in pairs of flights, six
// to a pair (the smallest size is one pair). The targets: with 200 pilots the AI under 2 ms and the update
// under 6 ms; 400 pilots at most 2.2 times 200 and 800 at most 4.5 times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "bench/ProgramRun.h"
#include "tests/e2e/NewHero.h"

namespace {

// The automation script: the new game skips its start (menu, difficulty, movie) and creates the hero, the
// demo mission's ambush is made neutral so that no pause stops the clock, the sides' flights come at frame
// 100, and the two readings of each clock frame the measured updates.
std::string FightScript(int pilots, int settle, int measured) {
    std::ostringstream script;
    script << programrun::NewGameWithoutTheAmbush()
           << "91 runscript \"function BenchWing(team, group, name, x, z, heading) "
              "local flight = CreateTeam(team):CreateGroup(group):CreateFlight(name) "
              "for i = 0, 2 do "
              "local ship = CreateCarcass('demo_fighter', {x = x + i * 40, y = 0, z = z}, "
              "{x = 0, y = 0, z = heading}) "
              "ship:AssignPilot(CreatePilot('Tarn')) flight:AddShip(ship) "
              "if i > 0 then ship:SetRole(2) end end end\"\n";
    const int pairs = std::max(1, pilots / 6);
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pairs)))));
    for (int pair = 0; pair < pairs; ++pair) {
        const int x = -3000 + (pair % columns) * 200;
        const int z = 3000 + (pair / columns) * 250;
        script << "100 runscript \"BenchWing('Allies', 'BenchBlue', 'B" << pair << "', " << x << ", " << z
               << ", 1) BenchWing('Pirates', 'BenchRed', 'R" << pair << "', " << x << ", " << z + 100
               << ", -1)\"\n";
    }
    const int start = 100 + settle;
    script << start << " !cputime\n"
           << start << " !aitime\n"
           << start + measured << " !cputime\n"
           << start + measured << " !aitime\n";
    return e2e::WithNewHero(script.str());
}

void BM_PilotsFight(benchmark::State& state) {
    const int pilots = static_cast<int>(state.range(0));
    const auto [settle, measured] = programrun::FightStretchOfThisRun();
    programrun::RunFolder folder("orvane_pilotfightbench");
    std::ofstream(folder.Path() + "/automation.txt") << FightScript(pilots, settle, measured);
    programrun::Environment environment = programrun::HeadlessRun(folder.Path());
    double total = 0.0, ai = 0.0;
    for (auto _ : state) {
        const std::string logPath = folder.Path() + "/LOGfile.txt";
        std::filesystem::remove(logPath);
        const pid_t pid = programrun::Start(folder.Path() + "/orvane", folder.Path(), environment, -1);
        const bool finished = pid > 0 && programrun::Finished(pid);
        const std::vector<double> times = programrun::Readings(logPath, "main thread time ");
        const std::vector<double> aiTimes = programrun::Readings(logPath, "pilots' AI time ");
        if (!finished || times.size() != 2 || aiTimes.size() != 2) {
            state.SkipWithError("the game did not run the fight to its end");
            break;
        }
        const double perUpdate = (times[1] - times[0]) / measured;
        state.SetIterationTime(perUpdate);
        total += perUpdate;
        ai += (aiTimes[1] - aiTimes[0]) / measured;
    }
    const double runs = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["ms_per_update"] = total / runs * 1000.0;
    state.counters["ai_ms_per_update"] = ai / runs * 1000.0;
    state.counters["us_per_pilot"] = total / runs * 1e6 / pilots;
}
BENCHMARK(BM_PilotsFight)
    ->Apply(benchsizes::Sizes<8, 200, 400, 800>)
    ->Apply(benchsizes::Repeats<3>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
