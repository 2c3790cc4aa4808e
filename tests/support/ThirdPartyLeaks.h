#pragma once
// LeakSanitizer and the X11 / GL stack. D-Bus and Mesa keep a few allocations until the process ends, and
// Mesa unloads its driver before the leak check runs, so the report could no longer tell them from ours.
// The suppressions (tests/lsan.supp) name those third-party libraries only, and no library may be unloaded
// before the check.
//
// A test program that draws with GL links this file's object by calling KeepLibrariesLoaded, which also
// compiles the suppressions into that program.
#include "support/ScopedEnv.h"

namespace testsupport {

// Marks every library loaded now as never to be unloaded. Call it once the GL context exists, and again
// before the device and the window go.
void KeepLibrariesLoaded();

// While it exists, a program of the check build that the test starts gets the suppressions file and a
// preloaded library that keeps every library loaded (ASan is told to accept it ahead of its runtime).
class ProgramLeakCheckOnGl {
public:
    ProgramLeakCheckOnGl();

private:
    ScopedEnv m_leakOptions;
    ScopedEnv m_sanitizerOptions;
    ScopedEnv m_preload;
};

}  // namespace testsupport
