#include "media/Input.h"

#include <algorithm>
#include <cstring>

#include "core/ApplicationState.h"
#include "core/CodePage1251.h"
#include "core/Format.h"
#include "core/HiResTimer.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/String.h"
#include "media/InputScreen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyNames.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"

using platform::InputDevice;
using platform::InputDeviceKind;
using platform::InputRecord;
using platform::InputResult;

namespace {

constexpr int32_t kKeyboardRecords = 16;
constexpr int32_t kMouseRecords = 64;

// Virtual keys of the keys that type text; the values are the desktop's own key numbers.
enum VirtualKey : int32_t {
    VKEY_SPACE = 0x20,
    VKEY_NUMPAD0 = 0x60,
    VKEY_OEM_1 = 0xBA,  // ; :
    VKEY_OEM_PLUS = 0xBB,
    VKEY_OEM_COMMA = 0xBC,
    VKEY_OEM_MINUS = 0xBD,
    VKEY_OEM_PERIOD = 0xBE,
    VKEY_OEM_2 = 0xBF,  // / ?
    VKEY_OEM_4 = 0xDB,  // [ {
    VKEY_OEM_6 = 0xDD,  // ] }
    VKEY_OEM_7 = 0xDE,  // ' "
};

int32_t VirtualKeyOf(int32_t code) {
    using namespace platform;
    static const struct {
        int32_t code;
        int32_t key;
    } kTable[] = {
        {KEY_SPACE, VKEY_SPACE},
        {KEY_0, '0'},
        {KEY_1, '1'},
        {KEY_2, '2'},
        {KEY_3, '3'},
        {KEY_4, '4'},
        {KEY_5, '5'},
        {KEY_6, '6'},
        {KEY_7, '7'},
        {KEY_8, '8'},
        {KEY_9, '9'},
        {KEY_A, 'A'},
        {KEY_B, 'B'},
        {KEY_C, 'C'},
        {KEY_D, 'D'},
        {KEY_E, 'E'},
        {KEY_F, 'F'},
        {KEY_G, 'G'},
        {KEY_H, 'H'},
        {KEY_I, 'I'},
        {KEY_J, 'J'},
        {KEY_K, 'K'},
        {KEY_L, 'L'},
        {KEY_M, 'M'},
        {KEY_N, 'N'},
        {KEY_O, 'O'},
        {KEY_P, 'P'},
        {KEY_Q, 'Q'},
        {KEY_R, 'R'},
        {KEY_S, 'S'},
        {KEY_T, 'T'},
        {KEY_U, 'U'},
        {KEY_V, 'V'},
        {KEY_W, 'W'},
        {KEY_X, 'X'},
        {KEY_Y, 'Y'},
        {KEY_Z, 'Z'},
        {KEY_COMMA, VKEY_OEM_COMMA},
        {KEY_PERIOD, VKEY_OEM_PERIOD},
        {KEY_SLASH, VKEY_OEM_2},
        {KEY_LBRACKET, VKEY_OEM_4},
        {KEY_RBRACKET, VKEY_OEM_6},
        {KEY_SEMICOLON, VKEY_OEM_1},
        {KEY_APOSTROPHE, VKEY_OEM_7},
        {KEY_MINUS, VKEY_OEM_MINUS},
        {KEY_EQUALS, VKEY_OEM_PLUS},
        {KEY_NUMPAD0, VKEY_NUMPAD0 + 0},
        {KEY_NUMPAD1, VKEY_NUMPAD0 + 1},
        {KEY_NUMPAD2, VKEY_NUMPAD0 + 2},
        {KEY_NUMPAD3, VKEY_NUMPAD0 + 3},
        {KEY_NUMPAD4, VKEY_NUMPAD0 + 4},
        {KEY_NUMPAD5, VKEY_NUMPAD0 + 5},
        {KEY_NUMPAD6, VKEY_NUMPAD0 + 6},
        {KEY_NUMPAD7, VKEY_NUMPAD0 + 7},
        {KEY_NUMPAD8, VKEY_NUMPAD0 + 8},
        {KEY_NUMPAD9, VKEY_NUMPAD0 + 9},
    };
    for (const auto& row : kTable) {
        if (row.code == code) return row.key;
    }
    return 0;
}

bool IsKeyCode(int32_t code) {
    return code >= 0 && code < Input::kKeyCount;
}

bool IsModifierKey(int32_t code) {
    using namespace platform;
    return code == KEY_LSHIFT || code == KEY_RSHIFT || code == KEY_LCONTROL || code == KEY_RCONTROL ||
           code == KEY_LMENU || code == KEY_RMENU;
}

bool IsButton(int32_t button) {
    return button >= 0 && button < MouseState::kButtonCount;
}

// A failed set-up step: "<context>:\n    Return value: <name> - <description>\n" in a message box and the
// log.
void ReportFailure(const char* context, InputResult result) {
    char text[512];
    FormatBounded(text, sizeof text, "%s:\n    Return value: %s - %s\n", context,
                  platform::InputResultName(result), platform::InputResultDescription(result));
    platform::ShowMessageBox("", text, platform::MessageBoxIcon::None);
    LogWrite("%s", text);
}

template <class T>
void OrderBounds(T& low, T& high) {
    if (high < low) std::swap(low, high);
}

// Clamps value to low..high (ordered first); true when it was outside.
bool ClampTo(float& value, float low, float high) {
    OrderBounds(low, high);
    if (value < low) {
        value = low;
        return true;
    }
    if (value > high) {
        value = high;
        return true;
    }
    return false;
}

}  // namespace

Input::Input() : m_clock(&HiResTimer::Elapsed), m_sleep(&platform::SleepMilliseconds) {
    ZeroStates();
    std::fill(std::begin(m_repeatTimers), std::end(m_repeatTimers), -1.0f);
}

Input::~Input() {
    Release();
}

int Input::Init(platform::Window* window) {
    return Init(window, nullptr);
}

int Input::Init(platform::Window* window, std::unique_ptr<platform::InputSystem> system) {
    if (m_system) return 0;
    m_window = window;
    if (!system && window) system = platform::NewInputSystem(*window);
    if (!system) {
        ReportFailure("Input::Init - DirectInput8Create", InputResult::Failed);
        return 0;
    }
    m_system = std::move(system);
    return 1;
}

int Input::CreateDevice(int32_t device) {
    if (!m_system) {
        ReportFailure("Input::CreateDevice - FAILED - directInput == NULL", InputResult::Failed);
        return 0;
    }
    if (device != DEV_KEYBOARD && device != DEV_MOUSE) {
        LogWrite("----- Input::CreateDevice FAILED: deviceID = %d - UNCKNOWN DEVICE ID -----\n\n", device);
        return 0;
    }
    if (m_devices[device]) return 0;
    const bool keyboard = device == DEV_KEYBOARD;
    const char* const name = keyboard ? "DEV_KEYBOARD" : "DEV_MOUSE";
    char context[128];

    std::unique_ptr<InputDevice> created =
        m_system->CreateDevice(keyboard ? InputDeviceKind::Keyboard : InputDeviceKind::Mouse);
    if (!created) {
        FormatBounded(context, sizeof context, "Input::CreateDevice - %s", name);
        ReportFailure(context, InputResult::Failed);
        return 0;
    }
    InputResult result =
        created->SetCooperativeLevel(platform::COOPERATIVE_FOREGROUND | platform::COOPERATIVE_NONEXCLUSIVE |
                                     platform::COOPERATIVE_NOWINKEY);
    if (!platform::Succeeded(result)) {
        FormatBounded(context, sizeof context, "Input::CreateDevice - %s - SetCooperativeLevel", name);
        ReportFailure(context, result);
        return 0;
    }
    // The record layout is fixed by the platform layer, so there is no data format to choose.
    result = created->SetBufferSize(keyboard ? kKeyboardRecords : kMouseRecords);
    if (!platform::Succeeded(result)) {
        FormatBounded(context, sizeof context, "Input::CreateDevice - %s - SetProperty", name);
        ReportFailure(context, result);
        return 0;
    }
    m_devices[device] = std::move(created);
    // Without the focus yet the device is acquired on the first activation.
    AcquireDevice(device);

    if (!keyboard) {
        m_mouse.clampLeft = 0;
        m_mouse.clampTop = 0;
        m_mouse.clampWidth = m_window ? m_window->GetSystemMetric(platform::SystemMetric::ScreenWidth) : 0;
        m_mouse.clampHeight = m_window ? m_window->GetSystemMetric(platform::SystemMetric::ScreenHeight) : 0;
        m_mouse.flags = MOUSEFLAG_TRACK_POSITION | MOUSEFLAG_RELATIVE | MOUSEFLAG_CLAMP_SCREEN;
    }
    return 1;
}

void Input::Release() {
    for (auto& device : m_devices) {
        if (!device) continue;
        device->Unacquire();
        device.reset();
    }
    m_system.reset();
}

platform::InputResult Input::AcquireDevice(int32_t device) {
    if ((device != DEV_KEYBOARD && device != DEV_MOUSE) || !m_devices[device]) return InputResult::Failed;
    InputResult result = InputResult::Failed;
    for (int32_t attempt = 0; attempt < m_acquireTries; ++attempt) {
        if (attempt > 0) m_sleep(static_cast<uint32_t>(m_acquireRetryDelay));
        result = m_devices[device]->Acquire();
        // Without the focus no wait helps: the device is taken when the window is activated
        // (UpdateAcquisition) or by the first read after that, and meanwhile the main thread runs on.
        if (platform::Succeeded(result) || result == InputResult::NotForeground) break;
    }
    return result;
}

platform::InputResult Input::UpdateAcquisition() {
    InputResult first = InputResult::Ok;
    for (int32_t device = DEV_KEYBOARD; device <= DEV_MOUSE; ++device) {
        if (!m_devices[device]) continue;
        const InputResult result =
            g_ApplicationActive ? AcquireDevice(device) : m_devices[device]->Unacquire();
        if (!platform::Succeeded(result) && first == InputResult::Ok) first = result;
    }
    return first;
}

platform::InputResult Input::SetKeyboardAcquired(int flag) {
    if (!m_devices[DEV_KEYBOARD]) return InputResult::Failed;
    return flag ? AcquireDevice(DEV_KEYBOARD) : m_devices[DEV_KEYBOARD]->Unacquire();
}

platform::InputResult Input::SetMouseCooperativeLevel(uint32_t flags) {
    InputDevice* mouse = m_devices[DEV_MOUSE].get();
    if (!mouse) return InputResult::Failed;
    mouse->Unacquire();
    const InputResult result = mouse->SetCooperativeLevel(flags);
    if (!platform::Succeeded(result)) return result;
    // Without the focus this fails; the next activation acquires the mouse.
    return mouse->Acquire();
}

int Input::Update(int32_t device, float dt) {
    if (device == DEV_KEYBOARD) return UpdateKeyboard();
    if (device == DEV_MOUSE) return UpdateMouse(dt);
    return 1;
}

void Input::ZeroStates() {
    for (auto& waiting : m_waiting) waiting.clear();
    std::fill(std::begin(m_keys), std::end(m_keys), KEY_UP);
    // Releases made while another window had the focus never arrive; a button left held would stay held.
    std::fill(std::begin(m_mouse.buttons), std::end(m_mouse.buttons), KEY_UP);
    std::fill(std::begin(m_prevKeys), std::end(m_prevKeys), KEY_UP);
    std::fill(std::begin(m_prevButtons), std::end(m_prevButtons), KEY_UP);
}

bool Input::ReadRecords(InputDevice& device, InputRecord* records, int32_t capacity, int32_t& count) {
    InputResult result = device.GetDeviceData(records, capacity, &count);
    if (platform::Succeeded(result)) return true;
    // A lost device is taken back for the next frame; the platform answers a lost read only once, and the
    // tries are bounded all the same.
    for (int32_t attempt = 0; attempt < m_acquireTries; ++attempt) {
        if (device.Acquire() != InputResult::InputLost) break;
    }
    count = 0;
    return false;
}

bool Input::TakeRecords(int32_t device, InputRecord* records, int32_t capacity, int32_t& count) {
    std::vector<InputRecord>& waiting = m_waiting[device];
    const auto kept = static_cast<int32_t>(std::min<size_t>(waiting.size(), static_cast<size_t>(capacity)));
    std::copy_n(waiting.begin(), kept, records);
    int32_t fresh = 0;
    if (!ReadRecords(*m_devices[device], records + kept, capacity - kept, fresh)) {
        waiting.clear();
        count = 0;
        return false;
    }
    waiting.erase(waiting.begin(), waiting.begin() + kept);
    count = kept + fresh;
    return true;
}

void Input::PutBack(int32_t device, const InputRecord* records, int32_t first, int32_t count) {
    if (first < count) m_waiting[device].insert(m_waiting[device].begin(), records + first, records + count);
}

int Input::UpdateKeyboard() {
    InputDevice* keyboard = m_devices[DEV_KEYBOARD].get();
    if (!keyboard) return 1;
    if (!g_ApplicationActive) {
        ZeroStates();
        return 0;
    }
    InputRecord records[kKeyboardRecords];
    int32_t count = 0;
    if (!TakeRecords(DEV_KEYBOARD, records, kKeyboardRecords, count)) return 0;

    for (int32_t code = 0; code < kKeyCount; ++code) {
        switch (m_prevKeys[code]) {
            case KEY_PRESSED:
                m_keys[code] = KEY_HELD;
                m_repeatTimers[code] = 0.0f;
                break;
            case KEY_UP:
                m_repeatTimers[code] = -1.0f;
                break;
            case KEY_RELEASED:
                m_keys[code] = KEY_UP;
                m_repeatTimers[code] = -1.0f;
                break;
            case KEY_HELD:
                // Restores a held key that a reader consumed during the last frame.
                m_keys[code] = KEY_HELD;
                break;
            default:
                break;
        }
    }
    // A key that changed already in this frame keeps its later records for the next frames, in their order;
    // a waiting release holds back only its own key. A waiting press holds back every record after it. A
    // press that types goes in a frame of its own, as the edit boxes take a character a frame; and a press
    // that does not type (a modifier aside) never goes with one that does: characters come a frame after
    // their press, so Enter or Backspace pressed with them would act before them. The records kept move to
    // the front of the array.
    bool changed[kKeyCount] = {};
    bool pressWaits = false;
    int pressTypes = -1;  // whether the presses applied in this frame type: -1 none yet
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        const InputRecord& record = records[i];
        const uint32_t code = record.offset;
        if (code >= static_cast<uint32_t>(kKeyCount)) continue;
        const bool down = (record.data & platform::kKeyDownBit) != 0;
        const bool modifier = IsModifierKey(static_cast<int32_t>(code));
        const int types = record.textLength > 0 && VirtualKeyOf(static_cast<int32_t>(code)) != 0 ? 1 : 0;
        if (changed[code] || pressWaits ||
            (down && !modifier && pressTypes >= 0 && (types != pressTypes || types))) {
            records[kept++] = record;
            pressWaits = pressWaits || down;
            continue;
        }
        changed[code] = true;
        m_keys[code] = down ? KEY_PRESSED : KEY_RELEASED;
        if (down) {
            if (!modifier) pressTypes = types;
            m_typedLength[code] = static_cast<int8_t>(std::clamp(record.textLength, 0, 2));
            std::copy_n(record.text, m_typedLength[code], m_typedText[code]);
        }
    }
    PutBack(DEV_KEYBOARD, records, 0, kept);
    // Caps Lock reads as the system's lock, not as the key.
    m_keys[platform::KEY_CAPITAL] = m_system->IsCapsLockOn() ? KEY_HELD : KEY_UP;
    std::copy(std::begin(m_keys), std::end(m_keys), std::begin(m_prevKeys));
    return 1;
}

int Input::UpdateMouse(float dt) {
    InputDevice* mouse = m_devices[DEV_MOUSE].get();
    if (!mouse) return 1;
    if (!g_ApplicationActive) {
        ZeroStates();
        return 0;
    }
    InputRecord records[kMouseRecords];
    int32_t count = 0;
    if (!TakeRecords(DEV_MOUSE, records, kMouseRecords, count)) return 0;

    for (int32_t b = 0; b < MouseState::kButtonCount; ++b) {
        m_mouse.doubleClick[b] = 0;
        m_mouse.releaseTimer[b] += dt;
        switch (m_prevButtons[b]) {
            case KEY_PRESSED:
            case KEY_HELD:
                m_mouse.buttons[b] = KEY_HELD;
                break;
            case KEY_RELEASED:
                m_mouse.buttons[b] = KEY_UP;
                // A click that closed a window is no first half of a double click on what lay under it.
                if (m_mouse.releaseTimer[b] < m_doubleClickTime &&
                    m_mouse.releaseTaker[b] == m_lastReleaseTaker[b])
                    m_mouse.doubleClick[b] = 1;
                m_mouse.releaseTimer[b] = 0.0f;
                m_lastReleaseTaker[b] = m_mouse.releaseTaker[b];
                break;
            default:
                break;
        }
        m_mouse.releaseTaker[b] = nullptr;
    }
    m_mouse.wheel = 0.0f;
    m_mouse.dx = 0.0f;
    m_mouse.dy = 0.0f;

    const bool relative =
        (m_mouse.flags & MOUSEFLAG_RELATIVE) != 0 && (m_mouse.flags & MOUSEFLAG_POSITION_SET) == 0;
    // Once a button has changed, the frame's reading ends before the pointer moves again (or the button
    // changes again), so that the click counts where it landed: the rest waits for the next frame. Until
    // then every record that waits is read, however much motion a quick hand has queued, so that the
    // pointer never lags behind the system's.
    bool changed[MouseState::kButtonCount] = {};
    bool buttonChanged = false, ended = false, landed = false;
    float landingX = 0.0f, landingY = 0.0f;
    for (;;) {
        int32_t applied = 0;
        for (; applied < count; ++applied) {
            const InputRecord& record = records[applied];
            const int32_t value = static_cast<int32_t>(record.data);
            const uint32_t button = record.offset - platform::MOUSE_OFFSET_BUTTON0;
            const bool isButton = button < static_cast<uint32_t>(MouseState::kButtonCount);
            const bool isMotion =
                record.offset == platform::MOUSE_OFFSET_X || record.offset == platform::MOUSE_OFFSET_Y;
            if ((isButton && changed[button]) || (isMotion && buttonChanged)) {
                ended = true;
                break;
            }
            switch (record.offset) {
                case platform::MOUSE_OFFSET_X:
                    if (relative) m_mouse.dx += static_cast<float>(value);
                    break;
                case platform::MOUSE_OFFSET_Y:
                    if (relative) m_mouse.dy += static_cast<float>(value);
                    break;
                case platform::MOUSE_OFFSET_WHEEL:
                    // Several notches in one frame add up alike in both directions.
                    m_mouse.wheel += static_cast<float>(value);
                    break;
                case platform::MOUSE_OFFSET_BUTTON0:
                case platform::MOUSE_OFFSET_BUTTON1:
                case platform::MOUSE_OFFSET_BUTTON2:
                    m_mouse.buttons[button] =
                        (record.data & platform::kKeyDownBit) ? KEY_PRESSED : KEY_RELEASED;
                    changed[button] = true;
                    buttonChanged = true;
                    if (record.pointerKnown) {
                        landed = true;
                        landingX = static_cast<float>(record.pointerX);
                        landingY = static_cast<float>(record.pointerY);
                    }
                    break;
                default:
                    break;
            }
        }
        PutBack(DEV_MOUSE, records, applied, count);
        if (ended || count < kMouseRecords || !TakeRecords(DEV_MOUSE, records, kMouseRecords, count)) break;
    }
    std::copy(std::begin(m_mouse.buttons), std::end(m_mouse.buttons), std::begin(m_prevButtons));
    m_mouse.dx = ScaleMouseDelta(m_mouse.dx);
    m_mouse.dy = ScaleMouseDelta(m_mouse.dy);
    m_mouse.wheel *= m_wheelScale;

    float pointerX = 0.0f, pointerY = 0.0f;
    const bool pointerMoved = PointerMoved(pointerX, pointerY);
    if (m_mouse.flags & MOUSEFLAG_POSITION_SET) {
        m_mouse.trackedX = m_mouse.x;
        m_mouse.trackedY = m_mouse.y;
        m_mouse.flags &= ~MOUSEFLAG_POSITION_SET;
    } else if (landed && (m_mouse.flags & MOUSEFLAG_TRACK_POSITION)) {
        m_mouse.trackedX = landingX;
        m_mouse.trackedY = landingY;
    } else if (pointerMoved && (m_mouse.flags & MOUSEFLAG_TRACK_POSITION)) {
        m_mouse.trackedX = pointerX;
        m_mouse.trackedY = pointerY;
    } else if (m_mouse.flags & MOUSEFLAG_TRACK_POSITION) {
        m_mouse.trackedX += m_mouse.dx;
        m_mouse.trackedY += m_mouse.dy;
    }
    m_mouse.flags &= ~(MOUSEFLAG_CLAMPED_X | MOUSEFLAG_CLAMPED_Y);
    ClampTracked();
    m_mouse.x = m_mouse.trackedX;
    m_mouse.y = m_mouse.trackedY;
    ClampPublished();
    return 1;
}

// In a window the cursor is where the system's pointer is, captured or not: movement outside the window
// reaches no device, and an absolute pointer (a tablet, a remote desktop) gives no relative motion at all.
bool Input::PointerMoved(float& x, float& y) {
    int32_t screenX = 0, screenY = 0;
    const InputScreen screen = CurrentInputScreen(m_window);
    if (screen.fullScreen || !screen.hasDesktop || !m_system || !m_system->PointerOnScreen(screenX, screenY))
        return false;
    const bool moved = m_pointerRead && (screenX != m_pointerX || screenY != m_pointerY);
    m_pointerRead = true;
    m_pointerX = screenX;
    m_pointerY = screenY;
    x = static_cast<float>(screenX - screen.clientOriginX);
    y = static_cast<float>(screenY - screen.clientOriginY);
    return moved;
}

// The tracked position stays on the screen: the back buffer in full screen, else the whole desktop screen
// in client coordinates.
void Input::ClampTracked() {
    const InputScreen screen = CurrentInputScreen(m_window);
    if (screen.fullScreen) {
        ClampTo(m_mouse.trackedX, 0.0f, static_cast<float>(screen.backBufferWidth));
        ClampTo(m_mouse.trackedY, 0.0f, static_cast<float>(screen.backBufferHeight));
    } else if (screen.hasDesktop) {
        const float left = static_cast<float>(-screen.clientOriginX);
        const float top = static_cast<float>(-screen.clientOriginY);
        ClampTo(m_mouse.trackedX, left, left + static_cast<float>(screen.screenWidth));
        ClampTo(m_mouse.trackedY, top, top + static_cast<float>(screen.screenHeight));
    }
}

void Input::ClampPublished() {
    bool clampedX = false;
    bool clampedY = false;
    if (m_mouse.flags & MOUSEFLAG_CLAMP_SCREEN) {
        const InputScreen screen = CurrentInputScreen(m_window);
        clampedX = ClampTo(m_mouse.x, 0.0f, static_cast<float>(screen.backBufferWidth));
        clampedY = ClampTo(m_mouse.y, 0.0f, static_cast<float>(screen.backBufferHeight));
    } else if (m_mouse.flags & MOUSEFLAG_CLAMP_RECT) {
        // Integer bounds, as the rectangle is kept; a rectangle of width 800 allows 0..799.
        const int64_t right = int64_t{m_mouse.clampLeft} + m_mouse.clampWidth - 1;
        const int64_t bottom = int64_t{m_mouse.clampTop} + m_mouse.clampHeight - 1;
        clampedX = ClampTo(m_mouse.x, static_cast<float>(m_mouse.clampLeft), static_cast<float>(right));
        clampedY = ClampTo(m_mouse.y, static_cast<float>(m_mouse.clampTop), static_cast<float>(bottom));
    }
    // The tracked position stops where the cursor stops: movement past the edge is not owed back, so the
    // first movement back moves the cursor.
    if (clampedX) {
        m_mouse.flags |= MOUSEFLAG_CLAMPED_X;
        m_mouse.trackedX = m_mouse.x;
    }
    if (clampedY) {
        m_mouse.flags |= MOUSEFLAG_CLAMPED_Y;
        m_mouse.trackedY = m_mouse.y;
    }
}

int Input::IsKeyDown(int32_t code, int justPressed) const {
    if (!IsKeyCode(code)) return 0;
    const int32_t state = m_keys[code];
    if (justPressed) return state == KEY_PRESSED;
    return IsStateDown(state);
}

int Input::IsKeyReleased(int32_t code) const {
    return IsKeyCode(code) && m_keys[code] == KEY_RELEASED;
}

int32_t Input::GetKeyState(int32_t code) const {
    return IsKeyCode(code) ? m_keys[code] : KEY_UP;
}

bool Input::IsModifierDown(int32_t kind) const {
    using namespace platform;
    switch (kind) {
        case MODIFIER_CTRL:
            return IsStateDown(m_keys[KEY_LCONTROL]) || IsStateDown(m_keys[KEY_RCONTROL]);
        case MODIFIER_ALT:
            return IsStateDown(m_keys[KEY_LMENU]) || IsStateDown(m_keys[KEY_RMENU]);
        case MODIFIER_SHIFT:
            return IsStateDown(m_keys[KEY_LSHIFT]) || IsStateDown(m_keys[KEY_RSHIFT]);
        default:
            return false;
    }
}

bool Input::IsAnyModifierDown() const {
    return IsModifierDown(MODIFIER_CTRL) || IsModifierDown(MODIFIER_ALT) || IsModifierDown(MODIFIER_SHIFT);
}

void Input::ClearKey(int32_t code) {
    if (IsKeyCode(code)) m_keys[code] = KEY_UP;
}

void Input::ClearMouseButton(int32_t button) {
    if (IsButton(button)) m_mouse.buttons[button] = KEY_UP;
}

int32_t Input::GetMouseButtonState(int32_t button) const {
    return IsButton(button) ? m_mouse.buttons[button] : KEY_UP;
}

int Input::IsMouseButtonDown(int32_t button, int justPressed) const {
    const int32_t state = GetMouseButtonState(button);
    if (justPressed) return state == KEY_PRESSED;
    return IsStateDown(state);
}

int Input::ReadTextInput(String& text, int& backspace, int& del, int& left, int& right) {
    text = "";
    backspace = del = left = right = 0;
    const float now = m_clock();
    for (int32_t code = 0; code < kKeyCount; ++code) {
        const float t = m_repeatTimers[code];
        if (t < 0.0f || t > now) continue;
        m_repeatTimers[code] = now + (t != 0.0f ? m_keyRepeatInterval : m_firstRepeatDelay);
        switch (code) {
            case platform::KEY_BACK:
                backspace = 1;
                break;
            case platform::KEY_DELETE:
                del = 1;
                break;
            case platform::KEY_LEFT:
                left = 1;
                break;
            case platform::KEY_RIGHT:
                right = 1;
                break;
            default: {
                if (DIKToVirtualKey(code) == 0) break;
                if (m_typedLength[code] > 0) String(m_typedText[code], m_typedLength[code]).AppendTo(text);
                break;
            }
        }
    }
    return 1;
}

int32_t Input::DIKToVirtualKey(int32_t code) const {
    if (!m_devices[DEV_KEYBOARD] || !IsKeyCode(code)) return 0;
    return VirtualKeyOf(code);
}

bool Input::TypedText(int32_t code) const {
    return DIKToVirtualKey(code) != 0 && m_typedLength[code] > 0;
}

bool Input::IsPointerOverWindow() const {
    return !m_system || m_system->PointerOverWindow();
}

void Input::ToggleCapsLock() {
    if (m_system) m_system->ToggleCapsLock();
}

void Input::SetRepeatTimes(float firstDelay, float interval) {
    m_firstRepeatDelay = firstDelay;
    m_keyRepeatInterval = interval;
}

void Input::SetClock(Clock clock) {
    m_clock = clock ? clock : &HiResTimer::Elapsed;
}

void Input::SetSleep(Sleep sleep) {
    m_sleep = sleep ? sleep : &platform::SleepMilliseconds;
}

bool InitInput(platform::Window* window) {
    Input* input = Root::GetInput();
    if (!input) return false;
    return input->Init(window) && input->CreateDevice(DEV_KEYBOARD) && input->CreateDevice(DEV_MOUSE);
}

namespace {

constexpr int kKeyNameField = 32;

// One row of the key-name table: the code and its two names, each in a fixed field.
struct KeyNameRow {
    int32_t code;
    char dikName[kKeyNameField];
    char name[kKeyNameField];
};

struct KeyNameTable {
    KeyNameTable() {
        const auto names = platform::KeyNames();
        count = static_cast<int>(std::min<size_t>(names.size(), std::size(rows)));
        for (int i = 0; i < count; ++i) {
            rows[i].code = names[i].code;
            FormatBounded(rows[i].dikName, kKeyNameField, "DIK_%s", names[i].name);
            FormatBounded(rows[i].name, kKeyNameField, "%s", names[i].name);
        }
    }
    KeyNameRow rows[152];
    int count = 0;
};

}  // namespace

int32_t KeyNameToCode(const char* name) {
    static const KeyNameTable table;
    if (!name || !*name) return -1;
    // Every name in the table is shorter than its field; a longer one cannot match, so it is never copied.
    const size_t length = std::strlen(name);
    if (length >= static_cast<size_t>(kKeyNameField)) return -1;
    char upper[kKeyNameField];
    std::memcpy(upper, name, length + 1);
    CP1251::MakeUpper(upper);
    for (int i = 0; i < table.count; ++i) {
        const KeyNameRow& row = table.rows[i];
        if (std::strcmp(upper, row.name) == 0 || std::strcmp(upper, row.dikName) == 0) return row.code;
    }
    return -1;
}
