// A game's life in the running program: a level named on the command line loads through the loading state
// into the level flight, started anew with the player's team of its player script, and back to the menu, from
// where a new game reaches its first location with the world's camera back in place; a game quit in its
// location leaves no object behind; a developer start runs its hooks and flies the test flight.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using e2e::SetMainIni;

std::vector<std::string> RunGame(const testsupport::TempDir& folder, const std::string& script,
                                 const std::vector<std::string>& arguments = {}) {
    folder.Write("automation.txt", script);
    setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);
    EXPECT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM, arguments, {}));
    return testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
}

// The "!state" line logged at the frame.
std::string StateAt(const std::vector<std::string>& lines, int frame) {
    const std::string mark = "(INFO) Automation: frame " + std::to_string(frame) + ": !state";
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == mark) return lines[i + 1];
    return "no state line at frame " + std::to_string(frame);
}

TEST(LifetimeRunTest, ALevelLoadsIntoItsFlightAndAfterItANewGameSeesItsLocation) {
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    SetMainIni(folder, "DebugMode=0", "DebugMode=1");
    // The level of the command line is loaded from the menu behind the intro; the menu's "exit_to_menu" ends
    // it, after OK to the in-flight screen's hint, which the new game then does not offer again. New game, OK
    // in the difficulty window, Escape ends the opening movie; the location is entered at frame 101 and the
    // hero created.
    constexpr long kEntered = 101;
    const std::vector<std::string> lines = RunGame(
        folder,
        e2e::WithNewHero("1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                         "6 !state\n36 !pointcontrol pButtonOk\n36 !click here\n40 !state\n41 !ships\n"
                         "42 exit_to_menu\n45 !state\n"
                         "60 !click 150 210\n75 !click 340 364\n90 !keydown ESCAPE\n91 !keyup ESCAPE\n"
                         "92 !state\n130 !state\n",
                         kEntered, e2e::ScreenHint::kSeen),
        {"-loadlevel:demo_level"});
    constexpr int kFlying = 130 + e2e::kHeroFrames;
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    const struct {
        int frame;
        const char* state;
    } expected[] = {
        // Loading, with no input.
        {6, "Automation: state 10 time mode 0 window 0 interface state 4"},
        // The level flight with its in-flight screen and its world.
        {40, "Automation: state 5 time mode 1 window 22 interface state"},
        // Back in the menu: the level's world gone for the menu's own game, and the menu's scene seen through
        // the camera again.
        {45, "Automation: state 3 time mode 1 window 24 interface state 6 world manager 1 level "},
        // The location loads, with no input.
        {92, "Automation: state 18 time mode 0 window 0 interface state 4"},
        // The location's flight runs and sees its world again.
        {kFlying, "Automation: state 19 time mode 1 window 22"},
    };
    for (const auto& e : expected) {
        const std::string state = StateAt(lines, e.frame);
        EXPECT_NE(std::string::npos, state.find(e.state)) << state;
    }
    EXPECT_NE(std::string::npos, StateAt(lines, 40).find("level 'demo_level'"));
    EXPECT_EQ(std::string::npos, StateAt(lines, 45).find("height -100000"));
    EXPECT_EQ(std::string::npos, StateAt(lines, kFlying).find("height -100000"));
    // The level's start function placed its raider, and, the level started anew, the player's team by the
    // level's player script, run once.
    bool raider = false;
    bool carrier = false;
    for (const std::string& line : lines) {
        raider = raider || line.find("demo_corvette") != std::string::npos;
        carrier = carrier || (line.rfind("(INFO) Automation: ship UID#", 0) == 0 &&
                              line.find("'demo_carrier_hull'") != std::string::npos);
    }
    EXPECT_TRUE(raider);
    EXPECT_TRUE(carrier);
    EXPECT_EQ(
        1u,
        e2e::LinesStarting(lines, "[ScriptSystem] Demo level: the player's fleet takes its place").size());
}

// A game saved on the way home, with a hired wing flying beside the fleet and a mail waiting, is continued,
// left for the main menu through the in-game menu (Escape, its last item, Enter to the question), and a new
// game is started: its fleet has no hired wing and no mail waiting. Continue loads the save, OK closes the
// in-flight screen's hint; New game, OK in the difficulty window and Escape after the opening movie enter
// the first location at frame 221, where the hero is created.
TEST(LifetimeRunTest, ANewGameAfterAnotherInheritsNeitherItsRecruitsNorItsMail) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    e2e::PutSave(folder, "way_home");
    constexpr long kEntered = 221;
    const std::vector<std::string> lines = RunGame(
        folder,
        e2e::WithNewHero("1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(e2e::kSkipIntro) +
                             "30 !click 150 174\n118 !pointcontrol pButtonOk\n118 !click here\n"
                             "120 !quests\n130 !keydown ESCAPE\n131 !keyup ESCAPE\n140 !click 400 357\n"
                             "145 !keydown RETURN\n146 !keyup RETURN\n170 !state\n"
                             "180 !click 150 210\n195 !click 340 364\n210 !keydown ESCAPE\n"
                             "211 !keyup ESCAPE\n260 !state\n261 !screen\n262 !quests\n",
                         kEntered, e2e::ScreenHint::kSeen));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    const std::vector<std::string> before = e2e::ReportOfFrame(lines, 120, false);
    ASSERT_TRUE(e2e::Reports(before, "missions 2 current demo_homeward")) << "the way home was continued";
    EXPECT_TRUE(e2e::Reports(before, "new mail 1"));
    EXPECT_NE(std::string::npos, StateAt(lines, 170).find("Automation: state 3 ")) << "back in the main menu";

    constexpr int kFlying = 260 + e2e::kHeroFrames;
    EXPECT_NE(std::string::npos, StateAt(lines, kFlying).find("Automation: state 19 time mode 1 window 22"));
    // The report frames count from the location's entry, as the hero's creation put them later.
    const std::vector<std::string> screen = e2e::ReportOfFrame(lines, 261);
    ASSERT_TRUE(e2e::Reports(screen, "flight panel 0 'Mothership'"));
    for (const std::string& line : screen) EXPECT_NE(0u, line.rfind("card ", 0)) << "a hired wing's " << line;
    const std::vector<std::string> quests = e2e::ReportOfFrame(lines, 262);
    EXPECT_TRUE(e2e::Reports(quests, "new mail 0"));
    EXPECT_TRUE(e2e::Reports(quests, "missions 2 current demo_mission"));
    EXPECT_TRUE(
        e2e::LinesStarting(lines, "[ScriptSystem] Recruits: the hired wing follows the fleet").empty());
}

TEST(LifetimeRunTest, F10WhileThePortalStillGlowsLeavesNoObjectBehind) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    // A new game, its hero made, and F10 a few seconds into the first location, the portal's glow still on.
    const std::vector<std::string> lines = RunGame(
        folder,
        e2e::WithNewHero("1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(e2e::kSkipIntro) +
                         "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                         "73 !fixedstep 0.1\n120 !state\n122 !keydown F10\n123 !keyup F10\n"));
    const std::string state = StateAt(lines, 120 + e2e::kHeroFrames);
    EXPECT_NE(std::string::npos, state.find("Automation: state 19 ")) << state;
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("not deleted")) << line;
}

TEST(LifetimeRunTest, ADeveloperStartReportsTheMeshesAndFliesTheTestFlight) {
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    SetMainIni(folder, "StartGame=1", "StartGame=0");
    folder.Write("DATA/AI/AItests.ini", "[Ship measures]\nmeasure=1\n");
    const std::vector<std::string> lines = RunGame(folder, "1 !fixedstep 0.0333333\n20 !state\n");
    // The developer's start names no place: the loading screen finds no splash file for it, and says so.
    const std::string noSplash =
        "(ERROR) LoadingScreen::BuildSystemsMapping - file DATA\\GUI\\Splash\\.spl is not opened or exist";
    size_t splashLines = 0;
    for (const std::string& line : lines) {
        if (line == noSplash) {
            ++splashLines;
            continue;
        }
        EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    }
    EXPECT_EQ(1u, splashLines);
    const std::string state = StateAt(lines, 20);
    EXPECT_NE(std::string::npos, state.find("Automation: state 4 ")) << state;
    const std::string report = folder.Read("shipTTX.txt");
    // One line per mesh, the name padded to 20 characters and four figures of 10 each.
    ASSERT_FALSE(report.empty());
    const std::string first = report.substr(0, report.find('\n'));
    EXPECT_EQ(' ', first[19]) << first;
    EXPECT_EQ(" size ", first.substr(20, 6)) << first;
    EXPECT_NE(std::string::npos, first.find(" max mass ")) << first;
}

}  // namespace
