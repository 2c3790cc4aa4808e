// The program on GL under X, driven by real X input: xdotool sends key and pointer events through the X
// server's test extension while the program runs, as a keyboard and a mouse would, with no help from the
// game's test automation (which here only ends a run that went wrong). Keys tapped faster than a frame reach
// the console line, and a click on a menu item lands after the pointer left the window and came back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/ProgramRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThirdPartyLeaks.h"
#include "support/XDisplay.h"

namespace {

// The shell lines every input script starts with: wait for the main menu (its window in the log), then
// take the program's window, give it the keyboard and read its place on the screen (X, Y).
const char* const kWaitForTheMenu = R"sh(
for i in $(seq 600); do grep -q "window kind 24 opened" LOGfile.txt 2>/dev/null && break; sleep 0.1; done
for i in $(seq 100); do window=$(xdotool search --name '^Orvane$' | head -n 1); [ -n "$window" ] && break; sleep 0.1; done
echo "window $window"
timeout 10 xdotool windowfocus "$window"
eval "$(timeout 10 xdotool getwindowgeometry --shell "$window")"
echo "at $X $Y"
sleep 1
)sh";

// Waits up to 20 seconds for the text in the log, then quits with F10 as a player would.
std::string QuitAfter(const std::string& text) {
    return "for i in $(seq 200); do grep -q '" + text +
           "' LOGfile.txt && break; sleep 0.1; done\nxdotool key F10\n";
}

class XInputRunTest : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the X input run needs an X server: " << why;
        if (std::system("command -v xdotool > /dev/null") != 0)
            GTEST_SKIP() << "xdotool is not installed (tools/setup installs it)";
        std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    }

    // Runs the program on GL while the shell script sends the X input from the program's folder; the
    // automation only quits a run that is still going after a minute (frame 2000). The program's exit code.
    int Run(const std::string& input) {
        testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
        testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
        testsupport::ProgramLeakCheckOnGl leakCheck;
        folder.Write("automation.txt", "2000 !player\n");
        folder.Write("input.sh", std::string(kWaitForTheMenu) + input);
        testsupport::ScopedEnv automation("ORVANE_AUTOMATION", folder.File("automation.txt").c_str());
        const std::string command = "cd '" + folder.Path() + "' && bash input.sh > input.log 2>&1";
        // The sender starts once the program's copy is written and running: a shell forked while the copy is
        // still open for writing would keep it busy, and the program could not start.
        std::thread sender([command] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            (void)std::system(command.c_str());
        });
        const int exitCode = testsupport::RunProgramIn(folder, ORVANE_PROGRAM);
        sender.join();
        return exitCode;
    }

    testsupport::TempDir folder;
};

// The console key, then each key of the console line "quit" and then Enter are pressed and let go at once,
// well within a frame: the line reaches the console and quits the program long before the automation's
// last frame would.
TEST_F(XInputRunTest, KeysTappedWithinAFrameReachTheConsole) {
    ASSERT_EQ(0, Run("xdotool key --delay 0 grave\nsleep 2.5\nxdotool type --delay 5 quit\n"
                     "xdotool key --delay 0 Return\n"))
        << folder.Read("input.log");
    const std::string log = folder.Read("LOGfile.txt");
    EXPECT_NE(std::string::npos, log.find("Log stopped")) << folder.Read("input.log");
    EXPECT_EQ(std::string::npos, log.find("Automation: frame 2000")) << "the console line never ran";
}

// The pointer goes into the window, out to the screen's top left corner (outside the window, which the screen
// places away from it) and back in at the place of the main menu's Credits item (150, 318 in the window),
// which it clicks: the game's pointer follows the system's out and back, and the click lands on the item.
TEST_F(XInputRunTest, AClickAfterThePointerLeftAndReenteredTheWindowHitsItsItem) {
    ASSERT_EQ(0, Run("xdotool mousemove --window \"$window\" 40 40\nsleep 0.5\n"
                     "xdotool mousemove 0 0\nsleep 0.5\n"
                     "xdotool mousemove --window \"$window\" 150 318\nsleep 0.5\n"
                     "xdotool click 1\n" +
                     QuitAfter("window kind 30 opened")))
        << folder.Read("input.log");
    EXPECT_NE(std::string::npos, folder.Read("LOGfile.txt").find("window kind 30 opened"))
        << folder.Read("input.log");
}

}  // namespace
