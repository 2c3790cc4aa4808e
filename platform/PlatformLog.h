#pragma once
// Where the platform layers report their failures. The platform library sits below the engine's log,
// so the game hands it a sink at start-up; until then lines go to standard error.
// Main thread only.

namespace platform {

enum class LogLevel { Info, Warning, Error };

// Receives one finished line (it carries its own line break).
using LogSink = void (*)(LogLevel level, const char* line);

// Installs the sink; null restores the default (standard error).
void SetLogSink(LogSink sink);

// printf-style; the line is cut at 2047 characters.
void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace platform
