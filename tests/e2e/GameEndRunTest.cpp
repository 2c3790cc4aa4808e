// The two ends of a game in the running program, each after the main menu's Continue. The carrier lost, in
// the demo system or at the frontier: the camera circles its wreck along the demo's farewell movie, the
// game-over video plays and Escape skips it to the main menu with the menu's music and no credits. The
// campaign's last welcome answered: the ending's video, and the credits over the main menu without the menu's
// music.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::LinesStarting;
using e2e::ReportOfFrame;
using e2e::Reports;

// The intro skipped and Continue clicked in the main menu.
const char kContinue[] =
    "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 174\n";

// A run folder with the demo data and the kept save, its player's profile going on without pauses or hints.
void PrepareFolder(const testsupport::TempDir& folder, const char* save) {
    e2e::CopyDemoData(folder);
    e2e::KeepTheGameGoing(folder);
    e2e::TurnHintsOff(folder);
    e2e::PutSave(folder, save);
}

// The log's lines after a program in the folder continued the newest save and ran the script's lines.
std::vector<std::string> ContinueAndRun(const testsupport::TempDir& folder, const std::string& script) {
    EXPECT_EQ(0, e2e::RunAutomatedIn(folder, std::string(kContinue) + script));
    return testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
}

const char kToTheFrontier[] = "110 runscript \"TeleportToLocation('demo_frontier')\"\n";

// Where the carrier is lost: in the demo system of the save; at the frontier, reached after it; at the
// frontier again in a program that continues a quick save (F5) a first one made there.
TEST(GameEndRunTest, TheCarrierLostAfterAContinueIsCircledAndTheGameGoesBackToTheMenuAndItsMusic) {
    const struct {
        const char* where;
        const char* firstProgram;
        const char* way;
        const char* location;
    } cases[] = {
        {"the demo system", nullptr, "", "location 'demo_system'"},
        {"the frontier", nullptr, kToTheFrontier, "location 'demo_frontier'"},
        {"the frontier's save", "150 !keydown F5\n151 !keyup F5\n160 quit\n", "", "location 'demo_frontier'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        testsupport::TempDir folder;
        PrepareFolder(folder, "demo_after_the_watch");
        if (c.firstProgram) {
            ContinueAndRun(folder, std::string(kToTheFrontier) + c.firstProgram);
            ASSERT_TRUE(folder.Exists("Profiles/Player/Save/Quick save-1.sav"));
        }
        const std::vector<std::string> lines =
            ContinueAndRun(folder, std::string(c.way) +
                                       "150 !location\n"
                                       "160 runscript \"GetPlayerMotherShip():Blow()\"\n"
                                       "165 !movie\n205 !movie\n"
                                       "250 !state\n252 !keydown ESCAPE\n253 !keyup ESCAPE\n"
                                       "280 !state\n281 !music\n");
        // The wreck's pieces are named: the log holds no warning. A load in the frontier reports the map's
        // copy of its dust, which has no file to be read again from, once (as every such load does).
        std::vector<std::string> rest = lines;
        const std::string copy = "(ERROR) DustFX::InitFromFile: cant open file DATA\\PFX\\DustFX\\";
        EXPECT_EQ(c.firstProgram ? 1 : 0, std::count(rest.begin(), rest.end(), copy));
        rest.erase(std::remove(rest.begin(), rest.end(), copy), rest.end());
        e2e::ExpectACleanLog(rest);
        ASSERT_TRUE(Reports(ReportOfFrame(lines, 150, false), c.location));
        EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Demo mission: the mothership is lost").size());
        // While the carrier burns the camera orbits (motion 3, played as a path: mode 3) the fixed point of
        // its wreck (target kind 0), drawing back from 150.
        const auto distance = [&lines](int frame) {
            float at = -1.0f;
            for (const std::string& line : ReportOfFrame(lines, frame, false))
                if (line.rfind("camera target kind 0 ", 0) == 0)
                    at = std::stof(line.substr(line.find("distance ") + 9));
            return at;
        };
        for (int frame : {165, 205})
            EXPECT_TRUE(Reports(ReportOfFrame(lines, frame, false), "camera mode 3 motion 3")) << frame;
        EXPECT_NEAR(150.0f, distance(165), 5.0f);
        EXPECT_GT(distance(205), distance(165) + 5.0f);
        // The game-over video, then the main menu on top, its music playing.
        EXPECT_TRUE(Reports(ReportOfFrame(lines, 250, false), "state 15 "));
        EXPECT_TRUE(Reports(ReportOfFrame(lines, 280, false), "state 3 time mode 1 window 24 "));
        EXPECT_TRUE(Reports(ReportOfFrame(lines, 281, false), "music list 'Menu_PlayList'"));
    }
}

// The way home continued, its welcome given (the station's own message box) and answered with Enter: the
// campaign ends with its video, Escape skips it, and the credits open over the main menu, whose music waits.
TEST(GameEndRunTest, TheCampaignsEndShowsTheCreditsWithoutTheMenuMusic) {
    testsupport::TempDir folder;
    PrepareFolder(folder, "way_home");
    const std::vector<std::string> lines =
        ContinueAndRun(folder,
                       "130 runscript \"DemoHomeWelcome()\"\n135 !state\n"
                       "140 !keydown RETURN\n141 !keyup RETURN\n170 !state\n"
                       "172 !keydown ESCAPE\n173 !keyup ESCAPE\n200 !state\n201 !music\n");
    e2e::ExpectACleanLog(lines);
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 135, false), "interface state 20"));
    EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Demo campaign: the campaign is over").size());
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 170, false), "state 14 "));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 200, false), "state 3 time mode 1 window 30 "));
    EXPECT_FALSE(Reports(ReportOfFrame(lines, 201, false), "music list 'Menu_PlayList'"));
}

}  // namespace
