#pragma once
// What the mouse code needs to know of the screen: the back buffer in full screen, the desktop screen and the
// window's place on it otherwise. Private to the media library.
#include <cstdint>

namespace platform {
class Window;
}

struct InputScreen {
    bool fullScreen = false;
    int32_t backBufferWidth = 0, backBufferHeight = 0;
    bool hasDesktop = false;                       // a window exists: the fields below are known
    int32_t clientOriginX = 0, clientOriginY = 0;  // the client area's top left on the screen
    int32_t screenWidth = 0, screenHeight = 0;
};

// From the engine's device settings and the window (either may be missing).
InputScreen CurrentInputScreen(platform::Window* window);
