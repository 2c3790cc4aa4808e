// What the window layer does the same on every back end: the null window, cursor counting, message boxes,
// the clock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/PlatformLog.h"
#include "platform/Termination.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageBox.h"
#include "platform/window/NullWindow.h"

namespace {

using namespace platform;

// A function-local static, because the log sink is a plain function that cannot capture a list of
// its own. Nothing empties it, so the message box test can expect exactly one line only while no
// other test installs CaptureLine.
std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Drops the level and copies the text into a std::string, so the caller's buffer need not outlive
// the call.
void CaptureLine(LogLevel, const char* line) {
    LoggedLines().push_back(line);
}

// A created null window with a 400 x 300 client area.
void CreateSmall(NullWindow& window) {
    // The null window's frame takes 6 pixels across and 30 down: 406 - 6 = 400 and 330 - 30 = 300.
    WindowCreateParams params;
    params.width = 406;
    params.height = 330;
    // A fatal assertion returns only from the function it stands in, so after a failure here the
    // calling test still runs on, without a window.
    ASSERT_TRUE(window.Create(params));
}

TEST(NullWindow, ShowsWithTheFocusAndNeverWaits) {
    NullWindow window(1280, 1024);
    EXPECT_EQ(window.WorkArea().width, 1280);
    WindowCreateParams params;
    params.x = 100;
    params.y = 50;
    params.width = 806;
    params.height = 630;
    ASSERT_TRUE(window.Create(params));
    // Create takes the outer size. The frame of 3 at the sides and bottom and 27 at the top leaves
    // 806 - 6 = 800 by 630 - 30 = 600.
    EXPECT_EQ(window.ClientRect().width, 800);
    EXPECT_EQ(window.ClientRect().height, 600);
    int32_t x = 0, y = 0;
    window.ClientToScreen(x, y);
    // The client origin lies inside the frame: 100 + 3 and 50 + 27.
    EXPECT_EQ(x, 103);
    EXPECT_EQ(y, 77);

    window.Show(true);
    WindowMessage message;
    // Show(true) queues two messages and WaitMessage hands them out in order, the application's
    // activation before the window's own. With the queue empty it returns false instead of
    // blocking.
    ASSERT_TRUE(window.WaitMessage(message));
    EXPECT_EQ(message.kind, WindowMessageKind::ActivateApp);
    ASSERT_TRUE(window.WaitMessage(message));
    EXPECT_EQ(message.kind, WindowMessageKind::Activate);
    EXPECT_FALSE(window.WaitMessage(message)) << "nothing can ever come";

    window.Show(false);
    // Hiding queues the pair in the opposite order: the window goes inactive first, then the
    // application, with state 0.
    ASSERT_TRUE(window.PeekMessage(message, true));
    EXPECT_EQ(message.state, int32_t(ActivateState::Inactive));
    ASSERT_TRUE(window.PeekMessage(message, true));
    EXPECT_EQ(message.kind, WindowMessageKind::ActivateApp);
    EXPECT_EQ(message.state, 0);
}

// Where a client area goes in a work area, by the frame the desktop puts around it.
TEST(Window, PlacesTheWholeClientInTheWorkAreaAndCentresWhatFitsWithItsFrame) {
    struct Case {
        WindowRect work;
        WindowFrame frame;
        int32_t width, height;
        int32_t x, y;  // the client area's origin
        const char* what;
    };
    // Adds 6 across and 30 down, so the largest client that fits a 1024 x 768 screen with its
    // frame is 1018 x 738.
    const WindowFrame assumed{3, 27, 3, 3};
    const WindowFrame none{};
    const WindowFrame thick{1, 37, 1, 1};
    const WindowRect screen{0, 0, 1024, 768};
    const WindowRect panelAbove{0, 28, 1280, 996};
    // Centring counts the outer size and then steps inside the frame. For 800 x 600 on the screen,
    // x is (1024 - 806) / 2 + 3 = 112 and y is (768 - 630) / 2 + 27 = 96. Below the panel the work
    // area's own origin is added: 28 + (996 - 806) / 2 + 37 = 160. Each axis too large for the
    // work area starts just inside the frame instead.
    const Case cases[] = {
        {screen, assumed, 800, 600, 109 + 3, 69 + 27, "fits with its frame: centred, frame included"},
        {screen, none, 800, 600, 112, 84, "no frame: the client alone centred"},
        {screen, none, 1024, 768, 0, 0, "as large as the work area without a frame"},
        {screen, assumed, 1024, 768, 0, 0, "as large as the work area: its frame off the screen"},
        {screen, assumed, 1024, 740, 0, 0, "fits only without its caption"},
        {screen, assumed, 1020, 600, 0, 0, "fits only without its side frame"},
        {screen, assumed, 1018, 738, 3, 27, "exactly fits with its frame"},
        {panelAbove, thick, 1280, 996, 0, 28, "at the top left of a work area below a panel"},
        {panelAbove, thick, 1024, 768, 128, 28 + 95 + 37, "centred in a work area below a panel"},
        {screen, assumed, 1280, 1024, 3, 27, "larger than the work area: its caption on it"},
        {screen, assumed, 1280, 600, 3, 69 + 27, "wider than the work area: centred up and down"},
    };
    for (const Case& c : cases) {
        // Starts at -1 because several rows expect 0; a coordinate that PlaceClient failed to
        // write would otherwise pass unnoticed.
        WindowRect client{-1, -1, c.width, c.height};
        Window::PlaceClient(c.work, c.frame, client);
        EXPECT_EQ(c.x, client.x) << c.what;
        EXPECT_EQ(c.y, client.y) << c.what;
        // Placing moves the client but never narrows it, even when it is wider than the work area.
        EXPECT_EQ(c.width, client.width) << c.what;
    }
}

// Back in a window at a new size the window is centred in the work area; one that fits only without its frame
// goes to the work area's top left, and one larger than the work area keeps its caption on the desktop.
TEST(NullWindow, ANewWindowedSizeCentresTheWindowOnItsDisplay) {
    NullWindow window(1024, 768);
    CreateSmall(window);
    struct Case {
        bool fullScreenFirst;
        int32_t width, height;
        int32_t x, y;  // the client area's origin
    };
    // The expected origins repeat the placement sum with the frame's 6 and 30: 640 x 480 has an
    // outer size of 646 x 510 and lands at 189 + 3 and 129 + 27. 1024 x 750 fits only bare, since
    // 750 + 30 exceeds 768.
    const Case cases[] = {
        {false, 800, 600, (1024 - 806) / 2 + 3, (768 - 630) / 2 + 27},
        {true, 640, 480, (1024 - 646) / 2 + 3, (768 - 510) / 2 + 27},
        {false, 1024, 768, 0, 0},
        {true, 1024, 750, 0, 0},
        {false, 1280, 1024, 3, 27},
    };
    for (const Case& c : cases) {
        // Passing through full screen at the same size shows that leaving it centres the window
        // just as a plain change of size does.
        if (c.fullScreenFirst) {
            ASSERT_TRUE(window.SetFullScreen(true, c.width, c.height));
        }
        ASSERT_TRUE(window.SetFullScreen(false, c.width, c.height));
        int32_t x = 0, y = 0;
        window.ClientToScreen(x, y);
        EXPECT_EQ(c.x, x) << c.width;
        EXPECT_EQ(c.y, y) << c.width;
    }
}

TEST(NullWindow, DispatchWithoutAProcedureClosesByDestroying) {
    NullWindow window;
    CreateSmall(window);
    WindowMessage close;
    close.kind = WindowMessageKind::Close;
    // No procedure is set on this window, so Dispatch handles Close itself, and the window is gone
    // by the time the call returns.
    window.Dispatch(close);
    EXPECT_FALSE(window.Exists());
}

TEST(NullWindow, ATerminationRequestArrivesOnceAsClose) {
    NullWindow window;
    CreateSmall(window);
    // The request is made without naming a window; the window picks it up when it is next asked
    // for a message.
    RequestTermination();
    WindowMessage message;
    ASSERT_TRUE(window.PeekMessage(message, true));
    EXPECT_EQ(message.kind, WindowMessageKind::Close);
    EXPECT_FALSE(window.PeekMessage(message, true)) << "asked once";
    EXPECT_FALSE(window.WaitMessage(message));
    // The request does not belong to the window, so one left set could reach a later test.
    UninstallTerminationHandlers();  // forgets the request
}

TEST(Termination, TheFirstRequestIsNotedAndASecondEndsTheProgram) {
    for (const int signal : {SIGINT, SIGTERM}) {
        // The second signal has to kill the process, so each case runs in a child and the test
        // program survives to read its status.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstallTerminationHandlers();
            raise(signal);
            // Exit code 1 means the first signal was not noted, 2 that the second did not kill.
            // _exit skips the exit handlers and stream flushing the child inherited from the test
            // program.
            if (!TerminationRequested()) _exit(1);
            raise(signal);
            _exit(2);  // still running after the second
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFSIGNALED(status)) << signal << " exited with " << WEXITSTATUS(status);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(signal, WTERMSIG(status));
        }
    }
}

TEST(NullWindow, WithoutAWindowNothingIsWaitedFor) {
    // A window that could not be made (a size that leaves no client area) can bring no message.
    NullWindow window;
    WindowCreateParams params;
    params.width = -800;
    params.height = 99999999;
    EXPECT_FALSE(window.Create(params));
    WindowMessage message;
    EXPECT_FALSE(window.WaitMessage(message));
    // A queued one still comes.
    window.PostQuit(0);
    ASSERT_TRUE(window.WaitMessage(message));
    EXPECT_EQ(message.kind, WindowMessageKind::Quit);
}

TEST(NullWindow, CursorShowsWhileItsCountIsNotNegativeAndWarpsMove) {
    NullWindow window;
    CreateSmall(window);
    // ShowCursor returns the new count, which starts at 0. After one show, two hides are needed to
    // reach -1 and make the cursor disappear.
    EXPECT_EQ(window.ShowCursor(true), 1);
    EXPECT_EQ(window.ShowCursor(false), 0);
    EXPECT_TRUE(window.IsCursorVisible());
    EXPECT_EQ(window.ShowCursor(false), -1);
    EXPECT_FALSE(window.IsCursorVisible());
    EXPECT_EQ(window.ShowCursor(true), 0);
    EXPECT_TRUE(window.IsCursorVisible());

    window.WarpCursor(30, 40);
    EXPECT_EQ(window.CursorX(), 30);
    EXPECT_EQ(window.CursorY(), 40);
    EXPECT_FALSE(window.TakeWarpEcho(30, 40)) << "no echo is expected where none comes";
}

TEST(MessageBox, GoesToTheSinkOrHeadlessToTheLogWithoutWaiting) {
    std::vector<MessageBoxRequest> shown;
    // The sink holds a reference to the local list, so it must be taken out before the test
    // returns.
    SetMessageBoxSink([&](const MessageBoxRequest& request) { shown.push_back(request); });
    EXPECT_EQ(ShowMessageBox("Error", "Error occured, please see log-file for info", MessageBoxIcon::Error),
              MessageBoxResult::Ok);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].icon, MessageBoxIcon::Error);

    SetMessageBoxSink(nullptr);
    SetLogSink(CaptureLine);
    // With no sink the box becomes one log line and answers Ok at once. The byte 0xC0 cannot occur
    // in valid UTF-8, and it has to reach the log unchanged.
    EXPECT_EQ(ShowMessageBox("Install", "Cannot start \xC0", MessageBoxIcon::None), MessageBoxResult::Ok);
    SetLogSink(nullptr);
    ASSERT_EQ(LoggedLines().size(), 1u);
    EXPECT_EQ(LoggedLines()[0], "Message box \"Install\": Cannot start \xC0\n");
}

TEST(Clock, CountsSleptTimeAtItsFrequency) {
    const int64_t frequency = PerformanceFrequency();
    ASSERT_GT(frequency, 0);
    const int64_t start = PerformanceCounter();
    SleepMilliseconds(20);
    // A fiftieth of the frequency is 20 ms in ticks, for example 20,000 at 1,000,000 per second.
    // Only the lower bound is checked, because a sleep may overrun.
    EXPECT_GE(PerformanceCounter() - start, frequency / 50);
}

}  // namespace
