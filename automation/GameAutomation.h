#pragma once
// A test facility, not a player feature: when the environment variable ORVANE_AUTOMATION names a text file,
// the game runs its lines at given updated frames, then "quit" one frame after the last line, so
// whole-program tests can drive the real program. Each line is "<frame> <line>" (frames are the game's
// updates, counted from 1; '#' starts a comment line). A line that starts with one of the commands below runs
// that command; any other line is a console line. Every line is logged. A file that cannot be read is logged
// and the game quits at once. Without the variable nothing happens.
//
// The README lists the same commands with the same help (a test compares the two). Main thread only.
#include <span>
#include <string>

namespace GameAutomation {

struct Command {
    // The command and its arguments ("!click <x> <y>"): a name with a blank takes the rest of the line after
    // the command and one blank; one without a blank is the whole line.
    const char* name;
    void (*handler)(const std::string& arguments);
    const char* help;
};

// Every command, in the order the README lists them.
std::span<const Command> GetCommands();

// Makes the game's main loop run the automation; the program calls it at start-up. Remove undoes it.
void Install();
void Remove();

}  // namespace GameAutomation
