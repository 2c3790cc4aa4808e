/*
 * Formats text into fixed buffers and reads numbers without depending on the locale for integers.
 * Outside text passes FormatIsSafe, which walks its conversions beside a string of argument kinds,
 * before FormatCheckedRaw hands it to the bounded formatter. The Scan functions share one path:
 * skip blanks and sign, find the end of the digits, then let Finish report the length. Excerpt
 * makes outside text fit for a log line.
 */
#include "core/Format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/CodePage1251.h"
#include "core/Log.h"

int FormatBoundedV(char* buffer, int size, const char* format, va_list args) {
    // Below 2 the truncation result, size - 2, would be negative and look like an error.
    if (!buffer || size < 2) return -1;
    int n = vsnprintf(buffer, static_cast<size_t>(size), format, args);
    if (n < 0) {
        buffer[0] = 0;
        return -1;
    }
    // vsnprintf returns the length the whole text needs: 10 characters into size 8 keep 7 and
    // return 6.
    if (n >= size) {
        buffer[size - 1] = 0;
        return size - 2;
    }
    return n;
}

int FormatBounded(char* buffer, int size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = FormatBoundedV(buffer, size, format, args);
    va_end(args);
    return n;
}

namespace {

// Reads up to 4 decimal digits; false when there are more (an absurd width or precision).
bool SkipSmallNumber(const char*& p) {
    // No digits at all also passes, since width and precision are optional.
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        ++p;
        if (++digits > 4) return false;
    }
    return true;
}

bool ConversionFits(char kind, const char* length, int lengthSize, char conversion) {
    switch (kind) {
        case 'i':
            // Variadic arguments narrower than int are promoted to int, so h and hh still match
            // what was passed; a leading l, j, z or t could make printf fetch a wider value.
            if (lengthSize > 0 && length[0] != 'h') return false;
            // strchr also finds the terminating zero, so a text that ends inside a conversion must
            // be ruled out first.
            return conversion && std::strchr("diuxXoc", conversion);
        case 'f':
            // For printf, l changes nothing on a floating conversion, while L would fetch a long
            // double.
            if (lengthSize > 1 || (lengthSize == 1 && length[0] != 'l')) return false;
            return conversion && std::strchr("fFeEgGaA", conversion);
        case 's':
            return lengthSize == 0 && conversion == 's';
        default:
            return false;
    }
}

}  // namespace

bool FormatIsSafe(const char* text, const char* argumentKinds) {
    if (!text) return false;
    if (!argumentKinds) argumentKinds = "";
    int argument = 0;
    const int argumentCount = static_cast<int>(std::strlen(argumentKinds));
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        // "%%" prints a percent sign and uses up no argument.
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        // '*' would take the width from an extra int argument, and '$' after the digits, as in
        // "%1$d", would break the argument order this check relies on.
        if (!SkipSmallNumber(p) || *p == '*' || *p == '$') return false;
        if (*p == '.') {
            ++p;
            if (!SkipSmallNumber(p) || *p == '*') return false;
        }
        const char* length = p;
        while (*p && std::strchr("hlLqjzt", *p)) ++p;
        const int lengthSize = static_cast<int>(p - length);
        if (lengthSize > 2) return false;
        if (argument >= argumentCount) return false;
        // For "%5.2f of %d" with kinds "fi", the first conversion is checked against 'f' and the
        // second against 'i'.
        if (!ConversionFits(argumentKinds[argument++], length, lengthSize, *p)) return false;
    }
    return true;
}

int FormatCheckedRaw(char* buffer, int size, const char* text, const char* argumentKinds, ...) {
    if (!buffer || size < 2) return -1;
    if (!FormatIsSafe(text, argumentKinds)) {
        LogError("Format: refused text with unexpected conversions: \"%s\"\n", text ? text : "(null)");
        // The refused text is passed as an argument here, so its percent signs are copied and not
        // interpreted.
        FormatBounded(buffer, size, "%s", text ? text : "");
        return -1;
    }
    va_list args;
    va_start(args, argumentKinds);
    int n = FormatBoundedV(buffer, size, text, args);
    va_end(args);
    return n;
}

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than either base in use, so any other character, the terminating zero included, ends
    // the digit loop.
    return 99;
}

// Reads digits of the base into value (wrapping); returns the end of the digits. overflow (optional) is set
// when the digits do not fit 32 bits.
const char* ReadDigits(const char* p, int base, uint32_t& value, bool* overflow = nullptr) {
    for (int d; (d = DigitValue(*p)) < base; ++p) {
        // 64 bits hold the largest 32-bit value times 16 plus 15, so the overflow test sees the
        // true product.
        const uint64_t next = uint64_t{value} * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
        if (next > UINT32_MAX && overflow) *overflow = true;
        value = static_cast<uint32_t>(next);
    }
    return p;
}

bool HasHexPrefix(const char* p) {
    // A digit must follow the prefix; "0xg" is therefore read as the number 0 with one character
    // consumed, leaving "xg".
    return p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && CP1251::IsHexDigit(p[2]);
}

const char* SkipSpaceAndSign(const char* p, bool& negative) {
    while (CP1251::IsSpace(*p)) ++p;
    negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    return p;
}

template <class T>
T Finish(const char* text, const char* digits, const char* end, T value, int* consumed) {
    // No digit was read, so blanks and sign do not count as consumed either. Otherwise the count
    // runs from the start of the text: "  -12" gives 5.
    if (end == digits) {
        if (consumed) *consumed = 0;
        return 0;
    }
    if (consumed) *consumed = static_cast<int>(end - text);
    return value;
}

}  // namespace

int ScanInt(const char* text, int* consumed, bool* overflow) {
    if (!text) text = "";
    if (overflow) *overflow = false;
    bool negative;
    const char* digits = SkipSpaceAndSign(text, negative);
    uint32_t value = 0;
    bool tooLarge = false;
    const char* end;
    if (HasHexPrefix(digits)) {
        end = ReadDigits(digits + 2, 16, value, &tooLarge);
    } else {
        // A leading 0 selects octal: "010" gives 8, and "09" gives 0 and stops before the 9.
        const bool decimal = digits[0] != '0';
        end = ReadDigits(digits, decimal ? 10 : 8, value, &tooLarge);
        // Hexadecimal and octal give any 32-bit pattern; a decimal number must fit the signed range.
        if (decimal && value > (negative ? 0x80000000u : 0x7FFFFFFFu)) tooLarge = true;
    }
    if (tooLarge) {
        if (overflow) *overflow = true;
        value = negative ? 0x80000000u : 0x7FFFFFFFu;
    } else if (negative) {
        // Unsigned negation is defined for every pattern, including 0x80000000, which signed
        // negation is not.
        value = 0u - value;
    }
    return Finish(text, digits, end, static_cast<int>(value), consumed);
}

uint32_t ScanHex(const char* text, int* consumed) {
    if (!text) text = "";
    bool negative;
    const char* digits = SkipSpaceAndSign(text, negative);
    uint32_t value = 0;
    // No overflow is reported here; extra leading digits drop out, so "123456789" gives
    // 0x23456789.
    const char* end = ReadDigits(HasHexPrefix(digits) ? digits + 2 : digits, 16, value);
    if (negative) value = 0u - value;
    return Finish(text, digits, end, value, consumed);
}

float ScanFloat(const char* text, int* consumed) {
    if (!text) text = "";
    bool negative;
    const char* start = SkipSpaceAndSign(text, negative);
    const char* p = start;
    int mantissaDigits = 0;
    for (; CP1251::IsDigit(*p); ++p) ++mantissaDigits;
    if (*p == '.') {
        ++p;
        for (; CP1251::IsDigit(*p); ++p) ++mantissaDigits;
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "." is not.
    if (mantissaDigits == 0) return Finish(text, start, start, 0.0f, consumed);
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        // The exponent counts only with a digit: "2e+" gives 2 and leaves "e+" unread.
        if (CP1251::IsDigit(*e)) {
            while (CP1251::IsDigit(*e)) ++e;
            p = e;
        }
    }
    // strtod on exactly the checked span, so it never sees hexadecimal or named values.
    const double magnitude = std::strtod(std::string(start, p).c_str(), nullptr);
    // Converting a double beyond the float range is undefined, so "1e39" becomes infinity
    // explicitly.
    float value = magnitude > FLT_MAX ? HUGE_VALF : static_cast<float>(magnitude);
    return Finish(text, start, p, negative ? -value : value, consumed);
}

Excerpt::Excerpt(const char* text, int length) {
    if (!text) text = "";
    if (length < 0) length = static_cast<int>(std::strlen(text));
    // A text of 50 characters keeps 40, then three dots and the zero, which fills the 44-byte
    // array exactly.
    const int kept = length < kMaxCharacters ? length : kMaxCharacters;
    for (int i = 0; i < kept; ++i) m_text[i] = CP1251::IsPrint(text[i]) ? text[i] : '?';
    int end = kept;
    if (kept < length)
        for (const char* dots = "..."; *dots;) m_text[end++] = *dots++;
    m_text[end] = 0;
}
