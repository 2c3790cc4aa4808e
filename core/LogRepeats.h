#pragma once
// Lines repeated by an operation that is tried again (a saved game's load is tried up to three times): each
// of its failures is said once. Off writes every line; Remember writes the stamped lines (errors, warnings,
// information) and remembers them; Drop leaves out a stamped line remembered before (level and text alike)
// and remembers the others. Off forgets them all. Any thread (the log's lock).
enum class LogRepeatMode { Off, Remember, Drop };
void LogSetRepeatMode(LogRepeatMode mode);
