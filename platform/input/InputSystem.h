#pragma once
// The input layer: a keyboard and a mouse device that buffer what happens while they are acquired, and what
// the system knows about the keyboard outside those buffers (keys held, Caps Lock). A key press's record
// carries the characters it typed (InputRecord::text).
//
// Devices follow the window's focus: a foreground device can be acquired only while the window has the focus,
// and losing the focus takes its acquisition away (its next read answers InputLost, later ones NotAcquired,
// until it is acquired again). Records that arrive while a device is not acquired are not kept.
//
// Back ends: NewInputSystem picks SDL2 for an SDL window; NullInputSystem (NullInput.h) is fed by hand.
// Main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/input/InputTypes.h"

namespace platform {

class InputSystem;
class Window;

class InputDevice {
public:
    // At most this many records wait in a device; later ones are dropped until the game reads.
    static constexpr int32_t kMaxPendingRecords = 1024;

    ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    InputDeviceKind Kind() const { return m_kind; }
    // Exactly one of EXCLUSIVE / NONEXCLUSIVE and one of FOREGROUND / BACKGROUND, NOWINKEY optional.
    // Acquired while the device is acquired (unacquire first); InvalidParam for any other combination.
    InputResult SetCooperativeLevel(uint32_t flags);
    uint32_t CooperativeLevel() const { return m_cooperative; }
    // The most records one read hands out (16 for a new keyboard, 64 for a new mouse); the rest waits for
    // the next read. Acquired while acquired; InvalidParam outside 0..kMaxPendingRecords.
    InputResult SetBufferSize(int32_t records);
    int32_t BufferSize() const { return m_bufferSize; }
    // Starts buffering: Ok, AlreadyAcquired, NotForeground (foreground device, window without the focus),
    // or Failed when the input system is gone.
    InputResult Acquire();
    // Stops buffering and drops whatever was buffered.
    InputResult Unacquire();
    bool IsAcquired() const { return m_state == State::Acquired; }
    // Moves the oldest records, at most min(capacity, buffer size), into `records` and sets *count.
    // NotAcquired, InputLost, InvalidParam or Failed read nothing (*count 0).
    InputResult GetDeviceData(InputRecord* records, int32_t capacity, int32_t* count);

private:
    friend class InputSystem;
    enum class State { Unacquired, Acquired, Lost };

    InputDevice(InputSystem& system, InputDeviceKind kind);
    void Receive(const InputRecord& record);
    // The typed text of the buffered press with that sequence number; nothing when it was read already.
    void AttachText(uint32_t sequence, const char* text, int32_t length);
    void OnFocusLost();

    InputSystem* m_system;
    InputDeviceKind m_kind;
    uint32_t m_cooperative = COOPERATIVE_NONEXCLUSIVE | COOPERATIVE_FOREGROUND;
    int32_t m_bufferSize;
    State m_state = State::Unacquired;
    std::deque<InputRecord> m_records;
};

class InputSystem {
public:
    virtual ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // A new device of that kind: non-exclusive, foreground, not acquired. Devices should go before the
    // system; one that outlives it answers Failed.
    std::unique_ptr<InputDevice> CreateDevice(InputDeviceKind kind);

    // Whether the window has the focus.
    bool HasFocus() const { return m_focused; }
    // 256 bytes by key code: 0x80 for a key held down; the Caps Lock entry also has 0x01 while the lock is
    // on.
    void GetKeyboardState(uint8_t state[kKeyCodeCount]) const;
    bool IsCapsLockOn() const { return m_capsLock; }
    // Switches the Caps Lock state, as pressing the key would.
    void ToggleCapsLock();
    // Whether an acquired exclusive mouse holds the pointer.
    bool IsMouseCaptured() const { return m_mouseCaptured; }
    // Where the system's pointer is on the desktop, in pixels; false when the back end cannot tell.
    virtual bool PointerOnScreen(int32_t& x, int32_t& y) const { return false; }
    // Whether the system's pointer is over the window: false while it is off it or over another window that
    // covers it; true where the back end cannot tell.
    virtual bool PointerOverWindow() const { return true; }

protected:
    explicit InputSystem(bool focused);

    // The event stream, in arrival order; back ends turn what they see into these calls. Each call is one
    // event with its own sequence number. Key codes outside 1..255 and unknown buttons are ignored;
    // the system's own key repetition makes no records.
    void FeedKey(int32_t keyCode, bool down, bool repeat = false, uint32_t timestamp = 0);
    // Text typed by the last key pressed (UTF-8), given to that press's buffered record as at most two code
    // page 1251 characters (controls left out); text of no press, or of a repetition, is ignored.
    void FeedText(std::string_view utf8);
    void FeedMouseMotion(int32_t dx, int32_t dy, uint32_t timestamp = 0);
    // Buttons 0 left, 1 right, 2 middle, 3 first side button.
    void FeedMouseButton(int32_t button, bool down, uint32_t timestamp = 0);
    // The same where the system placed the pointer when the button went: a client point of the window.
    void FeedMouseButtonAt(int32_t button, bool down, int32_t x, int32_t y, uint32_t timestamp = 0);
    // Notches away from the user are positive; each is kWheelStep in the record.
    void FeedMouseWheel(int32_t notches, uint32_t timestamp = 0);
    // A raw record for the devices of one kind.
    void FeedRecord(InputDeviceKind kind, uint32_t offset, uint32_t data, uint32_t timestamp = 0);
    void FeedFocus(bool focused);
    void FeedCapsLock(bool on);

    // What the back end does to the system when the pointer capture or the Caps Lock state changes.
    virtual void ApplyMouseCapture(bool captured) {}
    virtual void ApplyCapsLock(bool on) {}

private:
    friend class InputDevice;
    void Deliver(InputDeviceKind kind, uint32_t offset, uint32_t data, uint32_t timestamp, uint32_t sequence);
    void Deliver(InputDeviceKind kind, const InputRecord& record);
    void Forget(InputDevice* device);
    void UpdateMouseCapture();

    std::vector<InputDevice*> m_devices;
    bool m_focused;
    bool m_capsLock = false;
    bool m_mouseCaptured = false;
    uint32_t m_sequence = 0;
    uint8_t m_keysDown[kKeyCodeCount] = {};
    int32_t m_textKey = 0;        // the key pressed last, while its text may still come
    uint32_t m_textSequence = 0;  // and the sequence number of that press
};

// The input of a window: SDL2 for a created SDL window, otherwise the null back end.
std::unique_ptr<InputSystem> NewInputSystem(Window& window);

// Queues a key press or release of a key code on an SDL window as if the keyboard had sent it (the program's
// test automation). False for a window without SDL or a key code no scan code gives.
bool SimulateKey(Window& window, int32_t keyCode, bool down);
// Queues the press of the key that types a printable ASCII character on a US layout, with that character as
// its text, as a keyboard would; returns the key's code, 0 for a character no key types. The caller releases
// the key (SimulateKey).
int32_t SimulateTyping(Window& window, char character);
// Queues a press or release of a mouse button (0 left, 1 right, 2 middle) on an SDL window.
bool SimulateMouseButton(Window& window, int32_t button, bool down);
// The same at a client point of the window, where the system's pointer is, as a pointer the system places
// reports its buttons.
bool SimulateMouseButtonAt(Window& window, int32_t button, bool down, int32_t x, int32_t y);
// Moves the system's pointer over the window from one client point to another as a quick hand moves a mouse
// that reports a thousand times a second: a report for every few pixels, all of them queued before anything
// queued after this call (a frame that took long reads them together). False where the video driver cannot
// move the pointer.
bool SimulatePointerTravel(Window& window, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
// Queues a movement of the mouse by the pixels on an SDL window, as the device reports it.
bool SimulateMouseMotion(Window& window, int32_t dx, int32_t dy);
// Puts the system's pointer on a client point of an SDL window, as an absolute pointer (a tablet, a remote
// desktop) does: no relative motion comes with it. False where the video driver cannot move the pointer.
bool SimulatePointerAt(Window& window, int32_t x, int32_t y);

}  // namespace platform
