// The player gives orders with the mouse and keys in the running program: the move key, a click for the
// point in the selection's plane and a second one for its height send the hero's flight there; the attack
// key and a click on a pirate send it after the pirate; Escape in the middle of a move gives none; the escort
// key and a click on the mothership set the flight to escort it, and C stops it, the escort's line leaving
// the map.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;
using e2e::OrderOf;
using e2e::RunAutomated;

// The pilot's AI lines of the log, in order.
std::vector<std::string> PilotLines(const std::vector<std::string>& lines, const std::string& pilot) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find("Automation: AI of pilot '" + pilot + "'") != std::string::npos) found.push_back(line);
    return found;
}

std::vector<std::string> Summaries(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : LinesStarting(lines, "(INFO) Automation: "))
        if (line.find(" selected, camera mode ") != std::string::npos) found.push_back(line);
    return found;
}

// A new game in the demo location; the free camera slides aside and the pointer selects the hero's fighter
// as in the commanding run, then the orders follow.
std::string SelectTheHero() {
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "100 !keydown F1\n101 !keyup F1\n103 !keydown LEFT\n125 !keyup LEFT\n"
        "150 !spawnarmed demo_corvette 35 -10 280 BasePilot2\n"
        "151 !joinflight BasePilot2 PirateGroup Raiders\n";
    for (int frame = 152; frame <= 157; ++frame) script += std::to_string(frame) + " !pointat Hero\n";
    script += "157 !click here\n160 !pilots\n";
    return script;
}

TEST(OrderRunTest, TheMoveKeyAndTwoClicksSendTheFlightToAPointAndTheAttackKeyAfterAPirate) {
    testsupport::TempDir folder;
    std::string script = SelectTheHero();
    script +=
        // Escape after the first click of a move leaves the flight on its way.
        "162 !keydown M\n163 !keyup M\n164 !selection\n"
        "166 !click 400 380\n168 !selection\n"
        "170 !keydown ESCAPE\n171 !keyup ESCAPE\n173 !selection\n174 !pilots\n"
        // The move with height: the plane point, then the pointer higher for the height.
        "176 !keydown M\n177 !keyup M\n"
        "180 !click 400 380\n183 !selection\n"
        "186 !click 400 250\n189 !selection\n190 !pilots\n";
    for (int frame = 200; frame <= 215; ++frame) script += std::to_string(frame) + " !pointat BasePilot2\n";
    script +=
        "205 !keydown A\n206 !keyup A\n208 !selection\n"
        "215 !click here\n218 !selection\n220 !pilots\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> summaries = Summaries(lines);
    ASSERT_EQ(7u, summaries.size());
    // The system keys' state (3) is the top of the stack between gestures.
    const char* tops[] = {"top state 11", "top state 12", "top state 3", "top state 12",
                          "top state 3",  "top state 15", "top state 3"};
    for (size_t i = 0; i < 7; ++i) EXPECT_NE(std::string::npos, summaries[i].find(tops[i])) << summaries[i];

    const std::vector<std::string> hero = PilotLines(lines, "Hero");
    ASSERT_EQ(4u, hero.size());
    EXPECT_EQ(OrderOf(hero[0]), OrderOf(hero[1])) << "Escape gave no order: " << hero[1];
    const std::string moved = OrderOf(hero[2]);
    EXPECT_NE(OrderOf(hero[0]), moved) << hero[2];
    EXPECT_NE(std::string::npos, moved.find("engage 0")) << hero[2];
    // The second click, higher on the screen, raised the point well above the flight's plane (about -25).
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ASSERT_EQ(3, std::sscanf(moved.c_str(), "(%f, %f, %f)", &x, &y, &z)) << moved;
    EXPECT_GT(y, 0.0f) << moved;
    const std::vector<std::string> spawned = LinesStarting(lines, "(INFO) g_spawnship: pilot 'BasePilot2'");
    ASSERT_EQ(1u, spawned.size());
    const std::string pirate = spawned[0].substr(spawned[0].rfind("UID#"));
    EXPECT_NE(std::string::npos, hero[3].find("ai 'Destruction")) << hero[3];
    EXPECT_NE(std::string::npos, hero[3].find("order '" + pirate + "'")) << hero[3];
}

TEST(OrderRunTest, TheEscortKeyAndAClickOnTheMothershipSetTheFlightEscortingItAndCStopsIt) {
    testsupport::TempDir folder;
    // The camera slides back until the mothership is in view, the hero's flight still selected.
    std::string script = SelectTheHero();
    script += "158 !keydown RIGHT\n176 !keyup RIGHT\n180 !keydown E\n181 !keyup E\n182 !selection\n";
    for (int frame = 183; frame <= 187; ++frame) script += std::to_string(frame) + " !pointat BasePilot1\n";
    script +=
        "187 !click here\n190 !selection\n191 !pilots\n192 !ships\n"
        "200 !pilots\n200 !map\n"
        "210 !keydown C\n211 !keyup C\n230 !pilots\n230 !map\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> summaries = Summaries(lines);
    ASSERT_EQ(2u, summaries.size());
    // The escort gesture waits for its click, then hands back to the system keys.
    EXPECT_NE(std::string::npos, summaries[0].find("top state 24")) << summaries[0];
    EXPECT_NE(std::string::npos, summaries[1].find("top state 3")) << summaries[1];

    std::string carrier;
    for (const std::string& line : LinesStarting(lines, "(INFO) Automation: ship UID#"))
        if (line.find("'demo_carrier_hull'") != std::string::npos)
            carrier = line.substr(line.find("UID#"), line.find(' ', line.find("UID#")) - line.find("UID#"));
    ASSERT_FALSE(carrier.empty());
    const std::vector<std::string> hero = PilotLines(lines, "Hero");
    ASSERT_EQ(4u, hero.size());
    for (size_t i : {1u, 2u}) {
        EXPECT_NE(std::string::npos, hero[i].find("ai 'Escort")) << hero[i];
        EXPECT_NE(std::string::npos, hero[i].find("order '" + carrier + "'")) << hero[i];
    }
    // C: the flight holds where it is and does not go after what it sees, and the escort's line from the
    // flight to the mothership leaves the map, which is what the player sees of it.
    EXPECT_NE(std::string::npos, hero[3].find("ai 'Stand")) << hero[3];
    EXPECT_NE(std::string::npos, hero[3].find("order 'engage 0'")) << hero[3];
    const std::string escortLine = "map line '' kind 1 from 'HeroFlight' to 'Mothership'";
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 200), escortLine));
    EXPECT_FALSE(e2e::Reports(e2e::ReportOfFrame(lines, 230), escortLine));
}

}  // namespace
