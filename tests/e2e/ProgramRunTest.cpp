#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A run folder as the game expects it: the program beside "DATA". Returns the program's exit code, or -1 when
// it did not exit normally.
int RunProgramIn(const testsupport::TempDir& folder) {
    const std::string program = folder.File("orvane");
    fs::copy_file(ORVANE_PROGRAM, program, fs::copy_options::overwrite_existing);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.Path().c_str()) == 0) execl(program.c_str(), "orvane", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(ProgramRunTest, StartsLogsItsManagersAndShutsDownCleanly) {
    testsupport::TempDir folder;
    folder.Write("DATA/GUI/version.ini", "0.1 demo\r\n");
    ASSERT_EQ(0, RunProgramIn(folder));

    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ASSERT_EQ(11u, lines.size());
    EXPECT_EQ(0u, lines[0].find("Log started: "));
    EXPECT_EQ("Engine version: 0.1 demo", lines[2]);
    EXPECT_EQ("(INFO) Root::InitObjects()", lines[4]);
    EXPECT_EQ("(INFO) Root::InitObjects() OK", lines[5]);
    EXPECT_EQ("(INFO) Root::ReleaseObjects()", lines[6]);
    EXPECT_EQ("(INFO) GUIApplication::Release()", lines[7]);
    EXPECT_EQ("(INFO) Root::ReleaseObjects() OK", lines[8]);
    EXPECT_EQ("", lines[9]);
    EXPECT_EQ(0u, lines[10].find("Log stopped: "));
}

TEST(ProgramRunTest, RunsWithoutAVersionFileOrData) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunProgramIn(folder));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("Engine version: version file not found.", lines[2]);
}

}  // namespace
