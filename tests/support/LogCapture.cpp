/*
 * Routes the log's sink, a plain function, to the current capture through a global pointer, and
 * splits log text into lines that can be compared without their times.
 */
#include "support/LogCapture.h"

#include "core/Log.h"

namespace testsupport {
namespace {
LogCapture* g_capture = nullptr;
}

LogCapture::LogCapture() {
    g_capture = this;
    LogSetSink(&LogCapture::Receive);
}

LogCapture::~LogCapture() {
    // The sink is taken out before the pointer it relies on is cleared.
    LogSetSink(nullptr);
    g_capture = nullptr;
}

void LogCapture::Receive(const char* text, int length) {
    if (g_capture) g_capture->m_lines.emplace_back(text, static_cast<size_t>(length));
}

std::string LogCapture::Text() const {
    std::string all;
    for (const std::string& line : m_lines) all += line;
    return all;
}

std::vector<std::string> UnstampedLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // "(12:34:56) " before the level
        if (line.size() > 11 && line[0] == '(' && line[3] == ':' && line[6] == ':' && line[9] == ')') {
            // The stamp takes 11 characters: "(12:34:56) Ready" becomes "Ready".
            line = line.substr(11);
        }
        lines.push_back(line);
        // Empty lines are kept, but a final break adds none: "a\n\nb\n" gives "a", "" and "b".
        start = end + 1;
    }
    return lines;
}

}  // namespace testsupport
