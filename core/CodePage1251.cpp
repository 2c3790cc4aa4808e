/*
 * Folds and compares zero-terminated texts through class and case tables that are built at compile
 * time. Build() fills the tables in layers: identity case mappings, then ASCII, then the bytes
 * above 0x7f. The order matters, because a plain assignment replaces an earlier class while |=
 * adds to it. The text functions keep no state of their own and only read kTables.
 */
#include "core/CodePage1251.h"

#include <climits>

namespace CP1251 {
namespace {

// Upper-case / lower-case pairs above 0x7f (Cyrillic letters of the code page).
constexpr uint8_t kCasePairs[][2] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};
// Typographic signs above 0x7f: quotes, dashes, bullet, euro, per mille, section, copyright, degree, ...
constexpr uint8_t kHighPunctuation[] = {
    0x82, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8B, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x99,
    0x9B, 0xA4, 0xA6, 0xA7, 0xA9, 0xAB, 0xAC, 0xAD, 0xAE, 0xB0, 0xB1, 0xB6, 0xB7, 0xB9, 0xBB,
};

constexpr Tables Build() {
    Tables t{};
    // Each byte starts as its own upper and lower case, so one without a case partner folds to
    // itself.
    for (int c = 0; c < 256; ++c) {
        t.upper[c] = static_cast<uint8_t>(c);
        t.lower[c] = static_cast<uint8_t>(c);
    }
    for (int c = 0; c < 0x20; ++c) t.classes[c] = kControl;
    t.classes[0x7F] = kControl;
    for (int c = '\t'; c <= '\r'; ++c) t.classes[c] |= kSpace;
    t.classes[int('\t')] |= kBlank;
    t.classes[int(' ')] = kSpace | kBlank;
    // Marks the digits and letters as punctuation too; the loops below must follow to overwrite
    // them.
    for (int c = 0x21; c < 0x7F; ++c) t.classes[c] = kPunct;
    for (int c = '0'; c <= '9'; ++c) t.classes[c] = kDigit | kHexDigit;
    for (int c = 'A'; c <= 'Z'; ++c) {
        int lower = c + ('a' - 'A');
        t.classes[c] = kUpper;
        t.classes[lower] = kLower;
        t.lower[c] = static_cast<uint8_t>(lower);
        t.upper[lower] = static_cast<uint8_t>(c);
    }
    // Runs after the letter loop, whose plain assignment would erase the bit: 'A' ends as 0x01 |
    // 0x40 = 0x41.
    for (int c = 'A'; c <= 'F'; ++c) {
        t.classes[c] |= kHexDigit;
        t.classes[c + ('a' - 'A')] |= kHexDigit;
    }
    auto pair = [&t](int upper, int lower) {
        t.classes[upper] = kUpper;
        t.classes[lower] = kLower;
        t.lower[upper] = static_cast<uint8_t>(lower);
        t.upper[lower] = static_cast<uint8_t>(upper);
    };
    for (int c = 0xC0; c <= 0xDF; ++c) pair(c, c + 0x20);
    for (const auto& p : kCasePairs) pair(p[0], p[1]);
    for (uint8_t c : kHighPunctuation) t.classes[c] = kPunct;
    t.classes[0xA0] = kSpace | kBlank;  // no-break space
    t.classes[0xB5] = kLower;           // micro sign: a lower-case letter without an upper case here
    // 0x98 is unassigned and keeps no class.
    return t;
}

}  // namespace

constinit const Tables kTables = Build();

void MakeUpper(char* text) {
    if (!text) return;
    for (; *text; ++text) *text = ToUpper(*text);
}

void MakeLower(char* text) {
    if (!text) return;
    for (; *text; ++text) *text = ToLower(*text);
}

int CompareNoCaseN(const char* a, const char* b, int count) {
    if (!a) a = "";
    if (!b) b = "";
    for (int i = 0; i < count; ++i) {
        // The cast makes bytes above 0x7f compare as 128 to 255 even where char is signed.
        int ca = static_cast<uint8_t>(ToLower(a[i]));
        int cb = static_cast<uint8_t>(ToLower(b[i]));
        if (ca != cb) return ca - cb;
        // Equal zeros mean both texts ended together, so nothing past a terminator is read.
        if (ca == 0) return 0;
    }
    return 0;
}

int CompareNoCase(const char* a, const char* b) {
    // INT_MAX serves as no limit; the terminator ends the loop.
    return CompareNoCaseN(a, b, INT_MAX);
}

}  // namespace CP1251
