// The input system over SDL2. It watches SDL's events as they are queued, so it sees them in arrival order
// whoever drains the queue (the window's message pump does), and whether they came from the desktop or
// from SDL_PushEvent.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/PlatformLog.h"
#include "platform/input/InputSystem.h"
#include "platform/input/NullInput.h"
#include "platform/input/ScanCodeTable.h"
#include "platform/window/Window.h"

namespace platform {
namespace {

class SdlInputSystem final : public InputSystem {
public:
    explicit SdlInputSystem(Window& window);
    ~SdlInputSystem() override;

    bool PointerOnScreen(int32_t& x, int32_t& y) const override;
    bool PointerOverWindow() const override;

protected:
    void ApplyMouseCapture(bool captured) override;
    void ApplyCapsLock(bool on) override;

private:
    static int Watch(void* self, SDL_Event* event);
    void Handle(const SDL_Event& event);
    // Events of no window (nothing had the keyboard focus) count as ours too.
    bool IsOurs(Uint32 windowId) const { return windowId == 0 || windowId == m_windowId; }

    void Release();

    Window& m_window;
    Uint32 m_windowId;
    bool m_captureFailed = false;
    bool m_relative = false;     // full screen: the captured mouse gives relative motion
    bool m_arrowHidden = false;  // in a window: the captured pointer stays the system's, its arrow hidden
};

SdlInputSystem::SdlInputSystem(Window& window)
    : InputSystem(window.HasFocus()),
      m_window(window),
      m_windowId(SDL_GetWindowID(static_cast<SDL_Window*>(window.NativeHandle()))) {
    FeedCapsLock((SDL_GetModState() & KMOD_CAPS) != 0);
    SDL_AddEventWatch(&SdlInputSystem::Watch, this);
}

SdlInputSystem::~SdlInputSystem() {
    SDL_DelEventWatch(&SdlInputSystem::Watch, this);
    Release();
}

int SdlInputSystem::Watch(void* self, SDL_Event* event) {
    static_cast<SdlInputSystem*>(self)->Handle(*event);
    return 0;
}

int32_t ButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        default:
            return -1;
    }
}

void SdlInputSystem::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!IsOurs(event.key.windowID)) return;
            FeedCapsLock((event.key.keysym.mod & KMOD_CAPS) != 0);
            FeedKey(KeyCodeFromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN,
                    event.key.repeat != 0, event.key.timestamp);
            return;
        case SDL_TEXTINPUT:
            if (IsOurs(event.text.windowID)) FeedText(event.text.text);
            return;
        case SDL_MOUSEMOTION:
            if (!IsOurs(event.motion.windowID)) return;
            // The pointer arriving where we warped it is no movement of the player's.
            if (m_window.TakeWarpEcho(event.motion.x, event.motion.y)) return;
            FeedMouseMotion(event.motion.xrel, event.motion.yrel, event.motion.timestamp);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!IsOurs(event.button.windowID)) return;
            // Over a window the click belongs where the pointer was when the button went, whatever the
            // pointer did after it; captured full screen there is only relative motion.
            if (!m_relative && event.button.x >= 0 && event.button.y >= 0)
                FeedMouseButtonAt(ButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                                  event.button.x, event.button.y, event.button.timestamp);
            else
                FeedMouseButton(ButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                                event.button.timestamp);
            return;
        case SDL_MOUSEWHEEL: {
            if (!IsOurs(event.wheel.windowID)) return;
            const int32_t notches =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            FeedMouseWheel(notches, event.wheel.timestamp);
            return;
        }
        case SDL_WINDOWEVENT:
            if (event.window.windowID != m_windowId) return;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) FeedFocus(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FeedFocus(false);
            // A window gone full screen or back captures the other way.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && IsMouseCaptured() &&
                m_relative != m_window.IsFullScreen())
                ApplyMouseCapture(true);
            return;
        default:
            return;
    }
}

// Over the window the pointer is where its last motion put it, however it came (a warp, a tablet's absolute
// position); elsewhere the desktop's pointer is asked for.
bool SdlInputSystem::PointerOnScreen(int32_t& x, int32_t& y) const {
    auto* native = static_cast<SDL_Window*>(m_window.NativeHandle());
    int gx = 0, gy = 0;
    if (native && !m_relative && SDL_GetMouseFocus() == native) {
        int left = 0, top = 0;
        SDL_GetMouseState(&gx, &gy);
        SDL_GetWindowPosition(native, &left, &top);
        gx += left;
        gy += top;
    } else {
        SDL_GetGlobalMouseState(&gx, &gy);
    }
    x = gx;
    y = gy;
    return true;
}

// SDL's mouse focus: the window the pointer is over. A captured full-screen mouse never leaves.
bool SdlInputSystem::PointerOverWindow() const {
    auto* native = static_cast<SDL_Window*>(m_window.NativeHandle());
    return m_relative || (native && SDL_GetMouseFocus() == native);
}

// In a window the game's pointer is where the system's pointer is, which relative motion would lose for an
// absolute pointer (a tablet, a virtual machine, a remote desktop): there only the system's arrow is hidden.
void SdlInputSystem::ApplyMouseCapture(bool captured) {
    Release();
    if (!captured) return;
    if (!m_window.IsFullScreen()) {
        m_window.ShowCursor(false);
        m_arrowHidden = true;
        return;
    }
    m_relative = true;
    // Headless drivers cannot capture; the game reads the mouse all the same, so say it once.
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0 && !m_captureFailed) {
        m_captureFailed = true;
        Log(LogLevel::Warning, "Input: cannot capture the mouse: %s\n", SDL_GetError());
    }
}

void SdlInputSystem::Release() {
    if (m_arrowHidden) m_window.ShowCursor(true);
    if (m_relative) SDL_SetRelativeMouseMode(SDL_FALSE);
    m_arrowHidden = false;
    m_relative = false;
}

void SdlInputSystem::ApplyCapsLock(bool on) {
    const SDL_Keymod mod = SDL_GetModState();
    SDL_SetModState(static_cast<SDL_Keymod>(on ? (mod | KMOD_CAPS) : (mod & ~KMOD_CAPS)));
}

}  // namespace

std::unique_ptr<InputSystem> NewInputSystem(Window& window) {
    if (window.NativeHandle()) return std::make_unique<SdlInputSystem>(window);
    return std::make_unique<NullInputSystem>(window.HasFocus());
}

bool SimulateKey(Window& window, int32_t keyCode, bool down) {
    auto* native = static_cast<SDL_Window*>(window.NativeHandle());
    if (!native || keyCode <= 0) return false;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (KeyCodeFromScancode(scancode) != keyCode) continue;
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(native);
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        event.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        return SDL_PushEvent(&event) == 1;
    }
    return false;
}

int32_t SimulateTyping(Window& window, char character) {
    auto* native = static_cast<SDL_Window*>(window.NativeHandle());
    if (!native || character < ' ' || character > '~') return 0;
    // The key that types it on a US layout: letters by their lower case, shifted symbols by their base key.
    static const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    static const char kBase[] = "`1234567890-=[]\\;',./";
    char key = character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    for (int i = 0; kShifted[i]; ++i)
        if (kShifted[i] == character) key = kBase[i];
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key));
    const int32_t keyCode = KeyCodeFromScancode(scancode);
    if (scancode == SDL_SCANCODE_UNKNOWN || keyCode <= 0 || !SimulateKey(window, keyCode, true)) return 0;
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(native);
    event.text.text[0] = character;
    return SDL_PushEvent(&event) == 1 ? keyCode : 0;
}

bool SimulateMouseButton(Window& window, int32_t button, bool down) {
    // Off the window: where the pointer is, the button does not tell.
    return SimulateMouseButtonAt(window, button, down, -1, -1);
}

bool SimulateMouseButtonAt(Window& window, int32_t button, bool down, int32_t x, int32_t y) {
    auto* native = static_cast<SDL_Window*>(window.NativeHandle());
    static const Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    if (!native || button < 0 || button > 2) return false;
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(native);
    event.button.button = kButtons[button];
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return SDL_PushEvent(&event) == 1;
}

bool SimulateMouseMotion(Window& window, int32_t dx, int32_t dy) {
    auto* native = static_cast<SDL_Window*>(window.NativeHandle());
    if (!native) return false;
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(native);
    // Off the window, so that it is never taken for the echo of a warp.
    event.motion.x = -1;
    event.motion.y = -1;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return SDL_PushEvent(&event) == 1;
}

bool SimulatePointerTravel(Window& window, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    auto* native = static_cast<SDL_Window*>(window.NativeHandle());
    if (!native) return false;
    // A hand that crosses the screen in a few tenths of a second: a report for every few pixels.
    constexpr int32_t kStep = 4;
    const int32_t distance = std::max(std::abs(toX - fromX), std::abs(toY - fromY));
    const int32_t steps = std::max(1, (distance + kStep - 1) / kStep);
    for (int32_t i = 1; i <= steps; ++i)
        SDL_WarpMouseInWindow(native, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    // The system's reports of the movement go in before whatever is queued next.
    SDL_PumpEvents();
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return SDL_GetMouseFocus() == native && x == toX && y == toY;
}

bool SimulatePointerAt(Window& window, int32_t x, int32_t y) {
    auto* native = static_cast<SDL_Window*>(window.NativeHandle());
    if (!native) return false;
    int left = 0, top = 0;
    SDL_GetWindowPosition(native, &left, &top);
    return SDL_WarpMouseGlobal(left + x, top + y) == 0;
}

}  // namespace platform
