#pragma once
// LeakSanitizer and the X11 / GL stack. D-Bus and Mesa keep a few allocations until the process ends, and
// Mesa unloads its driver before the leak check runs, so the report could no longer tell them from ours.
// The suppressions (tests/lsan.supp) name those third-party libraries only.
//
// A test program that draws with GL links this file's object by calling KeepLibrariesLoaded, which also
// compiles the suppressions into that program.
#include <string>

namespace testsupport {

// Marks every library loaded now as never to be unloaded, so a later leak report still names it. Call it
// before the GL device and the window go.
void KeepLibrariesLoaded();

// LSAN_OPTIONS for a program of the check build started by a test that draws with GL: the suppressions
// file, with the allocation stacks unwound fully so that frames of an unloaded driver keep a named caller.
std::string ThirdPartyLeakOptions();

}  // namespace testsupport
