#pragma once
// A test facility, not a player feature: when the environment variable ORVANE_AUTOMATION names a text file,
// the game runs its console lines at given passes of the main loop, then "quit" one pass after the last, so whole-program tests can
// drive the real program. Each line is "<pass> <console line>" (passes count from 1; '#' starts a comment
// line). A file that cannot be read is logged and the game quits at once. Without the variable nothing
// happens.
namespace GameAutomation {

// At the start of each pass of the main loop: runs the lines due in this pass.
void BeforeFrame();
// At the end of each pass: logs when the first frame was presented (seconds since the start).
void AfterFrame();

}  // namespace GameAutomation
