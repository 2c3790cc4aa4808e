// Saving through the running program: a name typed with dots in the save window saves and loads back; a save
// that cannot be written tells the player the system's reason. And the settings files' failures the player
// would not see otherwise are each said in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;

// A new game with its hero created, then F5 (a quick save) and the in-flight screen's report.
const std::string kQuickSaveInFlight =
    e2e::WithNewHero("1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(e2e::kSkipIntro) +
                     "30 !click 150 210\n45 !click 340 364\n"
                     "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                     "80 !keydown F5\n81 !keyup F5\n85 !screen\n");

std::vector<std::string> Log(const testsupport::TempDir& folder) {
    return testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
}

std::vector<std::string> ErrorLines(const std::vector<std::string>& lines) {
    return LinesStarting(lines, "(ERROR) ");
}

// A new game with its hero, then Escape for the in-game menu and its Save, the name typed key by key
// and Save (the window's pane is centred on the 800 x 600 screen, its buttons along its bottom); the program
// quits and starts again, and the main menu's Load, the first entry and Load bring the game back into its
// location.
TEST(SavedGameRunTest, ANameWithDotsTypedInTheSaveWindowSavesAndLoadsBack) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero("1 !fixedstep 0.0333333\n1 !seed 7\n" +
                                                              std::string(e2e::kSkipIntro) +
                                                              "30 !click 150 210\n45 !click 340 364\n"
                                                              "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                                              "90 !keydown ESCAPE\n91 !keyup ESCAPE\n"
                                                              "100 !click 400 249\n110 !type Wait...\n"
                                                              "140 !click 210 476\n")));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    // The file is the name before its last '.', and the extension.
    ASSERT_TRUE(folder.Exists("Profiles/Player/Save/Wait...sav"));

    ASSERT_EQ(
        0, e2e::RunAutomatedIn(folder, "1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(e2e::kSkipIntro) +
                                           "30 !click 150 282\n45 !click 300 158\n55 !click 210 476\n"
                                           "100 !state\n"));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_EQ(1u, LinesStarting(lines, "(INFO) LoadFromStream_GameInterface: result: Ok!").size());
    // The location's flight (state 19) runs the loaded game.
    const std::vector<std::string> states = LinesStarting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(1u, states.size());
    EXPECT_EQ(0u, states[0].find("(INFO) Automation: state 19 ")) << states[0];
}

// The saved games of a new game, a quick save and the script's automatic save, listed by the main menu's
// Load: the chosen row, the newest at first and then the one clicked, is highlighted whole, every word of
// its name, place and time on the highlight; the other row has none.
TEST(SavedGameRunTest, TheLoadListHighlightsTheWholeChosenRow) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    ASSERT_EQ(
        0, e2e::RunAutomatedIn(
               folder, e2e::WithNewHero("1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(e2e::kSkipIntro) +
                                        "30 !click 150 210\n45 !click 340 364\n"
                                        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                        "80 !keydown F5\n81 !keyup F5\n"
                                        "90 runscript \"AutoSave('#Q_DemoDutyTitle')\"\n"
                                        "100 !state\n")));
    ASSERT_EQ(
        0, e2e::RunAutomatedIn(folder, "1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(e2e::kSkipIntro) +
                                           "30 !click 150 282\n40 !boxes pScrollPanel\n"
                                           "42 !pointcontrol pPanel_1\n43 !click here\n"
                                           "48 !boxes pScrollPanel\n"));
    const std::vector<std::string> lines = Log(folder);
    ExpectNoErrors(lines);
    for (const auto& [frame, chosen] : {std::pair{40, 0u}, std::pair{48, 1u}}) {
        SCOPED_TRACE(frame);
        const auto rows = e2e::GroupsOf(e2e::BoxesOfFrame(lines, frame, false), "pPanel_");
        ASSERT_EQ(2u, rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const e2e::DrawnBox& row = rows[i].front();
            if (i != chosen) {
                EXPECT_EQ(0, row.pictureWidth) << row.name;
                continue;
            }
            EXPECT_EQ(row.width, row.pictureWidth);
            EXPECT_EQ(row.height, row.pictureHeight);
            size_t words = 0;
            for (const e2e::DrawnBox& line : rows[i])
                if (!line.words.empty()) {
                    ++words;
                    EXPECT_TRUE(row.Holds(line)) << line.words << " beside the highlight";
                }
            EXPECT_EQ(3u, words) << "the name, the place and the time";
        }
    }
}

// A quick save on a disk that fills up keeps nothing and shows the player why, beside the log.
TEST(SavedGameRunTest, ASaveOnAFullDiskShowsTheSystemsReason) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    testsupport::ProgramRunOptions options;
    options.fileSizeLimit = 12000;  // beyond the settings and the log of this short run, below the save
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, kQuickSaveInFlight, options));
    const std::vector<std::string> lines = Log(folder);
    EXPECT_EQ((std::vector<std::string>{"(ERROR) SaveManager::SaveGame: cannot write "
                                        "Profiles\\Player\\Save\\Quick save-1.sav (File too large)"}),
              ErrorLines(lines));
    EXPECT_EQ(1u, LinesStarting(lines,
                                "(INFO) Automation: information 'The game cannot be saved. (File too "
                                "large)'")
                      .size());
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("Profiles/Player/Save")));
}

// A file where the profile's Save folder should be: nothing is saved, the log gives the system's reason
// rather than an older error, and the player reads it too.
TEST(SavedGameRunTest, ASaveFolderThatIsAFileSaysWhyNothingIsSaved) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    folder.Write("Profiles/Player/Save", "not a folder");
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, kQuickSaveInFlight));
    const std::vector<std::string> lines = Log(folder);
    // Each reading of the list of saves (the menu's, the save's number) says why it lists none.
    std::vector<std::string> errors = ErrorLines(lines);
    const std::string unlisted =
        "(ERROR) SaveManager::GetSaveFileHeaders: Profiles\\Player\\Save\\ is no folder; no saved game is "
        "listed";
    EXPECT_NE(0, std::count(errors.begin(), errors.end(), unlisted));
    errors.erase(std::remove(errors.begin(), errors.end(), unlisted), errors.end());
    EXPECT_EQ(
        (std::vector<std::string>{
            "(ERROR) VFS: path refused (a link or a file on the way): Profiles\\Player\\Save\\Quick "
            "save-1.sav",
            "(ERROR) SaveManager::SaveGame: cannot create Profiles\\Player\\Save\\Quick save-1.sav (Not a "
            "directory)"}),
        errors);
    EXPECT_EQ(1u, LinesStarting(lines,
                                "(INFO) Automation: information 'The game cannot be saved. (Not a "
                                "directory)'")
                      .size());
    EXPECT_EQ("not a folder", folder.Read("Profiles/Player/Save"));
}

// The words the open message box shows, as the frame's report of its text logs them.
std::string BoxWords(const std::vector<std::string>& lines, int frame) {
    std::string words;
    for (const e2e::DrawnBox& box : e2e::BoxesOfFrame(lines, frame, false))
        if (!box.words.empty()) words += (words.empty() ? "" : " ") + box.words;
    return words;
}

// A player continues the save "ab" and saves again, typing "a:b": the save would write ab.sav, so the window
// asks before it does, and No keeps the file. Save with the name field empty says why nothing is saved.
// Everything by clicks and keys: Continue, OK to the in-flight screen's hint, its menu button, the menu's
// Save game, the boxes' buttons.
TEST(SavedGameRunTest, ANameThatWritesAnExistingFileAsksFirst) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    std::filesystem::create_directories(folder.File("Profiles/Player/Save"));
    const std::string fixture = std::string(ORVANE_SOURCE_DIR) + "/tests/e2e/saves/demo_after_the_watch.sav";
    std::filesystem::copy_file(fixture, folder.File("Profiles/Player/Save/ab.sav"));
    const std::string saved = folder.Read("Profiles/Player/Save/ab.sav");
    ASSERT_EQ(
        0, e2e::RunAutomatedIn(folder, "1 !fixedstep 0.0333333\n1 !seed 7\n" + std::string(e2e::kSkipIntro) +
                                           "30 !click 150 174\n"
                                           "70 !pointcontrol pButtonOk\n71 !click here\n"
                                           "85 !pointcontrol btInGameMenu\n86 !click here\n"
                                           "100 !click 400 249\n"
                                           "115 !keydown RETURN\n116 !keyup RETURN\n"
                                           "120 !state\n121 !boxes lbText\n"
                                           "123 !pointcontrol bt1\n124 !click here\n"
                                           "130 !type a:b\n"
                                           "145 !pointcontrol pButtonSave\n146 !click here\n"
                                           "155 !state\n156 !boxes lbText\n"
                                           "160 !pointcontrol bt2\n161 !click here\n"
                                           "170 !state\n"));
    const std::vector<std::string> lines = Log(folder);
    // No path is refused on the way: the name's file is ab.sav.
    ExpectNoErrors(lines);
    const std::vector<std::string> states = LinesStarting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(3u, states.size());
    for (const std::string& state : states) {
        EXPECT_NE(std::string::npos, state.find(" window 14 ")) << state;
    }
    EXPECT_EQ("The game cannot be saved. (the save has no name: type one)", BoxWords(lines, 121));
    EXPECT_EQ("A saved game of this name exists. Save over it?", BoxWords(lines, 156));
    EXPECT_TRUE(saved == folder.Read("Profiles/Player/Save/ab.sav")) << "the file is as it was";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("Profiles/Player/Save")))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ((std::vector<std::string>{"ab.sav"}), files);
}

// Without main.ini every setting takes its default, and the log says why.
TEST(SavedGameRunTest, AMissingMainIniIsLogged) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, "5 echo done\n"));
    const std::vector<std::string> lines = Log(folder);
    EXPECT_EQ(1u, LinesStarting(lines,
                                "(WARN) MainINI: main.ini cannot be read (not found); every setting "
                                "takes its default")
                      .size());
}

// The settings files' failures, each in the log with its file and value: default.cfg's text ended by a zero
// byte (the line after it does not run), a profile's setting that nothing registers (written back into the
// profile and default.cfg alike) and a line of 4 MB (written back cut, in each file).
TEST(SavedGameRunTest, TheSettingsFilesFailuresAreLoggedAndOneRuleKeepsUnknownSettings) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    const std::string defaults = folder.Read("default.cfg");
    folder.Write("default.cfg", defaults + std::string("\0", 1) + "camera_rocking \"0\"\r\n");
    const std::string profile = "Profiles/Player/Player.cfg";
    folder.Write(profile, "zz_unknown \"5\"\r\nzz_long \"" + std::string(4 << 20, 'x') + "\"\r\n");
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, std::string(e2e::kSkipIntro) + "10 echo done\n"));
    const std::vector<std::string> lines = Log(folder);
    const std::string excerpt = "zz_long \"" + std::string(31, 'x') + "...";
    EXPECT_EQ((std::vector<std::string>{
                  "(ERROR) Console::ExecFile('default.cfg'): a zero byte at offset " +
                      std::to_string(defaults.size()) + " ends the text; its last 21 bytes are not run",
                  "(ERROR) Console::SaveConfig: Profiles\\Player\\Player.cfg: the line '" + excerpt +
                      "' holds 4194314 characters; only its first 1023 are written",
                  "(ERROR) Console::SaveConfig: default.cfg: the line '" + excerpt +
                      "' holds 4194314 characters; "
                      "only its first 1023 are written"}),
              ErrorLines(lines));
    EXPECT_EQ(1u, LinesStarting(lines,
                                "(WARN) Console::SaveConfig: 'zz_unknown \"5\"' names no registered "
                                "setting; kept for a later registration")
                      .size());
    EXPECT_EQ(1u, LinesStarting(lines, "(WARN) Console::SaveConfig: '" + excerpt +
                                           "' names no registered setting; kept for a later registration")
                      .size());
    const std::string savedProfile = folder.Read(profile);
    const std::string savedDefaults = folder.Read("default.cfg");
    EXPECT_NE(std::string::npos, savedProfile.find("\r\nzz_unknown \"5\"\r\n")) << savedProfile;
    EXPECT_NE(std::string::npos, savedProfile.find("\r\n" + excerpt.substr(0, 20)))
        << savedProfile.substr(0, 200);
    EXPECT_NE(std::string::npos, savedDefaults.find("\r\nzz_unknown \"5\"\r\n")) << savedDefaults;
    EXPECT_NE(std::string::npos, savedDefaults.find("\r\n" + excerpt.substr(0, 20)))
        << savedDefaults.substr(0, 200);
    EXPECT_NE(std::string::npos, savedDefaults.find("camera_rocking \"1\""))
        << "the line after the zero byte";
}

}  // namespace
