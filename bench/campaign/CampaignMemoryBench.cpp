// The resident memory of one program that plays the demo campaign's middle again and again, headless on a
// fixed step: a first program makes the quick save at the trade station as the campaign's first program does;
// a second continues it from the main menu, keeps watch by the station, reads the mail and sails to the
// frontier and back, then loads the quick save with F8 and plays the same again, `size` rounds in all (the
// hints of the profile shown in the first round only). Counters: "first_kb" the resident memory after the
// first round, "growth_kb_per_round" its growth per later round (the aim: flat, near 0; the check build's
// sanitizers hold freed memory back, so only a release build's figure tells).
#include <benchmark/benchmark.h>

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

// Runs the folder's program on the automation; false when it failed.
bool Run(programrun::RunFolder& folder, const std::string& automation) {
    std::ofstream(folder.Path() + "/automation.txt") << automation;
    programrun::Environment environment = HeadlessRun(folder.Path());
    const pid_t pid = Start(folder.Path() + "/orvane", folder.Path(), environment, -1);
    return pid > 0 && Finished(pid);
}

void BM_CampaignMemory(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    double first = 0.0, growth = 0.0;
    for (auto _ : state) {
        programrun::RunFolder folder("orvane_campaignmemory");
        folder.KeepTheGameGoing();
        if (!Run(folder, ToTheQuickSave()) || !Run(folder, Rounds(rounds))) {
            state.SkipWithError("the game did not finish its run");
            break;
        }
        const std::string log = folder.Path() + "/LOGfile.txt";
        const std::vector<double> memory = Readings(log, "memory resident ");
        if (memory.size() != static_cast<size_t>(rounds)) {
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
        growth = (memory.back() - memory.front()) / double(rounds - 1);
    }
    state.counters["first_kb"] = first;
    state.counters["growth_kb_per_round"] = growth;
}
BENCHMARK(BM_CampaignMemory)
    ->Unit(benchmark::kSecond)
    ->Apply(benchsizes::Sizes<2, 8>)
    ->Apply(benchsizes::Repeats<1>);

}  // namespace
