/*
 * Tests whether a name can serve as one path component; even "a..b" is refused.
 */
#include "core/FileName.h"

#include <cstring>

#include "core/CodePage1251.h"

int IsPlainFileName(const char* name) {
    if (!name || !*name || std::strstr(name, "..")) return 0;
    for (const char* p = name; *p; ++p) {
        if (CP1251::IsControl(*p) || std::strchr("/\\:\";", *p)) return 0;
    }
    return 1;
}
