// tools/launch, which tools/run calls after the build: the run folder it lays out and what it tells the
// player when the game runs on a virtual display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThirdPartyLeaks.h"

namespace {

class LaunchTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
        folder.Write("automation.txt", "3 echo done\n");
    }

    // Runs tools/launch without a display; its exit code, and what it printed in `terminal`.
    int Launch(const std::string& options = "") {
        testsupport::ScopedEnv automation("ORVANE_AUTOMATION", folder.File("automation.txt").c_str());
        // With a display SDL starts D-Bus, whose allocations outlive the program.
        testsupport::ProgramLeakCheckOnGl leakCheck;
        const std::string command =
            "cd '" ORVANE_SOURCE_DIR "' && env -u DISPLAY -u WAYLAND_DISPLAY tools/launch " + options +
            " '" ORVANE_PROGRAM "' '" ORVANE_DEMO_DATA "' '" + RunFolder() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        terminal.clear();
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) terminal.append(buffer, n);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string RunFolder() const { return folder.File("run"); }
    std::string Read(const std::string& file) const { return folder.Read("run/" + file); }
    void Write(const std::string& file, const std::string& text) const { folder.Write("run/" + file, text); }

    testsupport::TempDir folder;
    std::string terminal;
};

TEST_F(LaunchTest, WithoutADisplayTheTerminalSaysWhereTheGameRunsHowToStopItAndWhereItsLogIs) {
    ASSERT_EQ(0, Launch()) << terminal;
    EXPECT_NE(std::string::npos,
              terminal.find("there is no display, so the game runs unseen on a virtual one"))
        << terminal;
    EXPECT_NE(std::string::npos, terminal.find("Ctrl+C here stops it")) << terminal;
    EXPECT_NE(std::string::npos, terminal.find("its log is " + RunFolder() + "/LOGfile.txt")) << terminal;
    EXPECT_NE(std::string::npos, Read("LOGfile.txt").find("Automation: frame 3: echo done"));
}

// The demo data is laid out once: the player's settings and profiles, and whatever else is in the run folder,
// stay from one start to the next; missing demo files come back. --reset starts again from the demo data.
TEST_F(LaunchTest, TheRunFolderKeepsThePlayersFilesUntilReset) {
    ASSERT_EQ(0, Launch()) << terminal;
    const std::string demoMainIni = Read("main.ini");
    ASSERT_NE(std::string::npos, demoMainIni.find("DebugMode=0"));

    std::string mainIni = demoMainIni;
    mainIni.replace(mainIni.find("DebugMode=0"), 11, "DebugMode=1");
    Write("main.ini", mainIni);
    Write("default.cfg", Read("default.cfg") + "camera_rocking \"0\"\r\n");
    Write("Profiles/Player/Player.cfg", "gr_showfps \"FALSE\"\r\n");
    Write("mine.txt", "a file of the player's");
    std::filesystem::remove(folder.File("run/DATA/GUI/controls.cfg"));

    ASSERT_EQ(0, Launch()) << terminal;
    EXPECT_EQ(mainIni, Read("main.ini"));
    EXPECT_NE(std::string::npos, Read("default.cfg").find("camera_rocking \"0\"\r\n"));
    EXPECT_NE(std::string::npos, Read("Profiles/Player/Player.cfg").find("gr_showfps \"FALSE\"\r\n"));
    EXPECT_TRUE(folder.Exists("run/mine.txt"));
    EXPECT_TRUE(folder.Exists("run/DATA/GUI/controls.cfg"));

    ASSERT_EQ(0, Launch("--reset")) << terminal;
    EXPECT_EQ(demoMainIni, Read("main.ini"));
    EXPECT_NE(std::string::npos, Read("Profiles/Player/Player.cfg").find("gr_showfps \"TRUE\"\r\n"));
    EXPECT_FALSE(folder.Exists("run/mine.txt"));
}

}  // namespace
