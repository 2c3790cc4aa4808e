/*
 * Keeps the message queue and the rules the back ends share: window placement, focus reports, the
 * cursor counter and the warp mark. PeekMessage and WaitMessage have the back end pump its events,
 * which come back through Post, and the caller then passes each message to Dispatch. Destroy
 * messages skip the queue and go straight to the procedure. Back ends supply the native steps as
 * virtual methods and call ClientFromOuter, PostFocusChange and CentreOnDisplay in return.
 */
#include "platform/window/Window.h"

#include <algorithm>

#include "platform/PlatformLog.h"
#include "platform/Termination.h"

namespace platform {
namespace {

// The frame and caption of a plain desktop window; creation takes them off again, so only the client size
// the game asked for matters. A desktop's real frame may differ: a shown window is placed by the real one.
constexpr int32_t kFrameSize = 3;
constexpr int32_t kCaptionSize = 24;

}  // namespace

// The back end's part is already gone when this runs, so its own destructor must release the
// native window.
Window::~Window() = default;

void Window::SetWindowProc(WindowProc proc) {
    m_proc = std::move(proc);
}

void Window::Destroy() {
    // The procedure may well destroy the window again from its Destroy handling.
    if (m_destroying || !Exists()) return;
    m_destroying = true;
    WindowMessage message;
    message.kind = WindowMessageKind::Destroy;
    // Dispatched while Exists still holds, so the handler can use the window. The queue is not
    // cleared, so a Quit posted from the handler can still be read afterwards.
    Dispatch(message);
    DestroyNative();
    m_warpPending = false;
    // A window created next reports its first focus state whatever the old one last told.
    m_reportedFocus = -1;
    m_destroying = false;
}

void Window::PostTerminationRequest() {
    if (m_terminationPosted || !Exists() || !TerminationRequested()) return;
    // Not reset by Destroy, so a request closes one window and a later one gets no second Close.
    m_terminationPosted = true;
    WindowMessage message;
    message.kind = WindowMessageKind::Close;
    Post(message);
}

// With remove false the message stays at the front and the next call returns it again.
bool Window::PeekMessage(WindowMessage& out, bool remove) {
    PumpEvents(false);
    PostTerminationRequest();
    if (m_queue.empty()) return false;
    out = m_queue.front();
    if (remove) m_queue.pop_front();
    return true;
}

// Loops because a successful pump may queue nothing; a termination request that ended the pump
// becomes Close on the next round.
bool Window::WaitMessage(WindowMessage& out) {
    while (m_queue.empty()) {
        PostTerminationRequest();
        if (!m_queue.empty()) break;
        // Without a window only a message already queued can come.
        if (!Exists() || !PumpEvents(true)) return false;
    }
    out = m_queue.front();
    m_queue.pop_front();
    return true;
}

int64_t Window::Dispatch(const WindowMessage& message) {
    if (m_proc) return m_proc(*this, message);
    return DefaultHandling(message);
}

int64_t Window::DefaultHandling(const WindowMessage& message) {
    if (message.kind == WindowMessageKind::Close) Destroy();
    return 0;
}

void Window::Post(const WindowMessage& message) {
    m_queue.push_back(message);
}

void Window::PostQuit(int32_t exitCode) {
    WindowMessage message;
    message.kind = WindowMessageKind::Quit;
    message.state = exitCode;
    Post(message);
}

int32_t Window::GetSystemMetric(SystemMetric metric) {
    switch (metric) {
        case SystemMetric::ScreenWidth:
            return ScreenBounds().width;
        case SystemMetric::ScreenHeight:
            return ScreenBounds().height;
        case SystemMetric::DialogFrameX:
        case SystemMetric::DialogFrameY:
            return kFrameSize;
        case SystemMetric::CaptionHeight:
            return kCaptionSize;
    }
    return 0;
}

void Window::CentreInWorkArea(const WindowRect& work, WindowCreateParams& params) {
    // The shift halves and rounds down; an outer size larger than the work area gives an offset
    // below zero, which PlaceClient corrects.
    params.x = work.x + ((work.width - params.width) >> 1);
    params.y = work.y + ((work.height - params.height) >> 1);
}

// With a 1920x1040 work area at (0, 0), a 1024x768 client and a frame of 3 with 27 on top, the
// outer size is 1030x798, its corner (445, 121) and the client's (448, 148).
void Window::PlaceClient(const WindowRect& work, const WindowFrame& frame, WindowRect& client) {
    const int32_t outerWidth = client.width + frame.left + frame.right;
    const int32_t outerHeight = client.height + frame.top + frame.bottom;
    const bool clientFits = client.width <= work.width && client.height <= work.height;
    if (clientFits && (outerWidth > work.width || outerHeight > work.height)) {
        client.x = work.x;
        client.y = work.y;
        return;
    }
    WindowCreateParams outer;
    outer.width = outerWidth;
    outer.height = outerHeight;
    CentreInWorkArea(work, outer);
    client.x = std::max(outer.x, work.x) + frame.left;
    client.y = std::max(outer.y, work.y) + frame.top;
}

WindowFrame Window::Frame() const {
    // The caption counts into the top side, giving 3 + 24 = 27.
    return WindowFrame{kFrameSize, kFrameSize + kCaptionSize, kFrameSize, kFrameSize};
}

void Window::CentreOnDisplay() {
    if (!Exists() || IsFullScreen()) return;
    WindowRect client = ClientRect();
    PlaceClient(WorkArea(), Frame(), client);
    // A desktop may take a while to answer a move, even one to where the window already is.
    int32_t x = 0, y = 0;
    ClientToScreen(x, y);
    if (x != client.x || y != client.y) MoveClient(client.x, client.y);
}

// An outer size of 1030x798 gives a 1024x768 client, and position (100, 100) becomes (103, 127).
// If either coordinate is the default, or the window is full screen, the system chooses both.
bool Window::ClientFromOuter(const WindowCreateParams& params, WindowRect& client) {
    client.width = params.width - 2 * kFrameSize;
    client.height = params.height - 2 * kFrameSize - kCaptionSize;
    if (client.width <= 0 || client.height <= 0) {
        Log(LogLevel::Error, "Window: bad window size %ix%i\n", params.width, params.height);
        return false;
    }
    const bool placed = params.x != WindowCreateParams::kDefaultPosition &&
                        params.y != WindowCreateParams::kDefaultPosition && !params.fullScreen;
    client.x = placed ? params.x + kFrameSize : WindowCreateParams::kDefaultPosition;
    client.y = placed ? params.y + kFrameSize + kCaptionSize : WindowCreateParams::kDefaultPosition;
    return true;
}

void Window::PostFocusChange(bool focused) {
    if (m_reportedFocus == (focused ? 1 : 0)) return;
    m_reportedFocus = focused ? 1 : 0;
    WindowMessage app;
    app.kind = WindowMessageKind::ActivateApp;
    app.state = focused ? 1 : 0;
    WindowMessage activate;
    activate.kind = WindowMessageKind::Activate;
    activate.state = static_cast<int32_t>(focused ? ActivateState::Active : ActivateState::Inactive);
    Post(focused ? app : activate);
    Post(focused ? activate : app);
}

// The count starts at 0, visible. Two hides bring it to -2, so it takes two shows to bring the
// cursor back; the back end is called only when visibility changes.
int32_t Window::ShowCursor(bool show) {
    const bool wasVisible = m_cursorCount >= 0;
    m_cursorCount += show ? 1 : -1;
    const bool visible = m_cursorCount >= 0;
    if (visible != wasVisible) ApplyCursorVisible(visible);
    return m_cursorCount;
}

void Window::WarpCursor(int32_t x, int32_t y) {
    if (!Exists()) return;
    // Marked before the move: some drivers report the motion while the warp call is still running.
    m_warpPending = true;
    m_warpX = x;
    m_warpY = y;
    if (!WarpNative(x, y)) m_warpPending = false;
}

// A motion ending elsewhere leaves the mark standing, so the echo is still recognised if other
// motions arrive first.
bool Window::TakeWarpEcho(int32_t x, int32_t y) {
    if (!m_warpPending || x != m_warpX || y != m_warpY) return false;
    m_warpPending = false;
    return true;
}

}  // namespace platform
