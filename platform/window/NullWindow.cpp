/*
 * Models a window purely as stored state: a client rectangle, flags and a cursor position. Create
 * fills that state, Show and SetFullScreen change it only while the window exists, and
 * DestroyNative clears the flags so that Create can succeed again.
 */
#include "platform/window/NullWindow.h"

#include "platform/PlatformLog.h"

namespace platform {

NullWindow::NullWindow(int32_t screenWidth, int32_t screenHeight)
    : m_screenWidth(screenWidth), m_screenHeight(screenHeight) {}

NullWindow::~NullWindow() = default;

bool NullWindow::Create(const WindowCreateParams& params) {
    if (m_exists) {
        Log(LogLevel::Error, "Window: the window already exists\n");
        return false;
    }
    // Filled in a local first, so a failure leaves the stored state unchanged.
    WindowRect client;
    if (!ClientFromOuter(params, client)) return false;
    // Where the system may choose, the window goes to the screen's corner.
    if (client.x == WindowCreateParams::kDefaultPosition) client.x = 0;
    if (client.y == WindowCreateParams::kDefaultPosition) client.y = 0;
    m_client = client;
    m_fullScreen = params.fullScreen;
    m_exists = true;
    m_visible = false;
    m_focus = false;
    return true;
}

void NullWindow::Show(bool show) {
    if (!m_exists || show == m_visible) return;
    m_visible = show;
    // Focus follows visibility: the first Show(true) after Create posts one focus gain, and a
    // repeated call returns above without posting.
    if (show == m_focus) return;
    m_focus = show;
    PostFocusChange(show);
}

WindowRect NullWindow::ClientRect() const {
    WindowRect rect;
    if (m_exists) {
        rect.width = m_client.width;
        rect.height = m_client.height;
    }
    return rect;
}

// With the client area at 100, 50, the point 10, 20 becomes 110, 70.
void NullWindow::ClientToScreen(int32_t& x, int32_t& y) const {
    x += m_client.x;
    y += m_client.y;
}

bool NullWindow::SetFullScreen(bool fullScreen, int32_t width, int32_t height) {
    if (!m_exists || width <= 0 || height <= 0) return false;
    m_fullScreen = fullScreen;
    m_client.width = width;
    m_client.height = height;
    if (fullScreen)
        m_client.x = m_client.y = 0;
    else
        CentreOnDisplay();
    return true;
}

void NullWindow::DestroyNative() {
    // The rectangle keeps its old values, but ClientRect stops reporting them once this flag is
    // false.
    m_exists = false;
    m_visible = false;
    m_focus = false;
}

bool NullWindow::WarpNative(int32_t x, int32_t y) {
    m_cursorX = x;
    m_cursorY = y;
    return false;
}

}  // namespace platform
