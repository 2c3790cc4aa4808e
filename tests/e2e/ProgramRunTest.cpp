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

// Index of the first line from `from` on that equals the text; -1 when none.
int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
        if (lines[i] == text) return static_cast<int>(i);
    return -1;
}

TEST(ProgramRunTest, StartsLogsItsManagersAndShutsDownCleanly) {
    testsupport::TempDir folder;
    folder.Write("DATA/GUI/version.ini", "0.1 demo\r\n");
    folder.Write("DATA/AI/AI.ini",
                 "[DrawPointer]\r\nTimeHide=2\r\n[Global parameters]\r\nMinFadeDistHelper=10\r\n");
    ASSERT_EQ(0, RunProgramIn(folder));

    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(0u, lines[0].find("Log started: "));
    EXPECT_EQ("Engine version: 0.1 demo", lines[2]);
    EXPECT_EQ("(INFO) Root::InitObjects()", lines[4]);
    EXPECT_EQ("(INFO) Root::InitObjects() OK", lines[5]);
    // The game's start-up, then the shutdown in its order.
    const int release = FindLine(lines, "(INFO) Root::ReleaseObjects()", 6);
    ASSERT_GT(release, 5);
    EXPECT_GT(FindLine(lines, "(INFO) GUIApplication::Release()", release), release);
    EXPECT_EQ("(INFO) Root::ReleaseObjects() OK", lines[lines.size() - 3]);
    EXPECT_EQ("", lines[lines.size() - 2]);
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
}

// Headless (the null device, SDL's dummy video driver) the game's start-up opens the window and the device
// and logs the engine's set-up; the shutdown releases them.
TEST(ProgramRunTest, SetsTheEngineUpOnTheNullDeviceAndReleasesIt) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunProgramIn(folder));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    const int started = FindLine(lines, "(INFO) STARTED 3D system INIT");
    ASSERT_GE(started, 0);
    const std::vector<std::string> setUp = {
        "(INFO) <Used HAL device>",
        "(INFO) Primary surface dimension: 800 x 600",
        "(INFO) Z-Buffer with PIXELFORMAT_Z16 created",
        "(INFO) Direct3DDevice9->SetViewport ok.",
        "(INFO) Used MaxActiveLights = 8",
        "(INFO) COMPLETE 3D System INIT",
        "(INFO) Root::ReleaseObjects()",
        "(INFO) STARTED 3D System RELEASE",
        "(INFO) COMPLETE 3D System RELEASE",
        "(INFO) Root::ReleaseObjects() OK",
    };
    int at = started;
    for (const std::string& line : setUp) {
        const int next = FindLine(lines, line, at + 1);
        EXPECT_GT(next, at) << line;
        if (next > at) at = next;
    }
}

TEST(ProgramRunTest, RunsWithoutAVersionFileOrData) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunProgramIn(folder));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("Engine version: version file not found.", lines[2]);
}

}  // namespace
