#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using e2e::CopyDemoData;
using e2e::ExpectNoErrors;
using e2e::kSkipIntro;
using e2e::SetMainIni;

// Runs the program with an automation script (the test facility of the game's frame).
int RunScripted(const testsupport::TempDir& folder, const std::string& script,
                const std::vector<std::string>& arguments = {},
                const testsupport::ProgramRunOptions& options = {}) {
    folder.Write("automation.txt", script);
    setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);
    return testsupport::RunProgramIn(folder, ORVANE_PROGRAM, arguments, options);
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
              RunScripted(folder, "# a hundred updated frames, then the automation quits\n100 echo done\n"));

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
    e2e::ExpectNothingHoldsTheDeviceAtExit(lines);

    // The profile of the demo data was current: its settings and script were written back.
    EXPECT_TRUE(folder.Exists("Profiles/Player/Player.cfg"));
    EXPECT_NE(std::string::npos, folder.Read("Profiles/Player/profile.info").find("USER_NAME=Player\r\n"));
    EXPECT_NE(std::string::npos, folder.Read("default.cfg").find("g_current_profile \"Player\"\r\n"));
}

// A whole-program run ends by a limit only when it hangs or goes wrong, and the failure says which limit
// ended it: its processor time or, for a run that hangs waiting, the wall clock. A shell stands in for the
// program, ended by the signal each limit sends.
TEST(ProgramRunTest, ARunEndedByALimitSaysWhichOne) {
    const struct {
        const char* signal;
        const char* said;
    } cases[] = {
        {"XCPU", "RunProgramIn: the program was ended by its limit of 300 s of processor time\n"},
        {"ALRM", "RunProgramIn: the program was ended by its wall-clock limit of 1200 s, having used "},
        {"TERM", "RunProgramIn: the program was ended by signal 15 (Terminated) after "},
    };
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, testsupport::RunProgramIn(folder, "/bin/sh",
                                                {"-c", std::string("kill -") + c.signal + " $$"}))
            << c.signal;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
    }
}

TEST(ProgramRunTest, AKeyBoundToQuitEndsTheProgram) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    folder.Write("DATA/GUI/controls.cfg", "ui_bind F1 \"quit\" 1\r\n");
    // The automation's own quit would come only after frame 3000.
    ASSERT_EQ(0, RunScripted(folder, "5 !keydown F1\n10 !keyup F1\n3000 echo too late\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_TRUE(Has(lines, "(INFO) Automation: frame 10: !keyup F1"));
    EXPECT_FALSE(Has(lines, "(INFO) Automation: frame 3000: echo too late"));
    EXPECT_TRUE(Has(lines, "(INFO) Root::ReleaseObjects() OK"));
}

TEST(ProgramRunTest, ALogThatCannotBeWrittenIsToldOnceOnTheTerminalAndTheProgramRunsOn) {
    const struct {
        const char* what;
        bool logIsAFolder;
        long fileSizeLimit;  // a full disk
        const char* told;
    } cases[] = {
        {"cannot be opened", true, -1,
         "orvane: the log file LOGfile.txt cannot be opened for writing (not a file); running without a "
         "log\n"},
        {"disk full", false, 0,
         "orvane: writing the log file LOGfile.txt failed (OS reported an error); later lines may be lost\n"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        CopyDemoData(folder);
        if (c.logIsAFolder) std::filesystem::create_directory(folder.File("LOGfile.txt"));
        std::string terminal;
        testsupport::ProgramRunOptions options;
        options.standardError = &terminal;
        options.fileSizeLimit = c.fileSizeLimit;
        EXPECT_EQ(0, RunScripted(folder, "30 echo done\n", {}, options)) << c.what;
        EXPECT_EQ(c.told, terminal) << c.what;
    }
}

// Every line of a saved configuration: a comment, or a console name followed by printable quoted values.
void ExpectOnlyReadableSettings(const std::string& saved) {
    size_t start = 0;
    while (start < saved.size()) {
        const size_t end = saved.find("\r\n", start);
        ASSERT_NE(std::string::npos, end) << "an unterminated line";
        const std::string line = saved.substr(start, end - start);
        start = end + 2;
        if (line[0] == ';') continue;
        size_t p = 0;
        while (p < line.size() && (std::isalnum(static_cast<unsigned char>(line[p])) || line[p] == '_')) ++p;
        EXPECT_GT(p, 0u) << line;
        for (const char c : line.substr(p))
            EXPECT_TRUE(c == ' ' || c == '"' || (c >= 0x20 && c < 0x7f)) << line;
    }
}

TEST(ProgramRunTest, BadSettingsAreRefusedAndNothingUnreadableIsWrittenBack) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    const std::string controls = folder.Read("DATA/GUI/controls.cfg");
    std::string garbage(3000, '\0');  // zero bytes included
    uint32_t state = 2024;
    for (char& c : garbage) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    // The text ends at the garbage's first zero byte: the line after it is never read.
    folder.Write("DATA/GUI/controls.cfg",
                 "texture_anisotropy 99999999999\r\nfsaa 99999999999999999999\r\n"
                 "texture_detail 7\r\nvolume_sound nan\r\nvolume_music 1e999\r\n" +
                     garbage + "\r\ncamera_rocking 0\r\n");
    folder.Write("Profiles/Player/Player.cfg", "_gui_hint_delay nan\r\n");
    ASSERT_EQ(0, RunScripted(folder, "10 echo done\n"));

    const std::string saved = folder.Read("default.cfg");
    ExpectOnlyReadableSettings(saved);
    ExpectOnlyReadableSettings(folder.Read("Profiles/Player/Player.cfg"));
    const char* const kept[] = {"\r\ntexture_anisotropy \"0\"\r\n", "\r\nfsaa \"0\"\r\n",
                                "\r\ntexture_detail \"3\"\r\n",     "\r\nvolume_sound \"1.0000\"\r\n",
                                "\r\nvolume_music \"1.0000\"\r\n",  "\r\n_gui_hint_delay \"8.0000\"\r\n",
                                "\r\ncamera_rocking \"1\"\r\n"};
    for (const char* line : kept) EXPECT_NE(std::string::npos, saved.find(line)) << line << saved;
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const char* refused :
         {"(ERROR) Console: DATA\\GUI\\controls.cfg: '99999999999' is not a value of type INT for "
          "'texture_anisotropy'; refused",
          "(ERROR) Console: DATA\\GUI\\controls.cfg: 'nan' is not a value of type FLOAT for 'volume_sound'; "
          "refused",
          "(ERROR) Console: Profiles\\Player\\Player.cfg: 'nan' is not a value of type FLOAT for "
          "'_gui_hint_delay'; refused"})
        EXPECT_TRUE(Has(lines, refused)) << refused;

    // A clean start keeps the settings as they were saved, and has nothing to refuse.
    folder.Write("DATA/GUI/controls.cfg", controls);
    ASSERT_EQ(0, RunScripted(folder, "10 echo done\n"));
    const std::string again = folder.Read("default.cfg");
    ExpectOnlyReadableSettings(again);
    for (const char* line : kept) EXPECT_NE(std::string::npos, again.find(line)) << line << again;
    ExpectNoErrors(testsupport::UnstampedLines(folder.Read("LOGfile.txt")));
}

TEST(ProgramRunTest, TheConsoleKeyOpensTheConsoleAndATypedLineRuns) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + "10 !keydown GRAVE\n11 !keyup GRAVE\n"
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
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + "10 !messagebox 1 Notice|The demo box\n"
                                                               "20 !click 400 346\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_TRUE(Has(lines, "(INFO) Automation: message box closed with 1"));
}

// The main menu's items and the windows' buttons where the demo layouts put them on the 800 x 600 screen.
const char kClickOptions[] = "!click 650 210\n";
const char kClickOptionsBack[] = "!click 600 532\n";
const char kClickOptionsOk[] = "!click 200 532\n";
const char kClickSoundDown[] = "!click 365 106\n";

TEST(ProgramRunTest, TheMainMenuOpensOptionsAndCreditsAndItsExitQuits) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // Options and back, credits and back, then Exit and the first button of its question.
    ASSERT_EQ(
        0, RunScripted(folder, std::string(kSkipIntro) + "30 " + kClickOptions + "45 " + kClickOptionsBack +
                                   "60 !click 150 318\n80 !click 740 576\n100 !click 150 354\n"
                                   "115 !click 375 346\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    auto at = lines.begin();
    for (const char* kind : {"24 opened", "29 opened", "29 closed", "30 opened", "30 closed", "24 closed"}) {
        at = std::find(at, lines.end(), std::string("(INFO) GameWindowStack: window kind ") + kind);
        ASSERT_NE(lines.end(), at) << kind;
    }
    // The program ended through Exit, not after the automation's last line.
    EXPECT_FALSE(Has(lines, "(INFO) Automation: frame 116: quit"));
}

TEST(ProgramRunTest, NewGameAsksTheDifficultyThenPlaysTheMovieBeforeTheFirstLocation) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // New game, OK in the difficulty window; Escape ends the movie and the game goes on to the location.
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + "30 !click 150 210\n45 !click 340 364\n"
                                                               "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                                               "70 echo on\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 34 opened", "GameWindowStack: window kind 34 closed",
          "GameWindowStack: window kind 24 closed", "GameWindowStack: window kind 19 opened",
          "GameWindowStack: window kind 19 closed", "Automation: frame 70: echo on"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
}

TEST(ProgramRunTest, WithoutItsVideoModuleTheProgramSaysSoOnceAndPlaysOnWithoutMovies) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    testsupport::ProgramRunOptions options;
    options.withModules = false;
    // The intro cannot play, so the menu comes at once; New game, OK in the difficulty window, and its movie
    // cannot play either.
    ASSERT_EQ(0, RunScripted(folder, "30 !click 150 210\n45 !click 340 364\n70 echo on\n", {}, options));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    const auto count = [&lines](const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    };
    // The module is looked for beside the program's file, by its real path.
    const std::string moduleError =
        "(ERROR) Video: cannot load the video module: " + std::filesystem::canonical(folder.Path()).string() +
        "/lib/liborvane_video_ffmpeg.so: cannot open shared object file: No such file or directory; movies "
        "will not play";
    EXPECT_EQ(1, count(moduleError));
    const std::string movieError =
        "(ERROR) BinkVideoCodec: cannot open video 'DATA\\Video\\intro.avi': the video module is not loaded";
    EXPECT_EQ(2, count(movieError));
    auto at = lines.begin();
    for (const char* line : {"GameWindowStack: window kind 34 opened",
                             "GameWindowStack: window kind 34 closed", "Automation: frame 70: echo on"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
}

TEST(ProgramRunTest, AnOptionSetInTheOptionsWindowIsKeptForTheNextStart) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    const std::string profile = "Profiles/Player/Player.cfg";
    // The sound volume down twice, then OK.
    ASSERT_EQ(0,
              RunScripted(folder, std::string(kSkipIntro) + "30 " + kClickOptions + "40 " + kClickSoundDown +
                                      "42 " + kClickSoundDown + "50 " + kClickOptionsOk));
    ExpectNoErrors(testsupport::UnstampedLines(folder.Read("LOGfile.txt")));
    EXPECT_NE(std::string::npos, folder.Read(profile).find("volume_sound \"0.8000\"\r\n"))
        << folder.Read(profile);
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + "10 echo again\n"));
    EXPECT_NE(std::string::npos, folder.Read(profile).find("volume_sound \"0.8000\"\r\n"))
        << folder.Read(profile);
}

// The texture detail's arrows on the options' graphics page step the way they point: the arrow right of the
// detail, which shows ">", gives more detail and does nothing at High; the one left of it, "<", gives less.
// OK applies the detail the page shows.
TEST(ProgramRunTest, TheTextureDetailsArrowsStepTheWayTheyPoint) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // The detail shown after each click: the right arrow at High, the left one twice, the right one.
    const struct {
        const char* arrow;
        const char* shown;
    } steps[] = {{"btDetailInc", "High"},
                 {"btDetailDec", "Medium"},
                 {"btDetailDec", "Low"},
                 {"btDetailInc", "Medium"}};
    std::string script = "1 !fixedstep 0.0333333\n" + std::string(kSkipIntro) + "20 " + kClickOptions +
                         "30 !pointcontrol bAddGraph\n31 !click here\n35 !boxes pSubMainPanelGraph\n";
    int frame = 40;
    for (const auto& step : steps) {
        // The pointer rests on the arrow before the click.
        script += std::to_string(frame - 5) + " !pointcontrol " + step.arrow + "\n" + std::to_string(frame) +
                  " !click here\n" + std::to_string(frame + 5) + " !boxes pDetailInfo\n";
        frame += 20;
    }
    ASSERT_EQ(0, RunScripted(folder, script + std::to_string(frame) + " " + kClickOptionsOk));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<e2e::DrawnBox> page = e2e::BoxesOfFrame(lines, 35, false);
    const e2e::DrawnBox* detail = e2e::FindBox(page, "pDetailInfo");
    ASSERT_NE(nullptr, detail);
    for (const auto& [arrow, caption] : {std::pair{"btDetailInc", ">"}, std::pair{"btDetailDec", "<"}}) {
        const e2e::DrawnBox* button = e2e::FindBox(page, arrow);
        const e2e::DrawnBox* shown = e2e::FindBox(page, arrow, true);
        ASSERT_NE(nullptr, button) << arrow;
        ASSERT_NE(nullptr, shown) << arrow;
        EXPECT_EQ(caption, shown->words) << arrow;
        if (*caption == '>')
            EXPECT_GE(button->left, detail->Right()) << arrow;
        else
            EXPECT_LE(button->Right(), detail->left) << arrow;
    }
    frame = 45;
    for (const auto& step : steps) {
        const std::vector<e2e::DrawnBox> boxes = e2e::BoxesOfFrame(lines, frame, false);
        const e2e::DrawnBox* shown = e2e::FindBox(boxes, "pDetailInfo", true);
        ASSERT_NE(nullptr, shown) << frame;
        EXPECT_EQ(step.shown, shown->words) << frame;
        frame += 20;
    }
    EXPECT_NE(std::string::npos, folder.Read("default.cfg").find("\r\ntexture_detail \"1\"\r\n"));
}

TEST(ProgramRunTest, WithoutTextTablesTheStartUpFailsAndTheProgramEnds) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunScripted(folder, "1 echo never\n"));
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
    ASSERT_EQ(0, RunScripted(folder, "50 env_savestars e2e.str\n"));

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

// The environment editor also shows its test rays (F5), from a file whose ray asks for more pieces of its
// texture than any number holds: the pieces are bounded and said.
TEST(ProgramRunTest, TheEditorsEndCleanlyAfterTheConsoleWasOpenedAndClosed) {
    for (const char* editor : {"EditClouds", "EditEnv"}) {
        testsupport::TempDir folder;
        CopyDemoData(folder);
        SetMainIni(folder, "StartGame=1", "StartGame=0");
        SetMainIni(folder, std::string(editor) + "=0", std::string(editor) + "=1");
        std::string rays = folder.Read("DATA/PFX/RayFX/test.rfx");
        const std::string pieces = "TUV_UseSegments=1";
        ASSERT_NE(std::string::npos, rays.find(pieces));
        folder.Write("DATA/PFX/RayFX/test.rfx", rays.replace(rays.find(pieces), pieces.size(),
                                                             "TUV_UseSegments=" + std::string(100, '9')));
        std::string terminal;
        testsupport::ProgramRunOptions options;
        options.standardError = &terminal;
        // The console's state lies above the editor's when the program quits.
        EXPECT_EQ(0, RunScripted(folder,
                                 "10 gui_toggleconsole\n20 gui_toggleconsole\n25 !keydown F5\n26 !keyup F5\n"
                                 "30 echo done\n",
                                 {}, options))
            << editor;
        EXPECT_EQ(std::string::npos, terminal.find("Sanitizer")) << editor << terminal;
        const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
        EXPECT_TRUE(Has(lines, "(INFO) Root::ReleaseObjects() OK")) << editor;
        if (std::string(editor) == "EditEnv") {
            EXPECT_TRUE(Has(lines,
                            "(ERROR) LoadRayFx: data\\pfx\\RayFX\\test.rfx [RAYFX_1] TUV_UseSegments = "
                            "2147483647 is more pieces than a ray takes; 1024 are used"));
        }
    }
}

TEST(ProgramRunTest, WithoutTheEditorStateTheEditorCommandIsUnknown) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    SetMainIni(folder, "StartGame=1", "StartGame=0");
    ASSERT_EQ(0, RunScripted(folder, "50 env_savestars e2e.str\n"));
    EXPECT_FALSE(folder.Exists("DATA/ENVIRONMENT/e2e.str"));
}

TEST(ProgramRunTest, LoadMeshOptionShowsTheMeshInTheWorld) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    SetMainIni(folder, "TraceLoadMesh=0", "TraceLoadMesh=1");
    ASSERT_EQ(0, RunScripted(folder, "20 echo done\n", {"-loadmesh:demo_ship"}));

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

// Hulls in the running program: one drifts, one is destroyed by damage, "g_delete all" deletes the rest, and
// the purge of update 61 frees both.
TEST(ProgramRunTest, HullsMoveAreDestroyedFromTheConsoleAndPurged) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + "5 !spawnhull demo_ship 0 0 100 0 0 10\n"
                                                               "6 !spawnhull demo_ship 0 60 100 0 0 0\n"
                                                               "10 !hulls\n"
                                                               "40 !hulls\n"
                                                               "41 !damage 1000\n"
                                                               "42 !hulls\n"
                                                               "45 g_delete all\n"
                                                               "46 !hulls\n"
                                                               "62 !hulls\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    // The drifting hull's z at each report, and what became of both.
    std::vector<float> z;
    std::vector<std::string> fates;
    unsigned first = 0, second = 0;
    for (const std::string& line : lines) {
        unsigned id = 0;
        float x = 0, y = 0, at = 0;
        char mesh[32] = {};
        if (std::sscanf(line.c_str(), "(INFO) Automation: hull UID#%u '%31[^']' at", &id, mesh) == 2) {
            (first ? second : first) = id;
        } else if (std::sscanf(line.c_str(), "(INFO) Automation: hull UID#%u at (%f, %f, %f)", &id, &x, &y,
                               &at) == 4 &&
                   id == first) {
            z.push_back(at);
        } else if (line.find("(INFO) Automation: hull UID#") == 0 &&
                   line.find(" at (") == std::string::npos) {
            fates.push_back(line.substr(std::string("(INFO) Automation: hull ").size()));
        }
    }
    ASSERT_NE(0u, first);
    ASSERT_EQ(3u, z.size());
    EXPECT_GT(z[1], z[0] + 5.0f);  // 10 units per second, slowing down
    EXPECT_GT(z[2], z[1]);
    const std::string a = "UID#" + std::to_string(first), b = "UID#" + std::to_string(second);
    EXPECT_EQ((std::vector<std::string>{b + " deleted, 0 references", a + " deleted, 0 references",
                                        b + " deleted, 0 references", a + " purged", b + " purged"}),
              fates);
}

// Two ships from the demo's ship descriptions, spawned from the console flying at each other: they meet,
// bounce apart and both lose hit points; their modules came with them.
TEST(ProgramRunTest, ShipsFromTheDatabasesCollide) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // Reports through the flight: shields fill again after the hit. A fixed step: on a loaded machine long
    // frames could carry the ships through the moment of contact.
    std::string script =
        "1 !fixedstep 0.0333333\n"
        "5 g_spawnship demo_corvette -15 0 100 8 0 0\n5 g_spawnship demo_fighter 15 0 100 -8 0 0\n";
    for (int frame = 6; frame <= 90; frame += 3) script += std::to_string(frame) + " !ships\n";
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    struct Report {
        std::string name;
        float x, vx, hitPoints, full, energy;
    };
    std::vector<Report> reports;
    for (const std::string& line : lines) {
        unsigned id = 0;
        char name[32] = {};
        float x = 0, y = 0, z = 0, vx = 0, vy = 0, vz = 0, hitPoints = 0, full = 0, energy = 0;
        if (std::sscanf(
                line.c_str(),
                "(INFO) Automation: ship UID#%u '%31[^']' at (%f, %f, %f) moving (%f, %f, %f) hit points "
                "%f of %f energy %f",
                &id, name, &x, &y, &z, &vx, &vy, &vz, &hitPoints, &full, &energy) == 11)
            reports.push_back({name, x, vx, hitPoints, full, energy});
    }
    ASSERT_EQ(58u, reports.size());
    for (size_t i = 0; i < 2; ++i) {
        const Report& before = reports[i];
        const Report& after = reports[reports.size() - 2 + i];
        ASSERT_EQ(before.name, after.name);
        EXPECT_EQ(before.full, before.hitPoints) << before.name;
        // The collision hurt both, their shields first; the shields may have filled again by the end.
        float lowest = before.energy + before.hitPoints;
        for (const Report& report : reports)
            if (report.name == before.name) lowest = std::min(lowest, report.energy + report.hitPoints);
        EXPECT_LT(lowest, before.energy + before.hitPoints) << before.name;
    }
    // They bounced apart without passing through each other. The heavier corvette may only slow down, and
    // by how much depends on the frame rate, so only the lighter fighter must be turned back.
    const size_t last = reports.size() - 2;
    const bool corvetteFirst = reports[last].name == "demo_corvette_hull";
    const Report& corvette = reports[corvetteFirst ? last : last + 1];
    const Report& fighter = reports[corvetteFirst ? last + 1 : last];
    ASSERT_EQ("demo_corvette_hull", corvette.name);
    ASSERT_EQ("demo_fighter_hull", fighter.name);
    EXPECT_LT(corvette.vx, fighter.vx);
    EXPECT_LT(corvette.x, fighter.x);
    EXPECT_GT(fighter.vx, 0.0f);
    const std::string text = folder.Read("LOGfile.txt");
    EXPECT_NE(std::string::npos, text.find("g_spawnship: 'demo_corvette' UID#"));
    EXPECT_NE(std::string::npos, text.find("g_spawnship: 'demo_fighter' UID#"));
}

// A line of "!ships": a ship's id, hull name and energy, and where it is and moves along z.
struct ShipLine {
    unsigned id = 0;
    std::string name;
    float energy = 0.0f;
    float z = 0.0f;
    float vz = 0.0f;
};

std::vector<ShipLine> ShipLines(const std::vector<std::string>& lines) {
    std::vector<ShipLine> ships;
    for (const std::string& line : lines) {
        unsigned id = 0;
        char name[32] = {};
        float values[10] = {};
        if (std::sscanf(
                line.c_str(),
                "(INFO) Automation: ship UID#%u '%31[^']' at (%f, %f, %f) moving (%f, %f, %f) hit points "
                "%f of %f energy %f",
                &id, name, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6],
                &values[7], &values[8]) != 11)
            continue;
        ships.push_back({id, name, values[8], values[2], values[5]});
    }
    return ships;
}

// The demo's corvette and fighter, ordered to fight: each turns to the other and fires bursts; the fighter's
// shields drain, then its hull, and it explodes and is purged while the corvette lives on. The fighter's
// pilot fears nothing (Raven's perk, in a group), so it holds its place under fire instead of evading.
TEST(ProgramRunTest, DemoShipsFightUntilOneIsDestroyed) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // The player's fighter losing its hull pauses no game here.
    e2e::KeepTheGameGoing(folder);
    // A fixed step and seed: the outcome then depends on no frame's length.
    std::string script =
        "1 !fixedstep 0.0333333\n"
        "1 !seed 7\n"
        "5 !spawnarmed demo_corvette 0 0 100\n"
        "5 !spawnarmed demo_fighter 0 0 118 Raven\n"
        "5 !joinflight Raven PlayerGroup Target\n"
        "6 !ships\n"
        "7 !fight\n";
    for (int frame = 30; frame <= 600; frame += 30) script += std::to_string(frame) + " !hulls\n";
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    unsigned corvette = 0, fighter = 0;
    float fighterEnergy = 0.0f;
    for (const ShipLine& ship : ShipLines(lines)) {
        (ship.name == "demo_fighter_hull" ? fighter : corvette) = ship.id;
        if (ship.id == fighter) fighterEnergy = ship.energy;
    }
    ASSERT_NE(0u, corvette);
    ASSERT_NE(0u, fighter);
    EXPECT_EQ(140.0f, fighterEnergy) << "the shield fills the pool";
    const std::string text = folder.Read("LOGfile.txt");
    const std::string a = "UID#" + std::to_string(corvette), b = "UID#" + std::to_string(fighter);
    EXPECT_NE(std::string::npos, text.find("g_attack: ship " + a + " attacks " + b + " with 3 guns"));
    EXPECT_NE(std::string::npos, text.find("g_attack: ship " + b + " attacks " + a + " with 2 guns"));
    EXPECT_NE(std::string::npos, text.find("Automation: hull " + b + " purged")) << "the fighter is gone";
    EXPECT_EQ(std::string::npos, text.find("Automation: hull " + a + " purged")) << "the corvette lives";
    EXPECT_EQ(std::string::npos, text.find("Automation: hull " + a + " deleted"));
}

// The demo gunship launches its homing missiles at the fighter: each missile locks on, flies, is listed
// among the game's objects while it flies and goes off by the fighter, whose shield pool drops.
TEST(ProgramRunTest, TheDemoGunshipLaunchesMissilesAtAFighter) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // A fixed step and seed: whether the missile reaches the fighter then depends on no frame's length.
    std::string script =
        "1 !fixedstep 0.0333333\n"
        "1 !seed 7\n"
        "5 !spawnarmed demo_gunship 0 0 0\n"
        "5 !spawnarmed demo_fighter 0 0 150\n"
        "7 !launch\n";
    for (int frame = 15; frame <= 900; frame += 15) {
        const std::string n = std::to_string(frame);
        script += n + " !ships\n" + n + " g_dump RocketCarcass >> rockets" + n + ".txt\n";
    }
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    unsigned gunship = 0, fighter = 0;
    float lowestEnergy = 1e9f;
    for (const ShipLine& ship : ShipLines(lines)) {
        if (ship.name == "demo_fighter_hull") {
            fighter = ship.id;
            lowestEnergy = std::min(lowestEnergy, ship.energy);
        } else {
            gunship = ship.id;
        }
    }
    ASSERT_NE(0u, gunship);
    ASSERT_NE(0u, fighter);
    const std::string text = folder.Read("LOGfile.txt");
    EXPECT_NE(std::string::npos,
              text.find("g_attack: ship UID#" + std::to_string(gunship) + " launches rockets at UID#" +
                        std::to_string(fighter) + " from 1 launchers"));
    int listed = 0;
    for (int frame = 15; frame <= 900; frame += 15) {
        const std::string dump = folder.Read("rockets" + std::to_string(frame) + ".txt");
        if (dump.find("RocketCarcass (State: alive") != std::string::npos) ++listed;
    }
    EXPECT_GT(listed, 0) << "a missile flew";
    EXPECT_LT(lowestEnergy, 110.0f) << "a blast of 60 reached the fighter's pool of 140";
}

// A demo carrier with modules in its hold is destroyed and burns out: every stack of its cargo floats away in
// a container of its own (the demo loses none of it), listed by the module manager, each seen as the demo's
// crate.
TEST(ProgramRunTest, ADestroyedCarrierSpillsItsCargoIntoContainers) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0, RunScripted(folder,
                             "1 !fixedstep 0.0333333\n"
                             "1 !seed 7\n"
                             "5 !spawnarmed demo_carrier 0 0 200\n"
                             "6 !cargo demo_small_gun 3\n"
                             "6 !cargo demo_shield 2\n"
                             "6 !cargo demo_small_gun 1\n"
                             "7 !containers\n"
                             "8 !damage 100000\n"
                             "100 !containers\n"
                             "130 !hulls\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::string text = folder.Read("LOGfile.txt");
    EXPECT_NE(std::string::npos, text.find("holds 2 stacks"));
    EXPECT_NE(std::string::npos, text.find("Automation: 0 floating containers"));
    int32_t listed = -1, guns = 0, shields = 0;
    for (const std::string& line : lines) {
        int count = 0;
        if (std::sscanf(line.c_str(), "(INFO) Automation: %d floating containers", &count) == 1)
            listed = count;
        if (line.find("carries 'demo_small_gun'") != std::string::npos) ++guns;
        if (line.find("carries 'demo_shield'") != std::string::npos) ++shields;
        // A module without a shape of its own floats as the demo's container.
        if (line.find(" carries ") != std::string::npos) {
            EXPECT_NE(std::string::npos, line.find("mesh 'demo_container'")) << line;
        }
    }
    EXPECT_EQ(std::string::npos, text.find("MeshName not set"));
    // The two stacks of the hold, and perhaps some of the carrier's own modules thrown out as it died.
    EXPECT_EQ(1, guns);
    EXPECT_GE(shields, 1);
    EXPECT_GE(listed, 2);
    EXPECT_NE(std::string::npos, text.find(" purged")) << "the carrier is gone";
}

// With a fixed step and a seed, a run repeats itself exactly, however fast each machine ran it: two runs of
// the same new game, in which two flights of fighters fight under their pilots' AI, report every ship at the
// same place with the same hit points and energy frame by frame. Entering the location rolls the trade's
// prices on a seed of the clock, which must leave the run's numbers alone. Whether the sound device still
// plays an engine's sound is no part of the game: the device plays in real time.
TEST(ProgramRunTest, AFixedStepAndASeedMakeAFightRepeatItself) {
    std::string script =
        "1 !fixedstep 0.0333333\n1 !fixedstep 0.5\n1 !fixedstep fast\n1 !seed none\n1 !seed 11\n" +
        std::string(kSkipIntro) +
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "101 runscript \"CreateTeam('Pirates'):CreateGroup('AmbushGroup'); "
        "SetGroupRelation('AmbushGroup', 'PlayerGroup', RELATION_NEUTRAL, RELATION_POWER_FIXED)\"\n" +
        e2e::TwoHostileWings(110);
    for (int frame = 111; frame <= 400; frame += 3) script += std::to_string(frame) + " !ships\n";
    std::vector<std::string> reports[2];
    for (std::vector<std::string>& report : reports) {
        testsupport::TempDir folder;
        CopyDemoData(folder);
        ASSERT_EQ(0, RunScripted(folder, e2e::WithNewHero(script)));
        for (const std::string& line : testsupport::UnstampedLines(folder.Read("LOGfile.txt"))) {
            if (line.find("(ERROR)") != std::string::npos) {
                EXPECT_TRUE(line == "(ERROR) Automation: bad fixed step '0.5'" ||
                            line == "(ERROR) Automation: bad fixed step 'fast'" ||
                            line == "(ERROR) Automation: bad seed 'none'")
                    << line;
            }
            int frame = 0;
            char command[8] = {};
            if (std::sscanf(line.c_str(), "(INFO) Automation: frame %d: %7[^\n]", &frame, command) == 2 &&
                std::string(command) == "!ships")
                report.push_back(line);
            if (line.rfind("(INFO) Automation: ship UID#", 0) == 0)
                report.push_back(line.substr(0, line.find(" playing ")));
        }
    }
    ASSERT_GE(reports[0].size(), 100u);
    ASSERT_EQ(reports[0].size(), reports[1].size());
    for (size_t i = 0; i < reports[0].size(); ++i) ASSERT_EQ(reports[0][i], reports[1][i]) << "line " << i;
    // The fight did happen: the fighters flew and fired, so their places and energy read differently from
    // one report to another.
    std::set<std::string> places, energies;
    for (const std::string& line : reports[0]) {
        if (line.find("'demo_fighter_hull'") == std::string::npos) continue;
        const auto between = [&line](const char* from, const char* to) {
            const size_t at = line.find(from);
            return line.substr(at, line.find(to, at) - at);
        };
        places.insert(between(" at ", " moving"));
        energies.insert(between(" energy ", " engine"));
    }
    EXPECT_GT(places.size(), 200u);
    EXPECT_GT(energies.size(), 1u) << "a gun fired";
}

TEST(ProgramRunTest, LoadMeshOptionWithAnUnknownMeshIsLoggedAndTheProgramRuns) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0, RunScripted(folder, "20 echo done\n", {"-loadmesh=no_such_mesh"}));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_TRUE(Has(lines, "(ERROR) Mesh file not loaded: \"no_such_mesh\""));
    EXPECT_TRUE(Has(lines, "(INFO) Automation: frame 20: echo done"));
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));
}

// The sound libraries' own complaints about a missing device stay off the terminal; the game's log says
// whether sound plays.
TEST(ProgramRunTest, TheSoundLibrariesKeepTheTerminalQuiet) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    testsupport::ScopedEnv defaultOutput("ALSOFT_DRIVERS", nullptr);
    folder.Write("automation.txt", "5 echo done\n");
    testsupport::ScopedEnv automation("ORVANE_AUTOMATION", folder.File("automation.txt").c_str());
    testsupport::ProgramRunOptions options;
    options.outputName = "terminal.txt";
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, options));
    const std::string terminal = folder.Read("terminal.txt");
    EXPECT_EQ(std::string::npos, terminal.find("ALSA lib")) << terminal;
    EXPECT_EQ(std::string::npos, terminal.find("AL lib")) << terminal;
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_TRUE(Has(lines, "(INFO) Automation: frame 5: echo done"));
}

TEST(ProgramRunTest, ScreenshotsNeedAPlainImageNameAndADeviceThatDraws) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(
        0, RunScripted(folder,
                       "5 !screenshot ../outside.png\n6 !screenshot shot.txt\n7 !screenshot DATA/shot.png\n"
                       "8 !screenshot .hidden.png\n9 !screenshot shot.png\n10 !screenshot shot.png 0\n"
                       "11 !screenshot shot.png 2x\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const char* expected : {"(ERROR) Automation: refused screenshot name '../outside.png'",
                                 "(ERROR) Automation: refused screenshot name 'shot.txt'",
                                 "(ERROR) Automation: refused screenshot name 'DATA/shot.png'",
                                 "(ERROR) Automation: refused screenshot name '.hidden.png'",
                                 "(ERROR) Automation: the device cannot read its frame back for 'shot.png'",
                                 "(ERROR) Automation: bad screenshot line 'shot.png 0'",
                                 "(ERROR) Automation: bad screenshot line 'shot.png 2x'"})
        EXPECT_TRUE(Has(lines, expected)) << expected;
    EXPECT_FALSE(folder.Exists("shot.png"));
    EXPECT_FALSE(folder.Exists("DATA/shot.png"));
    EXPECT_FALSE(folder.Exists(".hidden.png"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Path()) / ".." / "outside.png"));
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));
}

// What the console wrote into a redirect file: each record's text (records are a 4-byte length and the text).
std::string EchoedText(const testsupport::TempDir& folder, const std::string& name) {
    const std::string bytes = folder.Exists(name) ? folder.Read(name) : std::string();
    std::string text;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        uint32_t length = 0;
        for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(bytes[at + i]);
        text += bytes.substr(at + 4, length);
        at += 4 + length;
    }
    return text;
}

// The main menu makes its game and, as "main.ini" ShowMovieInMenu asks, runs the menu's level with its start
// function behind the menu's music. The demo's sides come from the data's team script when a new game enters
// its first location (the menu's game has the player's alone); the team dump lists them and the scripts read
// their relations.
TEST(ProgramRunTest, TheMenusSceneAndTheDemoSidesAndTheirRelationsAreInTheRunningGame) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(
        0, RunScripted(
               folder,
               e2e::WithNewHero(std::string(kSkipIntro) +
                                "5 __team_dump >> menu.txt\n5 !music\n"
                                "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                "80 __team_dump >> teams.txt\n"
                                "81 runscript \"return GetGroupRelation('PirateGroup', 'PlayerGroup') == "
                                "RELATION_WAR\" >> war.txt\n"
                                "82 runscript \"return GetGroupRelation('AllyGroup', 'PlayerGroup') == "
                                "RELATION_FRIEND\" >> friends.txt\n"
                                "83 runscript \"return GetGroupRelation('AllyGroup', 'PirateGroup') == "
                                "RELATION_NEUTRAL\" >> neutral.txt\n")));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(),
                            "(INFO) ExecuteScriptFile - DATA\\Scripts\\InitTeamScript.script"));
    const auto menuScene =
        std::find(lines.begin(), lines.end(), "(INFO) ExecuteScriptFile - DATA\\Scripts\\Menu\\level.lst");
    ASSERT_NE(lines.end(), menuScene);
    EXPECT_NE(lines.end(),
              std::find(menuScene, lines.end(), "[ScriptSystem] Menu scene: the sky behind the main menu"));
    EXPECT_EQ(
        1, std::count(lines.begin(), lines.end(), "[ScriptSystem] Menu scene: the sky behind the main menu"));
    EXPECT_EQ(1u,
              e2e::LinesStarting(lines, "(INFO) Automation: music list 'Menu_PlayList', loops 1, playing 1")
                  .size());
    const std::string menu = EchoedText(folder, "menu.txt");
    EXPECT_NE(std::string::npos, menu.find("* team 'Player' UID(")) << menu;
    EXPECT_NE(std::string::npos, menu.find("*** TeamManager: dump all teams end (1 items) ***")) << menu;
    const std::string dump = EchoedText(folder, "teams.txt");
    for (const char* expected :
         {"*** TeamManager: dump all teams ***", "* team 'Player' UID(", "** group 'PlayerGroup' UID(",
          "* team 'Allies' UID(", "** group 'AllyGroup' UID(", "* team 'Pirates' UID(",
          "** group 'PirateGroup' UID(", "*** TeamManager: dump all teams end (3 items) ***"})
        EXPECT_NE(std::string::npos, dump.find(expected)) << expected << " in\n" << dump;
    EXPECT_NE(std::string::npos, EchoedText(folder, "war.txt").find("Script result = true"));
    EXPECT_NE(std::string::npos, EchoedText(folder, "friends.txt").find("Script result = true"));
    EXPECT_NE(std::string::npos, EchoedText(folder, "neutral.txt").find("Script result = false"));
}

// Flights in the running game: ships join flights, the team dump lists each flight's members, radars made
// by scripts show a flight to the player, and g_showinvisible shows every flight.
TEST(ProgramRunTest, FlightsTheirDumpAndWhatThePlayerSees) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(
        0, RunScripted(folder,
                       std::string(kSkipIntro) +
                           "5 runscript \"CreateTeam('Pirates'):CreateGroup('PirateGroup') "
                           "CreateTeam('Allies'):CreateGroup('AllyGroup')\"\n"
                           "5 !spawnship PirateGroup Raiders Redbeard demo_ship 0 0 5000 10\n"
                           "5 !spawnship PirateGroup Raiders Hook demo_ship 40 0 5000 10\n"
                           "5 !spawnship AllyGroup Escort Friend demo_ship 0 0 -5000 10\n"
                           "6 __team_dump >> teams.txt\n"
                           "7 !flights\n"
                           "8 runscript \"return CreateTeam('Player'):CreateGroup('PlayerGroup'):CreateRadar("
                           "{x = 0, y = 0, z = 4500}, 1000, 1).id > 0\" >> radar.txt\n"
                           "9 runscript \"return CreateTeam('Pirates'):CreateGroup('PirateGroup'):"
                           "CreateFlight('Raiders'):GetCount() == 2\" >> count.txt\n"
                           "100 !flights\n"
                           "101 g_showinvisible 1\n"
                           "102 !flights\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::string dump = EchoedText(folder, "teams.txt");
    // The id the dump gives what it names first.
    auto idOf = [&dump](const std::string& what) {
        const size_t at = dump.find(what + " UID(");
        if (at == std::string::npos) return std::string("none");
        const size_t begin = at + what.size() + 5;
        return dump.substr(begin, dump.find(')', begin) - begin);
    };
    const std::string raiders = idOf("*** flight 'Raiders'");
    const std::string redbeard = idOf("<pilot 'Redbeard'"), hook = idOf("<pilot 'Hook'");
    EXPECT_NE(redbeard, hook);
    for (const std::string& expected : std::vector<std::string>{
             "   *** flight 'Raiders' UID(" + raiders + ") ***", "    --- begin pilot_holder --->",
             "     <pilot 'Redbeard' UID(" + redbeard + ")>", "     <pilot 'Hook' UID(" + hook + ")>",
             "    <--- end pilot_holder ---||",
             "   *** flight 'Raiders' UID(" + raiders + ") finished (2 items) ***||",
             "  ** group 'PirateGroup' UID(" + idOf("** group 'PirateGroup'") + ") finished (1 items) **",
             "   *** flight 'Escort' UID(" + idOf("*** flight 'Escort'") + ") finished (1 items) ***||"})
        EXPECT_NE(std::string::npos, dump.find(expected)) << expected << " in\n" << dump;
    EXPECT_NE(std::string::npos, EchoedText(folder, "radar.txt").find("Script result = true"));
    EXPECT_NE(std::string::npos, EchoedText(folder, "count.txt").find("Script result = true"));
    // Unseen first; the radar shows the pirates (the whole flight) but not the allies; then everyone.
    // Each !flights line is seen after a new list is due (every 2 seconds in the demo's AI parameters).
    std::vector<std::string> seen;
    for (const std::string& line : lines)
        if (line.find(", seen by the player: ") != std::string::npos) seen.push_back(line);
    ASSERT_EQ(9u, seen.size());
    for (size_t i : {0u, 1u, 2u, 5u}) EXPECT_NE(std::string::npos, seen[i].find(": 0")) << seen[i];
    for (size_t i : {3u, 4u, 6u, 7u, 8u}) EXPECT_NE(std::string::npos, seen[i].find(": 1")) << seen[i];
    EXPECT_NE(std::string::npos, seen[3].find("Pirates/PirateGroup/Raiders of 2 ships")) << seen[3];
}

TEST(ProgramRunTest, APilotFromTheDatabaseFliesAShipGainsExperienceAndBuysAPerk) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0,
              RunScripted(folder, std::string(kSkipIntro) + "5 g_spawnship demo_fighter 0 0 100 0 0 0 Hero\n"
                                                            "6 !pilots\n"
                                                            "7 !experience Hero 15\n"
                                                            "8 !buyproperty Hero Gunnery_2\n"
                                                            "9 !buyproperty Hero Elite\n"
                                                            "10 !pilots\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    std::vector<std::string> reports;
    for (const std::string& line : lines)
        if (line.rfind("(INFO) Automation: pilot 'Hero'", 0) == 0) reports.push_back(line);
    ASSERT_EQ(2u, reports.size());
    // The fighter carries its pilot's AI: 0.1 heavier than its whole-numbered mass.
    const size_t at = reports[0].find(" mass ");
    ASSERT_NE(std::string::npos, at);
    const float mass = std::strtof(reports[0].c_str() + at + 6, nullptr);
    EXPECT_NEAR(0.1f, mass - static_cast<float>(static_cast<int>(mass)), 1e-3f);
    // The hero of the database in the fighter, 0.1 heavier with its AI: piloting 12 and gunnery 14 at full
    // skill with their first perks, 25 points.
    EXPECT_NE(std::string::npos, reports[0].find("callsign 'Falcon' ship 'demo_fighter_hull'"));
    EXPECT_NE(std::string::npos,
              reports[0].find("piloting 12.00 gunnery 14.00 rockets 8.00 electronic warfare 6.00 "
                              "points 25.0 perks Piloting_1,Gunnery_1"));
    // 15 points more, Gunnery_2 bought for 10 (gunnery 1.2 times), Elite (50) too dear.
    EXPECT_NE(std::string::npos,
              reports[1].find("gunnery 16.80 rockets 8.00 electronic warfare 6.00 points 30.0 "
                              "perks Piloting_1,Gunnery_1,Gunnery_2"));
    EXPECT_TRUE(Has(lines, "(INFO) Automation: 'Hero' bought 'Gunnery_2': 1"));
    EXPECT_TRUE(Has(lines, "(INFO) Automation: 'Hero' bought 'Elite': 0"));
}

// The demo's hero uses its special actions: a speed boost (once, then it recharges), a hack of the pirate's
// ship, which holds that ship's energy at 0, and a call for the navy, which reaches the demo's script.
TEST(ProgramRunTest, APilotUsesItsSpecialActionsFromTheAutomation) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(
        0, RunScripted(folder, std::string(kSkipIntro) + "5 g_spawnship demo_fighter 0 0 100 0 0 0 Hero\n"
                                                         "6 g_spawnship demo_fighter 0 200 100 0 0 0 Korsar\n"
                                                         "7 !usespecial Hero Boost_1\n"
                                                         "8 !usespecial Hero Boost_1\n"
                                                         "9 !usespecial Hero Hack_1 Korsar\n"
                                                         "10 !usespecial Hero Navy_1\n"
                                                         "14 !ships\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_TRUE(Has(lines,
                    "(INFO) Automation: 'Hero' used 'Boost_1': 1, charges 2, recharge 20.0, "
                    "effects on the pilot 1"));
    // A frame later the boost still recharges (how far depends on the frame's length).
    bool refused = false;
    std::string uses;
    for (const std::string& line : lines) {
        if (line.find("used 'Boost_1'") != std::string::npos) uses += line + "\n";
        refused = refused ||
                  line.rfind("(INFO) Automation: 'Hero' used 'Boost_1': 0, charges 2, recharge ", 0) == 0;
    }
    EXPECT_TRUE(refused) << uses;
    EXPECT_TRUE(Has(lines,
                    "(INFO) Automation: 'Hero' used 'Hack_1': 1, charges 0, recharge 15.0, "
                    "effects on the pilot 1"));
    EXPECT_TRUE(Has(lines,
                    "(INFO) Automation: 'Hero' used 'Navy_1': 1, charges 0, recharge 60.0, "
                    "effects on the pilot 1"));
    std::string korsarShip;
    bool summoned = false;
    for (const std::string& line : lines) {
        const size_t at = line.find("g_spawnship: pilot 'Korsar' UID#");
        if (at != std::string::npos) korsarShip = line.substr(line.find(" flies ") + 7);
        summoned = summoned || line.find("SummonNavyWing: a navy wing called by ship ") != std::string::npos;
    }
    EXPECT_TRUE(summoned);
    ASSERT_FALSE(korsarShip.empty());
    bool drained = false;
    for (const std::string& line : lines)
        if (line.find("Automation: ship " + korsarShip + " ") != std::string::npos)
            drained = line.find(" energy 0.0") != std::string::npos;
    EXPECT_TRUE(drained) << korsarShip;
}

}  // namespace

// The object lines of a g_dump, without the reference counts (the automation's own hold on the hulls it
// spawned is not part of the world), sorted: loaded objects come back in another order.
std::vector<std::string> DumpedObjects(const testsupport::TempDir& folder, const std::string& name) {
    std::vector<std::string> objects;
    const std::string text = EchoedText(folder, name);
    for (size_t at = text.find("  Object:"); at != std::string::npos; at = text.find("  Object:", at + 1)) {
        const size_t end = text.find(", RefCount", at);
        const std::string object = text.substr(at, end - at);
        // The location's flight makes its watch on the mothership anew on every entry, a load's included.
        if (object.find("TriggerObjectDied") != std::string::npos ||
            object.find("MothershipDeadHandler") != std::string::npos)
            continue;
        objects.push_back(object);
    }
    std::sort(objects.begin(), objects.end());
    return objects;
}

// The whole world is stored from the console, the program quits, starts again and restores it: the same
// objects are there.
TEST(ProgramRunTest, TheWorldStoredFromTheConsoleComesBackAfterARestart) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + "5 !spawnhull demo_ship 0 0 100 0 0 10\n"
                                                               "6 !spawnhull demo_ship 0 60 100 0 0 0\n"
                                                               "8 g_storeworld demo >> stored.txt\n"
                                                               "9 g_dump >> before.txt\n"));
    EXPECT_NE(std::string::npos, EchoedText(folder, "stored.txt").find("  Full Store to file demo.fst ok."));
    const std::vector<std::string> before = DumpedObjects(folder, "before.txt");
    ASSERT_GE(before.size(), 4u);  // the menu's game (the player's team and its group) and the two hulls
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + "5 g_restoreworld demo >> restored.txt\n"
                                                               "6 g_dump >> after.txt\n"
                                                               "7 g_restoreworld nothing >> missing.txt\n"));
    // The one failure, the file that is not there, is said in the log as well as on the console.
    std::vector<std::string> errors;
    for (const std::string& line : testsupport::UnstampedLines(folder.Read("LOGfile.txt")))
        if (line.find("(ERROR)") != std::string::npos) errors.push_back(line);
    EXPECT_EQ(std::vector<std::string>{"(ERROR) g_restoreworld: Error opening file(nothing.fst)."}, errors);
    EXPECT_NE(std::string::npos,
              EchoedText(folder, "restored.txt").find("  Full Restore from file demo.fst ok."));
    EXPECT_EQ(before, DumpedObjects(folder, "after.txt"));
    EXPECT_NE(std::string::npos, EchoedText(folder, "missing.txt").find(" Error opening file(nothing.fst)."));
}

// The lines of the log that begin with the prefix, in order.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// A game played from the main menu is saved in the save window, the program quits and starts again, and the
// load window lists the save and loads it: the same objects and the same pilot are back in the location.
TEST(ProgramRunTest, AGameSavedInTheSaveWindowLoadsBackAfterARestart) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // New game, OK in the difficulty window, Escape ends the movie: the game is in the location with the
    // player's fleet, and the hero is created. The hero, who flies its fighter, gains experience and a perk;
    // then the save window, a typed name and Save (the window's pane is centred on the 800 x 600 screen, its
    // buttons along its bottom). The objects are listed while the window holds the game still: what the save
    // writes, the fleet's arrival at the portal and its mission's timer among them.
    ASSERT_EQ(0,
              RunScripted(folder, e2e::WithNewHero("1 !fixedstep 0.0333333\n" + std::string(kSkipIntro) +
                                                   "30 !click 150 210\n45 !click 340 364\n"
                                                   "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                                   "81 !experience Hero 15\n82 !buyproperty Hero Gunnery_2\n"
                                                   "86 !pilots\n90 !window 14\n100 !type e2e game\n"
                                                   "110 g_dump >> before.txt\n130 !click 210 476\n")));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> pilotsBefore = LinesStartingWith(lines, "(INFO) Automation: pilot 'Hero'");
    ASSERT_EQ(1u, pilotsBefore.size());
    EXPECT_NE(std::string::npos, pilotsBefore[0].find("perks Piloting_1,Gunnery_1,Gunnery_2"));
    ASSERT_TRUE(folder.Exists("Profiles/Player/Save/e2e game.sav"));
    const std::vector<std::string> before = DumpedObjects(folder, "before.txt");
    ASSERT_GE(before.size(), 7u);  // the player and its group, the fleet's ships with their modules, pilots

    // The main menu's Load, the first (newest) entry, Load: the game goes through the load state back into
    // the location, where the loaded world saves again.
    ASSERT_EQ(0, RunScripted(folder, "1 !fixedstep 0.0333333\n" + std::string(kSkipIntro) +
                                         "30 !click 150 282\n45 !click 300 158\n55 !click 210 476\n"
                                         "100 g_dump >> after.txt\n101 !pilots\n"
                                         "110 !window 14\n120 !type again\n150 !click 210 476\n"));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 15 opened", "GameWindowStack: window kind 15 closed",
          "Automation: frame 100: g_dump >> after.txt"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    EXPECT_EQ(before, DumpedObjects(folder, "after.txt"));
    EXPECT_EQ(pilotsBefore, LinesStartingWith(lines, "(INFO) Automation: pilot 'Hero'"));
    EXPECT_TRUE(folder.Exists("Profiles/Player/Save/again.sav"));
}

// In the load window a click on a row selects it, the texts on it too: with two saved games, the older one's
// row (the second) clicked on its place's text, then Delete and OK, deletes the older game.
TEST(ProgramRunTest, AClickOnASavedGamesRowSelectsItInTheLoadWindow) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    std::filesystem::create_directories(folder.File("Profiles/Player/Save"));
    const std::string fixture = std::string(ORVANE_SOURCE_DIR) + "/tests/e2e/saves/demo_new_game.sav";
    for (const char* name : {"older.sav", "newer.sav"})
        std::filesystem::copy_file(fixture, folder.File(std::string("Profiles/Player/Save/") + name));
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(folder.File("Profiles/Player/Save/older.sav"),
                                     now - std::chrono::hours(2));
    std::filesystem::last_write_time(folder.File("Profiles/Player/Save/newer.sav"),
                                     now - std::chrono::hours(1));
    // The main menu's Load; the second row clicked and, well after a double click's time, Delete; OK.
    ASSERT_EQ(0, RunScripted(folder, "1 !fixedstep 0.0333333\n" + std::string(kSkipIntro) +
                                         "30 !click 150 282\n45 !click 200 221\n80 !click 330 476\n"
                                         "90 !pointcontrol bt1\n91 !click here\n100 !state\n"));
    ExpectNoErrors(testsupport::UnstampedLines(folder.Read("LOGfile.txt")));
    EXPECT_FALSE(folder.Exists("Profiles/Player/Save/older.sav"));
    EXPECT_TRUE(folder.Exists("Profiles/Player/Save/newer.sav"));
}

// The effects a ship carries: its cloaking module's cloak shows from its first update and the repair waits
// behind it; an aura, a fire at the engine and poison hang on the ship by name; the world stored, the program
// started again and the world restored, the ship carries the same effects.
TEST(ProgramRunTest, ShipEffectsShowAndComeBackWithTheStoredWorld) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + "5 !spawnarmed demo_stealth_corvette 0 0 100\n"
                                                               "8 !damage 260\n"
                                                               "10 !aura test.afx 60\n"
                                                               "10 !fire broken_engine\n"
                                                               "10 !poison 1 60\n"
                                                               "12 !effects\n"
                                                               "13 g_storeworld effects >> stored.txt\n"));
    const std::string expected =
        ": shader 'Cloaking.shfx' repairs 1 cloaks 1 cloaked 1 nodes AURAFX@test.afx "
        "BROCKENENGINE@broken_engine.pst BROCKENENGINE@Poisoned.pst";
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const auto effectsLine = [&lines]() {
        for (const std::string& line : lines)
            if (line.find("Automation: effects of UID#") != std::string::npos)
                return line.substr(line.find(": shader"));
        return std::string();
    };
    EXPECT_EQ(expected, effectsLine());
    EXPECT_TRUE(Has(lines, "(INFO) Automation: aura 'test.afx': 1"));
    EXPECT_TRUE(Has(lines, "(INFO) Automation: fire 'broken_engine': 1"));
    ASSERT_NE(std::string::npos,
              EchoedText(folder, "stored.txt").find("  Full Store to file effects.fst ok."));

    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) +
                                         "5 g_restoreworld effects >> restored.txt\n6 !effects\n"));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_NE(std::string::npos,
              EchoedText(folder, "restored.txt").find("  Full Restore from file effects.fst ok."));
    EXPECT_EQ(expected, effectsLine());
}

// A new game enters the demo system through its scripts; the portal takes the player to the frontier, built
// by its own scripts, and back to the system as it was left, its objects restored with fresh ids.
TEST(ProgramRunTest, ThePortalLeadsToTheFrontierAndBackToTheSystemAsItWasLeft) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // New game, OK in the difficulty window, Escape ends the movie; then through the portal and back.
    ASSERT_EQ(0, RunScripted(folder, e2e::WithNewHero(std::string(kSkipIntro) +
                                                      "30 !click 150 210\n45 !click 340 364\n"
                                                      "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                                      "80 !location\n81 !enterportal demo_frontier\n"
                                                      "110 !location\n111 !enterportal nowhere\n"
                                                      "112 !enterportal demo_system\n140 !location\n")));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    const std::string refused = "(ERROR) Automation: no enabled portal of 'demo_frontier' leads to 'nowhere'";
    EXPECT_TRUE(Has(lines, refused));
    lines.erase(std::remove(lines.begin(), lines.end(), refused), lines.end());
    ExpectNoErrors(lines);
    // Each object line without its id, which must differ after the way back.
    std::vector<std::string> uids;
    for (std::string& line : lines) {
        const size_t uid = line.find(" UID#");
        if (line.find("(INFO) Automation: Portal") != 0 || uid == std::string::npos) continue;
        const size_t end = line.find(' ', uid + 1);
        uids.push_back(line.substr(uid + 5, end - uid - 5));
        line.erase(uid, end - uid);
    }
    const std::string scripts = "(INFO) ExecuteScriptFile - DATA\\Scripts\\Locations\\";
    auto at = lines.begin();
    for (const std::string& line : {
             scripts + "demo_system\\location.script",
             scripts + "demo_system\\functions.script",
             scripts + "demo_system\\activate.script",
             std::string("(INFO) Automation: location 'demo_system', last 'demo_system'"),
             std::string("(INFO) Automation: Portal 'demo_portal' to 'demo_frontier' at (0.0, 0.0, 40.0)"),
             "(INFO) Automation: frame " + std::to_string(81 + e2e::kHeroFrames) +
                 ": !enterportal demo_frontier",
             scripts + "demo_frontier\\location.script",
             scripts + "demo_frontier\\activate.script",
             std::string("(INFO) Automation: location 'demo_frontier', last 'demo_system'"),
             std::string("(INFO) Automation: SpaceCarcass"),
             std::string("(INFO) Automation: Portal 'demo_portal' to 'demo_system' at (12.0, -4.0, 50.0)"),
             std::string("(INFO) LoadFromStream_LocationGameObjects: result: Ok!"),
             scripts + "demo_system\\activate.script",
             std::string("(INFO) Automation: location 'demo_system', last 'demo_frontier'"),
             std::string("(INFO) Automation: Portal 'demo_portal' to 'demo_frontier' at (0.0, 0.0, 40.0)"),
         }) {
        at = std::find_if(at, lines.end(),
                          [&](const std::string& l) { return l.compare(0, line.size(), line) == 0; });
        ASSERT_NE(lines.end(), at) << line;
    }
    // The system was built once; coming back restored it.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), scripts + "demo_system\\location.script"));
    ASSERT_EQ(3u, uids.size());
    EXPECT_NE(uids[0], uids[2]);
}

// In the demo game the developer's console orders a fighter into the player's carrier: its pilot's AI joins
// the docking queue and flies it in through the gate into a free slot; the console launches it through the
// gate (it leaves towards the carrier's nose) and orders it back, and it docks again.
TEST(ProgramRunTest, ACarrierLaunchesAFighterAndTakesItBack) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    const std::string carrier = "demo_carrier_hull";
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(kSkipIntro) +
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "101 runscript \"CreateTeam('Pirates'):CreateGroup('AmbushGroup'); "
        "SetGroupRelation('AmbushGroup', 'PlayerGroup', RELATION_NEUTRAL, RELATION_POWER_FIXED)\"\n"
        "150 runscript \"local p = GetPlayerMotherShip():GetPosition() "
        "local ship = CreateCarcass('demo_fighter', {x = p.x, y = p.y - 30, z = p.z - 250}, "
        "{x = 0, y = 0, z = 1}) "
        "ship:SetName('Lander') ship:AssignPilot(CreatePilot('Tarn')) "
        "GetGroupByName('PlayerGroup'):CreateFlight('Landing'):AddShip(ship)\"\n"
        "160 g_dock Lander " +
        carrier + "\n" + "600 !ships\n610 g_launch " + carrier + " 0\n650 !ships\n700 g_dock Lander " +
        carrier + "\n";
    for (int frame = 200; frame <= 1300; frame += 60)
        script += std::to_string(frame) + " g_hangar " + carrier + "\n";
    ASSERT_EQ(0, RunScripted(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    unsigned carrierId = 0, fighterId = 0;
    for (const std::string& line : lines) {
        std::sscanf(line.c_str(), "(INFO) g_dock: ship UID#%u flies to the hangar of UID#%u", &fighterId,
                    &carrierId);
    }
    ASSERT_NE(0u, carrierId);
    ASSERT_NE(0u, fighterId);
    std::vector<ShipLine> fighterAt, carrierAt;  // each "!ships" report of the two
    for (const ShipLine& ship : ShipLines(lines)) {
        if (ship.id == fighterId) fighterAt.push_back(ship);
        if (ship.id == carrierId) carrierAt.push_back(ship);
    }
    const std::string c = "UID#" + std::to_string(carrierId), f = "UID#" + std::to_string(fighterId);
    const std::string ordered = "(INFO) g_dock: ship " + f + " flies to the hangar of " + c;
    const std::string waiting = "(INFO) g_hangar: " + c + " has 4 slots, 1 in the queue";
    const std::string held = "(INFO) g_hangar: slot 0 holds " + f + " 'Lander'";
    const std::string launched = "(INFO) g_launch: ship " + f + " leaves slot 0 of " + c;
    // The story, each step once however many reports repeat it.
    std::vector<std::string> story;
    for (const std::string& line : lines) {
        std::string step;
        if (line == ordered || line == held || line == launched)
            step = line;
        else if (line.rfind(waiting, 0) == 0)
            step = waiting;
        if (!step.empty() && (story.empty() || story.back() != step)) story.push_back(step);
    }
    EXPECT_EQ((std::vector<std::string>{ordered, waiting, held, launched, ordered, waiting, held}), story);
    // Docked, it is in the carrier; launched, it leaves along the gate towards the carrier's nose.
    ASSERT_EQ(2u, fighterAt.size());
    ASSERT_EQ(2u, carrierAt.size());
    EXPECT_GT(fighterAt[1].z, carrierAt[1].z);
    EXPECT_GT(fighterAt[1].vz, 5.0f);
}

// Checks each goods line of a shop's report (the markets' own lines are skipped): its price lies within the
// given percentage of its base price. The goods' names with their base prices, in order.
std::vector<std::string> ExpectPricesNearTheirBase(const std::vector<std::string>& report, int percent) {
    std::vector<std::string> goods;
    for (const std::string& line : report) {
        char market[8] = {}, name[64] = {};
        int kind = 0, base = 0, price = 0;
        if (std::sscanf(line.c_str(),
                        "(INFO) Automation: shop 'DemoStation' %7s '%63[^']' kind %d base %d price %d",
                        market, name, &kind, &base, &price) != 5)
            continue;
        // The counts are whole: each roll and each move toward the base may cut off up to one.
        EXPECT_LE(std::abs(price - base), base * percent / 100 + 2) << line;
        goods.push_back(std::string(market) + " " + name + " " + std::to_string(base));
    }
    return goods;
}

// The demo's shop comes with a new game's first location, from the trade script, both markets' goods on offer
// around their base prices; the next location moves the prices on without running the script again. A stored
// world keeps the markets, their ids and both prices of every goods entry.
TEST(ProgramRunTest, TheDemoShopComesWithTheFirstLocationAndIsKeptWithTheWorld) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // Before the game there is no shop; then new game, OK in the difficulty window, Escape ends the movie:
    // the game is in its first location; then through the portal to the frontier.
    ASSERT_EQ(0,
              RunScripted(folder, e2e::WithNewHero(std::string(kSkipIntro) +
                                                   "10 !shop DemoStation\n"
                                                   "30 !click 150 210\n45 !click 340 364\n"
                                                   "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                                   "80 !shop DemoStation\n"
                                                   "81 g_storeworld trade >> stored.txt\n"
                                                   "82 runscript \"return GetWhiteMarket('Nowhere') == nil\""
                                                   " >> nowhere.txt\n"
                                                   "83 !enterportal demo_frontier\n"
                                                   "110 !shop DemoStation\n")));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::string script = "(INFO) ExecuteScriptFile - Data\\Scripts\\InitTradeSystem.script";
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), script));
    const auto activated =
        std::find(lines.begin(), lines.end(),
                  "(INFO) ExecuteScriptFile - DATA\\Scripts\\Locations\\demo_system\\activate.script");
    EXPECT_LT(activated, std::find(lines.begin(), lines.end(), script));
    const std::vector<std::string> reports = LinesStartingWith(lines, "(INFO) Automation: shop ");
    ASSERT_EQ(22u, reports.size());
    EXPECT_EQ("(INFO) Automation: shop 'DemoStation' has no white market", reports[0]);
    EXPECT_EQ("(INFO) Automation: shop 'DemoStation' has no black market", reports[1]);
    const std::vector<std::string> first(reports.begin() + 2, reports.begin() + 12),
        next(reports.begin() + 12, reports.end());
    int white = 0, black = 0;
    ASSERT_EQ(
        1, std::sscanf(first[0].c_str(), "(INFO) Automation: shop 'DemoStation' white market id %d", &white));
    ASSERT_EQ(
        1, std::sscanf(first[6].c_str(), "(INFO) Automation: shop 'DemoStation' black market id %d", &black));
    EXPECT_EQ(white + 1, black);
    EXPECT_NE(std::string::npos, first[0].find(" factors 0.500 1.000 goods 5")) << first[0];
    EXPECT_NE(std::string::npos, first[6].find(" factors 0.300 1.500 goods 3")) << first[6];
    // Rolled: at most 9% off the base. Moved on: 35% of the way back toward the base, then rolled again.
    const std::vector<std::string> goods = ExpectPricesNearTheirBase(first, 9);
    ASSERT_EQ(8u, goods.size());
    EXPECT_EQ("white demo_fighter 3", goods[1]);
    EXPECT_EQ(goods, ExpectPricesNearTheirBase(next, 15));
    EXPECT_EQ(first[0], next[0]);
    EXPECT_EQ(first[6], next[6]);
    EXPECT_NE(std::string::npos, EchoedText(folder, "nowhere.txt").find("Script result = true"));

    // The next start has no shop until a game begins; the stored world brings back the stored one.
    ASSERT_EQ(0, RunScripted(folder, std::string(kSkipIntro) + "5 g_restoreworld trade >> restored.txt\n"
                                                               "6 !shop DemoStation\n"));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_NE(std::string::npos,
              EchoedText(folder, "restored.txt").find("  Full Restore from file trade.fst ok."));
    EXPECT_EQ(first, LinesStartingWith(lines, "(INFO) Automation: shop "));
}
