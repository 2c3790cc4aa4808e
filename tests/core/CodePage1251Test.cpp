/*
 * Checks the case folding, character classes and caseless comparison of single-byte text in code
 * page 1251. Chosen letter pairs are tested first, then rules that must hold for all 256 byte
 * values, then the string functions. Bytes from 0x80 up are cast to char, which may be signed, so
 * the functions have to cope with negative values.
 */
#include <gtest/gtest.h>

#include "core/CodePage1251.h"

TEST(CodePage1251, CaseFoldingCoversCyrillicLetters) {
    const struct {
        unsigned char upper, lower;
    } pairs[] = {{'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xDF, 0xFF}, {0xA8, 0xB8}, {0x8A, 0x9A},
                 {0x80, 0x90}, {0x81, 0x83}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (const auto& p : pairs) {
        const char upper = static_cast<char>(p.upper), lower = static_cast<char>(p.lower);
        EXPECT_EQ(CP1251::ToUpper(lower), upper) << int(p.lower);
        EXPECT_EQ(CP1251::ToLower(upper), lower) << int(p.upper);
        EXPECT_TRUE(CP1251::IsUpper(upper) && CP1251::IsLower(lower)) << int(p.upper);
    }
    // These have no other case here and must come back unchanged. 0xB5, the micro sign, looks like
    // a letter but has no capital in this code page.
    for (int same : {int('1'), int('_'), 0xB5, 0xAB, 0xA0, 0x98, 0x00}) {
        EXPECT_EQ(CP1251::ToUpper(static_cast<char>(same)), static_cast<char>(same)) << int(same);
        EXPECT_EQ(CP1251::ToLower(static_cast<char>(same)), static_cast<char>(same)) << int(same);
    }
}

TEST(CodePage1251, FoldingIsConsistentForEveryByte) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (CP1251::IsUpper(c)) {
            EXPECT_TRUE(CP1251::IsLower(CP1251::ToLower(c))) << b;
            EXPECT_EQ(CP1251::ToUpper(CP1251::ToLower(c)), c) << b;
        }
        // A small letter without a capital folds to itself and has no round trip to check, so it
        // is skipped.
        if (CP1251::IsLower(c) && CP1251::ToUpper(c) != c) {
            EXPECT_EQ(CP1251::ToLower(CP1251::ToUpper(c)), c) << b;
        }
        if (!CP1251::IsAlpha(c)) {
            EXPECT_EQ(CP1251::ToUpper(c), c) << b;
        }
        // A letter may not also count as a digit, a space or punctuation.
        EXPECT_FALSE(CP1251::IsAlpha(c) && (CP1251::IsDigit(c) || CP1251::IsSpace(c) || CP1251::IsPunct(c)))
            << b;
    }
}

TEST(CodePage1251, CharacterClasses) {
    EXPECT_TRUE(CP1251::IsAlpha('\xC0'));
    EXPECT_TRUE(CP1251::IsAlnum('7'));
    EXPECT_FALSE(CP1251::IsAlpha('7'));
    EXPECT_TRUE(CP1251::IsHexDigit('f') && CP1251::IsHexDigit('F') && !CP1251::IsHexDigit('g'));
    for (char c : {' ', '\t', '\n', '\r', '\v', '\f', '\xA0'}) EXPECT_TRUE(CP1251::IsSpace(c)) << int(c);
    EXPECT_TRUE(CP1251::IsBlank('\xA0') && CP1251::IsBlank('\t') && !CP1251::IsBlank('\n'));
    EXPECT_TRUE(CP1251::IsPunct('\xAB') && CP1251::IsPunct('\x96') && CP1251::IsPunct('!'));
    EXPECT_TRUE(CP1251::IsControl('\x1f') && CP1251::IsControl('\x7f') && !CP1251::IsControl('\x80'));
    EXPECT_TRUE(CP1251::IsPrint(' ') && CP1251::IsPrint('\xFF') && !CP1251::IsPrint('\t') &&
                !CP1251::IsPrint('\x98'));
}

TEST(CodePage1251, CaseInsensitiveComparison) {
    EXPECT_EQ(CP1251::CompareNoCase("\xC0\xE1v", "\xE0\xC1V"), 0);
    EXPECT_LT(CP1251::CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CP1251::CompareNoCase("\xE0", "z"), 0);  // compared as unsigned bytes
    // A text that is the beginning of the other sorts before it.
    EXPECT_LT(CP1251::CompareNoCase("ab", "abc"), 0);
    // Null compares as an empty text.
    EXPECT_EQ(CP1251::CompareNoCase(nullptr, ""), 0);
    EXPECT_EQ(CP1251::CompareNoCaseN("abcX", "ABCy", 3), 0);
    // The fourth characters, X and y, differ even without case, so the limit of 3 above is what
    // made the texts equal.
    EXPECT_NE(CP1251::CompareNoCaseN("abcX", "ABCy", 4), 0);
    // An array and not a pointer to a literal, since the folding is done in place.
    char text[] = "Mixed \xC0\xE0 Text";
    CP1251::MakeUpper(text);
    EXPECT_STREQ(text, "MIXED \xC0\xC0 TEXT");
    CP1251::MakeLower(text);
    EXPECT_STREQ(text, "mixed \xE0\xE0 text");
}
