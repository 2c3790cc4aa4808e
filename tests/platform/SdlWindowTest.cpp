// The SDL window under the dummy video driver (the test environment sets SDL_VIDEODRIVER=dummy).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/window/Window.h"

namespace {

using namespace platform;

// Passing true removes each message as it is read, so this empties the queue and returns the
// messages in the order they came. Tests also call it to throw away start-up messages before
// looking at the ones they cause.
std::vector<WindowMessage> Drain(Window& window) {
    std::vector<WindowMessage> messages;
    WindowMessage message;
    while (window.PeekMessage(message, true)) messages.push_back(message);
    return messages;
}

// The window must have been created, since the id is looked up from its native handle. SDL gives
// data1 and data2 a meaning by event: width and height for a size change, x and y for a move.
void PushWindowEvent(Window& window, Uint8 kind, int32_t data1 = 0, int32_t data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window.NativeHandle()));
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// WindowCreateParams holds the outer size, so the frame is added on both sides and the caption
// once on top. With a frame of 3 and a caption of 24, a 640 by 480 client would ask for 646 by
// 510.
WindowCreateParams ClientSize(Window& window, int32_t width, int32_t height) {
    WindowCreateParams params;
    params.width = width + 2 * window.GetSystemMetric(SystemMetric::DialogFrameX);
    params.height = height + 2 * window.GetSystemMetric(SystemMetric::DialogFrameY) +
                    window.GetSystemMetric(SystemMetric::CaptionHeight);
    return params;
}

TEST(SdlWindow, CreatesAtTheClientSizeAndTakesTheFocusWhenShown) {
    std::unique_ptr<Window> window = NewSdlWindow();
    // The work area and the metrics can be asked for before Create, which is what lets the caller
    // work out size and place first.
    const WindowRect work = window->WorkArea();
    EXPECT_GT(work.width, 0);
    EXPECT_EQ(window->GetSystemMetric(SystemMetric::ScreenWidth), window->ScreenBounds().width);

    WindowCreateParams params = ClientSize(*window, 640, 480);
    Window::CentreInWorkArea(work, params);
    ASSERT_TRUE(window->Create(params));
    // The same parameters succeeded a line earlier, so the refusal comes from the existing window
    // and not from the size.
    EXPECT_FALSE(window->Create(params)) << "one window only";
    ASSERT_NE(window->NativeHandle(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window->NativeHandle())), "Orvane");
    const WindowRect client = window->ClientRect();
    EXPECT_EQ(client.width, 640);
    EXPECT_EQ(client.height, 480);
    // Creating the window does not give it the focus; showing it does.
    EXPECT_FALSE(window->HasFocus());

    window->Show(true);
    EXPECT_TRUE(window->HasFocus());
    std::vector<WindowMessage> messages = Drain(*window);
    // Other messages may follow, so just the first two are fixed: ActivateApp comes before
    // Activate.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, WindowMessageKind::ActivateApp);
    EXPECT_EQ(messages[0].state, 1);
    EXPECT_EQ(messages[1].kind, WindowMessageKind::Activate);
    EXPECT_EQ(messages[1].state, int32_t(ActivateState::Active));
}

TEST(SdlWindow, TranslatesWindowEventsIntoMessages) {
    std::unique_ptr<Window> window = NewSdlWindow();
    ASSERT_TRUE(window->Create(ClientSize(*window, 320, 200)));
    window->Show(true);
    // What Create and Show left behind is dropped, so the first message seen for a case belongs to
    // the event pushed for it.
    Drain(*window);

    // A case pairs an SDL window event and its two data fields with the kind and state of the
    // first message it must give.
    struct Case {
        Uint8 event;
        int32_t data1, data2;
        WindowMessageKind kind;
        int32_t state;
    };
    // The order matters. The shown window has the focus, and a focus gain that changes nothing is
    // not reported, so the loss has to come before the gain.
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, WindowMessageKind::Activate, int32_t(ActivateState::Inactive)},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, WindowMessageKind::ActivateApp, 1},
        {SDL_WINDOWEVENT_MINIMIZED, 0, 0, WindowMessageKind::Size, int32_t(SizeKind::Minimized)},
        {SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600, WindowMessageKind::Size, int32_t(SizeKind::Restored)},
        {SDL_WINDOWEVENT_MOVED, 40, 50, WindowMessageKind::Move, 0},
        {SDL_WINDOWEVENT_EXPOSED, 0, 0, WindowMessageKind::Paint, 0},
        {SDL_WINDOWEVENT_ENTER, 0, 0, WindowMessageKind::SetCursor, 0},
        {SDL_WINDOWEVENT_CLOSE, 0, 0, WindowMessageKind::Close, 0},
    };
    for (const Case& c : cases) {
        PushWindowEvent(*window, c.event, c.data1, c.data2);
        std::vector<WindowMessage> messages = Drain(*window);
        // This stops the test before messages[0] is read from an empty vector. One event may give
        // several messages, and the first is compared.
        ASSERT_FALSE(messages.empty()) << "event " << int(c.event);
        EXPECT_EQ(messages[0].kind, c.kind) << "event " << int(c.event);
        EXPECT_EQ(messages[0].state, c.state) << "event " << int(c.event);
        // Minimizing is a Size message too, but its case has no dimensions to compare; data1 of 0
        // leaves it out.
        if (c.kind == WindowMessageKind::Size && c.data1) {
            EXPECT_EQ(messages[0].width, c.data1);
            EXPECT_EQ(messages[0].height, c.data2);
        }
        if (c.kind == WindowMessageKind::Move) {
            EXPECT_EQ(messages[0].x, c.data1);
            EXPECT_EQ(messages[0].y, c.data2);
        }
    }

    // One size change reported twice by SDL reaches the game once; a repeated focus change not at all.
    PushWindowEvent(*window, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    // The table's last focus event was a gain and its last size 800 by 600, so both events repeat
    // what the window already reported.
    PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(Drain(*window).empty());

    // A termination signal closes like the window's close button.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_QUIT names no window, yet it has to arrive as this window's Close message.
    SDL_PushEvent(&quit);
    std::vector<WindowMessage> messages = Drain(*window);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, WindowMessageKind::Close);
}

// The pushed close event becomes a Close message, which Dispatch hands to the procedure.
// DefaultHandling answers Close by destroying the window, which brings the procedure a Destroy
// message; there PostQuit(3) queues the Quit that ends the loop with 3 as its state.
TEST(SdlWindow, CloseDestroysThroughTheProcedureAndQuitEndsTheLoop) {
    std::unique_ptr<Window> window = NewSdlWindow();
    std::vector<WindowMessageKind> handled;
    bool existedDuringDestroy = false;
    window->SetWindowProc([&](Window& w, const WindowMessage& message) -> int64_t {
        handled.push_back(message.kind);
        if (message.kind == WindowMessageKind::Destroy) {
            // The window still exists while Destroy is being handled, so a procedure can use it
            // for its last clean-up.
            existedDuringDestroy = w.Exists();
            w.Destroy();  // a second destroy from inside changes nothing
            w.PostQuit(3);
            return 0;
        }
        return w.DefaultHandling(message);
    });
    ASSERT_TRUE(window->Create(ClientSize(*window, 320, 200)));
    window->Show(true);

    PushWindowEvent(*window, SDL_WINDOWEVENT_CLOSE);
    WindowMessage message;
    int guard = 0;
    // WaitMessage runs first because it fills the message the next test looks at. Quit leaves the
    // loop without being dispatched, and the guard allows at most 99 dispatches, so a Quit that
    // never comes fails the test instead of hanging it.
    while (window->WaitMessage(message) && message.kind != WindowMessageKind::Quit && ++guard < 100)
        window->Dispatch(message);
    EXPECT_EQ(message.kind, WindowMessageKind::Quit);
    EXPECT_EQ(message.state, 3);
    EXPECT_FALSE(window->Exists());
    EXPECT_TRUE(existedDuringDestroy);
    EXPECT_EQ(window->NativeHandle(), nullptr);
    // Messages from showing the window may precede these, so the last two are compared, and the
    // size check keeps the index size() - 2 in range.
    ASSERT_GE(handled.size(), 2u);
    EXPECT_EQ(handled[handled.size() - 2], WindowMessageKind::Close);
    EXPECT_EQ(handled.back(), WindowMessageKind::Destroy);
    window->Destroy();  // nothing left to destroy
}

TEST(SdlWindow, PeekingCanLeaveTheMessageWaiting) {
    std::unique_ptr<Window> window = NewSdlWindow();
    WindowMessage message;
    EXPECT_FALSE(window->PeekMessage(message, false)) << "nothing before the window exists";
    ASSERT_TRUE(window->Create(ClientSize(*window, 320, 200)));
    window->PostQuit(0);
    // Peeking with false shows the Quit and leaves it queued, so the next peek finds it again.
    // That one takes it out, and the last peek then finds nothing.
    ASSERT_TRUE(window->PeekMessage(message, false));
    EXPECT_EQ(message.kind, WindowMessageKind::Quit);
    ASSERT_TRUE(window->PeekMessage(message, true));
    EXPECT_FALSE(window->PeekMessage(message, true));
}

TEST(SdlWindow, SwitchesToFullScreenAndBack) {
    std::unique_ptr<Window> window = NewSdlWindow();
    ASSERT_TRUE(window->Create(ClientSize(*window, 640, 480)));
    ASSERT_TRUE(window->SetFullScreen(true, 800, 600));
    EXPECT_TRUE(window->IsFullScreen());
    // The sizes passed here are client sizes with no frame added, as the client width of 640
    // afterwards shows.
    ASSERT_TRUE(window->SetFullScreen(false, 640, 480));
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->ClientRect().width, 640);
}

// A new client size in a window (a change of resolution) centres the window again in its display's work
// area, frame and caption included, wherever it was.
TEST(SdlWindow, ANewWindowedSizeCentresTheWindowAgain) {
    std::unique_ptr<Window> window = NewSdlWindow();
    WindowCreateParams params = ClientSize(*window, 320, 240);
    // The window starts away from the centre, so one that kept its place on resizing would fail.
    params.x = 40;
    params.y = 40;
    ASSERT_TRUE(window->Create(params));
    window->Show(true);
    const WindowRect work = window->WorkArea();
    // The sizes grow and then shrink back to the one the window was created with, so centring is
    // checked in both directions.
    for (const auto& size : {std::pair{640, 480}, std::pair{800, 600}, std::pair{320, 240}}) {
        ASSERT_TRUE(window->SetFullScreen(false, size.first, size.second));
        WindowCreateParams centred = ClientSize(*window, size.first, size.second);
        Window::CentreInWorkArea(work, centred);
        int32_t x = 0, y = 0;
        // ClientToScreen changes its arguments in place; from 0, 0 it gives the screen position of
        // the client's top left corner.
        window->ClientToScreen(x, y);
        // The centred x and y are the outer corner. The client begins one frame width further
        // right, and one frame height plus the caption further down.
        EXPECT_EQ(centred.x + window->GetSystemMetric(SystemMetric::DialogFrameX), x) << size.first;
        EXPECT_EQ(centred.y + window->GetSystemMetric(SystemMetric::DialogFrameY) +
                      window->GetSystemMetric(SystemMetric::CaptionHeight),
                  y)
            << size.first;
        EXPECT_EQ(size.first, window->ClientRect().width);
    }
}

// A client area as large as the work area cannot have its frame on the desktop too: the client goes to the
// work area's top left, all of it on the screen, both for a new size and when the window is placed anew.
TEST(SdlWindow, AClientAsLargeAsTheWorkAreaGoesToItsTopLeft) {
    std::unique_ptr<Window> window = NewSdlWindow();
    const WindowRect work = window->WorkArea();
    ASSERT_TRUE(window->Create(ClientSize(*window, 320, 240)));
    window->Show(true);
    // The second size leaves ten rows free but still fills the width, so a frame has no room at
    // the sides. The client must go to the top left in both directions here too.
    for (const auto& size : {std::pair{work.width, work.height}, std::pair{work.width, work.height - 10}}) {
        ASSERT_TRUE(window->SetFullScreen(false, size.first, size.second));
        int32_t x = 0, y = 0;
        window->ClientToScreen(x, y);
        EXPECT_EQ(work.x, x) << size.second;
        EXPECT_EQ(work.y, y) << size.second;
        // SDL is told to move the window directly, so CentreOnDisplay has a misplaced client to
        // bring back.
        SDL_SetWindowPosition(static_cast<SDL_Window*>(window->NativeHandle()), 50, 60);
        window->CentreOnDisplay();
        // Both must be 0 again, because the last call left screen coordinates in them.
        x = y = 0;
        window->ClientToScreen(x, y);
        EXPECT_EQ(work.x, x) << size.second;
        EXPECT_EQ(work.y, y) << size.second;
    }
}

TEST(SdlWindow, RefusesASizeWithoutClientArea) {
    std::unique_ptr<Window> window = NewSdlWindow();
    WindowCreateParams params;
    // These are outer sizes, which the frame and caption use up before any client area is left.
    params.width = 4;
    params.height = 10;
    EXPECT_FALSE(window->Create(params));
    // A refused Create leaves no window behind.
    EXPECT_FALSE(window->Exists());
}

}  // namespace
