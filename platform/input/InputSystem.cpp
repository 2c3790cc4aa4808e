/*
 * Turns keyboard and mouse events into numbered records that devices queue until they are read.
 * The Feed methods update the shared key state, give the event a sequence number and pass it
 * through Deliver to the devices of its kind, which keep it only while acquired. GetDeviceData
 * drains the queue, oldest first. Typed text arrives separately and is joined to its key press by
 * sequence number. The system and its devices hold plain pointers to each other, and each
 * destructor cuts the link, so either side may go first.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <string>

#include "platform/Cp1251.h"

namespace platform {

namespace {

// These defaults limit how many records one GetDeviceData call hands out. The queue itself is
// limited by kMaxPendingRecords.
constexpr int32_t kKeyboardBufferSize = 16;
constexpr int32_t kMouseBufferSize = 64;

// Needs exactly one sharing flag and exactly one focus flag, while COOPERATIVE_NOWINKEY is
// optional. EXCLUSIVE with FOREGROUND passes; EXCLUSIVE alone fails for want of a focus flag, and
// so does 0.
bool ValidCooperativeLevel(uint32_t flags) {
    constexpr uint32_t kKnown = COOPERATIVE_EXCLUSIVE | COOPERATIVE_NONEXCLUSIVE | COOPERATIVE_FOREGROUND |
                                COOPERATIVE_BACKGROUND | COOPERATIVE_NOWINKEY;
    const bool oneSharing =
        ((flags & COOPERATIVE_EXCLUSIVE) != 0) != ((flags & COOPERATIVE_NONEXCLUSIVE) != 0);
    const bool oneFocus = ((flags & COOPERATIVE_FOREGROUND) != 0) != ((flags & COOPERATIVE_BACKGROUND) != 0);
    return (flags & ~kKnown) == 0 && oneSharing && oneFocus;
}

}  // namespace

const char* InputResultName(InputResult result) {
    switch (result) {
        case InputResult::Ok:
            return "INPUT_OK";
        case InputResult::AlreadyAcquired:
            return "INPUT_ALREADYACQUIRED";
        case InputResult::NotAcquired:
            return "INPUT_NOTACQUIRED";
        case InputResult::InputLost:
            return "INPUT_INPUTLOST";
        case InputResult::NotForeground:
            return "INPUT_NOTFOREGROUND";
        case InputResult::Acquired:
            return "INPUT_ACQUIRED";
        case InputResult::InvalidParam:
            return "INPUT_INVALIDPARAM";
        case InputResult::Failed:
            return "INPUT_FAILED";
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new enumerator is not handled.
    return "INPUT_UNKNOWN";
}

const char* InputResultDescription(InputResult result) {
    switch (result) {
        case InputResult::Ok:
            return "The operation succeeded.";
        case InputResult::AlreadyAcquired:
            return "The device was already acquired.";
        case InputResult::NotAcquired:
            return "The device is not acquired.";
        case InputResult::InputLost:
            return "The device lost its acquisition; acquire it again.";
        case InputResult::NotForeground:
            return "The window does not have the focus.";
        case InputResult::Acquired:
            return "The device must not be acquired for this operation.";
        case InputResult::InvalidParam:
            return "A parameter is not valid.";
        case InputResult::Failed:
            return "The input system is not available.";
    }
    return "Unknown result.";
}

InputDevice::InputDevice(InputSystem& system, InputDeviceKind kind)
    : m_system(&system),
      m_kind(kind),
      m_bufferSize(kind == InputDeviceKind::Keyboard ? kKeyboardBufferSize : kMouseBufferSize) {}

// A null m_system means the system was destroyed first, so there is nothing to unregister from.
// Otherwise Forget also ends a mouse capture that only this device was holding.
InputDevice::~InputDevice() {
    if (!m_system) return;
    m_state = State::Unacquired;
    m_system->Forget(this);
}

InputResult InputDevice::SetCooperativeLevel(uint32_t flags) {
    if (!m_system) return InputResult::Failed;
    if (m_state == State::Acquired) return InputResult::Acquired;
    if (!ValidCooperativeLevel(flags)) return InputResult::InvalidParam;
    m_cooperative = flags;
    return InputResult::Ok;
}

InputResult InputDevice::SetBufferSize(int32_t records) {
    if (!m_system) return InputResult::Failed;
    if (m_state == State::Acquired) return InputResult::Acquired;
    // Zero is accepted and makes each read return no records, while events still queue up.
    if (records < 0 || records > kMaxPendingRecords) return InputResult::InvalidParam;
    m_bufferSize = records;
    return InputResult::Ok;
}

InputResult InputDevice::Acquire() {
    if (!m_system) return InputResult::Failed;
    if (m_state == State::Acquired) return InputResult::AlreadyAcquired;
    // Focus is required only at this moment for a foreground device; losing it later goes through
    // OnFocusLost. A Lost device may be acquired directly, and its InputLost is then never
    // reported.
    if ((m_cooperative & COOPERATIVE_FOREGROUND) && !m_system->HasFocus()) return InputResult::NotForeground;
    m_records.clear();
    m_state = State::Acquired;
    m_system->UpdateMouseCapture();
    return InputResult::Ok;
}

InputResult InputDevice::Unacquire() {
    if (!m_system) return InputResult::Failed;
    m_records.clear();
    // A Lost device goes on to become Unacquired, which drops its unreported InputLost.
    if (m_state == State::Unacquired) return InputResult::Ok;
    m_state = State::Unacquired;
    m_system->UpdateMouseCapture();
    return InputResult::Ok;
}

InputResult InputDevice::GetDeviceData(InputRecord* records, int32_t capacity, int32_t* count) {
    // Set before any check, so a failed call never leaves an old count behind.
    if (count) *count = 0;
    if (!m_system) return InputResult::Failed;
    if (!count || capacity < 0 || (capacity > 0 && !records)) return InputResult::InvalidParam;
    // The loss is reported once: the first read after it returns InputLost, later ones NotAcquired
    // until the device is acquired again.
    if (m_state == State::Lost) {
        m_state = State::Unacquired;
        return InputResult::InputLost;
    }
    if (m_state != State::Acquired) return InputResult::NotAcquired;
    // With a capacity of 32, a buffer size of 16 and 20 queued records, 16 are returned and 4 wait
    // for the next call.
    const int32_t n = std::min<int32_t>({capacity, m_bufferSize, static_cast<int32_t>(m_records.size())});
    std::copy_n(m_records.begin(), n, records);
    m_records.erase(m_records.begin(), m_records.begin() + n);
    *count = n;
    return InputResult::Ok;
}

void InputDevice::Receive(const InputRecord& record) {
    // When the queue is full the new record is dropped without any report, and the older ones
    // stay.
    if (m_state != State::Acquired || static_cast<int32_t>(m_records.size()) >= kMaxPendingRecords) return;
    m_records.push_back(record);
}

// Searches from the newest record, where the press usually is. If that record was already read or
// never queued, the text is dropped. The length is not checked here: FeedText passes at most two
// bytes.
void InputDevice::AttachText(uint32_t sequence, const char* text, int32_t length) {
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record) {
        if (record->sequence != sequence) continue;
        record->textLength = length;
        std::copy_n(text, length, record->text);
        return;
    }
}

// Background devices stay acquired and keep their records. Mouse capture is left to FeedFocus,
// which updates it once all devices have changed state.
void InputDevice::OnFocusLost() {
    if (m_state != State::Acquired || !(m_cooperative & COOPERATIVE_FOREGROUND)) return;
    m_records.clear();
    m_state = State::Lost;
}

InputSystem::InputSystem(bool focused) : m_focused(focused) {}

InputSystem::~InputSystem() {
    for (InputDevice* device : m_devices) {
        // Devices that outlive the system answer Failed from now on, and their destructors do not
        // call back into it.
        device->m_system = nullptr;
        device->m_state = InputDevice::State::Unacquired;
        device->m_records.clear();
    }
}

std::unique_ptr<InputDevice> InputSystem::CreateDevice(InputDeviceKind kind) {
    std::unique_ptr<InputDevice> device(new InputDevice(*this, kind));
    // The list does not own the device: the caller does, and the device's destructor takes it off
    // the list.
    m_devices.push_back(device.get());
    return device;
}

void InputSystem::Forget(InputDevice* device) {
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), device), m_devices.end());
    UpdateMouseCapture();
}

void InputSystem::GetKeyboardState(uint8_t state[kKeyCodeCount]) const {
    std::copy_n(m_keysDown, kKeyCodeCount, state);
    // The low bit carries the lock's toggle state beside the bit for the key being held, so both
    // can be set at once.
    if (m_capsLock) state[KEY_CAPITAL] |= 0x01;
}

void InputSystem::ToggleCapsLock() {
    m_capsLock = !m_capsLock;
    ApplyCapsLock(m_capsLock);
}

void InputSystem::FeedKey(int32_t keyCode, bool down, bool repeat, uint32_t timestamp) {
    // Code 0 is refused because m_textKey uses 0 for "no press awaits text".
    if (keyCode <= 0 || keyCode >= kKeyCodeCount) return;
    // Done before the repeat check, so a key still held when the focus returns is marked down
    // again by its next repetition, although no record is made.
    m_keysDown[keyCode] = down ? kKeyDownBit : 0;
    if (repeat) {
        // The text of a repetition belongs to no new press.
        m_textKey = 0;
        return;
    }
    const uint32_t sequence = ++m_sequence;
    // A release takes a number too but leaves the awaited press alone. After a press numbered 5
    // and another key's release numbered 6, arriving text still goes to record 5.
    if (down) {
        m_textKey = keyCode;
        m_textSequence = sequence;
    }
    Deliver(InputDeviceKind::Keyboard, static_cast<uint32_t>(keyCode), down ? kKeyDownBit : 0, timestamp,
            sequence);
}

void InputSystem::FeedText(std::string_view utf8) {
    if (m_textKey == 0) return;
    // One press takes one text event; another one before the next press is ignored.
    m_textKey = 0;
    char typed[2];
    int32_t n = 0;
    for (char c : Utf8ToCp1251(utf8)) {
        // Where char is signed, a Cyrillic letter such as 0xC0 would be -64 and be skipped as a
        // control character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        typed[n++] = c;
        // typed has room for two bytes, so the rest of a longer text is dropped.
        if (n == 2) break;
    }
    for (InputDevice* device : m_devices) {
        if (device->m_kind == InputDeviceKind::Keyboard) device->AttachText(m_textSequence, typed, n);
    }
}

void InputSystem::FeedMouseMotion(int32_t dx, int32_t dy, uint32_t timestamp) {
    if (dx == 0 && dy == 0) return;
    // Both axes of one motion share a number, so a reader can pair them. A motion of 5, -3 gives
    // two records, the second holding 0xFFFFFFFD, which reads as -3 when cast back to signed.
    const uint32_t sequence = ++m_sequence;
    if (dx != 0)
        Deliver(InputDeviceKind::Mouse, MOUSE_OFFSET_X, static_cast<uint32_t>(dx), timestamp, sequence);
    if (dy != 0)
        Deliver(InputDeviceKind::Mouse, MOUSE_OFFSET_Y, static_cast<uint32_t>(dy), timestamp, sequence);
}

void InputSystem::FeedMouseButton(int32_t button, bool down, uint32_t timestamp) {
    if (button < 0 || button > 3) return;
    Deliver(InputDeviceKind::Mouse, MOUSE_OFFSET_BUTTON0 + static_cast<uint32_t>(button),
            down ? kKeyDownBit : 0, timestamp, ++m_sequence);
}

void InputSystem::FeedMouseButtonAt(int32_t button, bool down, int32_t x, int32_t y, uint32_t timestamp) {
    if (button < 0 || button > 3) return;
    InputRecord record{MOUSE_OFFSET_BUTTON0 + static_cast<uint32_t>(button), down ? kKeyDownBit : 0,
                       timestamp, ++m_sequence};
    record.pointerKnown = 1;
    record.pointerX = x;
    record.pointerY = y;
    Deliver(InputDeviceKind::Mouse, record);
}

void InputSystem::FeedMouseWheel(int32_t notches, uint32_t timestamp) {
    if (notches == 0) return;
    Deliver(InputDeviceKind::Mouse, MOUSE_OFFSET_WHEEL, static_cast<uint32_t>(notches * kWheelStep),
            timestamp, ++m_sequence);
}

// Passes the values on unchecked and leaves the key table and the awaited text as they are.
void InputSystem::FeedRecord(InputDeviceKind kind, uint32_t offset, uint32_t data, uint32_t timestamp) {
    Deliver(kind, offset, data, timestamp, ++m_sequence);
}

void InputSystem::FeedFocus(bool focused) {
    if (focused == m_focused) return;
    m_focused = focused;
    if (!focused) {
        // Keys let go while another window has the focus are never seen: forget them all.
        std::fill_n(m_keysDown, kKeyCodeCount, 0);
        // Text typed after the focus returns must not be attached to a press from before.
        m_textKey = 0;
        for (InputDevice* device : m_devices) device->OnFocusLost();
    }
    // Runs after the devices have changed state, so an exclusive foreground mouse gives up its
    // capture here. Regaining the focus acquires nothing: each lost device must call Acquire
    // itself.
    UpdateMouseCapture();
}

void InputSystem::FeedCapsLock(bool on) {
    // Only records the state, whereas ToggleCapsLock also applies it.
    m_capsLock = on;
}

void InputSystem::Deliver(InputDeviceKind kind, uint32_t offset, uint32_t data, uint32_t timestamp,
                          uint32_t sequence) {
    Deliver(kind, InputRecord{offset, data, timestamp, sequence});
}

void InputSystem::Deliver(InputDeviceKind kind, const InputRecord& record) {
    for (InputDevice* device : m_devices) {
        if (device->m_kind == kind) device->Receive(record);
    }
}

// Recomputed from all devices, since one acquired exclusive mouse is enough. If two hold the
// capture and one lets go, nothing changes and ApplyMouseCapture is not called.
void InputSystem::UpdateMouseCapture() {
    bool captured = false;
    for (const InputDevice* device : m_devices) {
        captured = captured || (device->m_kind == InputDeviceKind::Mouse && device->IsAcquired() &&
                                (device->m_cooperative & COOPERATIVE_EXCLUSIVE));
    }
    if (captured == m_mouseCaptured) return;
    m_mouseCaptured = captured;
    ApplyMouseCapture(captured);
}

}  // namespace platform
