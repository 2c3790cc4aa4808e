#pragma once
// From SDL's scan codes (the USB keyboard usages) to our key codes.
#include <cstdint>

namespace platform {

// The key code of an SDL scan code; 0 for a key the game has no code for (or a number out of range).
int32_t KeyCodeFromScancode(int32_t scancode);

}  // namespace platform
