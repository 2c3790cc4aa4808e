#pragma once
// The crash report. When the program faults (invalid or misaligned memory access, arithmetic fault, illegal
// instruction, trap), the "[EXCEPTION]" lines go to the log file, and then the process ends the way it would
// have without the report: the fault is never swallowed and no shutdown code runs.
//
// The handler only makes async-signal-safe calls: the report is built in preallocated buffers and written
// with write() to a descriptor the log opened beforehand.
#include <cstdint>

namespace CrashReport {

// Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGTRAP (on an alternate stack, so a stack
// overflow is reported too). Calling it again does nothing.
void Install();
// Puts back the actions that were in place before Install.
void Uninstall();

// The descriptor the report is written to, -1 for none (then nothing is written). The log sets it while open.
void SetTarget(int fd);
int Target();

// The exception code that stands for a signal and its si_code (0 when no code fits).
uint32_t ExceptionCodeFor(int signal, int signalCode);
// The name and description of an exception code: the empty name and "Unknown error." outside the table.
void Describe(uint32_t code, const char** name, const char** description);

// Writes the report for a code to the target. Without an address the address reads "0x????????".
void Write(uint32_t code, bool hasAddress, uintptr_t address);

}  // namespace CrashReport
