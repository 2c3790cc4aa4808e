#pragma once
// The program's log, "LOGfile.txt" in the write folder: a start line with the engine's version, stamped
// error, warning and information lines ("(12:34:56) (ERROR) text"), raw writes and a stop line. A message is
// kept whole with its line break (past 8191 characters it is cut, keeping the break); every line is flushed
// when written, so the log survives a crash. Lines logged while no log is open are dropped.
//
// Every line is formatted from the caller's format and arguments; outside text must be passed as an argument
// ("%s"), never as the format. The writers take one lock, so the music thread may log too.
#include <cstdint>

// Opens the log (created empty in the write folder) and writes the start and version lines. Does nothing when
// a log is already open, so code that must report early may call it first with its own name.
void LogStart(const char* fileName);
// Writes the stop line and closes the log.
void LogStop();
// 1 while a log is open.
int LogIsOpen();

void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Raw text without time stamp or level.
void LogWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Raw text that also goes to the debugger output (standard error).
void LogWriteDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Engine version: " and the first line of "DATA\GUI\version.ini" (at most 19 characters), read from the disk
// folder the program runs in, then two line breaks; "version file not found." when the file cannot be read.
const char* ReadEngineVersion();

// The symbolic name of a DirectX result code; "Unknown error: #n" (n = the code's low 16 bits) outside the
// table. The unknown text lives in one shared buffer, valid until the next unknown code is named.
const char* DXErrorName(uint32_t code);
// Logs the code with its name as an error line, then shows the fatal error box.
void ReportDXError(uint32_t code);

// Message box style bits and results, as the operating system numbers them.
enum MessageBoxStyle : uint32_t {
    kMessageBoxOk = 0x0,
    kMessageBoxOkCancel = 0x1,
    kMessageBoxYesNo = 0x4,
    kMessageBoxIconError = 0x10,
    kMessageBoxIconQuestion = 0x20,
    kMessageBoxIconWarning = 0x30,
    kMessageBoxIconInformation = 0x40,
};
enum MessageBoxResult : int {
    kMessageBoxResultOk = 1,
    kMessageBoxResultCancel = 2,
    kMessageBoxResultYes = 6,
    kMessageBoxResultNo = 7
};

// Where message boxes go. The window layer installs one that shows real boxes; without one the text goes to
// standard error and the result is "OK".
class MessageBoxSink {
public:
    virtual ~MessageBoxSink() = default;
    // Shows the box and returns the button pressed.
    virtual int Show(const char* caption, const char* text, uint32_t style) = 0;
};
void SetMessageBoxSink(MessageBoxSink* sink);

// Formats a text (at most 8191 characters) and shows it in a message box with no owner window; returns the
// button pressed.
int ShowMessageBox(const char* caption, uint32_t style, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Receives every finished line (its characters, without a terminator) whether or not a log file is open; for
// tests. Null (the default) sends nothing.
using LogSink = void (*)(const char* text, int length);
void LogSetSink(LogSink sink);
