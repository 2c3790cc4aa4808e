// The script state in the running program: the console's runscript runs a script file and a function call,
// and the globals that scripts set are saved with the game and back when a restarted program loads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

int Run(const testsupport::TempDir& folder, const std::string& script) {
    folder.Write("automation.txt", script);
    setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);
    return testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, {});
}

std::vector<std::string> Errors(const std::vector<std::string>& lines) {
    std::vector<std::string> errors;
    for (const std::string& line : lines)
        if (line.find("(ERROR)") != std::string::npos) errors.push_back(line);
    return errors;
}

// A new game (the intro skipped, the difficulty's OK, the movie skipped) in which the console's runscript
// runs the demo system's function script as a file and one of its functions, and sets globals; the save
// window saves the game. The program starts again, the load window loads the save, and the globals are back.
TEST(ScriptRunTest, GlobalsSetByScriptsComeBackWithALoadedGame) {
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(
        0,
        Run(folder,
            "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
            "30 !click 150 210\n45 !click 340 364\n"
            "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
            "80 runscript \"return ExecuteScriptFile('DATA/Scripts/Locations/demo_system/functions.script')\""
            " >> console.txt\n"
            "81 runscript \"return DEMO_PORTAL_ENTRY().z == 30\" >> console.txt\n"
            "82 runscript \"mission_step = 3; mission_log = {'met', 'fought', n = 2}; "
            "mission_name = 'Kron'; return mission_step\" >> console.txt\n"
            "90 !window 14\n100 !type scripted\n"
            "130 !click 210 476\n"));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_EQ(std::vector<std::string>(), Errors(lines));
    EXPECT_EQ(1u, e2e::LinesStarting(lines,
                                     "(INFO) ExecuteScriptFile - DATA/Scripts/Locations/demo_system/"
                                     "functions.script")
                      .size());
    ASSERT_TRUE(folder.Exists("Profiles/Player/Save/scripted.sav"));

    // The main menu's Load, the first entry, Load; then the scripts read their globals.
    ASSERT_EQ(0, Run(folder,
                     "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                     "30 !click 150 282\n45 !click 300 158\n55 !click 210 476\n"
                     "100 runscript \"return mission_step == 3 and mission_log[2] == 'fought' and "
                     "getn(mission_log) == 2 and mission_name == 'Kron'\" >> loaded.txt\n"));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_EQ(std::vector<std::string>(), Errors(lines));
    // The file, the function call and the globals' text each gave a true result.
    const std::string console = folder.Read("console.txt");
    size_t trues = 0;
    for (size_t at = console.find("Script result = true"); at != std::string::npos;
         at = console.find("Script result = true", at + 1))
        ++trues;
    EXPECT_EQ(3u, trues) << console;
    EXPECT_NE(std::string::npos, folder.Read("loaded.txt").find("Script result = true"))
        << folder.Read("loaded.txt");
}

}  // namespace
