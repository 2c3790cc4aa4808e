#pragma once
// Collects every log line written while it exists (one capture at a time).
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    // Every line joined, in order.
    std::string Text() const;

private:
    static void Receive(const char* text, int length);
    std::vector<std::string> m_lines;
};

// The lines of a log text, each without its line break, a stamped line without its time stamp.
std::vector<std::string> UnstampedLines(const std::string& text);

}  // namespace testsupport
