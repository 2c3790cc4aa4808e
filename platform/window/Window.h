#pragma once
// The game's one window and its message queue: our own small counterpart of a desktop window class.
// The game registers a window procedure, creates the window, and runs a loop of PeekMessage / WaitMessage /
// Dispatch; operating-system events arrive as WindowMessage records of our own. Cursor display, system
// metrics and the native handle for the graphics back end live here too.
//
// Back ends: NewSdlWindow (SDL2; the `dummy` video driver serves headless runs) and NewNullWindow (no
// operating system at all; tests post messages by hand). Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace platform {

enum class WindowMessageKind : int32_t {
    None = 0,
    Activate,     // state: ActivateState
    ActivateApp,  // state: 1 when the application becomes active, 0 when it loses the focus
    Size,         // state: SizeKind; width, height: the new client size
    Move,         // x, y: the client area's new origin on the screen
    Paint,        // the client area must be drawn again
    Close,        // the user (or a termination signal) asks the window to close
    SetCursor,    // the pointer entered the client area
    Destroy,      // sent by Window::Destroy while the window still exists
    Quit,         // posted by Window::PostQuit; state: the exit code
};

enum class ActivateState : int32_t { Inactive = 0, Active = 1, ClickActive = 2 };
enum class SizeKind : int32_t { Restored = 0, Minimized = 1, Maximized = 2 };

struct WindowMessage {
    WindowMessageKind kind = WindowMessageKind::None;
    int32_t state = 0;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
};

struct WindowRect {
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
};

// What the desktop puts around the client area on each side (the caption is part of the top).
struct WindowFrame {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class SystemMetric : int32_t {
    ScreenWidth,
    ScreenHeight,
    DialogFrameX,   // width of the frame on each side of the client area
    DialogFrameY,   // height of the frame above and below the client area
    CaptionHeight,  // height of the title bar
};

struct WindowCreateParams {
    static constexpr int32_t kDefaultPosition = INT32_MIN;
    // The outer rectangle, frame and caption included, as the system metrics describe them: a window made
    // from client + 2 x frame (+ caption) gets exactly that client size.
    int32_t x = kDefaultPosition, y = kDefaultPosition;
    int32_t width = 0, height = 0;
    bool fullScreen = false;
    // The window will carry an OpenGL context (created later by the graphics back end), with these buffers.
    bool openGL = false;
    int32_t depthBits = 24;
    int32_t stencilBits = 8;
    // Samples per pixel for antialiasing (0: none); fewer, down to none, when the display offers no such
    // pixel format.
    int32_t multisamples = 0;
};

class Window;
// The window procedure; its result is returned by Dispatch.
using WindowProc = std::function<int64_t(Window& window, const WindowMessage& message)>;

class Window {
public:
    static constexpr const char* kClassName = "Engine_window";
    static constexpr const char* kTitle = "Orvane";

    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The procedure that receives every dispatched and sent message (the window class's registration).
    void SetWindowProc(WindowProc proc);

    // Creates the (hidden) window. False, with a logged line, when it already exists or cannot be made.
    virtual bool Create(const WindowCreateParams& params) = 0;
    virtual bool Exists() const = 0;
    // Shows or hides the window; a shown window takes the focus (Activate messages follow).
    virtual void Show(bool show) = 0;
    // Sends Destroy to the procedure, then destroys the window. Nothing happens when there is none.
    void Destroy();

    // Client size in pixels at origin (0, 0); empty without a window.
    virtual WindowRect ClientRect() const = 0;
    // A client point in screen coordinates.
    virtual void ClientToScreen(int32_t& x, int32_t& y) const = 0;
    // Switches between windowed and full-screen at the given client size; false (logged) on failure. A window
    // that ends up windowed is placed again in the work area of its display (CentreOnDisplay).
    virtual bool SetFullScreen(bool fullScreen, int32_t width, int32_t height) = 0;
    virtual bool IsFullScreen() const = 0;
    // The smallest client size the user can drag the window to.
    virtual void SetMinimumSize(int32_t width, int32_t height) = 0;
    // Whether the window has the keyboard focus.
    virtual bool HasFocus() const = 0;
    // The back end's own window object (SDL_Window*) for the graphics and input back ends inside platform/;
    // null for the null back end or without a window.
    virtual void* NativeHandle() const = 0;

    // The desktop's work area (the screen without task bars), the whole screen, and the metrics the game
    // lays its window out with.
    virtual WindowRect WorkArea() = 0;
    virtual WindowRect ScreenBounds() = 0;
    int32_t GetSystemMetric(SystemMetric metric);
    // The position that centres the outer rectangle of the params' size in the work area (where a new
    // window goes).
    static void CentreInWorkArea(const WindowRect& work, WindowCreateParams& params);
    // Where the client area of the client's size goes in the work area with that frame around it: the whole
    // window centred when it fits; a client that fits only without its frame at the work area's top left, so
    // that all of it is on the screen; a client larger than the work area with its frame centred, yet never
    // left of or above the work area, so that its caption stays on it.
    static void PlaceClient(const WindowRect& work, const WindowFrame& frame, WindowRect& client);
    // Places the window by PlaceClient with the frame the desktop gave it; a full-screen one stays.
    void CentreOnDisplay();

    // Message queue. PeekMessage never waits: true with the first message (removed when asked), false when
    // none is waiting. WaitMessage blocks until a message arrives; false only when none ever can (no window,
    // the null back end with an empty queue, or a failing event source). A termination request
    // (platform/Termination.h) arrives once as Close, as if the user had closed the window.
    bool PeekMessage(WindowMessage& out, bool remove);
    bool WaitMessage(WindowMessage& out);
    // Hands the message to the procedure (or to DefaultHandling when there is none) and returns its result.
    int64_t Dispatch(const WindowMessage& message);
    // What a window does with a message its procedure leaves alone: Close destroys the window.
    int64_t DefaultHandling(const WindowMessage& message);
    // Appends a message to the queue (tests, and the back ends themselves).
    void Post(const WindowMessage& message);
    void PostQuit(int32_t exitCode);

    // Cursor display counter: each call adds or takes one; the cursor shows while the count is 0 or more.
    // Returns the new count.
    int32_t ShowCursor(bool show);
    // Moves the pointer to a client point. The motion this causes is marked, so that the input layer can
    // leave it out of the relative mouse movement (see TakeWarpEcho).
    void WarpCursor(int32_t x, int32_t y);
    // True once for a pointer motion that ends on the point of our own last warp (and clears the mark).
    bool TakeWarpEcho(int32_t x, int32_t y);

protected:
    Window() = default;

    // Moves the operating system's events into the queue. With wait, blocks for at least one event first,
    // or until a termination request arrives. False when the source has failed (or, for the null back end,
    // when waiting is impossible).
    virtual bool PumpEvents(bool wait) = 0;
    virtual void DestroyNative() = 0;
    virtual void ApplyCursorVisible(bool visible) = 0;
    // Moves the pointer; returns whether a motion event is expected to come back from it.
    virtual bool WarpNative(int32_t x, int32_t y) = 0;
    // Puts the client area's origin at a screen point.
    virtual void MoveClient(int32_t x, int32_t y) = 0;
    // The frame the desktop gave the window; the frame and caption of the system metrics where the back end
    // cannot tell.
    virtual WindowFrame Frame() const;

    // The client rectangle a creation asks for: position kDefaultPosition when the system may choose.
    // False (logged) for a size that leaves no client area.
    static bool ClientFromOuter(const WindowCreateParams& params, WindowRect& client);
    // Queues what a desktop sends on a focus change (once per change): the application is told first when
    // it gains the focus and last when it loses it.
    void PostFocusChange(bool focused);

private:
    WindowProc m_proc;
    // Queues Close once for a termination request.
    void PostTerminationRequest();

    std::deque<WindowMessage> m_queue;
    bool m_destroying = false;
    bool m_terminationPosted = false;
    int m_reportedFocus = -1;  // the focus the last Activate messages told, -1 before any
    int32_t m_cursorCount = 0;
    bool m_warpPending = false;
    int32_t m_warpX = 0, m_warpY = 0;
};

// The SDL2 window. Nothing is initialised before the first call that needs the video subsystem.
std::unique_ptr<Window> NewSdlWindow();

}  // namespace platform
