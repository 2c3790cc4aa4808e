#pragma once
// Whole-program runs: the built program copied into a test's folder and started there, as the game expects to
// run (the program beside "main.ini", "default.cfg" and "DATA").
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testsupport {

// Returns the program's exit code, or -1 when it did not exit normally (it is killed after two minutes).
// The arguments follow the program's name on its command line.
int RunProgramIn(const TempDir& folder, const std::string& program,
                 const std::vector<std::string>& arguments = {});

}  // namespace testsupport
