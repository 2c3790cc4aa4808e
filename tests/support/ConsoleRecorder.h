#pragma once
// A console window for tests: attaches itself to a console and records every text printed to it.
#include <string>
#include <vector>

#include "core/Console.h"

namespace testsupport {

class ConsoleRecorder : public ConsoleWindow {
public:
    explicit ConsoleRecorder(Console& console) : m_console(console) { console.SetWindow(this); }
    ~ConsoleRecorder() override { m_console.SetWindow(nullptr); }
    ConsoleRecorder(const ConsoleRecorder&) = delete;
    ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;

    void Print(const char* text) override { lines.emplace_back(text); }
    void Clear() override { ++clears; }
    // The recorded lines since the last Take, which forgets them.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    std::vector<std::string> lines;
    int clears = 0;

private:
    Console& m_console;
};

}  // namespace testsupport
