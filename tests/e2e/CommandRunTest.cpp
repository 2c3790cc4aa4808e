// The player commands ships with the mouse and keys in the running program: a click on the hero's fighter
// selects its flight, a right click on a pirate orders the flight to attack it and its leader's AI takes the
// order, Escape first drops the selection and then opens the in-game menu; a frame dragged with the left
// button selects the flights inside it.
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
using e2e::PilotLine;
using e2e::RunAutomated;

// A new game enters the demo location and launches the player's fighters. The player takes the free camera
// (F1) and slides it aside with the left arrow, so that the portal in front no longer covers the fighters;
// a pirate corvette comes near. The pointer goes over the hero's fighter and clicks, then rests on the
// pirate until it is marked and clicks the right button.
TEST(CommandRunTest, AClickSelectsTheHerosFlightAndARightClickSendsItAfterThePirate) {
    testsupport::TempDir folder;
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "100 !keydown F1\n101 !keyup F1\n103 !keydown LEFT\n125 !keyup LEFT\n"
        "150 !spawnarmed demo_corvette 50 -10 170 BasePilot2\n"
        "151 !joinflight BasePilot2 PirateGroup Raiders\n";
    for (int frame = 152; frame <= 157; ++frame) script += std::to_string(frame) + " !pointat Hero\n";
    script += "157 !click here\n160 !selection\n";
    for (int frame = 161; frame <= 175; ++frame) script += std::to_string(frame) + " !pointat BasePilot2\n";
    script +=
        "175 !selection\n"
        "176 !rightclick here\n"
        "180 !pilots\n"
        "181 !keydown ESCAPE\n182 !keyup ESCAPE\n"
        "185 !selection\n"
        "186 !keydown ESCAPE\n187 !keyup ESCAPE\n"
        "190 !selection\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_EQ((std::vector<std::string>{"(INFO) Automation: selected flight 'HeroFlight'",
                                        "(INFO) Automation: selected flight 'HeroFlight'"}),
              LinesStarting(lines, "(INFO) Automation: selected flight"));
    std::vector<std::string> summaries;
    for (const std::string& line : LinesStarting(lines, "(INFO) Automation: "))
        if (line.find(" selected, camera mode ") != std::string::npos) summaries.push_back(line);
    ASSERT_EQ(4u, summaries.size());
    EXPECT_NE(std::string::npos, summaries[0].find("1 selected, camera mode 1")) << summaries[0];
    EXPECT_NE(std::string::npos, summaries[1].find("hovered 'demo_corvette_hull'")) << summaries[1];
    // Escape drops the selection and stays in flight (the in-flight screen on top); the second opens the
    // in-game menu over the game.
    EXPECT_NE(std::string::npos, summaries[2].find("0 selected")) << summaries[2];
    EXPECT_NE(std::string::npos, summaries[2].find("top window 22")) << summaries[2];
    EXPECT_NE(std::string::npos, summaries[3].find("top window 1")) << summaries[3];
    // The hero leads its flight and goes for the pirate; the wing, not selected, keeps its launch order.
    const std::vector<std::string> spawned = LinesStarting(lines, "(INFO) g_spawnship: pilot 'BasePilot2'");
    ASSERT_EQ(1u, spawned.size());
    const std::string pirate = spawned[0].substr(spawned[0].rfind("UID#"));
    const std::string hero = PilotLine(lines, "Hero");
    EXPECT_NE(std::string::npos, hero.find("ai 'Destruction")) << hero;
    EXPECT_NE(std::string::npos, hero.find("order '" + pirate + "'")) << hero;
    EXPECT_NE(std::string::npos, PilotLine(lines, "Raven").find("order '(45.0, -25.0, 410.0) engage 0'"));
}

// The same start; once the group's sight has taken in the fighters launched last (a fighter is clear of
// collisions while it leaves the carrier, and out of its group's sight until the sight is next refreshed),
// the player pauses the game ("[") and the pointer goes over the hero's fighter and on past it down and to
// the right, where the player presses the left button and drags a frame up and to the left over the fighters
// around the hero: letting go selects every flight of the player's ships inside it.
TEST(CommandRunTest, AFrameDraggedOverTheFightersSelectsTheirFlights) {
    testsupport::TempDir folder;
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "100 !keydown F1\n101 !keyup F1\n103 !keydown LEFT\n125 !keyup LEFT\n"
        "195 !keydown LBRACKET\n196 !keyup LBRACKET\n";
    for (int frame = 192; frame <= 197; ++frame) script += std::to_string(frame) + " !pointat Hero\n";
    script += "198 !movemouse 150 100\n200 !press here\n";
    for (int frame = 202; frame <= 207; ++frame) script += std::to_string(frame) + " !movemouse -50 -40\n";
    script += "207 !selection\n208 !release\n212 !selection\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    std::vector<std::string> summaries;
    for (const std::string& line : LinesStarting(lines, "(INFO) Automation: "))
        if (line.find(" selected, camera mode ") != std::string::npos) summaries.push_back(line);
    ASSERT_EQ(2u, summaries.size());
    // While the button is held the frame's state is on top and nothing is selected yet.
    EXPECT_NE(std::string::npos, summaries[0].find("0 selected")) << summaries[0];
    EXPECT_NE(std::string::npos, summaries[0].find("top state 8")) << summaries[0];
    const std::vector<std::string> selected = LinesStarting(lines, "(INFO) Automation: selected flight");
    EXPECT_NE(selected.end(),
              std::find(selected.begin(), selected.end(), "(INFO) Automation: selected flight 'HeroFlight'"));
    EXPECT_GE(selected.size(), 2u) << "the hero's neighbours are framed too";
}

}  // namespace
