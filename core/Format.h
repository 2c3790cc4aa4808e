#pragma once
// Bounded printf-style formatting and C-locale number reading with fixed, platform-independent results.
//
// Every fixed-size text buffer of the engine (the 8192-byte formatting buffer, the 256-byte log line, the
// 1024-byte console line, ...) is filled through FormatBounded: a result that does not fit keeps its first
// size - 1 characters and reports size - 2, the same on every platform.
//
// Text that comes from outside (localisation tables, scripts, data files) is never used as a format directly:
// FormatChecked formats it only when its conversions match the arguments the caller supplies.
#include <cstdarg>
#include <cstdint>
#include <type_traits>

// Formats into buffer (size bytes, at least 2); the result is always zero-terminated.
// Returns the character count when the whole text fits (at most size - 1 characters); otherwise the first
// size - 1 characters are kept and the result is size - 2. An encoding error of the C library gives the empty
// text and -1.
int FormatBounded(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatBoundedV(char* buffer, int size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// Checks an outside text against the kinds of the arguments that will be passed with it, one letter per
// argument: 'i' an int (or smaller integer), 'f' a double, 's' a zero-terminated text. The text may use fewer
// conversions than there are arguments, never more, each in argument order and of the matching kind
// ('i': d i u x X o c with no length or h/hh; 'f': f F e E g G a A with no length or l; 's': s with no
// length).
// "%%" is allowed; '*', positional arguments, "%n" and widths or precisions over 4 digits are refused.
bool FormatIsSafe(const char* text, const char* argumentKinds);

// Formats an outside text with the given arguments when FormatIsSafe allows it (result as FormatBounded).
// A refused text is logged and copied unformatted (cut to fit); the result is then -1.
int FormatCheckedRaw(char* buffer, int size, const char* text, const char* argumentKinds, ...);

namespace FormatDetail {
template <class T>
constexpr char ArgumentKind() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return 's';
    } else if constexpr (std::is_floating_point_v<U> && sizeof(U) <= sizeof(double)) {
        return 'f';
    } else if constexpr (std::is_integral_v<U> && sizeof(U) <= sizeof(int)) {
        return 'i';
    } else {
        static_assert(sizeof(U) == 0, "FormatChecked takes ints, floats, doubles and zero-terminated texts");
        return 0;
    }
}
}  // namespace FormatDetail

// The argument kinds are taken from the argument types, so the check always matches what is passed.
template <class... Args>
int FormatChecked(char* buffer, int size, const char* text, Args... args) {
    static constexpr char kinds[] = {FormatDetail::ArgumentKind<Args>()..., 0};
    return FormatCheckedRaw(buffer, size, text, kinds, args...);
}

// Number reading as the C library's scanf does it in the "C" locale; leading blanks are skipped.
// consumed (optional) receives the number of characters read, 0 when no number starts the text, in which case
// the result is 0.
// "%i": optional sign, then "0x" hexadecimal, a leading-0 octal or decimal number. Hexadecimal and octal
// numbers give any 32-bit pattern, decimal ones the signed range; a number beyond that is never wrapped: the
// result is the largest (smallest when negative) 32-bit integer and overflow (optional) is set.
int ScanInt(const char* text, int* consumed = nullptr, bool* overflow = nullptr);
// "%x": optional sign, optional "0x", hexadecimal digits.
uint32_t ScanHex(const char* text, int* consumed = nullptr);
// "%f" into a float: optional sign, digits with an optional fraction and exponent (no hexadecimal floats,
// no "inf" or "nan").
float ScanFloat(const char* text, int* consumed = nullptr);

// A short, printable excerpt of outside text for a log line (a broken file's line, a refused word): at most
// 40 characters, each control character shown as '?', "..." after a cut. length -1: up to the terminating
// zero.
class Excerpt {
public:
    explicit Excerpt(const char* text, int length = -1);
    const char* Text() const { return m_text; }

private:
    static constexpr int kMaxCharacters = 40;
    char m_text[kMaxCharacters + 4];
};
