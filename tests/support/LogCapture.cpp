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

}  // namespace testsupport
