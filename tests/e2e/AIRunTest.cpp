// The pilots' AI in the running program: every pilot in a ship has one, the flight's roles, the carrier's
// launch and the interface's order to the player's flights reach the members' AIs, and a stored world brings
// each AI back with its strategy and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::LinesStarting;
using e2e::RunAutomated;

// The last line about the pilot's AI of those given.
std::string PilotLine(const std::vector<std::string>& lines, const std::string& pilot) {
    std::string last;
    for (const std::string& line : lines)
        if (line.find("Automation: AI of pilot '" + pilot + "'") != std::string::npos) last = line;
    return last;
}

// A new game enters the demo location with the player's fleet of the team script, docked in the carrier:
// the hero's fighter in a flight of its own, Raven leading Korsar in the wing. A docked wingman acts as its
// leader does; the carrier's launch order reaches each fighter's AI as it leaves the hangar. Entering the
// location split the wing into single-ship flights, so the interface's order that sends the player's flights
// to the mothership reaches each fighter, while the mothership's pilot, whose flight is not sent, keeps
// standing. The stored world brings every AI back as it was.
TEST(AIRunTest, TheLaunchAndTheInterfacesOrderReachThePilotsAI) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(folder,
                              "1 !fixedstep 0.0333333\n"
                              "1 !seed 7\n"
                              "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                              "30 !click 150 210\n45 !click 340 364\n"
                              "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                              "98 !pilots\n"
                              "150 !pilots\n"
                              "151 !action A_GOTOHANGAR_ALL\n"
                              "155 !pilots\n"
                              "156 g_storeworld ai\n"
                              "157 g_restoreworld ai\n"
                              "158 !pilots\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    ASSERT_FALSE(LinesStarting(lines, "(INFO) Automation: AI of pilot '").empty());
    const char* const frames[] = {"Automation: frame 98", "Automation: frame 150", "Automation: frame 155",
                                  "Automation: frame 158"};
    std::vector<std::vector<std::string>> rounds(4);
    int round = -1;
    for (const std::string& line : lines) {
        for (int i = 0; i < 4; ++i)
            if (line.find(frames[i]) != std::string::npos) round = i;
        if (round >= 0 && line.rfind("(INFO) Automation: AI of pilot '", 0) == 0)
            rounds[round].push_back(line);
    }
    const char* const launched = "ai 'Move\\no_sub_task_defined' order '(60.0, -25.0, 300.0) engage 0'";
    const char* const docking = "ai 'ComeToHangar\\no subtask selected' order 'UID#";
    const char* const standing = "ai 'Stand\\no_sub_task_defined' order 'engage 1'";
    const struct {
        const char* pilot;
        const char* docked;
        const char* flying;
        const char* ordered;
    } expected[] = {
        {"Hero", launched, launched, docking},
        {"Raven", standing, launched, docking},
        {"Korsar", "ai 'ActLikeMe\\no_sub_task_defined'", launched, docking},
        {"BasePilot1", standing, standing, standing},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.pilot);
        const std::string docked = PilotLine(rounds[0], e.pilot);
        const std::string flying = PilotLine(rounds[1], e.pilot);
        const std::string ordered = PilotLine(rounds[2], e.pilot);
        const std::string restored = PilotLine(rounds[3], e.pilot);
        EXPECT_NE(std::string::npos, docked.find(e.docked)) << docked;
        EXPECT_NE(std::string::npos, flying.find(e.flying)) << flying;
        EXPECT_NE(std::string::npos, ordered.find(e.ordered)) << ordered;
        EXPECT_EQ(ordered, restored);
        EXPECT_NE(std::string::npos, ordered.find("attackers 0 chasers 0")) << ordered;
    }
    // Both leaders fly to one ship, the mothership.
    const std::string hero = PilotLine(rounds[2], "Hero");
    const std::string raven = PilotLine(rounds[2], "Raven");
    EXPECT_EQ(std::string::npos, hero.find("order 'UID#0'")) << hero;
    EXPECT_EQ(hero.substr(hero.find(" order ")), raven.substr(raven.find(" order ")));
}

}  // namespace
