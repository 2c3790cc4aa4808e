/*
 * Checks the text of a crash report and the exception code chosen for a signal. The direct cases
 * pass chosen values to CrashReport and read the text back from a temporary file, while the last
 * case lets a child process really fault and reads the log it leaves. The report target is state
 * shared through CrashReport, so the helper swaps it and puts the old one back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "core/CrashReport.h"
#include "core/Log.h"
#include "support/TestFileSystem.h"

namespace {

using testsupport::TestFileSystem;

// Writes the report for a code into a file and returns what was written.
std::string ReportFor(uint32_t code, bool hasAddress, uintptr_t address) {
    testsupport::TempDir folder;
    int fd = open(folder.File("report.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int previous = CrashReport::Target();
    CrashReport::SetTarget(fd);
    CrashReport::Write(code, hasAddress, address);
    // Restored before the close, so that no later report goes to a closed or reused descriptor.
    CrashReport::SetTarget(previous);
    close(fd);
    return folder.Read("report.txt");
}

TEST(CrashReportTest, ReportLinesForAKnownCode) {
    std::string report = ReportFor(0xC0000094u, true, 0x401a2b);
    // Position 0 means the report begins with this text. The match stops before the memory figure,
    // which varies between runs, and the next check resumes at its unit.
    EXPECT_EQ(
        0u,
        report.find("\n[EXCEPTION] 0x00401a2b EXCEPTION_INT_DIVIDE_BY_ZERO (The thread attempted to divide "
                    "an integer value by an integer divisor of zero.)\n[EXCEPTION] [INFO] Memory Usage = "));
    EXPECT_NE(std::string::npos, report.find(" Mb\n[EXCEPTION] [INFO] heapchk return = -2 HEAP Ok\n"));
}

TEST(CrashReportTest, UnknownCodeGivesAnEmptyNameAndMissingAddressIsMarked) {
    std::string report = ReportFor(0x12345678u, false, 0);
    // The two spaces before the bracket surround the empty name.
    EXPECT_EQ(0u, report.find("\n[EXCEPTION] 0x????????  (Unknown error.)\n"));
    // A 64-bit address keeps all its digits.
    EXPECT_NE(std::string::npos,
              ReportFor(0xC0000005u, true, 0x7f00deadbeefULL).find("[EXCEPTION] 0x7f00deadbeef "));
}

TEST(CrashReportTest, SignalsMapToExceptionCodes) {
    EXPECT_EQ(0xC0000005u, CrashReport::ExceptionCodeFor(SIGSEGV, SEGV_MAPERR));
    EXPECT_EQ(0x80000002u, CrashReport::ExceptionCodeFor(SIGBUS, BUS_ADRALN));
    EXPECT_EQ(0xC0000094u, CrashReport::ExceptionCodeFor(SIGFPE, FPE_INTDIV));
    EXPECT_EQ(0xC000008Eu, CrashReport::ExceptionCodeFor(SIGFPE, FPE_FLTDIV));
    EXPECT_EQ(0xC0000096u, CrashReport::ExceptionCodeFor(SIGILL, ILL_PRVOPC));
    EXPECT_EQ(0x80000003u, CrashReport::ExceptionCodeFor(SIGTRAP, TRAP_BRKPT));
    const char* name;
    const char* description;
    // Both pointers are set even for a code without an entry.
    CrashReport::Describe(CrashReport::ExceptionCodeFor(SIGILL, ILL_ILLOPC), &name, &description);
    EXPECT_STREQ("", name);
    EXPECT_STREQ("Unknown error.", description);
    CrashReport::Describe(0xC0000092u, &name, &description);
    EXPECT_EQ(' ', description[0]);
}

TEST(CrashReportDeathTest, ARealFaultWritesTheReportToTheLogAndEndsTheProcess) {
    TestFileSystem fs;
    fs.Mount();
    // The block runs in a child process, so the parent sees its output only through the log file.
    // The child must die from SIGSEGV itself; a normal exit would fail the check.
    EXPECT_EXIT(
        {
            LogStart("LOGfile.txt");
            CrashReport::Install();
            // A page the process may not touch: a real access fault, which no sanitizer reports first.
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
        },
        testing::KilledBySignal(SIGSEGV), "");
    const std::string log = fs.Read("LOGfile.txt");
    EXPECT_NE(std::string::npos, log.find("\n[EXCEPTION] 0x"));
    EXPECT_NE(
        std::string::npos,
        log.find(
            " EXCEPTION_ACCESS_VIOLATION (The thread attempted to read from or write to a virtual address "
            "for which it does not have the appropriate access.)\n"));
    EXPECT_NE(std::string::npos, log.find("[EXCEPTION] [INFO] heapchk return = -2 HEAP Ok\n"));
    // The fault ends the process before the log's closing line is written.
    EXPECT_EQ(std::string::npos, log.find("Log stopped"));
}

}  // namespace
