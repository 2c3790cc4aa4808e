#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

// The demo data copied into a test's folder, as the run folder of the game holds it.
void CopyDemoData(const testsupport::TempDir& folder) {
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
}

// Runs the program with an automation script (the test facility of the game's frame).
int RunAutomated(const testsupport::TempDir& folder, const std::string& script,
                 const std::vector<std::string>& arguments = {}) {
    folder.Write("automation.txt", script);
    setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);
    return testsupport::RunProgramIn(folder, ORVANE_PROGRAM, arguments);
}

// The demo "main.ini" with one value replaced.
void SetMainIni(const testsupport::TempDir& folder, const std::string& from, const std::string& to) {
    std::string text = folder.Read("main.ini");
    const size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    folder.Write("main.ini", text.replace(at, from.size(), to));
}

void ExpectNoErrors(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

TEST(ProgramRunTest, RunsAHundredFramesOnTheDemoDataAndShutsDownCleanly) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0,
              RunAutomated(folder, "# a hundred updated frames, then the automation quits\n100 echo done\n"));

    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(0u, lines[0].find("Log started: "));
    EXPECT_EQ("Engine version: 0.1.0", lines[2]);
    for (const char* expected :
         {"(INFO) Init texture manager", "(INFO) Init Mesh manager", "(INFO) Init material manager",
          "(INFO) Root::InitObjects() OK", "(INFO) Game::InitApplication()", "(INFO) STARTED 3D system INIT",
          "(INFO) COMPLETE 3D System INIT", "(INFO) Game::InitApplication() OK",
          "(INFO) Automation: frame 100: echo done", "(INFO) Automation: frame 101: quit",
          "(INFO) STARTED 3D System RELEASE", "(INFO) COMPLETE 3D System RELEASE",
          "(INFO) Root::ReleaseObjects()", "(INFO) Root::ReleaseObjects() OK"})
        EXPECT_TRUE(Has(lines, expected)) << expected;
    for (const std::string& line : lines) {
        EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
        EXPECT_EQ(std::string::npos, line.find("(WARN)")) << line;
    }
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));

    // The profile of the demo data was current: its settings and script were written back.
    EXPECT_TRUE(folder.Exists("Profiles/Player/Player.cfg"));
    EXPECT_NE(std::string::npos, folder.Read("Profiles/Player/profile.info").find("USER_NAME=Player\r\n"));
    EXPECT_NE(std::string::npos, folder.Read("default.cfg").find("g_current_profile \"Player\"\r\n"));
}

TEST(ProgramRunTest, AKeyBoundToQuitEndsTheProgram) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    folder.Write("DATA/GUI/controls.cfg", "ui_bind F1 \"quit\" 1\r\n");
    // The automation's own quit would come only after frame 3000.
    ASSERT_EQ(0, RunAutomated(folder, "5 !keydown F1\n10 !keyup F1\n3000 echo too late\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_TRUE(Has(lines, "(INFO) Automation: frame 10: !keyup F1"));
    EXPECT_FALSE(Has(lines, "(INFO) Automation: frame 3000: echo too late"));
    EXPECT_TRUE(Has(lines, "(INFO) Root::ReleaseObjects() OK"));
}

// Escape at frame 2 ends the intro; its input state would keep the keys from the GUI until then.
const char kSkipIntro[] = "2 !keydown ESCAPE\n3 !keyup ESCAPE\n";

TEST(ProgramRunTest, TheConsoleKeyOpensTheConsoleAndATypedLineRuns) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0, RunAutomated(folder, std::string(kSkipIntro) + "10 !keydown GRAVE\n11 !keyup GRAVE\n"
                                                                "20 !type volume_music 0.25\n"
                                                                "40 !keydown RETURN\n41 !keyup RETURN\n"
                                                                "50 !keydown GRAVE\n51 !keyup GRAVE\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_TRUE(Has(lines, "(INFO) GUIApplication::CreateSystemWindows() OK"));
    // The typed line set the variable, which the game wrote back at the end.
    EXPECT_NE(std::string::npos, folder.Read("default.cfg").find("volume_music \"0.2500\"\r\n"));
}

TEST(ProgramRunTest, AMessageBoxClosesOnAClickOfItsButton) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // One button, centred in a box 200 wide in the middle of the 800 x 600 screen, near the box's bottom.
    ASSERT_EQ(0, RunAutomated(folder, std::string(kSkipIntro) + "10 !messagebox 1 Notice|The demo box\n"
                                                                "20 !click 400 346\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_TRUE(Has(lines, "(INFO) Automation: message box closed with 1"));
}

TEST(ProgramRunTest, WithoutTextTablesTheStartUpFailsAndTheProgramEnds) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(folder, "1 echo never\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("Engine version: version file not found.", lines[2]);
    EXPECT_TRUE(Has(lines, "(INFO) Game::InitApplication()"));
    EXPECT_TRUE(Has(lines,
                    "(ERROR) LocalizationManager::ReadLOCFiles: cant get *.loc files in path "
                    "DATA\\LocData\\English\\"));
    EXPECT_FALSE(Has(lines, "(INFO) Game::InitApplication() OK"));
    EXPECT_TRUE(Has(lines, "(INFO) Root::ReleaseObjects() OK"));
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));
}

TEST(ProgramRunTest, EditEnvStartsTheEnvironmentEditorOnTheDemoSkyAndStars) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    SetMainIni(folder, "StartGame=1", "StartGame=0");
    SetMainIni(folder, "EditEnv=0", "EditEnv=1");
    // The editor's console command exists only in its state; it saves the star sky the editor loaded.
    ASSERT_EQ(0, RunAutomated(folder, "50 env_savestars e2e.str\n"));

    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_TRUE(Has(lines, "(INFO) Automation: frame 50: env_savestars e2e.str"));
    ExpectNoErrors(lines);
    EXPECT_TRUE(Has(lines, "(INFO) Root::ReleaseObjects() OK"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));
    // Every star of the demo file was loaded: the saved sky is as large as the file it came from.
    ASSERT_TRUE(folder.Exists("DATA/ENVIRONMENT/e2e.str"));
    EXPECT_EQ(folder.Read("DATA/ENVIRONMENT/demo_stars.str").size(),
              folder.Read("DATA/ENVIRONMENT/e2e.str").size());
}

TEST(ProgramRunTest, WithoutTheEditorStateTheEditorCommandIsUnknown) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    SetMainIni(folder, "StartGame=1", "StartGame=0");
    ASSERT_EQ(0, RunAutomated(folder, "50 env_savestars e2e.str\n"));
    EXPECT_FALSE(folder.Exists("DATA/ENVIRONMENT/e2e.str"));
}

TEST(ProgramRunTest, LoadMeshOptionShowsTheMeshInTheWorld) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    SetMainIni(folder, "TraceLoadMesh=0", "TraceLoadMesh=1");
    ASSERT_EQ(0, RunAutomated(folder, "20 echo done\n", {"-loadmesh:demo_ship"}));

    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_TRUE(Has(lines, "(INFO) (STAT):\tLoading MESH: demo_ship_#0"));
    ExpectNoErrors(lines);
    for (const std::string& line : lines) {
        EXPECT_EQ(std::string::npos, line.find("Mesh file not loaded")) << line;
        EXPECT_EQ(std::string::npos, line.find("empty_mesh")) << line;
    }
    EXPECT_TRUE(Has(lines, "(INFO) Root::ReleaseObjects() OK"));
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));
}

TEST(ProgramRunTest, LoadMeshOptionWithAnUnknownMeshIsLoggedAndTheProgramRuns) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0, RunAutomated(folder, "20 echo done\n", {"-loadmesh=no_such_mesh"}));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_TRUE(Has(lines, "(ERROR) Mesh file not loaded: \"no_such_mesh\""));
    EXPECT_TRUE(Has(lines, "(INFO) Automation: frame 20: echo done"));
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));
}

TEST(ProgramRunTest, ScreenshotsNeedAPlainImageNameAndADeviceThatDraws) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(
        0, RunAutomated(folder,
                        "5 !screenshot ../outside.png\n6 !screenshot shot.txt\n7 !screenshot DATA/shot.png\n"
                        "8 !screenshot shot.png\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const char* expected : {"(ERROR) Automation: refused screenshot name '../outside.png'",
                                 "(ERROR) Automation: refused screenshot name 'shot.txt'",
                                 "(ERROR) Automation: refused screenshot name 'DATA/shot.png'",
                                 "(ERROR) Automation: the device cannot read its frame back for 'shot.png'"})
        EXPECT_TRUE(Has(lines, expected)) << expected;
    EXPECT_FALSE(folder.Exists("shot.png"));
    EXPECT_FALSE(folder.Exists("DATA/shot.png"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Path()) / ".." / "outside.png"));
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));
}

}  // namespace
