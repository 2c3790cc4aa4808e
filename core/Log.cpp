#include "core/Log.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#include "core/Format.h"

namespace {

constexpr int kLineBufferSize = 256;  // a line holds at most 255 characters
LogSink g_sink = nullptr;

void Emit(const char* text) {
    if (g_sink) g_sink(text, static_cast<int>(std::strlen(text)));
}

void WriteStamped(const char* level, const char* format, va_list args) {
    if (!g_sink) return;
    char line[kLineBufferSize];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    size_t stamp = std::strftime(line, sizeof line, "(%H:%M:%S) ", &local);
    int tagged = FormatBounded(line + stamp, kLineBufferSize - static_cast<int>(stamp), "%s", level);
    int used = static_cast<int>(stamp) + tagged;
    // The message is formatted on its own and appended, so a long format is never cut inside a conversion.
    if (used < kLineBufferSize - 1) FormatBoundedV(line + used, kLineBufferSize - used, format, args);
    Emit(line);
}

}  // namespace

void LogSetSink(LogSink sink) {
    g_sink = sink;
}

void LogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteStamped("(ERROR) ", format, args);
    va_end(args);
}

void LogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteStamped("(WARN) ", format, args);
    va_end(args);
}

void LogInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteStamped("(INFO) ", format, args);
    va_end(args);
}

void LogWrite(const char* format, ...) {
    if (!g_sink) return;
    char line[kLineBufferSize];
    va_list args;
    va_start(args, format);
    FormatBoundedV(line, kLineBufferSize, format, args);
    va_end(args);
    Emit(line);
}
