// The player in the running program: its team goes through the team storage when it leaves a location and
// comes back in the next, its fighters launched from the mothership's hangar; its message log keeps what the
// in-flight log was shown and is stored with the world, and its pilots earn kill experience in the demo
// fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;
using e2e::RunAutomated;

// A new game enters the demo location (the intro skipped, the difficulty's OK, the movie skipped) with the
// player's fleet of the team script: the carrier as mothership, the hero's fighter and a wingman flight of
// two, docked after the script and launched as the new profile starts all ships; the system has its station
// and trade station. The scripts dock the fighters again (each flight split into single ships), those still
// waiting to leave included, the interface's action sends them all to the mothership, and the teleport takes
// the team to the frontier, where the wreck is found and the fighters launch on arrival.
TEST(PlayerRunTest, TheNewGamesFleetAndItsMessagesSurviveALocationChange) {
    testsupport::TempDir folder;
    ASSERT_EQ(
        0, RunAutomated(folder,
                        e2e::WithNewHero(
                            "1 !fixedstep 0.0333333\n1 !seed 7\n"
                            "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                            "30 !click 150 210\n45 !click 340 364\n"
                            "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                            "80 !player\n80 !location\n"
                            "82 runscript \"PlacePlayerShipsToHangar()\"\n"
                            "82 runscript \"AddPlayerCredits(500)\"\n"
                            "82 !experience Hero 15\n"
                            "83 !action A_GOTOHANGAR_ALL\n"
                            "83 runscript \"OutputToScreenLog('#UI_ExperienceRecieved', -1)\"\n"
                            "84 !player\n"
                            "85 g_teleport_to_location Demo_Frontier\n"
                            "120 !player\n120 !location\n"
                            "121 runscript \"return pilot_Hero.id > 0 and BasePilot.id > 0\" >> globals.txt\n"
                            "122 g_storeworld team\n"
                            "123 runscript \"OutputToScreenLog('#UI_ExperienceRecieved', -1)\"\n"
                            "124 !player\n"
                            "125 g_restoreworld team\n"
                            "126 !player\n")));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrorsButTheCopysCloud(lines);
    const std::vector<std::string> players = LinesStarting(lines, "(INFO) Automation: player credits");
    ASSERT_EQ(5u, players.size());
    // The demo mission's warning at the portal is the first message.
    EXPECT_EQ("(INFO) Automation: player credits 0 mothership 'demo_carrier_hull' messages 1", players[0]);
    // The fleet: each fighter with its pilot, launched from the hangar, which stays empty.
    for (const char* pilot : {"Hero", "Raven", "Korsar"}) {
        const std::vector<std::string> fighter =
            LinesStarting(lines, std::string("(INFO) Automation: player's pilot '") + pilot + "' ship");
        ASSERT_EQ(5u, fighter.size()) << pilot;
        EXPECT_NE(std::string::npos, fighter[0].find("ship 'demo_fighter_hull'")) << fighter[0];
    }
    const std::vector<std::string> system = LinesStarting(lines, "(INFO) Automation: location 'demo_system'");
    ASSERT_EQ(1u, system.size());
    for (const char* hull : {"TradeStation UID#", "Station UID#"})
        EXPECT_EQ(1u, LinesStarting(lines, std::string("(INFO) Automation: ") + hull).size()) << hull;
    // The warning, a separator and the script's message.
    EXPECT_NE(std::string::npos, players[1].find("credits 500 mothership 'demo_carrier_hull' messages 3"))
        << players[1];
    // The in-flight screen's information lines go into the history marked up as its log shows them.
    EXPECT_EQ(5u, LinesStarting(
                      lines, "(INFO) Automation: message '</color:1 1 0, font:int01/>[Experience received]")
                      .size());
    // The script docked the three fighters, each in a flight of its own; the teleport kept them docked on
    // leaving, and on arrival the profile's start-all-ships launched them.
    const std::vector<std::string> hangar = LinesStarting(lines, "(INFO) Automation: player's hangar slot");
    ASSERT_EQ(3u, hangar.size());
    for (const char* pilot : {"Hero", "Raven", "Korsar"}) {
        bool docked = false;
        for (const std::string& slot : hangar) docked = docked || slot.find(pilot) != std::string::npos;
        EXPECT_TRUE(docked) << pilot;
    }
    // After the teleport: the same credits, mothership and message, rebuilt from the team storage, in the
    // frontier with its wreck.
    EXPECT_EQ(players[1], players[2]);
    EXPECT_EQ(1u,
              LinesStarting(lines, "(INFO) Automation: location 'demo_frontier', last 'demo_system'").size());
    bool wreck = false;
    for (const std::string& line : LinesStarting(lines, "(INFO) Automation: SpaceCarcass UID#"))
        wreck = wreck || line.find("'demo_wreck'") != std::string::npos;
    EXPECT_TRUE(wreck) << "no wreck in the frontier";
    // The hero's fighter waited docked, standing, and flies out on the carrier's launch order after the
    // teleport; its points and kills came through the team storage.
    const std::vector<std::string> hero = LinesStarting(lines, "(INFO) Automation: player's pilot 'Hero'");
    const std::string kept = hero[1].substr(0, hero[1].rfind(" strategy "));
    EXPECT_EQ(kept + " strategy 126", hero[1]);
    EXPECT_EQ(kept + " strategy 128", hero[2]);
    EXPECT_NE(std::string::npos, hero[1].find("'Hero' ship 'demo_fighter_hull' points 40.0")) << hero[1];
    EXPECT_EQ(1u, LinesStarting(lines, "(INFO) TeamStorage::StoreTeam()").size());
    EXPECT_EQ(1u, LinesStarting(lines, "(INFO) TeamStorage::RestoreTeam()").size());
    // A second message, separated from the first; the stored world brings back the log as it was stored.
    EXPECT_NE(std::string::npos, players[3].find("messages 5")) << players[3];
    EXPECT_EQ(players[2], players[4]);
    // The scripts find the pilots brought back.
    EXPECT_NE(std::string::npos, folder.Read("globals.txt").find("Script result = true"));
}

// The demo fight with the hero of the player's team in the corvette: the fighter it destroys gives the hero
// the killer's share of the demo script's experience (5 times the fighter's threat of 2) and a kill. The
// fighter's pilot fears nothing (Raven's perk, in a group), so it holds its place under fire.
TEST(PlayerRunTest, ThePlayersPilotEarnsKillExperienceInTheDemoFight) {
    testsupport::TempDir folder;
    std::string script =
        "1 !fixedstep 0.0333333\n"
        "1 !seed 7\n" +
        std::string(e2e::kSkipIntro) +
        "5 !spawnarmed demo_corvette 0 0 100 Hero\n"
        "5 !spawnarmed demo_fighter 0 0 118 Raven\n"
        "6 !joinflight Hero PlayerGroup Wing\n"
        "6 !joinflight Raven PlayerGroup Target\n"
        "6 !player\n"
        "7 !fight\n";
    for (int frame = 30; frame <= 600; frame += 30) script += std::to_string(frame) + " !hulls\n";
    script += "600 !player\n";
    e2e::CopyDemoData(folder);
    // The player's corvette losing its hull pauses no game here.
    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> hero = LinesStarting(lines, "(INFO) Automation: player's pilot 'Hero'");
    ASSERT_EQ(2u, hero.size());
    EXPECT_NE(std::string::npos, hero[0].find("points 25.0 kills 0")) << hero[0];
    EXPECT_NE(std::string::npos, hero[1].find("points 35.0 kills 1")) << hero[1];
}

// The player's ships tell the player of their damage: a damaged ship's marker shows while the pointer rests;
// a fighter that falls below half its hull, and the mothership that falls below half and below a fifth, each
// put the profile's warning into the in-flight game log and pause the game. A fighter that the camera follows
// hands the camera over to the mothership as it docks.
TEST(PlayerRunTest, DamageWarnsAndPausesAndADockingFighterHandsTheCameraToTheMothership) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    e2e::KeepTheGameGoing(folder, true);
    std::string script = "1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(e2e::kSkipIntro) +
                         "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                         // The hero's shield takes a light hit (the pointer has rested on the screen since
                         // the hero's creation).
                         "160 !damage 10 Hero\n162 !ships\n"
                         // The shield gone, the hull below half.
                         "170 !damage 100 Hero\n171 !damage 130 Hero\n172 !state\n172 !player\n"
                         "173 runscript \"SetNormalTimeMode()\"\n174 !state\n"
                         // The mothership below half and a fifth in one hit.
                         "175 !damage 700 BasePilot1\n176 !damage 2500 BasePilot1\n177 !state\n177 !player\n"
                         "178 runscript \"SetNormalTimeMode()\"\n"
                         // The camera follows the hero's flight, which then goes home with the others.
                         "180 !keydown 1\n181 !keyup 1\n184 !keydown 1\n185 !keyup 1\n190 !selection\n"
                         "191 !action A_GOTOHANGAR_ALL\n700 !selection\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);

    const std::vector<std::string> followed = e2e::ReportOfFrame(lines, 190);
    ASSERT_TRUE(e2e::Reports(followed, "camera mode 2,"));
    std::string hero;
    for (const std::string& line : followed)
        if (line.rfind("camera targets 1, the first 'demo_fighter_hull' UID#", 0) == 0)
            hero = line.substr(line.find("UID#"));
    ASSERT_FALSE(hero.empty()) << "the camera follows the hero's fighter";
    bool marked = false;
    for (const std::string& line : e2e::ReportOfFrame(lines, 162))
        marked = marked ||
                 (line.rfind("ship " + hero + " ", 0) == 0 && line.find(" marker 1") != std::string::npos);
    EXPECT_TRUE(marked) << "the hit hero's marker shows";

    const std::string half = "[A ship's hull is below half its strength]";
    const std::string fifth = "[The mothership's hull is below a fifth of its strength]";
    auto count = [](const std::vector<std::string>& report, const std::string& text) {
        return std::count_if(report.begin(), report.end(), [&text](const std::string& line) {
            return line.rfind("message '", 0) == 0 && line.find(text) != std::string::npos;
        });
    };
    const std::vector<std::string> fighter = e2e::ReportOfFrame(lines, 172);
    EXPECT_TRUE(e2e::Reports(fighter, "state 19 time mode 0 "));
    EXPECT_EQ(1, count(fighter, half));
    EXPECT_EQ(0, count(fighter, fifth));
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 174), "state 19 time mode 1 "));
    const std::vector<std::string> mothership = e2e::ReportOfFrame(lines, 177);
    EXPECT_TRUE(e2e::Reports(mothership, "state 19 time mode 0 "));
    EXPECT_EQ(2, count(mothership, half));
    EXPECT_EQ(1, count(mothership, fifth));

    const std::vector<std::string> docked = e2e::ReportOfFrame(lines, 700);
    EXPECT_TRUE(e2e::Reports(docked, "camera mode 2,"));
    EXPECT_TRUE(e2e::Reports(docked, "camera targets 1, the first 'demo_carrier_hull' UID#"))
        << "the camera went over to the mothership as the hero docked";
}

}  // namespace
