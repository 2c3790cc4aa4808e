#pragma once
// The window without an operating system: creation always succeeds, nothing is shown, and messages come only
// from Post (tests feed the game's window procedure this way). Showing the window gives it the focus, as on a
// desktop, so a game started on it runs its frames.
#include "platform/window/Window.h"

namespace platform {

class NullWindow final : public Window {
public:
    // The screen the metrics report; the work area is the whole screen.
    explicit NullWindow(int32_t screenWidth = 1024, int32_t screenHeight = 768);
    ~NullWindow() override;

    bool Create(const WindowCreateParams& params) override;
    bool Exists() const override { return m_exists; }
    void Show(bool show) override;
    WindowRect ClientRect() const override;
    void ClientToScreen(int32_t& x, int32_t& y) const override;
    bool SetFullScreen(bool fullScreen, int32_t width, int32_t height) override;
    bool IsFullScreen() const override { return m_exists && m_fullScreen; }
    void SetMinimumSize(int32_t width, int32_t height) override {}
    bool HasFocus() const override { return m_exists && m_focus; }
    void* NativeHandle() const override { return nullptr; }
    WindowRect WorkArea() override { return ScreenBounds(); }
    WindowRect ScreenBounds() override { return WindowRect{0, 0, m_screenWidth, m_screenHeight}; }

    // What tests look at.
    bool IsVisible() const { return m_exists && m_visible; }
    bool IsCursorVisible() const { return m_cursorVisible; }
    int32_t CursorX() const { return m_cursorX; }
    int32_t CursorY() const { return m_cursorY; }

protected:
    bool PumpEvents(bool wait) override { return !wait; }
    void DestroyNative() override;
    void ApplyCursorVisible(bool visible) override { m_cursorVisible = visible; }
    bool WarpNative(int32_t x, int32_t y) override;
    void MoveClient(int32_t x, int32_t y) override {
        m_client.x = x;
        m_client.y = y;
    }

private:
    int32_t m_screenWidth, m_screenHeight;
    bool m_exists = false;
    bool m_visible = false;
    bool m_focus = false;
    bool m_fullScreen = false;
    WindowRect m_client;  // position on the screen and size
    bool m_cursorVisible = true;
    int32_t m_cursorX = 0, m_cursorY = 0;
};

}  // namespace platform
