// The program on GL under X, driven by real X input: xdotool sends key and pointer events through the X
// server's test extension while the program runs, as a keyboard and a mouse would, with no help from the
// game's test automation (which here only ends a run that went wrong, plays the player's part before what
// the X input checks, or sets the step and logs what happens). Keys tapped faster than a frame reach the
// console line, a click on a menu item lands after the pointer left the window and came back, a window as
// large as the screen lies whole on it, and the README's portal steps play from a saved game with quick right
// clicks on the overlay map's marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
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
    // automation's lines (by default only one that quits a run still going after a minute, frame 2000) may
    // set the step, log what happens or play the player's part before what the X input checks. The program's
    // exit code.
    int Run(const std::string& input, const std::string& script = "2000 !player\n") {
        testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
        testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
        testsupport::ProgramLeakCheckOnGl leakCheck;
        folder.Write("automation.txt", script);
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

// The X screen's size.
bool ScreenSize(int& width, int& height) {
    FILE* pipe = popen("xdotool getdisplaygeometry", "r");
    if (!pipe) return false;
    const bool read = std::fscanf(pipe, "%d %d", &width, &height) == 2;
    pclose(pipe);
    return read;
}

// A window as large as the screen, on a screen that is all work area (as the private Xvfb is), has its client
// area on the whole screen: when the game starts at that size, and after the player chose it in the options
// window (Options, the resolution's tab, the first mode of the list, OK) at the smaller size it started at.
// A new game is started by clicks where its windows stand in the middle of the screen; in flight the
// carrier's panel stands at the bottom left, its buttons on the screen, and a click of the X pointer on its
// Base button opens the base screen (window 5).
TEST_F(XInputRunTest, AWindowAsLargeAsTheScreenLiesWholeOnItAndTheCarriersButtonsAnswerTheClick) {
    int screenWidth = 0, screenHeight = 0;
    ASSERT_TRUE(ScreenSize(screenWidth, screenHeight));
    ASSERT_GT(screenWidth, 800);
    const int dx = (screenWidth - 800) / 2, dy = (screenHeight - 600) / 2;
    const char* const kButtons[] = {"btDockAll", "btLaunchAll", "btBaseSign"};
    // The options take 40 frames before the new game: the first location is entered 40 frames later too.
    const long entered = e2e::kFirstLocationFrame + 40;
    std::string inFlight = "70 !click " + std::to_string(150 + dx) + " " + std::to_string(210 + dy) +
                           "\n85 !click " + std::to_string(340 + dx) + " " + std::to_string(364 + dy) +
                           "\n100 !keydown ESCAPE\n101 !keyup ESCAPE\n";
    for (const char* button : kButtons) inFlight += "150 !pointcontrol " + std::string(button) + "\n";
    inFlight += "3000 !player\n";
    const std::string options =
        "21 !click 650 210\n30 !pointcontrol bAddGraph\n31 !click here\n"
        "40 !pointcontrol ResListRadioButton0\n41 !click here\n50 !pointcontrol pButtonOk\n51 !click here\n";
    // Once the carrier's buttons are found: the client area's place on the screen (where the pointer put on
    // its corner stands: a window manager's frame would shift what the window's geometry says) and its size,
    // then the Base button clicked where it shows on the screen.
    const std::string input = R"sh(
for i in $(seq 1200); do grep -q "pointer on 'btBaseSign'" LOGfile.txt && break; sleep 0.1; done
xdotool mousemove --window "$window" 0 0
eval "$(timeout 10 xdotool getmouselocation --shell)"
left=$X top=$Y
eval "$(timeout 10 xdotool getwindowgeometry --shell "$window")"
echo "client $left $top $WIDTH $HEIGHT"
set -- $(grep -o "pointer on 'btBaseSign' at [0-9]* [0-9]*" LOGfile.txt | tail -n 1)
xdotool mousemove $((left + $5)) $((top + $6))
sleep 0.5
xdotool click 1
)sh" + QuitAfter("window kind 5 opened");

    struct Case {
        bool choose;  // the mode in the options window
        e2e::ScreenHint hint;
        const char* what;
    };
    const Case cases[] = {{true, e2e::ScreenHint::kNew, "chosen in the options at the start's 800 x 600"},
                          {false, e2e::ScreenHint::kSeen, "the next start, at the mode chosen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script =
            e2e::WithNewHero("1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n" +
                                 (c.choose ? options : std::string()) + inFlight,
                             entered, c.hint, dx, dy);
        ASSERT_EQ(0, Run(input, script)) << folder.Read("input.log");
        const std::string inputLog = folder.Read("input.log");
        int x = -1, y = -1, width = 0, height = 0;
        const size_t client = inputLog.find("client ");
        ASSERT_NE(std::string::npos, client) << inputLog;
        ASSERT_EQ(4, std::sscanf(inputLog.c_str() + client, "client %d %d %d %d", &x, &y, &width, &height));
        EXPECT_EQ(0, x);
        EXPECT_EQ(0, y);
        EXPECT_EQ(screenWidth, width);
        EXPECT_EQ(screenHeight, height);
        const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
        for (const char* button : kButtons) {
            const std::string start = std::string("(INFO) Automation: pointer on '") + button + "' at ";
            const std::vector<std::string> found = e2e::LinesStarting(lines, start);
            ASSERT_EQ(1u, found.size()) << button;
            int buttonX = -1, buttonY = -1;
            ASSERT_EQ(2, std::sscanf(found[0].c_str() + start.size(), "%d %d", &buttonX, &buttonY));
            EXPECT_LT(buttonX, 400) << button << " stands at the left";
            EXPECT_GT(buttonY, screenHeight - 60) << button << " stands at the bottom";
            EXPECT_TRUE(x + buttonX >= 0 && x + buttonX < screenWidth && y + buttonY >= 0 &&
                        y + buttonY < screenHeight)
                << button << " at " << x + buttonX << ", " << y + buttonY << " of the screen";
        }
        EXPECT_NE(lines.end(),
                  std::find(lines.begin(), lines.end(), "(INFO) GameWindowStack: window kind 5 opened"))
            << inputLog;
        EXPECT_TRUE(e2e::LinesStarting(lines, "(INFO) Automation: player ").empty())
            << "F10 never ended the run";
    }
}

// The shell lines by which the portal runs wait on the game and act in it. frame: the newest frame the
// automation logged; settle [n]: waits until the game has gone n frames on (15 unless told); await <text>
// [count]: waits for the log to hold more lines with the text than the count (0 unless told), giving up
// after 3000 frames with F10; click <x> <y>: the pointer onto that place of the window and a left click once
// the game has seen it there; key <key>: the key and a few frames; quick <x> <y> <x'> <y'>: Tab opens the
// map, the pointer rests at the first place just beside a mark, then steps the two pixels onto the mark with
// the right button clicked at once, and Tab closes the map. So the click comes as the pointer reaches the
// mark, long before the 0.4 s after which a resting pointer makes the mark's own order, and the step is too
// small for a drag of the camera, which a right button held while the pointer moves farther starts.
const char* const kPlayerSteps = R"sh(
frame() { tail -n 400 LOGfile.txt | grep -o 'Automation: frame [0-9]*' | tail -n 1 | grep -o '[0-9]*$'; }
gone() { grep -q 'Log stopped' LOGfile.txt && { echo "the program ended"; exit 1; }; }
settle() {
    local from=$(frame)
    while [ "$(frame)" -lt $((from + ${1:-15})) ]; do gone; sleep 0.05; done
}
await() {
    local from=$(frame)
    while [ "$(grep -c "$1" LOGfile.txt)" -le "${2:-0}" ]; do
        gone
        [ "$(frame)" -gt $((from + 3000)) ] && { echo "no more '$1'"; xdotool key F10; exit 1; }
        sleep 0.2
    done
    echo "$1"
}
click() { xdotool mousemove --window "$window" $1 $2; settle; xdotool click 1; settle; }
key() { xdotool key $1; settle; }
quick() {
    key Tab
    xdotool mousemove --window "$window" $1 $2; settle
    xdotool mousemove --window "$window" $3 $4 click 3; settle
    key Tab
}
)sh";

// Puts the save after the watch (tests/e2e/saves/demo_after_the_watch.sav) in the folder, with a profile that
// shows no hints and goes on when an enemy is seen; the player's steps that continue it, up to the in-flight
// screen.
std::string ContinueAfterTheWatch(testsupport::TempDir& folder) {
    e2e::PutSave(folder, "demo_after_the_watch");
    e2e::KeepTheGameGoing(folder);
    e2e::TurnHintsOff(folder);
    return std::string(kPlayerSteps) + "click 150 174\nawait 'window kind 22 opened'\nsettle 30\n";
}

// The README's steps 5 and 6 played with the keyboard and the mouse from the campaign's automatic save made
// as the watch by the station is paid (tests/e2e/saves/demo_after_the_watch.sav: the carrier by the trade
// station, the hero's fighter by the station, the portal's watch saved with a narrower reach, which takes the
// current one as the game loads). Continue; the carrier's panel (107, 561), Dock (82, 581), Tab and a quick
// right click on the portal's mark, coming onto it from below (the mark's box ends at 305); the carrier
// sails once its fighters are in, and as it comes up to the portal the question opens: Enter jumps. At the
// frontier the carrier's panel and a quick right click on the wreck's mark from its left (its box starts at
// 318): the lost patrol is found; F1 (the camera follows the carrier since the jump, and the map would open
// around it), Dock, the carrier's panel and a quick right click on the frontier portal's mark from below (its
// box ends at 303): the question, and Enter takes the fleet back. Each right click makes
// a move to the point clicked, which a big ship ends up to 150 short of. The profile shows no hints and
// goes on when an enemy is seen; the game runs on a fixed step of 0.1 s, the automation logging the game's
// state every five frames and the pilots every hundred.
TEST_F(XInputRunTest, QuickRightClicksOnTheMarksTakeTheCarrierThroughThePortalsAndToTheWreck) {
    std::string automation = "1 !fixedstep 0.1\n";
    for (int frame = 5; frame <= 30000; frame += 5) {
        automation += std::to_string(frame) + " !state\n";
        if (frame % 100 == 0) automation += std::to_string(frame) + " !pilots\n";
    }
    const std::string steps =
        ContinueAfterTheWatch(folder) +
        "click 107 561\nclick 82 581\nasked=$(grep -c 'interface state 20' LOGfile.txt)\n"
        "quick 400 306 400 304\nawait 'interface state 20' $asked\nkey Return\n"
        "await 'the search for the lost patrol begins'\nsettle 60\n"
        "click 107 561\nquick 316 121 318 121\nawait 'the lost patrol is found'\n"
        "key F1\nclick 82 581\nclick 107 561\nasked=$(grep -c 'interface state 20' LOGfile.txt)\n"
        "quick 403 304 403 302\nawait 'interface state 20' $asked\nkey Return\n"
        "await 'the fleet takes the portal home'\nsettle 30\nxdotool key F10\n";
    ASSERT_EQ(0, Run(steps, automation)) << folder.Read("input.log");
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    for (const char* step : {"[ScriptSystem] Demo mission: the fleet takes the portal",
                             "[ScriptSystem] Demo mission: the fleet takes the portal home"})
        EXPECT_EQ(1, std::count(lines.begin(), lines.end(), step)) << step << "\n"
                                                                   << folder.Read("input.log");
    EXPECT_EQ(1u, e2e::LinesStarting(lines, "[ScriptSystem] Demo quest: the lost patrol is found").size());
    // Every order the carrier took was a move to a point, none the portal's own order of a rested pointer.
    const std::vector<std::string> carrier =
        e2e::LinesStarting(lines, "(INFO) Automation: AI of pilot 'BasePilot1' ai '");
    EXPECT_FALSE(
        e2e::LinesStarting(carrier, "(INFO) Automation: AI of pilot 'BasePilot1' ai 'Move\\ComeTo'").empty());
    for (const std::string& line : carrier) EXPECT_EQ(std::string::npos, line.find("ComeToPortal")) << line;
}

// The automation's lines that log, every five frames from the first to the last, what the lines name.
std::string EveryFiveFrames(int last, std::initializer_list<const char*> commands) {
    std::string lines;
    for (int frame = 5; frame <= last; frame += 5)
        for (const char* command : commands) lines += std::to_string(frame) + " " + command + "\n";
    return lines;
}

// The frame the input script echoed after the text ("<text> <frame>", by "echo \"<text> $(frame)\""), rounded
// down to the automation's reports every five frames; -1 when the script never got there.
int MarkedFrame(const std::string& inputLog, const std::string& text) {
    const size_t at = inputLog.find(text + " ");
    int frame = -1;
    if (at == std::string::npos || std::sscanf(inputLog.c_str() + at + text.size() + 1, "%d", &frame) != 1)
        return -1;
    return frame / 5 * 5;
}

// What the automation's report of a frame (without the hero's creation) says in its first line that begins
// with the text; empty when there is none.
std::string ReportedAt(const std::vector<std::string>& lines, int frame, const std::string& start) {
    const std::vector<std::string> found = e2e::LinesStarting(e2e::ReportOfFrame(lines, frame, false), start);
    return found.empty() ? std::string() : found[0];
}

// Right clicks that come with the pointer in one step, as a tablet, a touch screen or a remote desktop
// delivers them, from the carrier's panel where the pointer rested after selecting the carrier, onto the
// overlay map (tests/e2e/saves/demo_after_the_watch.sav): onto empty map space, which moves the carrier,
// then onto the portal's mark, which sends it there, and as it comes up to the portal the question opens.
TEST_F(XInputRunTest, RightClicksArrivingWithThePointerOnTheMapOrderTheCarrier) {
    const std::string steps = ContinueAfterTheWatch(folder) +
                              "click 107 561\nclick 82 581\nkey Tab\n"
                              "xdotool mousemove --window \"$window\" 107 561; settle\n"
                              "echo \"empty space at $(frame)\"\n"
                              "xdotool mousemove --window \"$window\" 600 420 click 3; settle 30\n"
                              "echo \"moved by $(frame)\"\n"
                              "xdotool mousemove --window \"$window\" 107 561; settle\n"
                              "asked=$(grep -c 'interface state 20' LOGfile.txt)\n"
                              "xdotool mousemove --window \"$window\" 400 290 click 3\n"
                              "await 'interface state 20' $asked\nkey Escape\nsettle 5\nxdotool key F10\n";
    ASSERT_EQ(0, Run(steps, "1 !fixedstep 0.1\n" + EveryFiveFrames(30000, {"!state", "!pilots"})))
        << folder.Read("input.log");
    const std::string inputLog = folder.Read("input.log");
    const int emptyAt = MarkedFrame(inputLog, "empty space at"), movedBy = MarkedFrame(inputLog, "moved by");
    ASSERT_TRUE(emptyAt >= 0 && movedBy >= 0) << inputLog;
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    // What the carrier's pilot does just before the click onto empty space and once it was answered.
    const char* const carrier = "AI of pilot 'BasePilot1' ";
    EXPECT_EQ(std::string::npos, inputLog.find("no more")) << "the question never came\n" << inputLog;
    const std::string before = ReportedAt(lines, emptyAt, carrier),
                      after = ReportedAt(lines, movedBy, carrier);
    EXPECT_EQ(std::string::npos, before.find("Move\\")) << before;
    EXPECT_NE(std::string::npos, after.find("Move\\")) << after << "\n" << inputLog;
}

// A double click on the quest log's OK over the portal, which the 3D view picks there
// (tests/e2e/saves/demo_after_the_watch.sav): the first click closes the window, and the second is no double
// click on the portal below, whose focus would make the camera follow it.
TEST_F(XInputRunTest, ADoubleClickOnAButtonThatClosesItsWindowLeavesTheCameraBelowAlone) {
    const std::string steps = ContinueAfterTheWatch(folder) +
                              "xdotool mousemove --window \"$window\" 400 498; settle 30\n"
                              "key q\nawait 'window kind 4 opened'\nsettle 30\n"
                              "xdotool click --repeat 2 --delay 60 1\nsettle 60\nxdotool key F10\n";
    ASSERT_EQ(0, Run(steps, "1 !fixedstep 0.0333333\n" + EveryFiveFrames(30000, {"!state", "!selection"})))
        << folder.Read("input.log");
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "(INFO) GameWindowStack: window kind 4 closed"));
    // The portal is what the pointer rests over, and the camera follows nothing before and after.
    std::string views;
    for (const std::string& line : e2e::LinesStarting(lines, "(INFO) Automation: "))
        if (line.find(" selected, camera mode ") != std::string::npos ||
            line.find("camera targets") != std::string::npos)
            views += line + "\n";
    EXPECT_NE(std::string::npos, views.find("hovered 'demo_portal'")) << views;
    EXPECT_EQ(std::string::npos, views.find("camera targets 1")) << views;
}

// The overlay map open (tests/e2e/saves/demo_after_the_watch.sav), the pointer goes off the window to the
// screen's corner and stays there three seconds: the game's pointer stands at the window's edge, but the map
// does not scroll, so the portal's mark stands where it stood on the screen.
TEST_F(XInputRunTest, TheMapStaysWhereItIsWhileThePointerIsOffTheWindow) {
    const std::string steps =
        ContinueAfterTheWatch(folder) +
        "key Tab\nsettle 10\n"
        "echo \"off at $(frame)\"\nxdotool mousemove 0 0\nsettle 90\necho \"back at $(frame)\"\n"
        "xdotool key F10\n";
    ASSERT_EQ(0, Run(steps, "1 !fixedstep 0.0333333\n" + EveryFiveFrames(30000, {"!state", "!map"})))
        << folder.Read("input.log");
    const std::string inputLog = folder.Read("input.log");
    const int offAt = MarkedFrame(inputLog, "off at"), backAt = MarkedFrame(inputLog, "back at");
    ASSERT_TRUE(offAt >= 0 && backAt >= 0) << inputLog;
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    // Where the portal's mark stands on the screen in the report of a frame.
    auto portalAt = [&](int frame) {
        const std::string mark = ReportedAt(lines, frame, "map marker class 3 '#M_MapPortal'");
        const size_t on = mark.find("on screen");
        return on == std::string::npos ? std::string() : mark.substr(on, mark.find(", label") - on);
    };
    const std::string before = portalAt(offAt), after = portalAt(backAt);
    EXPECT_NE(std::string::npos, before.find("on screen 1")) << before;
    EXPECT_EQ(before, after) << inputLog;
}

}  // namespace
