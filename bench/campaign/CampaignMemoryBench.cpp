// The resident memory of one program that plays the demo campaign's middle again and again, headless on a
// fixed step: a first program makes the quick save at the trade station as the campaign's first program does;
// a second continues it from the main menu, keeps watch by the station, reads the mail and sails to the
// frontier and back, then loads the quick save with F8 and plays the same again, `size` rounds in all (the
// hints of the profile shown in the first round only). Counters: "first_kb" the resident memory after the
// first round, "growth_kb_per_round" its growth per round over the second half of the rounds, once the first
// have filled the allocator's pools and the caches every round uses (the aim: flat, near 0; the check build's
// sanitizers hold freed memory back, so only a release build's figure tells).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "bench/ProgramRun.h"
#include "tests/e2e/CampaignScript.h"
#include "tests/e2e/NewHero.h"

namespace {

using programrun::Finished;
using programrun::HeadlessRun;
using programrun::Readings;
using programrun::Start;

// The first program's automation: the new game to the quick save after the trade station.
std::string ToTheQuickSave() {
    e2e::Marks marks;
    e2e::Script script = e2e::NewGame();
    e2e::FightTheAmbush(script, marks);
    e2e::SailToTheTradeStation(script, marks);
    e2e::VisitTheTradeStation(script, marks);
    e2e::SaveAndLoad(script, marks);
    return e2e::WithNewHero(script.Text());
}

// The script's lines with every frame moved on by `by`.
std::string Shifted(const std::string& text, long by) {
    std::istringstream in(text);
    std::string shifted;
    for (std::string line; std::getline(in, line);) {
        char* end = nullptr;
        const long frame = std::strtol(line.c_str(), &end, 10);
        shifted += std::to_string(frame + by) + std::string(end) + "\n";
    }
    return shifted;
}

// The second program's automation: the quick save continued from the menu, then the rounds, each starting
// with its memory line; the first round's steps as the campaign plays them, the later ones after F8.
std::string Rounds(int rounds) {
    std::string text;
    long start = 0;
    for (int round = 0; round < rounds; ++round) {
        e2e::LaterMarks marks;
        e2e::Script script(1);
        const e2e::Hints hints = round == 0 ? e2e::Hints::kNew : e2e::Hints::kSeen;
        if (round == 0) {
            script = e2e::ContinueTheQuickSave(marks);
        } else {
            // The quick load takes as long as the menu's Continue, so the later steps keep their frames.
            script.Step({"!fixedstep 0.0333333", "!seed 7"}, 1).Key("F8");
            script.At(80).Step({"!fixedstep 0.1"});
        }
        e2e::KeepWatchByTheStation(script, marks, hints);
        e2e::ReadTheMail(script, marks, hints);
        e2e::SailToTheFrontierAndBack(script, marks);
        script.Step({"!memory"});
        text += Shifted(script.Text(), start);
        start += script.Frame();
    }
    return text;
}

// Runs the folder's program on the automation, headless or drawing on GL; false when it failed.
bool Run(programrun::RunFolder& folder, const std::string& automation, bool gl) {
    std::ofstream(folder.Path() + "/automation.txt") << automation;
    programrun::Environment environment =
        gl ? programrun::Environment({{"ORVANE_AUTOMATION", folder.Path() + "/automation.txt"},
                                      {"ORVANE_RENDER", ""},
                                      {"SDL_VIDEODRIVER", "x11"},
                                      {"SDL_AUDIODRIVER", "dummy"},
                                      {"ALSOFT_DRIVERS", "null"}})
           : HeadlessRun(folder.Path());
    const pid_t pid = Start(folder.Path() + "/orvane", folder.Path(), environment, -1);
    return pid > 0 && Finished(pid);
}

// The buffers of the automation's lines "GL objects textures <n> buffers <n>", in order.
std::vector<double> GlBufferReadings(const std::string& logPath) {
    std::ifstream log(logPath);
    std::vector<double> values;
    for (std::string line; std::getline(log, line);) {
        if (line.find("GL objects textures ") == std::string::npos) continue;
        const size_t at = line.find(" buffers ");
        if (at != std::string::npos) values.push_back(std::atof(line.c_str() + at + 9));
    }
    return values;
}

// The growth per round of a reading taken once a round, over the second half of the rounds.
double GrowthPerRound(const std::vector<double>& readings) {
    const size_t from = std::min(readings.size() / 2, readings.size() - 2);
    return (readings.back() - readings[from]) / double(readings.size() - 1 - from);
}

void CampaignMemory(benchmark::State& state, bool gl) {
    const int rounds = static_cast<int>(state.range(0));
    double first = 0.0, growth = 0.0, textures = 0.0, buffers = 0.0;
    for (auto _ : state) {
        programrun::RunFolder folder("orvane_campaignmemory");
        folder.KeepTheGameGoing();
        if (!Run(folder, ToTheQuickSave(), gl) || !Run(folder, Rounds(rounds), gl)) {
            state.SkipWithError("the game did not finish its run");
            break;
        }
        const std::string log = folder.Path() + "/LOGfile.txt";
        const std::vector<double> memory = Readings(log, "memory resident ");
        const std::vector<double> glTextures = Readings(log, "GL objects textures ");
        const std::vector<double> glBuffers = GlBufferReadings(log);
        if (memory.size() != static_cast<size_t>(rounds) ||
            (gl && (glTextures.size() != memory.size() || glBuffers.size() != memory.size()))) {
            state.SkipWithError("the game's log lacks a round's memory");
            break;
        }
        // A round that went astray would measure something else.
        if (Readings(log, "Demo quest: the lost patrol is found").size() != static_cast<size_t>(rounds) ||
            Readings(log, "Demo mission: the fleet takes the portal home").size() !=
                static_cast<size_t>(rounds)) {
            state.SkipWithError("a round did not play the campaign's steps");
            break;
        }
        first = memory.front();
        growth = GrowthPerRound(memory);
        if (gl) {
            textures = GrowthPerRound(glTextures);
            buffers = GrowthPerRound(glBuffers);
        }
    }
    state.counters["first_kb"] = first;
    state.counters["growth_kb_per_round"] = growth;
    if (gl) {
        state.counters["gl_textures_per_round"] = textures;
        state.counters["gl_buffers_per_round"] = buffers;
    }
}

void BM_CampaignMemory(benchmark::State& state) {
    CampaignMemory(state, false);
}
BENCHMARK(BM_CampaignMemory)
    ->Unit(benchmark::kSecond)
    ->Apply(benchsizes::Sizes<2, 8, 16>)
    ->Apply(benchsizes::Repeats<1>);

// The same on the GL back end (under Xvfb, Mesa's software rasteriser): the resident memory, and the GL
// textures and buffers the device holds, which tell a leak of ours from the driver's own growth. Even two
// rounds take minutes there, so the test run's smoke leaves it out.
void BM_CampaignMemoryOnGl(benchmark::State& state) {
    CampaignMemory(state, true);
}
[[maybe_unused]] const bool g_glMemoryBenchmark =
    !benchsizes::Smoke() && benchmark::RegisterBenchmark("BM_CampaignMemoryOnGl", &BM_CampaignMemoryOnGl)
                                    ->Unit(benchmark::kSecond)
                                    ->Apply(benchsizes::Sizes<2, 8>)
                                    ->Apply(benchsizes::Repeats<1>) != nullptr;

}  // namespace
