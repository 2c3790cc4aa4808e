// The demo system's mission runs on triggers the location's scripts set: the fleet reaching the portal hears
// of pirates, an ambush drops in on a timer, its leader's death turns the rest neutral, and the loss of the
// mothership ends the game through the location's own reaction. A game saved half way goes on from there.
#include <gtest/gtest.h>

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

const char kNewGame[] =
    "1 !fixedstep 0.0333333\n1 !seed 1\n"
    "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
    "30 !click 150 210\n45 !click 340 364\n"
    "60 !keydown ESCAPE\n61 !keyup ESCAPE\n";

const char kArrived[] = "[ScriptSystem] Demo mission: the fleet reached the portal";
const char kAmbush[] = "[ScriptSystem] Demo mission: the ambush arrived";
const char kBroken[] = "[ScriptSystem] Demo mission: the ambush leader is down, relation 0";
const char kLost[] = "[ScriptSystem] Demo mission: the mothership is lost";

// The frame at which the log line first appears (the automation logs each frame it runs a line in); -1 when
// the line never appears.
long FrameOf(const std::vector<std::string>& lines, const std::string& text) {
    long frame = 0;
    for (const std::string& line : lines) {
        const std::string marker = "(INFO) Automation: frame ";
        if (line.rfind(marker, 0) == 0) frame = std::stol(line.substr(marker.size()));
        if (line.find(text) != std::string::npos) return frame;
    }
    return -1;
}

TEST(TriggerRunTest, TheDemoMissionRunsItsChainAndGoesOnFromASavedGame) {
    testsupport::TempDir folder;
    // The save window opens after the warning, before the ambush; the ambush leader is blown up as soon as he
    // is there, before the player's wing, which fights the ambush on its own, can have shot him down, and
    // then the mothership.
    std::string script = std::string(kNewGame) +
                         "90 !window 14\n100 !type mission\n130 !click 210 476\n"
                         "300 runscript \"DemoAmbushLeader:Blow()\"\n"
                         "900 runscript \"GetPlayerMotherShip():Blow()\"\n905 !movie\n945 !movie\n";
    for (int frame = 100; frame <= 1200; frame += 100) script += std::to_string(frame) + " echo mark\n";
    // The player has the game go on when the ambush is seen and when a ship of the team is lost, so the
    // chain is not held up by a pause waiting for the player.
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script)));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const long arrived = FrameOf(lines, kArrived);
    const long ambush = FrameOf(lines, kAmbush);
    const long broken = FrameOf(lines, kBroken);
    const long lost = FrameOf(lines, kLost);
    // The script's frames after the location's start came later by the hero's creation.
    const long later = e2e::kHeroFrames;
    ASSERT_GT(arrived, 0);
    EXPECT_LT(arrived, 90 + later) << "the fleet starts beside the portal";
    EXPECT_GT(ambush, arrived) << "a while later";
    EXPECT_LT(ambush, 300 + later);
    EXPECT_GE(broken, 300 + later);
    EXPECT_GE(lost, 900 + later);
    for (const char* step : {kArrived, kAmbush, kBroken, kLost})
        EXPECT_EQ(1u, LinesStarting(lines, std::string("(INFO) ") + step).size() +
                          LinesStarting(lines, step).size())
            << step;
    ASSERT_TRUE(folder.Exists("Profiles/Player/Save/mission.sav"));
    // While the carrier burns the camera circles the place of its hull along the demo's mothership-dead
    // movie, drawing back: an orbit (motion 3) played as a path (mode 3) round a fixed point (target kind 0).
    const std::vector<std::string> cameras = LinesStarting(lines, "(INFO) Automation: movie playing");
    const std::vector<std::string> targets = LinesStarting(lines, "(INFO) Automation: camera target kind 0 ");
    ASSERT_EQ(2u, cameras.size());
    ASSERT_EQ(2u, targets.size());
    for (const std::string& line : cameras)
        EXPECT_NE(std::string::npos, line.find("camera mode 3 motion 3")) << line;
    const auto distance = [](const std::string& line) {
        return std::stof(line.substr(line.find("distance ") + 9));
    };
    EXPECT_NEAR(150.0f, distance(targets[0]), 5.0f);
    EXPECT_GT(distance(targets[1]), distance(targets[0]) + 5.0f);
    EXPECT_GT(lost, 900 + later + 5) << "the game ends after the orbit began";

    // The main menu's Load, the newest entry, Load: the warning was given before the save, the ambush is
    // still to come and comes.
    folder.Write("automation.txt",
                 "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                 "30 !click 150 282\n45 !click 300 158\n55 !click 210 476\n"
                 "600 echo mark\n");
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, {}));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_EQ(-1, FrameOf(lines, kArrived));
    EXPECT_GE(FrameOf(lines, kAmbush), 55);
}

// A mothership the scripts hand over is the one watched from then on: its loss ends the game, whose closing
// movie plays until the player skips it (at 230 it would still play, on the fixed step), and the game returns
// to the main menu.
TEST(TriggerRunTest, TheLossOfAMothershipTheScriptsGaveEndsTheGameWithItsMovie) {
    testsupport::TempDir folder;
    const std::string script =
        std::string(kNewGame) +
        "100 runscript \"DemoSwap = CreateCarcass('demo_carrier', {x = 900, y = 0, z = -900}, "
        "{x = 1, y = 0, z = 0})\"\n"
        "102 runscript \"SetPlayerMotherShip(DemoSwap)\"\n110 !player\n"
        "120 runscript \"DemoSwap:Blow()\"\n"
        "200 !state\n220 !state\n222 !keydown ESCAPE\n223 !keyup ESCAPE\n230 !state\n260 !state\n";
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_GE(FrameOf(lines, kLost), 120 + e2e::kHeroFrames);
    const std::vector<std::string> states = LinesStarting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(4u, states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        const char* expected = i < 2 ? "(INFO) Automation: state 15 " : "(INFO) Automation: state 3 ";
        EXPECT_EQ(0u, states[i].find(expected)) << states[i];
    }
}

}  // namespace
