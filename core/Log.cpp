#include "core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

#include "core/CodePage1251.h"
#include "core/CrashReport.h"
#include "core/File.h"
#include "core/Format.h"
#include "core/LogRepeats.h"
#include "core/PathResolver.h"
#include "core/VFS.h"
#include "core/VFSStream.h"

namespace {

constexpr int kLineSize = 256;         // the start and stop lines
constexpr int kMaxMessageSize = 8191;  // one runaway text must not flood the log
constexpr int kMessageBoxSize = 8192;

// Recursive: opening the log goes through the file system, which may itself report a refused path. Never
// destroyed, so that writers running during exit (the holder below, static destructors) still find it.
std::recursive_mutex& LogMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

File* g_logFile = nullptr;
char g_logName[64];  // a plain array: writers running at exit may still need it
bool g_writeFailureReported = false;
int g_crashDescriptor = -1;
LogSink g_sink = nullptr;
MessageBoxSink* g_messageBoxSink = nullptr;
char g_versionLine[64];
LogRepeatMode g_repeatMode = LogRepeatMode::Off;
std::set<std::string>* g_remembered = nullptr;  // level and message of the stamped lines, while not Off

// Closes a log still open when the program leaves without LogStop.
struct LogHolder {
    ~LogHolder() {
        if (g_logFile) LogStop();
    }
} g_logHolder;

// Writes a finished text to the file (flushed) and to the sink; the caller holds the lock.
void Emit(const char* text) {
    int length = static_cast<int>(std::strlen(text));
    if (g_sink) g_sink(text, length);
    if (!g_logFile || length == 0) return;
    const bool written = g_logFile->Write(text, length, nullptr) && g_logFile->Flush();
    // The log itself cannot carry this: the terminal hears of it once (a full disk, a file grown too large).
    if (!written && !g_writeFailureReported) {
        g_writeFailureReported = true;
        std::fprintf(stderr, "orvane: writing the log file %s failed (%s); later lines may be lost\n",
                     g_logName, VFS::LastErrorText());
    }
}

// A message is kept whole, its line break included, so that the next line never joins it; one beyond the
// bound is cut there and keeps the line break it ended with.
std::string FormatMessage(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    if (length > kMaxMessageSize) {
        const bool broken = text.back() == '\n';
        text.resize(kMaxMessageSize);
        if (broken) text.back() = '\n';
    }
    return text;
}

// "%X, %#x": the time, then the long date, as the C locale writes them.
void FormatLocalTime(char* buffer, int size, const char* before, const char* after) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[32];
    char date[64];
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    std::strftime(date, sizeof date, "%A, %B %d, %Y", &local);
    FormatBounded(buffer, size, "%s%s, %s%s", before, time, date, after);
}

void WriteStamped(const char* level, const char* format, va_list args) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    if (!g_logFile && !g_sink) return;
    const std::string message = FormatMessage(format, args);
    if (g_repeatMode != LogRepeatMode::Off) {
        if (!g_remembered) g_remembered = new std::set<std::string>;
        const bool known = !g_remembered->insert(std::string(level) + message).second;
        if (known && g_repeatMode == LogRepeatMode::Drop) return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "(%H:%M:%S) ", &local);
    Emit((std::string(stamp) + level + message).c_str());
}

void WriteRaw(const char* format, va_list args, bool alsoToDebugger) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    if (!g_logFile && !g_sink && !alsoToDebugger) return;
    const std::string line = FormatMessage(format, args);
    if (alsoToDebugger) std::fputs(line.c_str(), stderr);
    Emit(line.c_str());
}

}  // namespace

void LogStart(const char* fileName) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    if (g_logFile) return;
    const char* version = ReadEngineVersion();
    // Written directly, not through a replacing temporary file: every line must be on disk when written.
    File* file = VFS::OpenWrite(fileName, false);
    if (!file) {
        // Said once, however often later code asks for the log: the program runs on without it.
        static bool s_openFailureReported = false;
        if (!s_openFailureReported)
            std::fprintf(stderr,
                         "orvane: the log file %s cannot be opened for writing (%s); running without a log\n",
                         fileName, VFS::LastErrorText());
        s_openFailureReported = true;
        return;
    }
    g_logFile = file;
    FormatBounded(g_logName, sizeof g_logName, "%s", fileName);
    g_writeFailureReported = false;

    // The crash report cannot go through the file system from a signal handler: it gets a descriptor of its
    // own on the same file, opened for appending now.
    std::string realPath;
    if (VFS::GetRealWritePath(fileName, realPath)) {
        g_crashDescriptor = open(realPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        CrashReport::SetTarget(g_crashDescriptor);
    }

    char start[kLineSize];
    FormatLocalTime(start, kLineSize, "Log started: ", "\n\n");
    // Both texts are written as they are: a '%' in the version file stays a '%'.
    Emit(start);
    Emit(version);
}

void LogStop() {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    if (!g_logFile) return;
    char stop[kLineSize];
    FormatLocalTime(stop, kLineSize, "\nLog stopped: ", "\n");
    Emit(stop);
    CrashReport::SetTarget(-1);
    if (g_crashDescriptor >= 0) close(g_crashDescriptor);
    g_crashDescriptor = -1;
    delete g_logFile;
    g_logFile = nullptr;
}

int LogIsOpen() {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    return g_logFile ? 1 : 0;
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
    va_list args;
    va_start(args, format);
    WriteRaw(format, args, false);
    va_end(args);
}

void LogWriteDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteRaw(format, args, true);
    va_end(args);
}

void LogSetRepeatMode(LogRepeatMode mode) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    g_repeatMode = mode;
    if (mode != LogRepeatMode::Off) return;
    delete g_remembered;
    g_remembered = nullptr;
}

void LogSetSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    g_sink = sink;
}

const char* ReadEngineVersion() {
    const char* prefix = "Engine version: ";
    std::string path;
    FILE* file = nullptr;
    if (PathResolver::ResolveDiskPath("DATA\\GUI\\version.ini", path)) file = std::fopen(path.c_str(), "rb");
    if (!file) {
        FormatBounded(g_versionLine, sizeof g_versionLine, "%s%s", prefix, "version file not found.\n\n");
        return g_versionLine;
    }
    char text[20] = {};
    if (!std::fgets(text, sizeof text, file)) text[0] = 0;
    std::fclose(file);
    // The line break goes, in either of its forms; a broken file's bytes reach the log only as printable
    // text.
    text[std::strcspn(text, "\r\n")] = 0;
    for (char* p = text; *p; ++p)
        if (!CP1251::IsPrint(*p)) *p = '?';
    FormatBounded(g_versionLine, sizeof g_versionLine, "%s%s\n\n", prefix, text);
    return g_versionLine;
}

void ReportDXError(uint32_t code) {
    LogError("\tDX Error (0x%08X): %s\n", code, DXErrorName(code));
    ShowMessageBox("Error", kMessageBoxIconError, "%s", "Error occured, please see log-file for info");
}

void SetMessageBoxSink(MessageBoxSink* sink) {
    g_messageBoxSink = sink;
}

int ShowMessageBox(const char* caption, uint32_t style, const char* format, ...) {
    static char text[kMessageBoxSize];
    va_list args;
    va_start(args, format);
    FormatBoundedV(text, kMessageBoxSize, format, args);
    va_end(args);
    if (g_messageBoxSink) return g_messageBoxSink->Show(caption ? caption : "", text, style);
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text);
    return kMessageBoxResultOk;
}
