// Whole-program runs of the ships of the demo data: a cloaked raider before the player's radar, the engines'
// sound, and the loss of the player's ship. Headless, on a fixed step and seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;
using e2e::RunAutomated;

// The pirates' stealth corvette is close enough to the player's radar to be seen, but its cloak hides it
// until the cloaking device is thrown out; then the next list the radar makes shows the raider's flight.
TEST(ShipRunTest, ACloakedRaiderStaysOffThePlayersRadarUntilItsCloakIsGone) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(
                     folder,
                     "1 !fixedstep 0.0333333\n"
                     "1 !seed 7\n" +
                         std::string(e2e::kSkipIntro) +
                         "5 runscript \"CreateTeam('Pirates'):CreateGroup('PirateGroup')\"\n"
                         "5 !spawnarmed demo_stealth_corvette 0 0 4500 Korsar\n"
                         "6 !joinflight Korsar PirateGroup Raiders\n"
                         "7 runscript \"return CreateTeam('Player'):CreateGroup('PlayerGroup'):CreateRadar("
                         "{x = 0, y = 0, z = 4400}, 1000, 1).id > 0\" >> radar.txt\n"
                         "100 !flights\n"
                         "100 !effects\n"
                         "101 !dropmodule demo_cloak\n"
                         "200 !flights\n"
                         "200 !effects\n"
                         "201 !containers\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_NE(std::string::npos, folder.Read("radar.txt").find("Script result = true"));
    std::vector<std::string> seen;
    for (const std::string& line : lines)
        if (line.find("PirateGroup/Raiders of 1 ships, seen by the player: ") != std::string::npos)
            seen.push_back(line);
    ASSERT_EQ(2u, seen.size());
    EXPECT_NE(std::string::npos, seen[0].find(": 0")) << seen[0];
    EXPECT_NE(std::string::npos, seen[1].find(": 1")) << seen[1];
    const std::vector<std::string> effects = LinesStarting(lines, "(INFO) Automation: effects of UID#");
    ASSERT_EQ(2u, effects.size());
    EXPECT_NE(std::string::npos, effects[0].find("cloaked 1")) << effects[0];
    EXPECT_NE(std::string::npos, effects[1].find("cloaked 0")) << effects[1];
    const std::vector<std::string> containers = LinesStarting(lines, "(INFO) Automation: container UID#");
    ASSERT_EQ(1u, containers.size());
    EXPECT_NE(std::string::npos, containers[0].find("carries 'demo_cloak'")) << containers[0];
}

// The hero's fighter of the player's team, once the intro (whose video holds every sound) is skipped: its
// engines hum while they burn and fade towards silence after, the loop playing on; when it is destroyed the
// game pauses, as the demo profile asks.
TEST(ShipRunTest, TheEnginesAreHeardAndThePlayersLostShipPausesTheGame) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(folder,
                              "1 !fixedstep 0.0333333\n"
                              "1 !seed 7\n"
                              "2 !keydown ESCAPE\n"
                              "3 !keyup ESCAPE\n"
                              "5 !spawnarmed demo_fighter 0 0 100 Hero\n"
                              "6 !joinflight Hero PlayerGroup Wing\n"
                              "7 !engines 1\n"
                              "60 !ships\n"
                              "61 !engines 0\n"
                              "260 !ships\n"
                              "261 !movie\n"
                              "262 !damage 100000\n"
                              "264 !movie\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> ships = LinesStarting(lines, "(INFO) Automation: ship UID#");
    ASSERT_EQ(2u, ships.size());
    const struct { float low, high; } heard[] = {{0.5f, 1.0f}, {0.0f, 0.01f}};
    for (size_t i = 0; i < ships.size(); ++i) {
        float level = -1.0f;
        int playing = -1;
        ASSERT_EQ(2, std::sscanf(ships[i].substr(ships[i].find("engine sound")).c_str(),
                                 "engine sound %f playing %d", &level, &playing))
            << ships[i];
        EXPECT_GE(level, heard[i].low) << ships[i];
        EXPECT_LE(level, heard[i].high) << ships[i];
        EXPECT_EQ(1, playing) << ships[i];
    }
    const std::vector<std::string> movie = LinesStarting(lines, "(INFO) Automation: movie playing");
    ASSERT_EQ(2u, movie.size());
    EXPECT_EQ(std::string::npos, movie[0].find("time mode 0")) << movie[0];
    EXPECT_NE(std::string::npos, movie[1].find("time mode 0")) << movie[1];
}

}  // namespace
