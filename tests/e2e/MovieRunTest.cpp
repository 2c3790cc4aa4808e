// Camera movies in the running program: the demo system's fly-by, started by a script line in flight, takes
// the camera and the interface, shows the letterbox bars and a pilot's message with his name, portrait and
// voice, runs its script key and its end script, and gives the camera, the time mode and the interface back
// once the screen has faded; the demo's sweep over the overlay map plays on the map's own camera and closes
// the map again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/OggEncoder.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using e2e::LinesStarting;
using e2e::RunAutomated;

// The lines logged right after the automation ran its line of that frame (as the script gives it before the
// hero's creation was put in), up to the next automation line.
std::vector<std::string> ReportOfMovieFrame(const std::vector<std::string>& lines, int frame) {
    const std::string start =
        "(INFO) Automation: frame " + std::to_string(frame + e2e::kHeroFrames) + ": !movie";
    std::vector<std::string> report;
    bool in = false;
    for (const std::string& line : lines) {
        if (line == start) {
            in = true;
            continue;
        }
        if (in && line.rfind("(INFO) Automation: frame ", 0) == 0) break;
        if (in && line.rfind("(INFO) Automation: ", 0) == 0) report.push_back(line.substr(19));
    }
    return report;
}

TEST(MovieRunTest, TheDemoFlybyPlaysWithItsBarsAndScriptsAndGivesTheGameBack) {
    testsupport::TempDir folder;
    // The hero's recorded line for the message he speaks during the second fly-by.
    e2e::CopyDemoData(folder);
    folder.Write("DATA/LocData/English/Voice/#M_DemoFlybyPortal.ogg",
                 testsupport::EncodeOggVorbis(1, 8000, testsupport::ToneSamples(1, 8000, 2.0, 300.0)));
    // The intro skipped, a new game (the difficulty's OK, the movie skipped) enters the demo location, the
    // hero is created; every frame then advances the game by a twentieth of a second.
    ASSERT_EQ(0, e2e::RunAutomatedIn(
                     folder, e2e::WithNewHero("2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                                              "30 !click 150 210\n45 !click 340 364\n"
                                              "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                              "70 !fixedstep 0.05\n"
                                              "79 !movie\n"
                                              "80 runscript \"DemoFlyby()\"\n"
                                              "81 !movie\n"
                                              "82 runscript \"return MovieIsPlaying() == 1\" >> playing.txt\n"
                                              "120 !movie\n"
                                              "165 !movie\n"
                                              "230 !movie\n"
                                              "240 runscript \"DemoFlyby()\"\n"
                                              "244 runscript \"GetPilot('Hero'):Message("
                                              "'#M_DemoFlybyPortal', 4)\"\n"
                                              "246 !screen\n"
                                              "250 !keydown ESCAPE\n251 !keyup ESCAPE\n"
                                              "270 !movie\n"
                                              "271 !player\n")));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;

    const std::vector<std::string> before = ReportOfMovieFrame(lines, 79);
    ASSERT_EQ(1u, before.size());
    // The location's flight has its flight camera on a motion of its own.
    EXPECT_EQ(0u, before[0].find("movie playing 0 running 0 id -1 elapsed 0.00 camera mode ")) << before[0];
    EXPECT_NE(std::string::npos, before[0].find(" motion 1 time mode 1")) << before[0];
    const std::string stateBefore = before[0].substr(before[0].find(" state "));

    // Playing: the camera plays the movie's path on a fixed motion, the movie's interface state is on top,
    // the bars open.
    const std::vector<std::string> started = ReportOfMovieFrame(lines, 81);
    ASSERT_EQ(2u, started.size());
    EXPECT_EQ(0u, started[0].find("movie playing 1 running 1 id ")) << started[0];
    EXPECT_NE(std::string::npos, started[0].find("camera mode 3 motion 0 time mode 1 state 18"))
        << started[0];
    EXPECT_EQ(0u, started[1].find("letterbox state 0")) << started[1];
    EXPECT_NE(std::string::npos, folder.Read("playing.txt").find("Script result = true"));

    // Past 1.4 s the bars hold at 90 units; the path still plays.
    const std::vector<std::string> holding = ReportOfMovieFrame(lines, 120);
    ASSERT_EQ(2u, holding.size());
    EXPECT_NE(std::string::npos, holding[0].find("camera mode 3")) << holding[0];
    EXPECT_EQ("letterbox state 1 height 90.0", holding[1]);

    // Past 3 s and the fade: the camera manager has the game's camera on a motion again (not the movie's),
    // the time mode and the interface are as before, the bars close.
    const std::vector<std::string> ended = ReportOfMovieFrame(lines, 165);
    ASSERT_EQ(2u, ended.size());
    EXPECT_EQ(0u, ended[0].find("movie playing 0 running 0 id ")) << ended[0];
    EXPECT_EQ(std::string::npos, ended[0].find("camera mode 3")) << ended[0];
    EXPECT_NE(std::string::npos, ended[0].find(" motion 1 time mode 1" + stateBefore)) << ended[0];
    EXPECT_EQ(0u, ended[1].find("letterbox state 2")) << ended[1];
    // Closed, the bars are gone.
    EXPECT_EQ(1u, ReportOfMovieFrame(lines, 230).size());

    // Escape skipped the second fly-by: it ended after the fade, well before its 3 s.
    const std::vector<std::string> skipped = ReportOfMovieFrame(lines, 270);
    ASSERT_FALSE(skipped.empty());
    EXPECT_EQ(0u, skipped[0].find("movie playing 0 running 0 id ")) << skipped[0];
    EXPECT_EQ(std::string::npos, skipped[0].find("camera mode 3")) << skipped[0];
    EXPECT_NE(std::string::npos, skipped[0].find(" motion 1 time mode 1" + stateBefore)) << skipped[0];

    // The hero's message during the second fly-by shows on the video window with his name and portrait
    // beside the text, his voice speaking it.
    const std::vector<std::string> spoken = e2e::ReportOfFrame(lines, 246);
    EXPECT_TRUE(e2e::Reports(spoken,
                             "video message shown 1, pilot 'Falcon' shown 1, portrait 1, "
                             "text 'The portal to the frontier lies ahead' at 80, voice 1"))
        << (spoken.empty() ? std::string() : spoken[0]);

    // The script key and the end script told the in-flight log, in that order (between separators); the
    // hero's message joined it with his name; the skipped fly-by's escape script told it again, before its
    // script key was due. The demo mission's warning at the portal came first, as the game began.
    const std::vector<std::string> messages = LinesStarting(lines, "(INFO) Automation: message '");
    ASSERT_EQ(9u, messages.size());
    const std::string marked = "(INFO) Automation: message '</color:1 1 0, font:int01/>[";
    EXPECT_EQ(0u, messages[0].find(marked + "Pirates were seen near this portal: keep the fleet together]"))
        << messages[0];
    EXPECT_EQ(0u, messages[2].find(marked + "The portal to the frontier lies ahead]")) << messages[2];
    EXPECT_EQ(0u, messages[4].find(marked + "Back at the helm]")) << messages[4];
    EXPECT_EQ(
        "(INFO) Automation: message '</color:1 1 1, font:int01/>[Falcon]</color:0.55 0.67 0.67/> The "
        "portal to the frontier lies ahead'",
        messages[6]);
    EXPECT_EQ(0u, messages[8].find(marked + "Back at the helm]")) << messages[8];
}

// The camera's place on the map's own motion from a "map camera" line; false when the line is not one.
bool MapCameraAt(const std::string& line, float& x, float& y, float& z) {
    int own = 0;
    return std::sscanf(line.c_str(), "map camera %d at %f %f %f", &own, &x, &y, &z) == 4 && own == 1;
}

TEST(MovieRunTest, TheDemoMapSweepPlaysOnTheMapsOwnCameraAndClosesTheMap) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero("2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                                                       "30 !click 150 210\n45 !click 340 364\n"
                                                       "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                                       "70 !fixedstep 0.05\n"
                                                       "79 !movie\n"
                                                       "80 runscript \"DemoMapSweep()\"\n"
                                                       "81 !movie\n"
                                                       "110 !movie\n"
                                                       "140 !movie\n"
                                                       "150 !movie\n")));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;

    const std::vector<std::string> before = ReportOfMovieFrame(lines, 79);
    ASSERT_FALSE(before.empty());
    const std::string motionBefore = before[0].substr(before[0].find(" motion "));

    // The map is open and the movie's keys move the map's own motion: from behind the portal high above the
    // miniature, down towards the stations.
    float x = 0.0f, y = 0.0f, z = 0.0f;
    const std::vector<std::string> started = ReportOfMovieFrame(lines, 81);
    ASSERT_GE(started.size(), 2u);
    EXPECT_EQ(0u, started[0].find("movie playing 1 running 1 id ")) << started[0];
    ASSERT_TRUE(MapCameraAt(started[1], x, y, z)) << started[1];
    EXPECT_NEAR(50100.0f, y, 0.5f);
    EXPECT_NEAR(-50.0f, z, 0.5f);
    const std::vector<std::string> halfway = ReportOfMovieFrame(lines, 110);
    ASSERT_GE(halfway.size(), 2u);
    ASSERT_TRUE(MapCameraAt(halfway[1], x, y, z)) << halfway[1];
    EXPECT_LT(y, 50099.0f);
    EXPECT_GT(y, 50071.0f);
    const std::vector<std::string> last = ReportOfMovieFrame(lines, 140);
    ASSERT_GE(last.size(), 2u);
    ASSERT_TRUE(MapCameraAt(last[1], x, y, z)) << last[1];
    EXPECT_NEAR(50070.0f, y, 0.5f);
    EXPECT_NEAR(-30.0f, z, 0.5f);

    // Past its 3 s the movie is over, the map closed, the game's camera and interface back as they were.
    const std::vector<std::string> ended = ReportOfMovieFrame(lines, 150);
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(0u, ended[0].find("movie playing 0 running 0 id ")) << ended[0];
    EXPECT_NE(std::string::npos, ended[0].find(motionBefore)) << ended[0];
    for (const std::string& line : ended) EXPECT_EQ(std::string::npos, line.find("map camera")) << line;
}

}  // namespace
