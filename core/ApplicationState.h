#pragma once
// Whether the game's window is active (it has the focus and is not minimised). Frames run, the devices are
// read and the music is refilled only while it is set. The window procedure writes it on activation changes;
// the main thread and the music thread read it, hence atomic. 0 at start.
#include <atomic>

extern std::atomic<int> g_ApplicationActive;
