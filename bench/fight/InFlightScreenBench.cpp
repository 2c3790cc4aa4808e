// The in-flight screen of the whole game, headless (null render back end, SDL's dummy drivers), while 3 to 12
// flights of four demo fighters of the player's group fight as many pirate flights of four in the demo
// location: every frame hit points and shields fall, ships die and flights shrink, so the flights panel's
// bars, the flight bar's cards and the information log change all the time. Every run starts the program
// anew on a fixed step and seed, lets the fight start for two seconds of game time and then measures the next
// three: "screen_ms_per_frame" is the main thread's processor time in the interface per frame (the in-flight
// screen's own update with its flights panel, flight bar and game log, and the GUI's update and drawing
// passes on the null device, "!guitime"), "ms_per_update" the whole update's processor time. The target: with
// 12 flights the screen under 0.5 ms a frame.
#include <benchmark/benchmark.h>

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

// The new game skips its start and creates the hero; the demo's ambush is made neutral; at frame 100 the
// player's flights and the pirates' come, face to face 300 units apart, far from the stations.
std::string ScreenScript(int flights, int settle, int measured) {
    std::ostringstream script;
    script << programrun::NewGameWithoutTheAmbush()
           << "91 runscript \"function BenchFlight(group, name, x, z, heading) "
              "local flight = group:CreateFlight(name) "
              "for i = 0, 3 do "
              "local ship = CreateCarcass('demo_fighter', {x = x + i * 40, y = 0, z = z}, "
              "{x = 0, y = 0, z = heading}) "
              "ship:AssignPilot(CreatePilot('Tarn')) flight:AddShip(ship) "
              "if i > 0 then ship:SetRole(2) end end end\"\n";
    for (int f = 0; f < flights; ++f) {
        const int x = 2000 + (f % 4) * 200;
        const int z = -2000 + (f / 4) * 120;
        script << "100 runscript \"BenchFlight(GetGroupByName('PlayerGroup'), 'Bench" << f << "', " << x
               << ", " << z << ", 1) BenchFlight(CreateTeam('Pirates'):CreateGroup('PirateGroup'), 'Raid" << f
               << "', " << x << ", " << z + 300 << ", -1)\"\n";
    }
    const int start = 100 + settle;
    script << start << " !screen\n"
           << start << " !cputime\n"
           << start << " !guitime\n"
           << start + measured << " !cputime\n"
           << start + measured << " !guitime\n";
    return e2e::WithNewHero(script.str());
}

void BM_InFlightScreen(benchmark::State& state) {
    const int flights = static_cast<int>(state.range(0));
    const auto [settle, measured] = programrun::FightStretchOfThisRun();
    programrun::RunFolder folder("orvane_inflightbench");
    if (!folder.KeepTheGameGoing()) {
        state.SkipWithError("the demo profile has no pause settings");
        return;
    }
    std::ofstream(folder.Path() + "/automation.txt") << ScreenScript(flights, settle, measured);
    programrun::Environment environment = programrun::HeadlessRun(folder.Path());
    double screen = 0.0, total = 0.0;
    for (auto _ : state) {
        const std::string logPath = folder.Path() + "/LOGfile.txt";
        std::filesystem::remove(logPath);
        const pid_t pid = programrun::Start(folder.Path() + "/orvane", folder.Path(), environment, -1);
        const bool finished = pid > 0 && programrun::Finished(pid);
        const std::vector<double> guiTimes = programrun::Readings(logPath, "interface time ");
        const std::vector<double> times = programrun::Readings(logPath, "main thread time ");
        const std::vector<double> panels = programrun::Readings(logPath, "in-flight screen: ");
        if (!finished || guiTimes.size() != 2 || times.size() != 2 || panels.size() != 1) {
            state.SkipWithError("the game did not run the fight to its end");
            break;
        }
        if (panels[0] < flights) {
            state.SkipWithError("the player's flights did not reach the in-flight screen");
            break;
        }
        const double perFrame = (guiTimes[1] - guiTimes[0]) / measured;
        state.SetIterationTime(perFrame);
        screen += perFrame;
        total += (times[1] - times[0]) / measured;
    }
    const double runs = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["screen_ms_per_frame"] = screen / runs * 1000.0;
    state.counters["ms_per_update"] = total / runs * 1000.0;
}
BENCHMARK(BM_InFlightScreen)
    ->Apply(benchsizes::Sizes<3, 6, 12>)
    ->Apply(benchsizes::Repeats<3>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
