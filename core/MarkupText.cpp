/*
 * Copies the text byte by byte in one pass, skipping closed tags and replacing tab marks as it
 * meets them.
 */
#include "core/MarkupText.h"

#include <cstring>
#include <string>

#include "core/String.h"

String MarkupToPlainText(const String& text) {
    std::string plain;
    const char* p = text.Text();
    while (*p) {
        if (p[0] == '<' && p[1] == '/') {
            // The search starts behind "</", so in "</>" the slash is not taken for the start of
            // the closing "/>".
            if (const char* close = std::strstr(p + 2, "/>")) {
                p = close + 2;
                continue;
            }
        }
        if (*p == '\t') {
            plain += ' ';
            ++p;
        } else if (std::strncmp(p, "@tab@", 5) == 0) {
            plain += ' ';
            p += 5;
        } else {
            plain += *p++;
        }
    }
    return String(plain.c_str(), static_cast<int>(plain.size()));
}
