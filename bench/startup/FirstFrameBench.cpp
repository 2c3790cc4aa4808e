// Start-up as a player sees it: the time from starting the program to its first presented frame, measured
// from outside the process (so the dynamic loader and everything before main count), next to a minimal SDL2
// + OpenGL program that opens a window, clears it and swaps (the reference), one after the other in every
// iteration.
//
// The game runs on the demo data in a temporary folder under its test automation, which logs "first frame
// presented <seconds> s after the start" (its own clock, started at Root::InitObjects) and "first movie
// picture presented ..." when the intro's movie shows its first picture, and is then asked to end; the moment
// each line reaches the log file is that frame. Counters, in seconds: "game" and "reference" from
// outside, "ratio" game / reference, "own" the game's own figure and "before_own" the part of the game's time
// that its own clock does not see; "picture" the first movie picture from outside and "picture_ratio" it over
// the reference (the intro shows black until its decoders have loaded, so the two frames differ).
//
// BM_FirstFrameHeadless runs both without a display (null render back end, SDL's dummy driver);
// BM_FirstFrameOnDisplay needs DISPLAY (an X server such as Xvfb) and runs the game on its GL back end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "bench/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using programrun::Environment;
using programrun::Finished;
using programrun::Now;
using programrun::Start;

// Seconds to the reference's "presented" line; negative on failure.
double ReferenceFirstFrame(Environment& environment, const std::string& folder) {
    int fds[2];
    if (pipe(fds) != 0) return -1.0;
    const double start = Now();
    const pid_t pid = Start(ORVANE_REFERENCE_PROGRAM, folder, environment, fds[1]);
    close(fds[1]);
    double presented = -1.0;
    std::string output;
    char buffer[256];
    for (ssize_t n; pid > 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<size_t>(n));
        if (presented < 0.0 && output.find("presented\n") != std::string::npos) presented = Now() - start;
    }
    close(fds[0]);
    if (pid <= 0 || !Finished(pid)) return -1.0;
    return presented;
}

struct GameFigures {
    double outside = -1.0;  // seconds from the start to the line in the log
    double own = -1.0;      // what the line says
    double picture = -1.0;  // seconds from the start to the first movie picture's line
};

// Where the whole line that starts with the marker ends in the log; npos while it is not all there.
size_t LineAfter(const std::string& log, const char* marker) {
    const size_t at = log.find(marker);
    return at == std::string::npos ? at : log.find('\n', at);
}

GameFigures GameFirstFrame(Environment& environment, const std::string& folder) {
    GameFigures figures;
    const std::string logPath = folder + "/LOGfile.txt";
    fs::remove(logPath);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_MODIFY) < 0) return figures;
    const double start = Now();
    const pid_t pid = Start(folder + "/orvane", folder, environment, -1);
    static const char kFrame[] = "first frame presented ";
    static const char kPicture[] = "first movie picture presented ";
    bool ended = false;
    while (pid > 0 && figures.picture < 0.0 && !ended) {
        pollfd wait{watch, POLLIN, 0};
        if (poll(&wait, 1, 100) > 0) {
            char events[4096];
            while (read(watch, events, sizeof events) > 0) {
            }
            std::ifstream file(logPath, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            const std::string log = text.str();
            if (figures.outside < 0.0 && LineAfter(log, kFrame) != std::string::npos) {
                figures.outside = Now() - start;
                figures.own = std::atof(log.c_str() + log.find(kFrame) + sizeof kFrame - 1);
            }
            if (LineAfter(log, kPicture) != std::string::npos) figures.picture = Now() - start;
        } else {
            ended = waitpid(pid, nullptr, WNOHANG) == pid;
        }
    }
    close(watch);
    if (ended) return GameFigures{};  // ended before its first movie picture
    // Asked to end as a desktop asks: it quits cleanly from its own loop.
    if (pid > 0) kill(pid, SIGTERM);
    if (pid <= 0 || !Finished(pid)) return GameFigures{};
    return figures;
}

void Measure(benchmark::State& state, std::map<std::string, std::string> changes) {
    programrun::RunFolder folder("orvane_startbench");
    changes["ORVANE_AUTOMATION"] = folder.Path() + "/automation.txt";
    // Time enough for the intro's first picture, even in a sanitizer build; the program is ended once it
    // shows.
    std::ofstream(folder.Path() + "/automation.txt") << "900 echo the intro runs on\n";
    changes["ALSOFT_DRIVERS"] = "null";
    changes["SDL_AUDIODRIVER"] = "dummy";
    Environment environment(changes);
    // One untimed run of each, so that both start from a warm file cache.
    ReferenceFirstFrame(environment, folder.Path());
    GameFirstFrame(environment, folder.Path());
    double reference = 0.0, game = 0.0, own = 0.0, picture = 0.0;
    for (auto _ : state) {
        const double referenceTime = ReferenceFirstFrame(environment, folder.Path());
        const GameFigures gameTimes = GameFirstFrame(environment, folder.Path());
        if (referenceTime < 0.0 || gameTimes.outside < 0.0 || gameTimes.picture < 0.0) {
            state.SkipWithError("a program did not present a frame, or the intro no picture");
            break;
        }
        state.SetIterationTime(gameTimes.outside);
        reference += referenceTime;
        game += gameTimes.outside;
        own += gameTimes.own;
        picture += gameTimes.picture;
    }
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["game"] = game / n;
    state.counters["reference"] = reference / n;
    state.counters["ratio"] = reference > 0.0 ? game / reference : 0.0;
    state.counters["own"] = own / n;
    state.counters["before_own"] = (game - own) / n;
    state.counters["picture"] = picture / n;
    state.counters["picture_ratio"] = reference > 0.0 ? picture / reference : 0.0;
}

void BM_FirstFrameHeadless(benchmark::State& state) {
    Measure(state, {{"ORVANE_RENDER", "null"}, {"SDL_VIDEODRIVER", "dummy"}});
}
BENCHMARK(BM_FirstFrameHeadless)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchsizes::Repeats<10>);

void BM_FirstFrameOnDisplay(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run it under xvfb-run)");
        for (auto _ : state) {
        }
        return;
    }
    Measure(state, {{"ORVANE_RENDER", ""}, {"SDL_VIDEODRIVER", "x11"}});
}
BENCHMARK(BM_FirstFrameOnDisplay)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchsizes::Repeats<10>);

}  // namespace
