#pragma once
// Keyword values of the GUI files (alignments, anchors, font flags, styles, effect kinds, repeat rules, ...)
// are matched as substrings of the value: a flag set adds every listed name that occurs, a single choice
// takes the first name of its table that occurs.
#include <cstdint>

struct GUIKeyword {
    const char* name;
    int32_t value;
};

// Every table name contained in the upper-cased value adds its bits; 0 for a null or empty value.
int32_t ParseKeywordFlags(const char* value, const GUIKeyword* table, int count);
// The value of the first table name (in table order) that the value contains, upper-cased first when
// foldCase is set; fallback when none does.
int32_t ParseKeywordChoice(const char* value, const GUIKeyword* table, int count, int foldCase,
                           int32_t fallback);

template <int N>
int32_t ParseKeywordFlags(const char* value, const GUIKeyword (&table)[N]) {
    return ParseKeywordFlags(value, table, N);
}
template <int N>
int32_t ParseKeywordChoice(const char* value, const GUIKeyword (&table)[N], int foldCase, int32_t fallback) {
    return ParseKeywordChoice(value, table, N, foldCase, fallback);
}

// Alignment flags of visuals ("Align"): ALH_CENTER 1, ALH_LEFT 2, ALH_RIGHT 4, ALV_CENTER 8, ALV_TOP 16,
// ALV_BOTTOM 32, ALX_RELATIVE 64, ALY_RELATIVE 128, AL_CLIENT 54, and the short forms LEFT and RIGHT.
enum GUIAlign : int32_t {
    AL_NONE = 0,
    ALH_CENTER = 1,
    ALH_LEFT = 2,
    ALH_RIGHT = 4,
    ALV_CENTER = 8,
    ALV_TOP = 16,
    ALV_BOTTOM = 32,
    ALX_RELATIVE = 64,
    ALY_RELATIVE = 128,
    AL_CLIENT = ALH_LEFT | ALH_RIGHT | ALV_TOP | ALV_BOTTOM,
};
int32_t ParseAlignFlags(const char* value);

// Resize-border (anchor) flags of visuals ("LTPoint", "RBPoint") and of texture rectangles.
enum GUIResizeBorder : int32_t {
    RBH_LEFT = 1,
    RBH_RIGHT = 2,
    RBV_TOP = 4,
    RBV_BOTTOM = 8,
    RB_DEFAULT = RBH_LEFT | RBV_TOP,
};
int32_t ParseResizeBorderFlags(const char* value);
