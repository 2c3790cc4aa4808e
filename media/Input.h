#pragma once
// Keyboard and mouse input as the rest of the program polls it: one state per DirectInput key code and one
// per mouse button, advanced once per frame by the input update. Until the input devices are built nothing
// advances the states; they can be set directly.
#include <cstdint>

class Input {
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kMouseButtonCount = 3;
    // Key and button states.
    static constexpr int32_t kUp = 0;
    static constexpr int32_t kPressed = -1;  // went down in this frame
    static constexpr int32_t kHeld = -2;
    static constexpr int32_t kReleased = 1;  // went up in this frame

    Input();
    ~Input();  // runs Release
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Start-up with the devices. Text is always folded by code page 1251, so there is no locale to select.
    void Init();
    // Lets go of the devices.
    void Release();

    // 1 when the key went down in this frame, or (onlyJustPressed 0) when it is down at all; else 0.
    int IsKeyDown(int key, int onlyJustPressed) const;
    // Sets the key's state to up, so no later reader in this frame sees it.
    void ClearKey(int key);
    void ClearMouseButton(int button);

    int32_t GetKeyState(int key) const;
    void SetKeyState(int key, int32_t state);
    int32_t GetMouseButtonState(int button) const;
    void SetMouseButtonState(int button, int32_t state);

private:
    int32_t m_keys[kKeyCount];
    int32_t m_mouseButtons[kMouseButtonCount];
};
