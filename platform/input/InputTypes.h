#pragma once
// Records, codes and results of the input layer. Key codes are the keyboard's set-1 scan codes, with 0x80
// added for the keys whose scan code carries the 0xE0 prefix (the numbering the key maps and the
// configuration scripts use); 0 is no key.
#include <cstdint>

namespace platform {

enum class InputDeviceKind : int32_t { Keyboard = 0, Mouse = 1 };

// One buffered event of a device.
struct InputRecord {
    uint32_t offset = 0;     // keyboard: key code; mouse: a MouseOffset
    uint32_t data = 0;       // keys and buttons: 0x80 when down, 0 when up; axes: a signed delta
    uint32_t timestamp = 0;  // milliseconds
    uint32_t sequence = 0;   // rises with each event; the records of one event (x and y of a motion) share it
    // Mouse buttons of a pointer the system places: where in the window's client area the button went, which
    // later motion of the same frame does not change. pointerKnown 0: the back end could not tell.
    int32_t pointerKnown = 0;
    int32_t pointerX = 0, pointerY = 0;
    // Key presses: the code page 1251 characters the press typed, in the layout and Shift state of its moment
    // (a later press of the same key cannot change them).
    int32_t textLength = 0;
    char text[2] = {};
};

// Where a mouse record's value belongs.
enum MouseOffset : uint32_t {
    MOUSE_OFFSET_X = 0,
    MOUSE_OFFSET_Y = 4,
    MOUSE_OFFSET_WHEEL = 8,     // 120 per notch, positive away from the user
    MOUSE_OFFSET_BUTTON0 = 12,  // left
    MOUSE_OFFSET_BUTTON1 = 13,  // right
    MOUSE_OFFSET_BUTTON2 = 14,  // middle
    MOUSE_OFFSET_BUTTON3 = 15,  // first side button
};

constexpr int32_t kWheelStep = 120;
constexpr uint32_t kKeyDownBit = 0x80;

// Cooperative level: one of EXCLUSIVE / NONEXCLUSIVE and one of FOREGROUND / BACKGROUND, and NOWINKEY.
// An exclusive mouse is captured by the window while acquired: relative motion in full screen; in a window
// the pointer stays the system's (an absolute pointer moves it too), its arrow hidden.
// A foreground device reads only while the window has the focus.
enum CooperativeFlags : uint32_t {
    COOPERATIVE_EXCLUSIVE = 0x01,
    COOPERATIVE_NONEXCLUSIVE = 0x02,
    COOPERATIVE_FOREGROUND = 0x04,
    COOPERATIVE_BACKGROUND = 0x08,
    COOPERATIVE_NOWINKEY = 0x10,
};

enum class InputResult : int32_t {
    Ok = 0,
    AlreadyAcquired,  // success: Acquire on an acquired device
    NotAcquired,      // reading a device that is not acquired
    InputLost,  // the device lost its acquisition (the window lost the focus); read once, then NotAcquired
    NotForeground,  // acquiring a foreground device while the window does not have the focus
    Acquired,       // changing the level or the buffer of an acquired device
    InvalidParam,
    Failed,  // the input system behind the device is gone
};

inline bool Succeeded(InputResult result) {
    return result == InputResult::Ok || result == InputResult::AlreadyAcquired;
}
// Short name ("INPUT_NOTACQUIRED") and one-line description of a result, for the game's failure reports.
const char* InputResultName(InputResult result);
const char* InputResultDescription(InputResult result);

// Key codes. The names are the key map's key names with KEY_ in front.
enum KeyCode : int32_t {
    KEY_NONE = -1,
    KEY_ESCAPE = 0x01,
    KEY_1 = 0x02,
    KEY_2 = 0x03,
    KEY_3 = 0x04,
    KEY_4 = 0x05,
    KEY_5 = 0x06,
    KEY_6 = 0x07,
    KEY_7 = 0x08,
    KEY_8 = 0x09,
    KEY_9 = 0x0A,
    KEY_0 = 0x0B,
    KEY_MINUS = 0x0C,
    KEY_EQUALS = 0x0D,
    KEY_BACK = 0x0E,
    KEY_TAB = 0x0F,
    KEY_Q = 0x10,
    KEY_W = 0x11,
    KEY_E = 0x12,
    KEY_R = 0x13,
    KEY_T = 0x14,
    KEY_Y = 0x15,
    KEY_U = 0x16,
    KEY_I = 0x17,
    KEY_O = 0x18,
    KEY_P = 0x19,
    KEY_LBRACKET = 0x1A,
    KEY_RBRACKET = 0x1B,
    KEY_RETURN = 0x1C,
    KEY_LCONTROL = 0x1D,
    KEY_A = 0x1E,
    KEY_S = 0x1F,
    KEY_D = 0x20,
    KEY_F = 0x21,
    KEY_G = 0x22,
    KEY_H = 0x23,
    KEY_J = 0x24,
    KEY_K = 0x25,
    KEY_L = 0x26,
    KEY_SEMICOLON = 0x27,
    KEY_APOSTROPHE = 0x28,
    KEY_GRAVE = 0x29,
    KEY_LSHIFT = 0x2A,
    KEY_BACKSLASH = 0x2B,
    KEY_Z = 0x2C,
    KEY_X = 0x2D,
    KEY_C = 0x2E,
    KEY_V = 0x2F,
    KEY_B = 0x30,
    KEY_N = 0x31,
    KEY_M = 0x32,
    KEY_COMMA = 0x33,
    KEY_PERIOD = 0x34,
    KEY_SLASH = 0x35,
    KEY_RSHIFT = 0x36,
    KEY_MULTIPLY = 0x37,  // keypad *
    KEY_LMENU = 0x38,     // left Alt
    KEY_SPACE = 0x39,
    KEY_CAPITAL = 0x3A,  // Caps Lock
    KEY_F1 = 0x3B,
    KEY_F2 = 0x3C,
    KEY_F3 = 0x3D,
    KEY_F4 = 0x3E,
    KEY_F5 = 0x3F,
    KEY_F6 = 0x40,
    KEY_F7 = 0x41,
    KEY_F8 = 0x42,
    KEY_F9 = 0x43,
    KEY_F10 = 0x44,
    KEY_NUMLOCK = 0x45,
    KEY_SCROLL = 0x46,
    KEY_NUMPAD7 = 0x47,
    KEY_NUMPAD8 = 0x48,
    KEY_NUMPAD9 = 0x49,
    KEY_SUBTRACT = 0x4A,  // keypad -
    KEY_NUMPAD4 = 0x4B,
    KEY_NUMPAD5 = 0x4C,
    KEY_NUMPAD6 = 0x4D,
    KEY_ADD = 0x4E,  // keypad +
    KEY_NUMPAD1 = 0x4F,
    KEY_NUMPAD2 = 0x50,
    KEY_NUMPAD3 = 0x51,
    KEY_NUMPAD0 = 0x52,
    KEY_DECIMAL = 0x53,  // keypad .
    KEY_OEM_102 = 0x56,  // the extra key beside left Shift on ISO keyboards
    KEY_F11 = 0x57,
    KEY_F12 = 0x58,
    KEY_F13 = 0x64,
    KEY_F14 = 0x65,
    KEY_F15 = 0x66,
    KEY_NUMPADEQUALS = 0x8D,
    KEY_PREVTRACK = 0x90,
    KEY_AT = 0x91,
    KEY_COLON = 0x92,
    KEY_UNDERLINE = 0x93,
    KEY_STOP = 0x95,
    KEY_UNLABELED = 0x97,
    KEY_NEXTTRACK = 0x99,
    KEY_NUMPADENTER = 0x9C,
    KEY_RCONTROL = 0x9D,
    KEY_MUTE = 0xA0,
    KEY_CALCULATOR = 0xA1,
    KEY_PLAYPAUSE = 0xA2,
    KEY_MEDIASTOP = 0xA4,
    KEY_VOLUMEDOWN = 0xAE,
    KEY_VOLUMEUP = 0xB0,
    KEY_WEBHOME = 0xB2,
    KEY_NUMPADCOMMA = 0xB3,
    KEY_DIVIDE = 0xB5,  // keypad /
    KEY_SYSRQ = 0xB7,   // Print Screen
    KEY_RMENU = 0xB8,   // right Alt
    KEY_PAUSE = 0xC5,
    KEY_HOME = 0xC7,
    KEY_UP = 0xC8,
    KEY_PRIOR = 0xC9,  // Page Up
    KEY_LEFT = 0xCB,
    KEY_RIGHT = 0xCD,
    KEY_END = 0xCF,
    KEY_DOWN = 0xD0,
    KEY_NEXT = 0xD1,  // Page Down
    KEY_INSERT = 0xD2,
    KEY_DELETE = 0xD3,
    KEY_LWIN = 0xDB,
    KEY_RWIN = 0xDC,
    KEY_APPS = 0xDD,
    KEY_POWER = 0xDE,
    KEY_SLEEP = 0xDF,
    KEY_WAKE = 0xE3,
    KEY_WEBSEARCH = 0xE5,
    KEY_WEBFAVORITES = 0xE6,
    KEY_WEBREFRESH = 0xE7,
    KEY_WEBSTOP = 0xE8,
    KEY_WEBFORWARD = 0xE9,
    KEY_WEBBACK = 0xEA,
    KEY_MYCOMPUTER = 0xEB,
    KEY_MAIL = 0xEC,
    KEY_MEDIASELECT = 0xED,
};

constexpr int kKeyCodeCount = 256;

}  // namespace platform
