// The end of a mission in the running program: the location's script ends it as failed (a completed demo
// mission goes on with the way home), the team goes to the station between missions, whose first window is
// the aftermath; the player's clicks go on from it to the team's
// level-up, where a perk is bought and kept, and on to the station.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;

TEST(AftermathRunTest, AMissionsEndShowsTheAftermathWhichLeadsToTheHerosLevelUp) {
    testsupport::TempDir folder;
    // In the first location the hero gains 40 points and the player 300 credits; the script ends the mission.
    // At the station: OK to the aftermath's hint, Next; in the level-up a click buys Piloting III, Next and
    // OK to the question keep it.
    const std::string script =
        "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "77 !experience Hero 40\n78 runscript AddPlayerCredits(300)\n79 !player\n81 runscript "
        "\"SetMissionExitCode(MISSION_EXITCODE8) Exit()\"\n"
        "87 !state\n89 !click 400 277\n92 !state\n93 !player\n97 !click 735 565\n101 !state\n"
        "103 !click 316 271\n107 !click 734 565\n110 !state\n112 !click 359 345\n117 !state\n119 !pilots\n"
        "121 !player\n";
    ASSERT_EQ(0, e2e::RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    auto at = std::find(lines.begin(), lines.end(),
                        "(INFO) Automation: frame " + std::to_string(81 + e2e::kHeroFrames) +
                            ": runscript \"SetMissionExitCode(MISSION_EXITCODE8) Exit()\"");
    ASSERT_NE(lines.end(), at);
    for (const char* line :
         {"GameWindowStack: window kind 22 closed", "GameWindowStack: window kind 23 opened",
          "GameWindowStack: window kind 23 closed", "GameWindowStack: window kind 20 opened",
          "GameWindowStack: window kind 20 closed", "GameWindowStack: window kind 6 opened"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    const std::vector<std::string> states = LinesStarting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(5u, states.size());
    // The station between missions with the aftermath's hint, the aftermath, the level-up, its question.
    for (const auto& [index, window] : {std::pair<size_t, const char*>{0, "window 26"},
                                        {1, "window 23"},
                                        {2, "window 20"},
                                        {3, "window 20 interface state 20"},
                                        {4, "window 26"}}) {
        EXPECT_EQ(0u, states[index].find("(INFO) Automation: state 6 ")) << states[index];
        EXPECT_NE(std::string::npos, states[index].find(window)) << states[index];
    }
    // No pirates were destroyed: the credits stay as the mission left them.
    const std::vector<std::string> credits = LinesStarting(lines, "(INFO) Automation: player credits ");
    ASSERT_EQ(3u, credits.size());
    for (const std::string& line : credits)
        EXPECT_EQ(0u, line.find("(INFO) Automation: player credits 300 "));
    // Piloting III cost 20 of the hero's 65 points, and he flies from the station's hangar.
    const std::vector<std::string> hero = LinesStarting(lines, "(INFO) Automation: pilot 'Hero'");
    ASSERT_EQ(1u, hero.size());
    EXPECT_NE(std::string::npos, hero[0].find("points 45.0 perks Piloting_1,Gunnery_1,Piloting_3"))
        << hero[0];
    EXPECT_FALSE(LinesStarting(lines,
                               "(INFO) Automation: player's hangar slot 0 ship 'demo_fighter_hull' "
                               "pilot 'Hero'")
                     .empty());
}

}  // namespace
