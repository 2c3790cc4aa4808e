#include "core/CheckedNumbers.h"

#include <cmath>
#include <cstdio>

#include "core/Log.h"

namespace {

// A value past the range takes its nearest end, one that is no number 0; said.
int32_t OutOfRange(double value, double lowest, double highest, const char* what) {
    const int32_t taken = std::isnan(value) ? 0 : static_cast<int32_t>(value < lowest ? lowest : highest);
    // Every value that is no number is "nan" here: its sign is not the giver's.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", std::isnan(value) ? std::fabs(value) : value);
    LogError("%s: %s is outside %.0f..%.0f; %i is taken\n", what ? what : "?", text, lowest, highest,
             static_cast<int>(taken));
    return taken;
}

// The exact result of a sum or product of 32-bit operands as a 32-bit integer, said when it takes an end.
int32_t Fitted(int64_t exact, int32_t a, int64_t b, const char* verb, const char* what) {
    if (exact >= INT32_MIN && exact <= INT32_MAX) return static_cast<int32_t>(exact);
    const int32_t taken = exact < 0 ? INT32_MIN : INT32_MAX;
    LogError("%s: %i %s %lld make %lld, outside the 32-bit integers; %i is taken\n", what ? what : "?",
             static_cast<int>(a), verb, static_cast<long long>(b), static_cast<long long>(exact),
             static_cast<int>(taken));
    return taken;
}

}  // namespace

int32_t CheckedRange(double value, int32_t lowest, int32_t highest, const char* what) {
    const double low = lowest, high = highest;
    // Truncated toward zero, a value less than one past an end at or beyond zero lands on that end.
    const bool fromLow = low > 0.0 ? value >= low : value > low - 1.0;
    const bool toHigh = high < 0.0 ? value <= high : value < high + 1.0;
    if (fromLow && toHigh) return static_cast<int32_t>(value);
    return OutOfRange(value, low, high, what);
}

int32_t CheckedInt32(double value, const char* what) {
    return CheckedRange(value, INT32_MIN, INT32_MAX, what);
}

int32_t CheckedSum(int32_t a, int64_t b, const char* what) {
    int64_t sum = 0;
    if (__builtin_add_overflow(static_cast<int64_t>(a), b, &sum)) sum = b < 0 ? INT64_MIN : INT64_MAX;
    return Fitted(sum, a, b, "and", what);
}

int32_t CheckedProduct(int32_t a, int32_t b, const char* what) {
    // Two 32-bit factors always fit in 64 bits.
    return Fitted(static_cast<int64_t>(a) * b, a, b, "times", what);
}
