// The end of a mission in the running program: the location's script ends it as failed (a completed demo
// mission goes on with the way home), the team goes to the station between missions, whose first window is
// the aftermath; the player's clicks go on from it to the team's level-up, where a perk is bought and kept,
// and on to the station, whose shop keeps what the player left in it through a saved game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;
using e2e::ReportOfFrame;
using e2e::Reports;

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

// Between missions the station's trade post sells from the station's own shop ship. The player buys a gun
// there by clicks, leaves the station and quick-saves; a fresh program loads the save from the main menu, and
// the trade post offers the gun's stock as the player left it (the scripts stock four), the gun still in the
// carrier's hold and the credits as they were.
TEST(AftermathRunTest, TheStationsShopKeepsItsStockThroughASaveBetweenMissions) {
    testsupport::TempDir folder;
    // The aftermath's hint OK, Next; the level-up's Next; the station's hint OK; the trade post, whose first
    // goods (the guns) are selected as it opens: Buy, Buy in the trade window; Escape and OK undock; F5.
    const std::string script =
        "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "77 runscript AddPlayerCredits(3000)\n81 runscript \"SetMissionExitCode(MISSION_EXITCODE8) Exit()\"\n"
        "89 !click 400 277\n97 !click 735 565\n107 !click 734 565\n"
        "112 !pointcontrol pButtonOk\n113 !click here\n"
        "120 !pointcontrol btTabShop\n121 !click here\n126 !station\n"
        "130 !pointcontrol btBuy\n131 !click here\n136 !station\n"
        "139 !pointcontrol btBuy\n140 !click here\n145 !station\n"
        "150 !keydown ESCAPE\n151 !keyup ESCAPE\n158 !pointcontrol bt1\n159 !click here\n164 !state\n"
        "166 !keydown F5\n167 !keyup F5\n172 !state\n";
    ASSERT_EQ(0, e2e::RunAutomated(folder, e2e::WithNewHero(script)));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 126), "station goods 'demo_small_gun' count 4 "));
    const std::vector<std::string> deal = ReportOfFrame(lines, 136);
    ASSERT_TRUE(Reports(deal, "station deal buy 'demo_small_gun' amount 1 unit price 800"));
    const std::vector<std::string> bought = ReportOfFrame(lines, 145);
    EXPECT_TRUE(Reports(bought, "station open 1 tab 2 credits 2200 top window 6"));
    EXPECT_TRUE(Reports(bought, "station goods 'demo_small_gun' count 3 "));
    EXPECT_TRUE(Reports(bought, "station cargo 'demo_small_gun' count 1 "));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 164), "state 6 time mode 1 window 0 "));
    // The station saved itself on arrival; only the quick save is to be loaded.
    const std::filesystem::path saves = std::filesystem::path(folder.Path()) / "Profiles/Player/Save";
    ASSERT_TRUE(std::filesystem::exists(saves / "Quick save-1.sav"));
    for (const auto& entry : std::filesystem::directory_iterator(saves))
        if (entry.path().filename() != "Quick save-1.sav") std::filesystem::remove(entry.path());

    // The main menu's Load, the newest entry, Load; the level-up's Next; the trade post.
    folder.Write("automation.txt",
                 "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                 "30 !click 150 282\n45 !click 300 158\n55 !click 210 476\n70 !state\n"
                 "75 !click 734 565\n82 !pointcontrol btTabShop\n83 !click here\n88 !station\n");
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, {}));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 70, false), "state 6 "));
    const std::vector<std::string> loaded = ReportOfFrame(lines, 88, false);
    EXPECT_TRUE(Reports(loaded, "station open 1 tab 2 credits 2200 top window 6"));
    EXPECT_TRUE(Reports(loaded, "station goods 'demo_small_gun' count 3 "));
    EXPECT_TRUE(Reports(loaded, "station goods 'demo_radar' count 2 "));
    EXPECT_TRUE(Reports(loaded, "station cargo 'demo_small_gun' count 1 "));
}

}  // namespace
