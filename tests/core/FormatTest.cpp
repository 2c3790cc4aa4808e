/*
 * Runs the bounded and checked formatters and the number scanners over tables of inputs and
 * compares the results exactly. The formatters write into a caller's buffer and return a length,
 * while FormatIsSafe judges a text against the kinds of its arguments. The scanners return the
 * value and report through optional pointers how many characters they used. The tests share no
 * state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/Format.h"
#include "support/LogCapture.h"

TEST(Format, BoundedResultsAtTheBufferEdge) {
    // A 256-byte buffer holds 255 characters; one more is cut and reported as size - 2.
    const struct {
        // Result and kept part ways once the text is cut: 256 characters return 254, yet 255 stay
        // in the buffer.
        int length, result, kept;
    } cases[] = {{0, 0, 0}, {254, 254, 254}, {255, 255, 255}, {256, 254, 255}, {1000, 254, 255}};
    for (const auto& c : cases) {
        char buffer[256];
        const std::string text(c.length, 'w');
        EXPECT_EQ(FormatBounded(buffer, sizeof buffer, "%s", text.c_str()), c.result) << c.length;
        EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(c.kept)) << c.length;
    }
    char small[4];
    // Size 4 holds three digits and the terminator, and the cut is reported as 4 - 2 = 2.
    EXPECT_EQ(FormatBounded(small, 4, "%d", 123456), 2);
    EXPECT_STREQ(small, "123");
}

TEST(Format, SafetyCheckOfOutsideTexts) {
    // Each letter of kinds names one argument in order: s for a string, i for an int, f for a
    // floating number. Extra arguments go unread, but an extra conversion would read one that was
    // never passed.
    const struct {
        const char* text;
        const char* kinds;
        bool safe;
    } cases[] = {
        {"plain text", "", true},
        {"100%% sure", "", true},
        {"%s has %d credits", "si", true},
        {"%s has", "si", true},  // fewer conversions than arguments
        {"%-10s|%+05d|%x|%c", "siii", true},
        {"%5.2f %e %g", "fff", true},
        {"%lf", "f", true},
        {"%hhd", "i", true},
        {"%d %s", "si", false},  // wrong order
        {"%s %s", "s", false},   // more conversions than arguments
        {"%n", "i", false},
        {"%ld", "i", false},
        {"%ls", "s", false},
        {"%Lf", "f", false},
        {"%*d", "ii", false},
        {"%.*f", "if", false},
        {"%1$s", "s", false},
        {"%99999d", "i", false},
        {"%p", "i", false},
        {"trailing %", "i", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatIsSafe(c.text, c.kinds), c.safe) << c.text;
    EXPECT_FALSE(FormatIsSafe(nullptr, ""));
}

TEST(Format, CheckedFormatterRefusesUnexpectedConversions) {
    char buffer[64];
    EXPECT_EQ(FormatChecked(buffer, sizeof buffer, "%s has %d (%.1f)", "Ann", 3, 2.5f), 15);
    EXPECT_STREQ(buffer, "Ann has 3 (2.5)");

    testsupport::LogCapture log;
    // One argument is passed while the text asks for two strings and a %n, which would write
    // through a pointer.
    EXPECT_EQ(FormatChecked(buffer, sizeof buffer, "%s%s%n", "x"), -1);
    EXPECT_STREQ(buffer, "%s%s%n");  // shown as it stands
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("(ERROR) Format: refused text with unexpected conversions: \"%s%s%n\""),
              std::string::npos);
}

TEST(Format, ScanIntReadsLikePercentI) {
    const struct {
        const char* text;
        // Consumed includes leading blanks and the sign: "  -17x" uses 2 + 3 = 5. In "08" the
        // leading 0 selects octal, so reading stops before the 8.
        int value, consumed;
        bool overflow;
    } cases[] = {
        {"42", 42, 2, false},
        {"  -17x", -17, 5, false},
        {"+5", 5, 2, false},
        {"0x1F", 31, 4, false},
        {"0X1f", 31, 4, false},
        {"-0x10", -16, 5, false},
        {"010", 8, 3, false},
        {"08", 0, 1, false},
        {"0", 0, 1, false},
        {"0xg", 0, 1, false},
        {"abc", 0, 0, false},
        {"", 0, 0, false},
        {"-", 0, 0, false},
        {"\xA0"
         "7",
         7, 2, false},
        {"2147483647", INT32_MAX, 10, false},
        {"-2147483648", INT32_MIN, 11, false},
        {"0xFFFFFFFF", -1, 10, false},  // any 32-bit pattern in hexadecimal
        // Beyond 32 bits the result saturates instead of wrapping.
        {"2147483648", INT32_MAX, 10, true},
        {"4294967297", INT32_MAX, 10, true},
        {"99999999999999999999", INT32_MAX, 20, true},
        {"-99999999999", INT32_MIN, 12, true},
        {"0x100000000", INT32_MAX, 11, true},
    };
    for (const auto& c : cases) {
        // Both outputs start with values the case does not expect, so a call that leaves them
        // unwritten fails.
        int consumed = -1;
        bool overflow = !c.overflow;
        EXPECT_EQ(ScanInt(c.text, &consumed, &overflow), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
        EXPECT_EQ(overflow, c.overflow) << c.text;
    }
    EXPECT_EQ(ScanInt(nullptr), 0);
}

TEST(Format, ScanHexAndScanFloat) {
    EXPECT_EQ(ScanHex("ff"), 0xFFu);
    EXPECT_EQ(ScanHex(" 0xFF00ff"), 0xFF00FFu);
    EXPECT_EQ(ScanHex("g"), 0u);
    EXPECT_EQ(ScanHex("FFFFFFFF"), 0xFFFFFFFFu);

    const struct {
        const char* text;
        float value;
        int consumed;
    } cases[] = {
        {"1.5", 1.5f, 3},  {" -2.5e2", -250.0f, 7}, {".5", 0.5f, 2}, {"5.", 5.0f, 2},  {"3e", 3.0f, 1},
        {"0x10", 0.0f, 1}, {"abc", 0.0f, 0},        {".", 0.0f, 0},  {"inf", 0.0f, 0}, {"+7.25f", 7.25f, 5},
    };
    // An exponent without digits is left unread, so "3e" gives 3 after one character.
    for (const auto& c : cases) {
        int consumed = -1;
        EXPECT_EQ(ScanFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    // The largest float is about 3.4e38, so 1e39 becomes infinity, while 1e-50 is too small and
    // becomes zero.
    EXPECT_TRUE(std::isinf(ScanFloat("1e39")));
    EXPECT_EQ(ScanFloat("1e-50"), 0.0f);
}
