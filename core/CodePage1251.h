#pragma once
// Character classes and case folding of code page 1251, the single-byte code page of every text the engine
// handles. Our own tables indexed by the unsigned byte, so results never depend on the process locale and a
// byte above 0x7f is never a negative index. The classes follow the Unicode categories of each byte's
// character: ASCII as in the "C" locale, plus the Cyrillic letters (with their case pairs), the no-break
// space as a blank, and the typographic signs as punctuation.
#include <cstdint>

namespace CP1251 {

enum ClassBits : uint8_t {
    kUpper = 0x01,
    kLower = 0x02,
    kDigit = 0x04,
    kSpace = 0x08,  // the isspace() set
    kPunct = 0x10,
    kControl = 0x20,
    kHexDigit = 0x40,
    kBlank = 0x80,  // the isblank() set
};

struct Tables {
    uint8_t classes[256];
    uint8_t upper[256];
    uint8_t lower[256];
};
extern const Tables kTables;

inline uint8_t ClassOf(char c) {
    return kTables.classes[static_cast<uint8_t>(c)];
}
inline bool IsUpper(char c) {
    return (ClassOf(c) & kUpper) != 0;
}
inline bool IsLower(char c) {
    return (ClassOf(c) & kLower) != 0;
}
inline bool IsAlpha(char c) {
    return (ClassOf(c) & (kUpper | kLower)) != 0;
}
inline bool IsDigit(char c) {
    return (ClassOf(c) & kDigit) != 0;
}
inline bool IsAlnum(char c) {
    return (ClassOf(c) & (kUpper | kLower | kDigit)) != 0;
}
inline bool IsHexDigit(char c) {
    return (ClassOf(c) & kHexDigit) != 0;
}
inline bool IsSpace(char c) {
    return (ClassOf(c) & kSpace) != 0;
}
inline bool IsBlank(char c) {
    return (ClassOf(c) & kBlank) != 0;
}
inline bool IsPunct(char c) {
    return (ClassOf(c) & kPunct) != 0;
}
inline bool IsControl(char c) {
    return (ClassOf(c) & kControl) != 0;
}
// Printable: any assigned character that is not a control character (the blank included).
inline bool IsPrint(char c) {
    return ClassOf(c) != 0 && (ClassOf(c) & kControl) == 0;
}

inline char ToUpper(char c) {
    return static_cast<char>(kTables.upper[static_cast<uint8_t>(c)]);
}
inline char ToLower(char c) {
    return static_cast<char>(kTables.lower[static_cast<uint8_t>(c)]);
}

// In place, up to the terminating zero; null is ignored.
void MakeUpper(char* text);
void MakeLower(char* text);

// Case-insensitive comparison of two zero-terminated texts (both folded to lower case, then compared as
// unsigned bytes): negative, 0 or positive. Null counts as the empty text.
int CompareNoCase(const char* a, const char* b);
// The same over at most count characters.
int CompareNoCaseN(const char* a, const char* b, int count);

}  // namespace CP1251
