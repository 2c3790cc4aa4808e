/*
 * Formats messages into a fixed buffer and hands them to one replaceable sink, which is never null
 * because null selects the standard error sink.
 */
#include "platform/PlatformLog.h"

#include <cstdarg>
#include <cstdio>

namespace platform {
namespace {

void StandardErrorSink(LogLevel level, const char* line) {
    const char* tag = level == LogLevel::Error     ? "(ERROR) "
                      : level == LogLevel::Warning ? "(WARN) "
                                                   : "(INFO) ";
    std::fputs(tag, stderr);
    std::fputs(line, stderr);
}

LogSink g_sink = StandardErrorSink;

}  // namespace

void SetLogSink(LogSink sink) {
    g_sink = sink ? sink : StandardErrorSink;
}

void Log(LogLevel level, const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    // A cut message is still terminated but loses its trailing line break.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_sink(level, line);
}

}  // namespace platform
