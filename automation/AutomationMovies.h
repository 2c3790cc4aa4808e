#pragma once
// The test automation's line for camera movies (see GameAutomation.h): "<frame> !movie" logs whether a movie
// plays and runs, its id and clock, the camera manager's mode and motion kind, the game's time mode, the top
// interface state and the letterbox bars on the screen with their height. Main thread only.

namespace GameAutomation {

void LogMovie();

}  // namespace GameAutomation
