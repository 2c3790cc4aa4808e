/*
 * Turns keyword texts into numbers by searching them for the names of a table. The alignment and
 * anchor parsers only supply their tables to the flag matcher. That matcher upper-cases the value
 * but not the table, so table names have to be written in upper case.
 */
#include "gui/GUIKeywords.h"

#include <cstring>

#include "core/String.h"

int32_t ParseKeywordFlags(const char* value, const GUIKeyword* table, int count) {
    if (!value || !*value) return 0;
    String upper(value);
    upper.MakeUpper();
    int32_t flags = 0;
    // The loop does not stop at a match, so "alh_left alv_top" gives 2 | 16 = 18.
    for (int i = 0; i < count; ++i)
        if (std::strstr(upper.Text(), table[i].name)) flags |= table[i].value;
    return flags;
}

int32_t ParseKeywordChoice(const char* value, const GUIKeyword* table, int count, int foldCase,
                           int32_t fallback) {
    if (!value || !*value) return fallback;
    String text(value);
    if (foldCase) text.MakeUpper();
    // Table order decides, not the order in the text: a name contained in a longer one has to
    // stand after it, or the longer one is never reached.
    for (int i = 0; i < count; ++i)
        if (std::strstr(text.Text(), table[i].name)) return table[i].value;
    return fallback;
}

int32_t ParseAlignFlags(const char* value) {
    // "LEFT" also occurs inside "ALH_LEFT"; both carry the same bit, so the double match changes
    // nothing.
    static const GUIKeyword kNames[] = {
        {"AL_NONE", AL_NONE},       {"ALH_CENTER", ALH_CENTER},     {"ALH_LEFT", ALH_LEFT},
        {"ALH_RIGHT", ALH_RIGHT},   {"ALV_CENTER", ALV_CENTER},     {"ALV_TOP", ALV_TOP},
        {"ALV_BOTTOM", ALV_BOTTOM}, {"ALX_RELATIVE", ALX_RELATIVE}, {"ALY_RELATIVE", ALY_RELATIVE},
        {"AL_CLIENT", AL_CLIENT},   {"AL_DEFAULT", AL_NONE},        {"LEFT", ALH_LEFT},
        {"RIGHT", ALH_RIGHT},
    };
    return ParseKeywordFlags(value, kNames);
}

int32_t ParseResizeBorderFlags(const char* value) {
    static const GUIKeyword kNames[] = {
        {"RBH_LEFT", RBH_LEFT},     {"RBH_RIGHT", RBH_RIGHT},   {"RBV_TOP", RBV_TOP},
        {"RBV_BOTTOM", RBV_BOTTOM}, {"RB_DEFAULT", RB_DEFAULT},
    };
    return ParseKeywordFlags(value, kNames);
}
