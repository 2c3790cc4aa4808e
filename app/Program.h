#pragma once
// The program's run from start to end, as the entry calls it: crash report, file system, log, Root and its
// managers, the game's start-up and main loop, then shutdown in the fixed order. Returns the exit code (0).
int RunProgram(int argc, char** argv);
