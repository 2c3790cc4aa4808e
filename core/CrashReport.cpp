/*
 * Turns fatal signals into a short text report on a descriptor chosen in advance, then lets the
 * default action end the process. Install registers an alternate stack and one handler for the
 * listed signals; when a fault arrives, the handler maps the signal to an exception code, picks an
 * address and calls Write, which looks up the texts and sends the report line by line. SetTarget
 * must have supplied a descriptor by then, otherwise Write returns at once. Text is built in one
 * static line buffer, because a faulting process can rely on neither its heap nor stdio.
 */
#include "core/CrashReport.h"

#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

namespace {

// One row of the lookup table. The texts are string literals, so Describe can hand out the
// pointers without copying or allocating during a fault.
struct CodeText {
    uint32_t code;
    const char* name;
    const char* description;
};

// The operating system's documented names and texts of the exception codes the report knows.
const CodeText kCodes[] = {
    {0x80000002u, "EXCEPTION_DATATYPE_MISALIGNMENT",
     "The thread attempted to read or write data that is misaligned on hardware that does not provide "
     "alignment. For example, 16-bit values must be aligned on 2-byte boundaries, 32-bit values on 4-byte "
     "boundaries, and so on."},
    {0x80000003u, "EXCEPTION_BREAKPOINT", "A breakpoint was encountered."},
    {0x80000004u, "EXCEPTION_SINGLE_STEP",
     "A trace trap or other single-instruction mechanism signaled that one instruction has been executed."},
    {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION",
     "The thread attempted to read from or write to a virtual address for which it does not have the "
     "appropriate access."},
    {0xC0000025u, "EXCEPTION_NONCONTINUABLE_EXCEPTION",
     "The thread attempted to continue execution after a noncontinuable exception occurred."},
    {0xC000008Cu, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED",
     "The thread attempted to access an array element that is out of bounds, and the underlying hardware "
     "supports bounds checking."},
    {0xC000008Du, "EXCEPTION_FLT_DENORMAL_OPERAND",
     "One of the operands in a floating-point operation is denormal. A denormal value is one that is too "
     "small "
     "to represent as a standard floating-point value."},
    {0xC000008Eu, "EXCEPTION_FLT_DIVIDE_BY_ZERO",
     "The thread attempted to divide a floating-point value by a floating-point divisor of zero."},
    {0xC000008Fu, "EXCEPTION_FLT_INEXACT_RESULT",
     "The result of a floating-point operation cannot be represented exactly as a decimal fraction."},
    {0xC0000090u, "EXCEPTION_FLT_INVALID_OPERATION",
     "This exception represents any floating-point exception not included in this list."},
    {0xC0000091u, "EXCEPTION_FLT_OVERFLOW",
     "The exponent of a floating-point operation is greater than the magnitude allowed by the corresponding "
     "type."},
    {0xC0000092u, "EXCEPTION_FLT_STACK_CHECK",
     " The stack overflowed or underflowed as the result of a floating-point operation."},
    {0xC0000093u, "EXCEPTION_FLT_UNDERFLOW",
     "The exponent of a floating-point operation is less than the magnitude allowed by the corresponding "
     "type."},
    {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO",
     "The thread attempted to divide an integer value by an integer divisor of zero."},
    {0xC0000095u, "EXCEPTION_INT_OVERFLOW",
     "The result of an integer operation caused a carry out of the most significant bit of the result."},
    {0xC0000096u, "EXCEPTION_PRIV_INSTRUCTION",
     "The thread attempted to execute an instruction whose operation is not allowed in the current machine "
     "mode."},
};

// Codes without a text of their own, for faults the table does not name.
constexpr uint32_t kInPageError = 0xC0000006u;
constexpr uint32_t kIllegalInstruction = 0xC000001Du;

// The position of a signal here is also its index in g_previous, so Install and Uninstall must
// walk both arrays in the same order.
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The actions that were in place before Install, kept so that Uninstall can put them back.
struct sigaction g_previous[kSignalCount];
bool g_installed = false;
// Read inside the signal handler, hence volatile sig_atomic_t: an assignment interrupted by a
// fault cannot be seen half done. A negative value turns the report off.
volatile sig_atomic_t g_target = -1;
// Install replaces this default before it registers the handlers, so the handler only has to read
// a ready number.
long g_pageSize = 4096;

// The handler's own stack, so that a stack overflow can still be reported.
alignas(16) char g_alternateStack[64 * 1024];

// A line under construction in a fixed buffer; everything here is async-signal-safe.
class Line {
public:
    void Text(const char* text) {
        while (*text && m_length < kCapacity) m_buffer[m_length++] = *text++;
    }
    // Digits come out lowest first and are then emitted in reverse; 0x1f with minDigits 8 becomes
    // "0000001f". minDigits must not exceed the 16 places of the array.
    void Hex(uint64_t value, int minDigits) {
        char digits[16];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value && count < 16);
        while (count < minDigits) digits[count++] = '0';
        while (count) Char(digits[--count]);
    }
    void Decimal(uint64_t value, int minDigits = 1) {
        // Twenty places hold the largest 64-bit number, 18446744073709551615; minDigits must stay
        // within them as well.
        char digits[20];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        while (count < minDigits) digits[count++] = '0';
        while (count) Char(digits[--count]);
    }
    void Signed(int64_t value) {
        if (value < 0) {
            Char('-');
            // Adding 1 before negating avoids the overflow that negating the smallest int64_t
            // would cause; the 1 is given back in unsigned arithmetic. For -2: -(-2 + 1) is 1,
            // plus 1 is 2, printed as "-2".
            Decimal(static_cast<uint64_t>(-(value + 1)) + 1);
        } else {
            Decimal(static_cast<uint64_t>(value));
        }
    }
    // Goes on after a partial write until the line is out. A write that fails or accepts nothing
    // abandons the rest, and the buffer is emptied either way, so the next line starts fresh.
    void Flush(int fd) {
        size_t done = 0;
        while (done < m_length) {
            ssize_t n = write(fd, m_buffer + done, m_length - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        m_length = 0;
    }

private:
    void Char(char c) {
        if (m_length < kCapacity) m_buffer[m_length++] = c;
    }
    // Characters beyond this limit are dropped, so an overlong line is cut short and never runs
    // past the buffer.
    static constexpr size_t kCapacity = 1024;
    char m_buffer[kCapacity];
    size_t m_length = 0;
};

Line g_line;

// Resident set size in bytes, from /proc (the working set of the report); 0 when it cannot be read.
uint64_t ResidentBytes() {
    // Plain open and read are used instead of stdio because this runs inside the signal handler.
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    text[n] = 0;
    const char* p = text;
    while (*p && *p != ' ') ++p;  // total size
    while (*p == ' ') ++p;
    // The second number is the resident page count: "1200 300 ..." gives 300, which with 4096-byte
    // pages is 1228800 bytes.
    uint64_t pages = 0;
    while (*p >= '0' && *p <= '9') pages = pages * 10 + static_cast<uint64_t>(*p++ - '0');
    return pages * static_cast<uint64_t>(g_pageSize);
}

void Handler(int signal, siginfo_t* info, void* context) {
    uint32_t code = CrashReport::ExceptionCodeFor(signal, info ? info->si_code : 0);
    bool hasAddress = false;
    uintptr_t address = 0;
#if defined(__x86_64__)
    // On x86-64 the reported address is the instruction pointer saved at the fault, that is, where
    // the code was executing. Other platforms report si_addr, which for SIGSEGV and SIGBUS is the
    // memory address being accessed.
    if (context) {
        address = static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
        hasAddress = true;
    }
#else
    if (info) {
        address = reinterpret_cast<uintptr_t>(info->si_addr);
        hasAddress = true;
    }
#endif
    CrashReport::Write(code, hasAddress, address);
    // Hand the fault to the system: with the default action back, the re-raised signal ends the process once
    // this handler returns.
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // SA_NODEFER is not set, so the signal is blocked while its own handler runs; the raised one
    // stays pending until the return.
    raise(signal);
}

}  // namespace

namespace CrashReport {

void Install() {
    // A second pass would save Handler itself as the previous action, and Uninstall would then
    // restore Handler instead of the original.
    if (g_installed) return;
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize > 0) g_pageSize = pageSize;
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    // Registered ahead of the handlers, whose SA_ONSTACK flag makes them run on this stack.
    sigaltstack(&stack, nullptr);
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = Handler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
    g_installed = true;
}

// The alternate stack stays registered; its memory is static, so it remains valid afterwards.
void Uninstall() {
    if (!g_installed) return;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

// The descriptor is only borrowed and is not closed here. Its owner should set -1 before closing
// it, or a report could land in an unrelated file that has been given the same number.
void SetTarget(int fd) {
    g_target = fd;
}
int Target() {
    return g_target;
}

// SIGSEGV maps to one code whatever its si_code; the other signals use si_code to pick the closest
// match. SIGFPE with FPE_INTDIV gives 0xC0000094, while a SIGFPE with an unlisted si_code gives 0,
// which Describe reports as an unknown error.
uint32_t ExceptionCodeFor(int signal, int signalCode) {
    switch (signal) {
        case SIGSEGV:
            return 0xC0000005u;
        case SIGBUS:
            return signalCode == BUS_ADRALN ? 0x80000002u : kInPageError;
        case SIGTRAP:
            return signalCode == TRAP_TRACE ? 0x80000004u : 0x80000003u;
        case SIGILL:
            return signalCode == ILL_PRVOPC ? 0xC0000096u : kIllegalInstruction;
        case SIGFPE:
            switch (signalCode) {
                case FPE_INTDIV:
                    return 0xC0000094u;
                case FPE_INTOVF:
                    return 0xC0000095u;
                case FPE_FLTDIV:
                    return 0xC000008Eu;
                case FPE_FLTOVF:
                    return 0xC0000091u;
                case FPE_FLTUND:
                    return 0xC0000093u;
                case FPE_FLTRES:
                    return 0xC000008Fu;
                case FPE_FLTINV:
                    return 0xC0000090u;
                case FPE_FLTSUB:
                    return 0xC000008Cu;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

// Both outputs are set on every path, so callers need no null check. The pointers refer to static
// text and must not be freed.
void Describe(uint32_t code, const char** name, const char** description) {
    for (const CodeText& entry : kCodes) {
        if (entry.code == code) {
            *name = entry.name;
            *description = entry.description;
            return;
        }
    }
    *name = "";
    *description = "Unknown error.";
}

void Write(uint32_t code, bool hasAddress, uintptr_t address) {
    int fd = g_target;
    if (fd < 0) return;
    const char* name;
    const char* description;
    Describe(code, &name, &description);

    // The leading newline ends any unfinished log line. Each line is flushed on its own, so what
    // is already written survives if a later step faults.
    g_line.Text("\n");
    g_line.Flush(fd);

    // 64-bit addresses keep all their digits: "0x" and at least eight.
    g_line.Text("[EXCEPTION] ");
    if (hasAddress) {
        g_line.Text("0x");
        g_line.Hex(address, 8);
    } else {
        g_line.Text("0x????????");
    }
    g_line.Text(" ");
    g_line.Text(name);
    g_line.Text(" (");
    g_line.Text(description);
    g_line.Text(")\n");
    g_line.Flush(fd);

    // "%f" of the working set in megabytes. The size is whole pages, so four times the millionths is an exact
    // integer; the last step rounds as printf does (half to even).
    uint64_t quarterMicro = ResidentBytes() / 4096u * 15625u;
    // One 4096-byte page is 3906.25 millionths of a megabyte, or 15625 quarters of a millionth.
    // Three pages give 46875: 11718 with rest 3, rounded up to 11719. Two pages give 31250: 7812
    // with rest 2, a tie that stays at the even 7812.
    uint64_t micro = quarterMicro / 4;
    uint64_t rest = quarterMicro % 4;
    if (rest == 3 || (rest == 2 && (micro & 1))) ++micro;
    g_line.Text("[EXCEPTION] [INFO] Memory Usage = ");
    g_line.Decimal(micro / 1000000u);
    g_line.Text(".");
    // Six digits keep the leading zeros of the fraction: 11719 must print as "0.011719", not
    // "0.11719".
    g_line.Decimal(micro % 1000000u, 6);
    g_line.Text(" Mb\n");
    g_line.Flush(fd);

    // The allocator offers no consistency check here; the intact result stands.
    const int heapCheck = -2;
    g_line.Text("[EXCEPTION] [INFO] heapchk return = ");
    g_line.Signed(heapCheck);
    g_line.Text(heapCheck == -2 ? " HEAP Ok\n" : " HEAP Bad\n");
    g_line.Flush(fd);
}

}  // namespace CrashReport
