// The player in the running program: its team goes through the team storage when it leaves a location and
// comes back in the next, its fighters launched from the mothership's hangar; its message log keeps what the
// in-flight log was shown and is stored with the world, and its pilots earn kill experience in the demo
// fight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;
using e2e::RunAutomated;

// A new game enters the demo location (the intro skipped, the difficulty's OK, the movie skipped). The
// player's carrier takes two fighters of one flight into its hangar by script (the flight split in two); a
// third fighter, sent to the mothership by the interface's action, goes in when the player teleports to the
// frontier; the new profile starts all ships, so all three launch on arrival.
TEST(PlayerRunTest, TheTeamAndItsMessagesSurviveALocationChange) {
    testsupport::TempDir folder;
    ASSERT_EQ(0,
              RunAutomated(folder,
                           "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                           "30 !click 150 210\n45 !click 340 364\n"
                           "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                           "80 g_spawnship demo_carrier_hull 0 0 300 0 0 0 Hero\n"
                           "81 !joinflight Hero PlayerGroup Mothership\n"
                           "81 !spawnarmed demo_fighter 200 0 300 Raven\n"
                           "81 !spawnarmed demo_fighter 240 0 300 BasePilot1\n"
                           "82 !joinflight Raven PlayerGroup Wing\n"
                           "82 !joinflight BasePilot1 PlayerGroup Wing\n"
                           "82 runscript \"PlacePlayerShipsToHangar()\"\n"
                           "82 runscript \"AddPlayerCredits(500)\"\n"
                           "82 !experience Hero 15\n"
                           "83 !spawnarmed demo_fighter -200 0 300 Korsar\n"
                           "83 !joinflight Korsar PlayerGroup Escort\n"
                           "83 !action A_GOTOHANGAR_ALL\n"
                           "83 runscript \"OutputToScreenLog('#UI_ExperienceRecieved', -1)\"\n"
                           "84 !player\n"
                           "85 g_teleport_to_location Demo_Frontier\n"
                           "120 !player\n"
                           "121 runscript \"return pilot_Hero.id > 0 and BasePilot.id > 0\" >> globals.txt\n"
                           "122 g_storeworld team\n"
                           "123 runscript \"OutputToScreenLog('#UI_ExperienceRecieved', -1)\"\n"
                           "124 !player\n"
                           "125 g_restoreworld team\n"
                           "126 !player\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> players = LinesStarting(lines, "(INFO) Automation: player credits");
    ASSERT_EQ(4u, players.size());
    EXPECT_NE(std::string::npos, players[0].find("credits 500 mothership 'demo_carrier_hull' messages 1"))
        << players[0];
    EXPECT_EQ(5u, LinesStarting(lines, "(INFO) Automation: message 'Experience received'").size());
    // The script split the flight of two fighters and docked both. The teleport docked the third on leaving;
    // on arrival the profile's start-all-ships launched all three, so the hangar stays empty from then on.
    const std::vector<std::string> hangar = LinesStarting(lines, "(INFO) Automation: player's hangar slot");
    ASSERT_EQ(2u, hangar.size());
    EXPECT_EQ(
        "(INFO) Automation: player's hangar slot 0 ship 'demo_fighter_hull' pilot 'Raven' in "
        "Player/PlayerGroup/Wing",
        hangar[0]);
    EXPECT_EQ(0u, hangar[1].rfind("(INFO) Automation: player's hangar slot 1 ship 'demo_fighter_hull' pilot "
                                  "'BasePilot1' in Player/PlayerGroup/Flight",
                                  0))
        << hangar[1];
    // The third fighter's pilot flew to the mothership (ComeToHangar) until the teleport stopped its flight.
    const std::vector<std::string> korsar =
        LinesStarting(lines, "(INFO) Automation: player's pilot 'Korsar'");
    ASSERT_EQ(4u, korsar.size());
    EXPECT_NE(std::string::npos, korsar[0].find("strategy 135")) << korsar[0];
    EXPECT_NE(std::string::npos, korsar[1].find("strategy 126")) << korsar[1];
    // After the teleport: the same credits, mothership and message, rebuilt from the team storage.
    EXPECT_EQ(players[0], players[1]);
    const std::vector<std::string> pilots = LinesStarting(lines, "(INFO) Automation: player's pilot 'Hero'");
    ASSERT_EQ(4u, pilots.size());
    EXPECT_EQ(pilots[0], pilots[1]);
    EXPECT_NE(std::string::npos, pilots[1].find("'Hero' ship 'demo_carrier_hull' points 40.0")) << pilots[1];
    EXPECT_EQ(1u, LinesStarting(lines, "(INFO) TeamStorage::StoreTeam()").size());
    EXPECT_EQ(1u, LinesStarting(lines, "(INFO) TeamStorage::RestoreTeam()").size());
    // A second message, separated from the first; the stored world brings back the log as it was stored.
    EXPECT_NE(std::string::npos, players[2].find("messages 3")) << players[2];
    EXPECT_EQ(players[0], players[3]);
    // The scripts find the pilots brought back.
    EXPECT_NE(std::string::npos, folder.Read("globals.txt").find("Script result = true"));
}

// The demo fight with the hero of the player's team in the corvette: the fighter it destroys gives the hero
// the killer's share of the demo script's experience (5 times the fighter's threat of 2) and a kill.
TEST(PlayerRunTest, ThePlayersPilotEarnsKillExperienceInTheDemoFight) {
    testsupport::TempDir folder;
    std::string script =
        "1 !fixedstep 0.0333333\n"
        "1 !seed 7\n"
        "5 !spawnarmed demo_corvette 0 0 100 Hero\n"
        "5 !spawnarmed demo_fighter 0 0 118 Korsar\n"
        "6 !joinflight Hero PlayerGroup Wing\n"
        "6 !player\n"
        "7 !fight\n";
    for (int frame = 30; frame <= 600; frame += 30) script += std::to_string(frame) + " !hulls\n";
    script += "600 !player\n";
    ASSERT_EQ(0, RunAutomated(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> hero = LinesStarting(lines, "(INFO) Automation: player's pilot 'Hero'");
    ASSERT_EQ(2u, hero.size());
    EXPECT_NE(std::string::npos, hero[0].find("points 25.0 kills 0")) << hero[0];
    EXPECT_NE(std::string::npos, hero[1].find("points 35.0 kills 1")) << hero[1];
}

}  // namespace
