#pragma once
// The test automation's line for the game's life (see GameAutomation.h): "<frame> !state" logs the current
// game state, the time mode, the top game window and interface state, whether the world manager exists, the
// level to load and the world camera's height. Main thread only.

namespace GameAutomation {

void LogState();

}  // namespace GameAutomation
