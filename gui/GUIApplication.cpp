#include "gui/GUIApplication.h"

#include <cstring>

#include "core/Log.h"
#include "core/String.h"

GUIApplication::GUIApplication() = default;

GUIApplication::~GUIApplication() {
    Release();
}

void GUIApplication::Release() {
    LogInfo("GUIApplication::Release()\n");
}

String GUIApplication::FormatHintText(const String& text) {
    String result;
    const char* p = text.Text();
    const char* runStart = p;
    auto flush = [&](const char* end) {
        if (end > runStart)
            result = String::Concat(result, String(runStart, static_cast<int>(end - runStart)));
    };
    while (*p) {
        if (p[0] == '<' && p[1] == '/') {
            const char* close = std::strstr(p + 2, "/>");
            if (close) {
                flush(p);
                p = close + 2;
                runStart = p;
                continue;
            }
        }
        if (*p == '\t' || std::strncmp(p, "@tab@", 5) == 0) {
            flush(p);
            result = String::Concat(result, String(" "));
            p += (*p == '\t') ? 1 : 5;
            runStart = p;
            continue;
        }
        ++p;
    }
    flush(p);
    return result;
}
