// The window over SDL2.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/PlatformLog.h"
#include "platform/Termination.h"
#include "platform/window/SdlVideo.h"
#include "platform/window/Window.h"

namespace platform {

namespace sdlvideo {

// Must run before the driver starts, since the class name and both hints are set ahead of
// SDL_InitSubSystem. SDL counts subsystem starts, so each success adds one count and a failed call
// leaves nothing to release.
bool Acquire() {
    // The desktop knows the window by its class name; a name the user set in the environment wins.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", Window::kClassName, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", Window::kClassName, 0);
    // Closing the window is the game's Close message alone, never a second quit event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Termination signals are the program's own (platform/Termination.h): SDL would only queue them as an
    // event, which nobody reads while the game is busy.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log(LogLevel::Error, "Window: cannot start the video system: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void Release() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Once video runs, the driver SDL really chose decides; before that, the SDL_VIDEODRIVER variable
// stands in for it.
bool IsHeadless() {
    const char* driver =
        SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return true;
    // The display variables count only while video is down: with a running driver, its name above
    // has already given the answer.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return true;
    return false;
}

}  // namespace sdlvideo

namespace {

// SDL events reach the game in two steps: PumpEvents takes them from SDL's queue and Translate
// turns those that concern this window into messages on the base class's queue. The video
// subsystem starts on demand and outlives the window, so a destroyed window can be created again
// on the same object.
class SdlWindow final : public Window {
public:
    ~SdlWindow() override;

    bool Create(const WindowCreateParams& params) override;
    bool Exists() const override { return m_window != nullptr; }
    void Show(bool show) override;
    WindowRect ClientRect() const override;
    void ClientToScreen(int32_t& x, int32_t& y) const override;
    bool SetFullScreen(bool fullScreen, int32_t width, int32_t height) override;
    bool IsFullScreen() const override;
    void SetMinimumSize(int32_t width, int32_t height) override;
    bool HasFocus() const override;
    void* NativeHandle() const override { return m_window; }
    WindowRect WorkArea() override { return DisplayRect(true, "work area"); }
    WindowRect ScreenBounds() override { return DisplayRect(false, "screen size"); }

protected:
    bool PumpEvents(bool wait) override;
    void DestroyNative() override;
    void ApplyCursorVisible(bool visible) override;
    bool WarpNative(int32_t x, int32_t y) override;
    void MoveClient(int32_t x, int32_t y) override;
    WindowFrame Frame() const override;

private:
    bool EnsureVideo();
    int DisplayIndex() const;
    WindowRect DisplayRect(bool usable, const char* what);
    void Translate(const SDL_Event& event);
    void PostSize(SizeKind kind, int32_t width, int32_t height);
    void PushFocusEvent(bool focused);

    // Owned here; null means there is no window, which is what Exists reports.
    SDL_Window* m_window = nullptr;
    uint32_t m_windowId = 0;
    // True while this object holds one count of the video subsystem, given back in the destructor.
    bool m_videoUp = false;
    // Without a window manager (headless drivers) nothing hands out the focus: showing the window takes it.
    bool m_headless = false;
    bool m_headlessFocus = false;
    // The last visibility asked for, kept so that Create can apply a choice made before video was
    // running.
    bool m_cursorVisible = true;
    // The last Size message posted, against which PostSize drops repeats; kind None after Create,
    // so the first size gets through.
    WindowMessage m_lastSize;
};

// Calls DestroyNative directly, so the window procedure hears no Destroy message here; call
// Destroy first if it must. The window goes before the subsystem it belongs to.
SdlWindow::~SdlWindow() {
    if (m_window) DestroyNative();
    if (m_videoUp) sdlvideo::Release();
}

// Takes at most one count however often it is called. After a failure m_videoUp stays false, so
// the next call tries again.
bool SdlWindow::EnsureVideo() {
    if (!m_videoUp) m_videoUp = sdlvideo::Acquire();
    return m_videoUp;
}

// Falls back to display 0 without a window or when SDL answers with a negative error code.
int SdlWindow::DisplayIndex() const {
    const int index = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    return index >= 0 ? index : 0;
}

bool SdlWindow::Create(const WindowCreateParams& params) {
    if (m_window) {
        Log(LogLevel::Error, "Window: the window already exists\n");
        return false;
    }
    WindowRect client;
    // The size is checked first, so a bad request fails without starting the video system.
    if (!ClientFromOuter(params, client) || !EnsureVideo()) return false;

    // Created hidden; Show makes it visible and, on a headless driver, gives it the focus.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (params.fullScreen) flags |= SDL_WINDOW_FULLSCREEN;
    if (params.openGL) {
        // The pixel format is fixed when the window is made, before any context exists.
        flags |= SDL_WINDOW_OPENGL;
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, params.depthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, params.stencilBits);
    }
    // ClientFromOuter sets both coordinates to kDefaultPosition or neither, so SDL chooses the
    // whole position or none of it.
    const int x = client.x == WindowCreateParams::kDefaultPosition ? SDL_WINDOWPOS_UNDEFINED : client.x;
    const int y = client.y == WindowCreateParams::kDefaultPosition ? SDL_WINDOWPOS_UNDEFINED : client.y;
    // A display without a pixel format of that many samples gets the window with fewer, down to none.
    for (int samples = params.openGL ? std::max(params.multisamples, 0) : 0;; samples /= 2) {
        // One sample is no antialiasing, so anything below 2 becomes 0, the last try. A request
        // for 8 tries 8, 4, 2, then 0; a request for 6 tries 6, 3, then 0.
        if (samples < 2) samples = 0;
        if (params.openGL) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        }
        // SDL takes the size and position of the client area, without the frame, which is why
        // ClientFromOuter removed it.
        m_window = SDL_CreateWindow(kTitle, x, y, client.width, client.height, flags);
        if (m_window || samples == 0) break;
        Log(LogLevel::Warning, "Window: no pixel format with %i samples: %s\n", samples, SDL_GetError());
    }
    if (!m_window) {
        Log(LogLevel::Error, "Window: cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    m_windowId = SDL_GetWindowID(m_window);
    // Asked after EnsureVideo, so the answer comes from the driver in use and not from the
    // environment.
    m_headless = sdlvideo::IsHeadless();
    m_headlessFocus = false;
    m_lastSize = WindowMessage{};
    SDL_ShowCursor(m_cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void SdlWindow::PushFocusEvent(bool focused) {
    // Pushed rather than posted, so that the input layer sees the same focus change in the same order.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_windowId;
    event.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    // Set at once, so HasFocus is right before the pushed event has been pumped; Translate later
    // sets the same value and queues the messages.
    m_headlessFocus = focused;
    SDL_PushEvent(&event);
}

void SdlWindow::Show(bool show) {
    if (!m_window) return;
    if (show) {
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
        // A window manager tells the frame it gave the window among the events of its showing: taken in now,
        // so that the window can be placed by it at once.
        SDL_PumpEvents();
    } else {
        SDL_HideWindow(m_window);
    }
    // Compared with the current state, so showing a window that already has the focus pushes no
    // second event.
    if (m_headless && show != m_headlessFocus) PushFocusEvent(show);
}

WindowRect SdlWindow::ClientRect() const {
    WindowRect rect;
    if (m_window) SDL_GetWindowSize(m_window, &rect.width, &rect.height);
    return rect;
}

// SDL's window position is the client area's origin, so adding it is enough. Passing (0, 0) yields
// that origin, as CentreOnDisplay does; without a window the point is unchanged.
void SdlWindow::ClientToScreen(int32_t& x, int32_t& y) const {
    int left = 0, top = 0;
    if (m_window) SDL_GetWindowPosition(m_window, &left, &top);
    x += left;
    y += top;
}

bool SdlWindow::SetFullScreen(bool fullScreen, int32_t width, int32_t height) {
    if (!m_window || width <= 0 || height <= 0) return false;
    if (fullScreen) {
        SDL_DisplayMode wanted{};
        wanted.w = width;
        wanted.h = height;
        SDL_DisplayMode closest{};
        // The display may not offer the exact size, so the nearest mode is taken. When SDL finds
        // none, the window's display mode is left as it was.
        if (SDL_GetClosestDisplayMode(DisplayIndex(), &wanted, &closest))
            SDL_SetWindowDisplayMode(m_window, &closest);
        SDL_SetWindowSize(m_window, width, height);
        if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0) {
            Log(LogLevel::Error, "Window: cannot go full screen at %ix%i: %s\n", width, height,
                SDL_GetError());
            return false;
        }
        return true;
    }
    // Full screen is left before the resize and the centring: CentreOnDisplay does nothing while
    // IsFullScreen still holds.
    if (SDL_SetWindowFullscreen(m_window, 0) != 0) {
        Log(LogLevel::Error, "Window: cannot leave full screen: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowSize(m_window, width, height);
    CentreOnDisplay();
    return true;
}

void SdlWindow::MoveClient(int32_t x, int32_t y) {
    if (m_window) SDL_SetWindowPosition(m_window, x, y);
}

WindowFrame SdlWindow::Frame() const {
    // Known once the window is shown (none without a window manager); a driver that cannot tell gets the
    // assumed one.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!m_window || SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
        return Window::Frame();
    // SDL gives the borders as top, left, bottom, right, while WindowFrame lists left, top, right,
    // bottom.
    return WindowFrame{left, top, right, bottom};
}

bool SdlWindow::IsFullScreen() const {
    // SDL's desktop full-screen flag contains this bit too, so testing for non-zero covers both
    // kinds of full screen.
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::SetMinimumSize(int32_t width, int32_t height) {
    if (m_window) SDL_SetWindowMinimumSize(m_window, width, height);
}

// Headless drivers have no window manager to set SDL's focus flag, so there the state kept by Show
// and Translate answers.
bool SdlWindow::HasFocus() const {
    if (!m_window) return false;
    if (m_headless) return m_headlessFocus;
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Starts video if needed, so the game can read screen metrics before creating a window. On failure
// the rectangle is empty, and ScreenWidth and ScreenHeight then read as 0.
WindowRect SdlWindow::DisplayRect(bool usable, const char* what) {
    SDL_Rect rect{};
    const int index = DisplayIndex();
    if (!EnsureVideo() ||
        (usable ? SDL_GetDisplayUsableBounds(index, &rect) : SDL_GetDisplayBounds(index, &rect)) != 0) {
        Log(LogLevel::Error, "Window: cannot read the %s: %s\n", what, SDL_GetError());
        return WindowRect{};
    }
    return WindowRect{rect.x, rect.y, rect.w, rect.h};
}

// With wait, blocks for one event and then drains the rest, so a burst arrives in one call. True
// does not promise a message: the event may be one Translate ignores, or a termination request may
// have ended the wait, and WaitMessage therefore loops.
bool SdlWindow::PumpEvents(bool wait) {
    if (!m_videoUp) {
        if (wait) Log(LogLevel::Error, "Window: waiting for messages before the video system runs\n");
        // Before video starts there is nothing to poll, which counts as success; a wait could
        // never end, so it fails.
        return !wait;
    }
    SDL_Event event;
    if (wait) {
        // In slices, so that a termination request is seen while nothing else happens.
        constexpr int kWaitSliceMilliseconds = 100;
        while (!TerminationRequested()) {
            // Without the event system no event could end this loop, so the failure is passed on
            // and WaitMessage returns false.
            if (!SDL_WasInit(SDL_INIT_EVENTS)) {
                Log(LogLevel::Error, "Window: waiting for events without an event system\n");
                return false;
            }
            if (SDL_WaitEventTimeout(&event, kWaitSliceMilliseconds)) {
                Translate(event);
                break;
            }
        }
    }
    while (SDL_PollEvent(&event)) Translate(event);
    return true;
}

// When a window is maximised, size-changed and maximised events with the same size both come here
// as Maximized, and the second is dropped. A change of state alone still counts as a new message.
void SdlWindow::PostSize(SizeKind kind, int32_t width, int32_t height) {
    // SDL reports one change several ways (size changed, then restored or maximised): the game hears it once.
    WindowMessage message;
    message.kind = WindowMessageKind::Size;
    message.state = static_cast<int32_t>(kind);
    message.width = width;
    message.height = height;
    if (m_lastSize.kind == message.kind && m_lastSize.state == message.state && m_lastSize.width == width &&
        m_lastSize.height == height)
        return;
    m_lastSize = message;
    Post(message);
}

void SdlWindow::Translate(const SDL_Event& event) {
    WindowMessage message;
    // Handled before the window ID check below, because a quit event belongs to no window.
    if (event.type == SDL_QUIT) {
        // The desktop asks the program to end: close as if the user had closed the window.
        if (!m_window) return;
        message.kind = WindowMessageKind::Close;
        Post(message);
        return;
    }
    // Drops events of other kinds, of other windows, and those still queued for a window already
    // destroyed.
    if (event.type != SDL_WINDOWEVENT || !m_window || event.window.windowID != m_windowId) return;
    int width = 0, height = 0;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (m_headless) m_headlessFocus = focused;
            PostFocusChange(focused);
            return;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            // Size 0 x 0 differs from any real size, so the restore that follows is posted even
            // when the window returns to its old size.
            PostSize(SizeKind::Minimized, 0, 0);
            return;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            SDL_GetWindowSize(m_window, &width, &height);
            PostSize(
                event.window.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeKind::Maximized : SizeKind::Restored,
                width, height);
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The event carries only the new size, so the state comes from the window's flags as
            // they are now, not as they were when the event was queued.
            PostSize((SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) ? SizeKind::Maximized
                                                                           : SizeKind::Restored,
                     event.window.data1, event.window.data2);
            return;
        case SDL_WINDOWEVENT_MOVED:
            message.kind = WindowMessageKind::Move;
            message.x = event.window.data1;
            message.y = event.window.data2;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            message.kind = WindowMessageKind::Paint;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            message.kind = WindowMessageKind::Close;
            break;
        case SDL_WINDOWEVENT_ENTER:
            message.kind = WindowMessageKind::SetCursor;
            break;
        default:
            return;
    }
    Post(message);
}

// Leaves the video subsystem running and the cursor choice in place for a later Create.
void SdlWindow::DestroyNative() {
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_windowId = 0;
    m_headlessFocus = false;
}

void SdlWindow::ApplyCursorVisible(bool visible) {
    m_cursorVisible = visible;
    if (m_videoUp) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The result decides whether WarpCursor keeps its mark for TakeWarpEcho; true means a motion event
// should come back.
bool SdlWindow::WarpNative(int32_t x, int32_t y) {
    // In relative mode SDL moves its idea of the pointer without a motion event.
    if (SDL_GetRelativeMouseMode()) {
        SDL_WarpMouseInWindow(m_window, x, y);
        return false;
    }
    if (SDL_GetMouseFocus() == m_window) {
        int currentX = 0, currentY = 0;
        SDL_GetMouseState(&currentX, &currentY);
        // The pointer is already there, so no motion would follow. A mark left standing would make
        // TakeWarpEcho swallow a later real motion that ends on this point.
        if (currentX == x && currentY == y) return false;
    }
    SDL_WarpMouseInWindow(m_window, x, y);
    return true;
}

}  // namespace

// The class is local to this source file, so callers hold it as a Window and delete it through the
// virtual destructor.
std::unique_ptr<Window> NewSdlWindow() {
    return std::make_unique<SdlWindow>();
}

}  // namespace platform
