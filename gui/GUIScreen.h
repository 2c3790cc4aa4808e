#pragma once
// The screen sizes the GUI lays itself out by, read from the renderer in Root: the back buffer (windows of
// size 0, hints, message boxes, the console) and the primary surface (the show and hide movements). 0 x 0
// while there is no engine or no device.
#include <cstdint>

namespace GUIScreen {
void GetBackBufferSize(int32_t& width, int32_t& height);
void GetPrimarySize(int32_t& width, int32_t& height);
}  // namespace GUIScreen
