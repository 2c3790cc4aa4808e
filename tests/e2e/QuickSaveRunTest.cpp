// F5 in flight saves the game under the quick save's name, and the in-flight screen's information log tells
// the player before and after, as it does for a script's automatic save; F8 loads the newest quick save, not
// the automatic save written after it, and a pilot's message that was up at the save has the loaded game call
// its continuation. The demo system's music plays before and after.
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
using e2e::ExpectNoErrorsButTheCopysCloud;
using e2e::LinesStarting;
using e2e::RunAutomated;

TEST(QuickSaveRunTest, F5SavesAndTheScreensLogSaysSoThenF8ContinuesIt) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    // A pilot's message whose continuation the game saved while the message was up: the loaded game calls it.
    const std::string functions = "DATA/Scripts/Locations/demo_system/functions.script";
    folder.Write(functions, folder.Read(functions) +
                                "\nfunction TestResumeAfterLoad()\n"
                                "    LOG(\"Test: the message's continuation ran\")\n"
                                "end\n");
    const std::string script = e2e::WithNewHero(
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "98 runscript \"GetPilot('Hero'):Message('#UI_ExperienceRecieved', 60, 'TestResumeAfterLoad')\"\n"
        "100 !keydown F5\n101 !keyup F5\n"
        "105 !screen\n"
        "106 !music\n"
        "110 runscript \"AutoSave('#Q_DemoDutyTitle')\"\n"
        "112 !player\n"
        "130 !keydown F8\n131 !keyup F8\n"
        "200 !location\n"
        "201 !music\n"
        "202 !player\n");
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    // The message was still up at the save: its continuation ran once, after the load.
    EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Test: the message's continuation ran").size());
    const auto loadAt =
        std::find(lines.begin(), lines.end(),
                  "(INFO) Automation: frame " + std::to_string(130 + e2e::kHeroFrames) + ": !keydown F8");
    ASSERT_NE(lines.end(), loadAt);
    EXPECT_NE(lines.end(),
              std::find(loadAt, lines.end(), "[ScriptSystem] Test: the message's continuation ran"));

    const std::vector<std::string> told = LinesStarting(lines, "(INFO) Automation: information '");
    std::vector<std::string> texts;
    for (const std::string& line : told) texts.push_back(line.substr(line.find('\'')));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "'Saving the game...'"));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "'Game saved.'"));
    // A script's automatic save tells the player in the same log; F8 then loads the quick save, not the
    // automatic save written after it.
    const std::vector<std::string> player = e2e::ReportOfFrame(lines, 112);
    EXPECT_TRUE(e2e::Reports(player, "Saving the game automatically..."));
    EXPECT_TRUE(e2e::Reports(player, "Autosave - Watch by the station"));
    EXPECT_TRUE(folder.Exists("Profiles/Player/Save/Autosave - Watch by the station.sav"));
    const std::vector<std::string> loaded = e2e::ReportOfFrame(lines, 202);
    EXPECT_TRUE(e2e::Reports(loaded, "Saving the game..."));
    EXPECT_FALSE(e2e::Reports(loaded, "Saving the game automatically..."));
    EXPECT_TRUE(LinesStarting(lines, "(INFO) Automation: location 'demo_system'").size() > 0)
        << "F8 continued the quick save into the demo location";

    EXPECT_EQ(
        2u, LinesStarting(lines, "(INFO) Automation: music list 'Ambient', loops 1, playing 1: demo_").size())
        << "the demo system's music plays before the save and after it is continued";
}

// F8 with no quick save of the profile loads nothing, not even another save there is, and the in-flight
// screen's information log says why.
TEST(QuickSaveRunTest, F8WithoutAQuickSaveSaysThereIsNone) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    const std::string script = e2e::WithNewHero(
        "1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(e2e::kSkipIntro) +
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "90 runscript \"AutoSave('#Q_DemoDutyTitle')\"\n100 !keydown F8\n101 !keyup F8\n105 !screen\n"
        "110 !state\n");
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_EQ(1u,
              LinesStarting(lines, "(INFO) IState_Game: F8: the profile has no quick save; nothing is loaded")
                  .size());
    EXPECT_TRUE(
        e2e::Reports(e2e::ReportOfFrame(lines, 105), "information 'No quick save to load: F5 makes one.'"));
    EXPECT_TRUE(LinesStarting(lines, "(INFO) LoadFromStream_").empty()) << "nothing was loaded";
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 110), "state 19 time mode 1 window 22"));
}

// The lines of the frame's "!scene" report.
std::vector<std::string> SceneOfFrame(const std::vector<std::string>& lines, int frame, bool newHero = true) {
    std::vector<std::string> scene;
    for (const std::string& line : e2e::ReportOfFrame(lines, frame, newHero))
        if (line.rfind("scene: ", 0) == 0 || line.rfind("dust cloud ", 0) == 0) scene.push_back(line);
    return scene;
}

// In the frontier the location's script has loaded a dust cloud from its file and built a drift of dust, and
// the overlay map was opened and closed: a quick save keeps the loaded cloud, and F8 brings the scene back as
// a fresh program's Continue of the same save has it, the old game's clouds and nodes gone. The pointer rests
// in the same place in both runs, since the object under it shows a marker.
TEST(QuickSaveRunTest, ASavedGameKeepsAScriptsLoadedCloudAndALoadLeavesNoneOfTheOldScene) {
    testsupport::TempDir folder;
    const std::string script = e2e::WithNewHero(
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "81 !enterportal demo_frontier\n"
        "120 !keydown TAB\n121 !keyup TAB\n"
        "141 !keydown TAB\n142 !keyup TAB\n"
        "150 !scene\n"
        "151 !keydown F5\n152 !keyup F5\n"
        "170 !movemouse -250 -145\n"
        "180 !keydown F8\n181 !keyup F8\n"
        "230 !scene\n");
    ASSERT_EQ(0, RunAutomated(folder, script));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrorsButTheCopysCloud(lines);
    const std::string loaded = "dust cloud 'demo_nebula.cld' of 90 particles under the world node";
    const std::vector<std::string> before = SceneOfFrame(lines, 150);
    EXPECT_EQ(1, std::count(before.begin(), before.end(), loaded));
    EXPECT_EQ(4u, before.size()) << "the drift and its copy on the map are clouds too";
    const std::vector<std::string> after = SceneOfFrame(lines, 230);
    EXPECT_EQ(1, std::count(after.begin(), after.end(), loaded));

    // The intro skipped, the main menu's Continue loads the quick save.
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder,
                                     "1 !fixedstep 0.0333333\n1 !seed 7\n"
                                     "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                                     "30 !click 150 174\n80 !scene\n"));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrorsButTheCopysCloud(lines);
    EXPECT_EQ(after, SceneOfFrame(lines, 80, false));
}

// The box a loading shows over the screen says what is true of a new game's (its location made ready) and of
// a saved game's loading alike: the game is being prepared.
TEST(QuickSaveRunTest, TheLoadingBoxSaysTheGameIsBeingPrepared) {
    testsupport::TempDir folder;
    const std::string script = e2e::WithNewHero(
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n62 !boxes lbText\n"
        "100 !keydown F5\n101 !keyup F5\n"
        "130 !keydown F8\n131 !keyup F8\n133 !boxes lbText\n");
    ASSERT_EQ(0, RunAutomated(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const struct {
        int frame;
        const char* text;
    } boxes[] = {{62, "The game is being prepared..."}, {133, "The game is being prepared..."}};
    for (const auto& box : boxes) {
        const std::vector<e2e::DrawnBox> shown = e2e::BoxesOfFrame(lines, box.frame);
        const e2e::DrawnBox* text = e2e::FindBox(shown, "lbText", true);
        ASSERT_NE(nullptr, text) << box.frame;
        EXPECT_EQ(box.text, text->words) << box.frame;
    }
}

}  // namespace
