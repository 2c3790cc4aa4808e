// The demo's frames on the GL back end (under X: run it with xvfb-run), against a minimal GL program drawing
// the same triangles with the same textures in the same run. A new game (the hero made by the player's
// clicks) goes from the demo system through the portal to the frontier and back, with `size` extra armed
// corvettes near the fleet in each place. In each place the game's frames are timed over a stretch on a fixed
// step (the automation's "!frametimes": the median time from one presented frame to the next) and one frame
// is captured ("!capture"); bench_minimal_gl_program then draws each captured frame as many times and gives
// its own median. Counters: "game_ms" and "reference_ms" (the medians, summed over the places), "ratio"
// game / reference (the aim: at most 1.3), "triangles" per captured frame, and "memory_growth" the resident
// memory after the last place over that after the first (the aim: at most 1.1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "bench/ProgramRun.h"
#include "tests/e2e/NewHero.h"

namespace {

using programrun::Environment;
using programrun::Finished;
using programrun::Start;

// The places, in the order the fleet visits them; the last is the first again.
const char* const kPlaces[] = {"demo_system", "demo_frontier", "demo_system"};

// A new game in the demo system, on a fixed step; the frames of each place measured after it settled.
std::string Script(int ships, int settle, int measured) {
    std::ostringstream script;
    script << "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
              "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n";
    int frame = 80;
    for (size_t place = 0; place < std::size(kPlaces); ++place) {
        if (place > 0) {
            script << frame << " !enterportal " << kPlaces[place] << "\n";
            frame += 40;
        }
        // The extra ships in a row across the view of the fleet's arrival.
        for (int i = 0; i < ships; ++i)
            script << frame << " !spawnarmed demo_corvette " << (i % 10) * 30 - 135 << " "
                   << (i / 10) * 25 - 20 << " 140\n";
        frame += settle;
        if (place == 0) script << frame << " !memory\n";
        script << frame << " !frametimes\n";
        frame += measured;
        script << frame << " !frametimes\n" << frame << " !capture frame" << place << ".cap\n";
        frame += 3;
    }
    script << frame << " !memory\n";
    return e2e::WithNewHero(script.str());
}

// The numbers after the marker in the log's lines, in order.
std::vector<double> Logged(const std::string& log, const std::string& marker) {
    std::vector<double> values;
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1))
        values.push_back(std::atof(log.c_str() + at + marker.size()));
    return values;
}

// The reference's median over the captured frame, and its triangles; negative when it failed.
double ReferenceMedian(Environment& environment, const std::string& folder, const std::string& capture,
                       int frames, double& triangles) {
    int fds[2];
    if (pipe(fds) != 0) return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::string program = ORVANE_REFERENCE_PROGRAM, count = std::to_string(frames);
    std::string file = capture;
    char* argv[] = {program.data(), file.data(), count.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environment.Get()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; pid > 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    if (pid <= 0 || !Finished(pid)) return -1.0;
    const std::vector<double> median = Logged(output, "median "), drawn = Logged(output, "triangles ");
    if (median.empty() || drawn.empty()) return -1.0;
    triangles = drawn[0];
    return median[0];
}

void BM_CampaignFrames(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run it under xvfb-run)");
        for (auto _ : state) {
        }
        return;
    }
    const bool smoke = benchsizes::Smoke();
    const int settle = smoke ? 10 : 60, measured = smoke ? 10 : 150;
    programrun::RunFolder folder("orvane_campaignbench");
    folder.KeepTheGameGoing();
    std::ofstream(folder.Path() + "/automation.txt") << Script(int(state.range(0)), settle, measured);
    Environment environment({{"ORVANE_AUTOMATION", folder.Path() + "/automation.txt"},
                             {"ORVANE_RENDER", ""},
                             {"SDL_VIDEODRIVER", "x11"},
                             {"ALSOFT_DRIVERS", "null"},
                             {"SDL_AUDIODRIVER", "dummy"}});
    double game = 0.0, reference = 0.0, triangles = 0.0, growth = 0.0;
    for (auto _ : state) {
        const pid_t pid = Start(folder.Path() + "/orvane", folder.Path(), environment, -1);
        if (pid <= 0 || !Finished(pid)) {
            state.SkipWithError("the game did not finish its run");
            break;
        }
        std::ifstream in(folder.Path() + "/LOGfile.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string log = text.str();
        const std::vector<double> memory = Logged(log, "Automation: memory resident ");
        std::vector<double> times;
        static const std::string kFrames = "Automation: frames ";
        for (size_t at = log.find(kFrames); at != std::string::npos; at = log.find(kFrames, at + 1)) {
            unsigned long count = 0;
            double median = 0.0;
            if (std::sscanf(log.c_str() + at + kFrames.size(), "%lu median %lf", &count, &median) == 2)
                times.push_back(median);
        }
        if (times.size() != 2 * std::size(kPlaces) || memory.size() != 2) {
            state.SkipWithError("the game's log lacks its figures");
            break;
        }
        game = reference = triangles = 0.0;
        for (size_t place = 0; place < std::size(kPlaces); ++place) {
            double drawn = 0.0;
            const double median = ReferenceMedian(environment, folder.Path(),
                                                  "frame" + std::to_string(place) + ".cap", measured, drawn);
            if (median < 0.0) {
                state.SkipWithError("the reference did not draw the captured frame");
                return;
            }
            game += times[2 * place + 1];
            reference += median;
            triangles += drawn / double(std::size(kPlaces));
        }
        growth = memory[1] / memory[0];
        state.SetIterationTime(game / 1000.0);
    }
    state.counters["game_ms"] = game;
    state.counters["reference_ms"] = reference;
    state.counters["ratio"] = reference > 0.0 ? game / reference : 0.0;
    state.counters["triangles"] = triangles;
    state.counters["memory_growth"] = growth;
}
BENCHMARK(BM_CampaignFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchsizes::Sizes<0, 10, 40>)
    ->Apply(benchsizes::Repeats<1>);

}  // namespace
