/*
 * Gathers into one value the back buffer's mode and size from the engine and the window's
 * placement on the desktop, either source being optional.
 */
#include "media/InputScreen.h"

#include "core/Root.h"
#include "platform/window/Window.h"
#include "render/Engine3D.h"

InputScreen CurrentInputScreen(platform::Window* window) {
    InputScreen screen;
    if (const Engine3D* engine = Root::GetEngine3D()) {
        const Engine3D::DeviceSettings& settings = engine->deviceSettings;
        screen.fullScreen = settings.fullScreen != 0;
        screen.backBufferWidth = static_cast<int32_t>(settings.backBufferWidth);
        screen.backBufferHeight = static_cast<int32_t>(settings.backBufferHeight);
    }
    // Without an existing window hasDesktop stays false, which tells the caller that the zero
    // origin and screen size are not measurements.
    if (window && window->Exists()) {
        screen.hasDesktop = true;
        window->ClientToScreen(screen.clientOriginX, screen.clientOriginY);
        screen.screenWidth = window->GetSystemMetric(platform::SystemMetric::ScreenWidth);
        screen.screenHeight = window->GetSystemMetric(platform::SystemMetric::ScreenHeight);
    }
    return screen;
}
