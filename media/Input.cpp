#include "media/Input.h"

namespace {
bool IsKey(int key) {
    return key >= 0 && key < Input::kKeyCount;
}
bool IsButton(int button) {
    return button >= 0 && button < Input::kMouseButtonCount;
}
}  // namespace

Input::Input() {
    for (int32_t& state : m_keys) state = kUp;
    for (int32_t& state : m_mouseButtons) state = kUp;
}

Input::~Input() {
    Release();
}

void Input::Init() {}

void Input::Release() {}

int Input::IsKeyDown(int key, int onlyJustPressed) const {
    if (!IsKey(key)) return 0;
    int32_t state = m_keys[key];
    if (state == kPressed) return 1;
    return (!onlyJustPressed && state == kHeld) ? 1 : 0;
}

void Input::ClearKey(int key) {
    if (IsKey(key)) m_keys[key] = kUp;
}

void Input::ClearMouseButton(int button) {
    if (IsButton(button)) m_mouseButtons[button] = kUp;
}

int32_t Input::GetKeyState(int key) const {
    return IsKey(key) ? m_keys[key] : kUp;
}

void Input::SetKeyState(int key, int32_t state) {
    if (IsKey(key)) m_keys[key] = state;
}

int32_t Input::GetMouseButtonState(int button) const {
    return IsButton(button) ? m_mouseButtons[button] : kUp;
}

void Input::SetMouseButtonState(int button, int32_t state) {
    if (IsButton(button)) m_mouseButtons[button] = state;
}
