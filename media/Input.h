#pragma once
// Keyboard and mouse as the rest of the program polls them. Once per frame the game updates the keyboard and
// then the mouse; the buffered device records become one state per key code (the keyboard's set-1 scan codes,
// see platform/input/InputTypes.h) and one MouseState. Readers consume a key or button by setting it to up
// (ClearKey); the consumption lasts until the next update, which restores a key that is still held.
//
// Key and button states: 0 up, -1 went down in this frame, -2 held, 1 went up in this frame.
//
// The devices follow the window's focus and the process-wide application-active flag
// (core/ApplicationState.h): while the application is inactive every state reads up. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/InputTypes.h"

class String;

namespace platform {
class InputDevice;
class InputSystem;
class Window;
}  // namespace platform

enum KeyState : int32_t {
    KEY_UP = 0,
    KEY_PRESSED = -1,
    KEY_HELD = -2,
    KEY_RELEASED = 1,
};

enum InputDeviceId : int32_t {
    DEV_KEYBOARD = 0,
    DEV_MOUSE = 1,
};

enum MouseButton : int32_t {
    MOUSE_LEFT = 0,
    MOUSE_RIGHT = 1,
    MOUSE_MIDDLE = 2,
};

enum ModifierKind : int32_t {
    MODIFIER_CTRL = 0,
    MODIFIER_ALT = 1,
    MODIFIER_SHIFT = 2,
};

enum MouseFlags : int32_t {
    MOUSEFLAG_TRACK_POSITION = 0x01,  // add dx, dy to the tracked position
    MOUSEFLAG_RELATIVE = 0x02,        // accumulate the axis records into dx, dy
    MOUSEFLAG_CLAMP_RECT = 0x04,      // clamp the published position to the clamp rectangle
    MOUSEFLAG_CLAMP_SCREEN = 0x08,    // clamp the published position to the back buffer
    MOUSEFLAG_POSITION_SET = 0x10,    // the published position was set from outside; adopt it next update
    MOUSEFLAG_CLAMPED_X = 0x20,       // the published x was clamped in this frame
    MOUSEFLAG_CLAMPED_Y = 0x40,
};

// The mouse as one frame sees it. GUI mouse events carry a pointer to Input's one instance.
struct MouseState {
    static constexpr int kButtonCount = 3;

    float x = 0.0f, y = 0.0f;    // published cursor position in client pixels, after clamping
    float dx = 0.0f, dy = 0.0f;  // the frame's movement, times the mouse sensitivity
    float wheel = 0.0f;          // the frame's wheel (120 per notch), times the wheel scale
    int32_t clampLeft = 0, clampTop = 0, clampWidth = 0, clampHeight = 0;
    int32_t flags = 0;                       // MouseFlags
    float trackedX = 0.0f, trackedY = 0.0f;  // running position the published one comes from; it stops where
                                             // a clamp of the published one stops it
    int32_t buttons[kButtonCount] = {};      // KeyState values
    int32_t doubleClick[kButtonCount] = {};  // 1 in the frame a double click of that button is reported
    float releaseTimer[kButtonCount] = {};   // seconds since the last release of each button was processed
    // Who took each button's release in this frame (the interface's control that consumed it; null: none of
    // them, the 3D view). A double click counts only where both releases went to the same receiver.
    const void* releaseTaker[kButtonCount] = {};
};

class Input {
public:
    static constexpr int kKeyCount = platform::kKeyCodeCount;
    // Seconds on a monotonic clock; the typed-text repeat timers use it.
    using Clock = float (*)();
    // Waits between acquisition tries (milliseconds).
    using Sleep = void (*)(uint32_t);

    Input();
    ~Input();  // runs Release
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Start-up with the game's window: creates the input system (SDL for an SDL window, else the null one).
    // 0 when it already exists.
    int Init(platform::Window* window);
    // The same with a given input system (tests feed a platform::NullInputSystem).
    int Init(platform::Window* window, std::unique_ptr<platform::InputSystem> system);
    // Creates, sets up and acquires the keyboard (DEV_KEYBOARD) or mouse (DEV_MOUSE): 1 on success; 0 when it
    // already exists or a step failed (reported in a message box and the log).
    int CreateDevice(int32_t device);
    // Lets go of both devices and the input system.
    void Release();

    // One frame of a device: 1 when the device is missing or its records were processed; 0 while the
    // application is inactive (every state then reads up) or when reading failed (the device is
    // re-acquired; the states are left as they were).
    int Update(int32_t device, float dt);
    // After each activation change: acquires both devices while the application is active, else lets them
    // go. The first failure, else Ok.
    platform::InputResult UpdateAcquisition();
    // Acquires with up to four tries 100 ms apart; Failed without that device. A device refused because the
    // window does not have the focus is not tried again here (NotForeground): the activation acquires it.
    platform::InputResult AcquireDevice(int32_t device);
    platform::InputResult SetKeyboardAcquired(int flag);
    // Unacquires the mouse, sets its cooperative level (platform::CooperativeFlags), acquires it again.
    platform::InputResult SetMouseCooperativeLevel(uint32_t flags);

    static bool IsStateDown(int32_t state) { return state == KEY_PRESSED || state == KEY_HELD; }
    static bool IsStateUp(int32_t state) { return state == KEY_UP || state == KEY_RELEASED; }
    // Key codes outside 0..255 (an unknown key name gives -1) read as up and are never changed.
    // 1 when the key went down in this frame, or (justPressed 0) when it is down at all.
    int IsKeyDown(int32_t code, int justPressed) const;
    int IsKeyReleased(int32_t code) const;
    int32_t GetKeyState(int32_t code) const;
    // Every key's state, indexed by key code (kKeyCount entries).
    const int32_t* GetKeyStates() const { return m_keys; }
    int32_t* GetKeyStates() { return m_keys; }
    // Ctrl, Alt or Shift (ModifierKind), left or right; false for another kind.
    bool IsModifierDown(int32_t kind) const;
    bool IsAnyModifierDown() const;
    // Sets the state to up: no later reader in this frame sees the key.
    void ClearKey(int32_t code);
    void ClearMouseButton(int32_t button);
    int32_t GetMouseButtonState(int32_t button) const;
    // The twin of IsKeyDown for mouse buttons.
    int IsMouseButtonDown(int32_t button, int justPressed) const;
    MouseState& GetMouseState() { return m_mouse; }
    const MouseState& GetMouseState() const { return m_mouse; }

    // The characters typed in this frame (code page 1251) into text, with the first press and then the
    // engine's repeat timers; the four flags tell that Backspace, Delete, Left or Right fired. Returns 1.
    int ReadTextInput(String& text, int& backspace, int& del, int& left, int& right);
    // The virtual key of a key that types text (VirtualKey in Input.cpp's table); 0 for any other key, for
    // -1, and while there is no keyboard.
    int32_t DIKToVirtualKey(int32_t code) const;
    // Whether the key typed characters at its press in force (a letter, a digit, Space; not Enter or Escape).
    bool TypedText(int32_t code) const;
    // Presses and releases Caps Lock for the system.
    void ToggleCapsLock();
    float ScaleMouseDelta(float d) const { return d * m_mouseSensitivity; }
    // Whether the system's pointer is over the game's window (the published position of a pointer off it
    // stays at the window's edge); true without an input system.
    bool IsPointerOverWindow() const;

    // Settings the console variables of the GUI and the game interface write (they clamp their values).
    void SetRepeatTimes(float firstDelay, float interval);
    float GetFirstRepeatDelay() const { return m_firstRepeatDelay; }
    float GetRepeatInterval() const { return m_keyRepeatInterval; }
    void SetMouseSensitivity(float sensitivity) { m_mouseSensitivity = sensitivity; }
    void SetWheelScale(float scale) { m_wheelScale = scale; }
    void SetDoubleClickTime(float seconds) { m_doubleClickTime = seconds; }
    float GetMouseSensitivity() const { return m_mouseSensitivity; }
    float GetWheelScale() const { return m_wheelScale; }
    float GetDoubleClickTime() const { return m_doubleClickTime; }

    // The clock of the typed-text repeat (tests give a fake one); null restores HiResTimer::Elapsed.
    void SetClock(Clock clock);
    // The wait between acquisition tries (tests count them); null restores platform::SleepMilliseconds.
    void SetSleep(Sleep sleep);
    platform::InputSystem* GetInputSystem() const { return m_system.get(); }
    platform::Window* GetWindow() const { return m_window; }

private:
    int UpdateKeyboard();
    int UpdateMouse(float dt);
    bool ReadRecords(platform::InputDevice& device, platform::InputRecord* records, int32_t capacity,
                     int32_t& count);
    // The device's records of this frame, those left waiting by the last frame first; false when reading
    // failed (the waiting records are dropped with the device's).
    bool TakeRecords(int32_t device, platform::InputRecord* records, int32_t capacity, int32_t& count);
    // The records from `first` on wait for the next frame, before any still waiting.
    void PutBack(int32_t device, const platform::InputRecord* records, int32_t first, int32_t count);
    // In a window whose pointer is not captured: true, with the pointer's place in client pixels, when the
    // system's pointer moved since the last frame.
    bool PointerMoved(float& x, float& y);
    void ClampTracked();
    void ClampPublished();
    void ZeroStates();

    int32_t m_acquireRetryDelay = 100;  // milliseconds
    int32_t m_acquireTries = 4;
    float m_keyRepeatInterval = 0.05f;
    float m_firstRepeatDelay = 0.2f;
    float m_mouseSensitivity = 1.0f;
    float m_wheelScale = 1.0f;
    float m_doubleClickTime = 0.2f;
    platform::Window* m_window = nullptr;
    int32_t m_keys[kKeyCount];
    float m_repeatTimers[kKeyCount];  // -1 while not held, 0 in the first frame held, else next repetition
    MouseState m_mouse;
    int32_t m_prevKeys[kKeyCount];
    // What each key's press that is in force typed (a later press waiting for its frame keeps its own).
    char m_typedText[kKeyCount][2] = {};
    int8_t m_typedLength[kKeyCount] = {};
    int32_t m_prevButtons[MouseState::kButtonCount];
    const void* m_lastReleaseTaker[MouseState::kButtonCount] = {};
    bool m_pointerRead = false;  // the system's pointer as the last frame saw it, on the desktop
    int32_t m_pointerX = 0, m_pointerY = 0;

    std::unique_ptr<platform::InputSystem> m_system;
    std::unique_ptr<platform::InputDevice> m_devices[2];
    // A second change of one key or button within a frame waits for the next frame: a press and release
    // between two updates read as a press and then a release, never as neither (see UpdateKeyboard and
    // UpdateMouse for what waits with it).
    std::vector<platform::InputRecord> m_waiting[2];
    Clock m_clock;
    Sleep m_sleep;
};

// Input::Init with the window, then both devices; true only when all three succeed (stops at the first
// failure). Uses the Root's Input.
bool InitInput(platform::Window* window);

// The key code of a key name: "ESCAPE", "DIK_ESCAPE" and "escape" all give 1. -1 for an empty or unknown
// name and for NONE.
int32_t KeyNameToCode(const char* name);
