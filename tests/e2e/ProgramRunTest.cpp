#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

int RunProgramIn(const testsupport::TempDir& folder) {
    return testsupport::RunProgramIn(folder, ORVANE_PROGRAM);
}

TEST(ProgramRunTest, StartsLogsItsManagersAndShutsDownCleanly) {
    testsupport::TempDir folder;
    folder.Write("DATA/GUI/version.ini", "0.1 demo\r\n");
    folder.Write("DATA/AI/AI.ini",
                 "[DrawPointer]\r\nTimeHide=2\r\n[Global parameters]\r\nMinFadeDistHelper=10\r\n");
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
