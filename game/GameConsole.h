#pragma once
// The game's console commands and variables, and the process-wide developer display flags they set (read by
// the visibility check, the mesh drawing and the AI's debug drawing).
#include <cstdint>

class Console;

constexpr const char* kCurrentProfileVariable = "g_current_profile";
// The window sizes gr_init_resolution accepts: the smallest the player can drag the window to, and a side no
// display exceeds.
constexpr int32_t kMinWindowWidth = 320;
constexpr int32_t kMinWindowHeight = 200;
constexpr int32_t kMaxWindowSide = 16384;

// Every flight counts as visible to the player.
extern int32_t g_ShowInvisible;
// The AI shows its state (its debug pointers: g_AIShowPointers, beside the pointers).
extern int32_t g_AIShowState;

// g_current_profile, registered last in the start-up (its value from "default.cfg" makes that profile
// current).
void RegisterProfileConsoleEntry(Console& console);
