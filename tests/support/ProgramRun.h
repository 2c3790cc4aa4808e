#pragma once
// Whole-program runs: the built program copied into a test's folder and started there, as the game expects to
// run (the program beside "main.ini", "default.cfg", "DATA" and its modules' "lib").
#include <csignal>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testsupport {

// How a run is set up beyond its folder and arguments.
struct ProgramRunOptions {
    // When set, what the program writes to its standard output and standard error goes to that file of the
    // folder.
    std::string outputName;
    // Receives what the program writes to standard error (through a pipe) when set.
    std::string* standardError = nullptr;
    // When not negative: the bytes any file the program writes may grow to (a full disk, seen from the
    // program), with the signal for the limit ignored so that writes past it simply fail.
    long fileSizeLimit = -1;
    // False leaves out the "lib" folder of the program's modules.
    bool withModules = true;
    // When set: once the program has made this file in its folder, it is sent signalNumber (a request to
    // end from outside, as Ctrl+C or a desktop's log-out sends it).
    std::string signalOnFile;
    int signalNumber = SIGTERM;
    // When above 0: the wall-clock seconds after which the program is ended, in place of the default limit,
    // for a run that could hang waiting on the driver.
    unsigned wallClockSeconds = 0;
};

// Returns the program's exit code, or -1 when it did not exit normally: it is ended by a limit of the
// processor time it uses (far above an honest run's, whatever the machine's load) or, should it hang waiting,
// of the wall-clock time; the standard error says which ended it.
// The arguments follow the program's name on its command line.
int RunProgramIn(const TempDir& folder, const std::string& program,
                 const std::vector<std::string>& arguments = {}, const ProgramRunOptions& options = {});

}  // namespace testsupport
