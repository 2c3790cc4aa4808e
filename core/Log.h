#pragma once
// The program's log: stamped error, warning and information lines and raw writes, each cut at 255 characters.
//
// For now the log has no file: lines go only to the sink below, which tests set to capture them. The log file
// itself ("LOGfile.txt", LogStart and LogStop) comes with the file system.
//
// Every line is formatted from the caller's format and arguments; outside text must be passed as an argument
// ("%s"), never as the format.

void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Raw text without time stamp or level.
void LogWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every finished line (its characters, without a terminator). Null (the default) drops them.
using LogSink = void (*)(const char* text, int length);
void LogSetSink(LogSink sink);
