#include "game/GameAutomation.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/Console.h"
#include "core/HiResTimer.h"
#include "core/Log.h"
#include "core/Root.h"

namespace {

struct ScriptLine {
    long pass;
    std::string line;
};

struct Automation {
    bool loaded = false;
    bool active = false;
    long pass = 0;
    size_t next = 0;
    bool quitSent = false;
    std::vector<ScriptLine> lines;
};

Automation g_automation;

void Load(Automation& automation) {
    automation.loaded = true;
    const char* path = std::getenv("ORVANE_AUTOMATION");
    if (!path || !*path) return;
    automation.active = true;
    std::ifstream file(path);
    if (!file) {
        LogError("Automation: cannot read '%s'\n", path);
        return;
    }
    std::string text;
    while (std::getline(file, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text[start] == '#') continue;
        char* end = nullptr;
        const long pass = std::strtol(text.c_str() + start, &end, 10);
        const size_t rest = text.find_first_not_of(" \t", static_cast<size_t>(end - text.c_str()));
        if (end == text.c_str() + start || rest == std::string::npos) {
            LogError("Automation: bad line '%s'\n", text.c_str());
            continue;
        }
        automation.lines.push_back(ScriptLine{pass, text.substr(rest)});
    }
    std::stable_sort(automation.lines.begin(), automation.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.pass < b.pass; });
}

void Run(const std::string& line) {
    if (Console* console = Root::GetConsole()) console->Execute(String(line.c_str()), 1, 0);
}

}  // namespace

namespace GameAutomation {

void BeforeFrame() {
    Automation& automation = g_automation;
    if (!automation.loaded) Load(automation);
    if (!automation.active) return;
    ++automation.pass;
    while (automation.next < automation.lines.size() && automation.lines[automation.next].pass <= automation.pass)
        Run(automation.lines[automation.next++].line);
    // One pass after the last line, so what it started gets a frame.
    const long last = automation.lines.empty() ? 0 : automation.lines.back().pass;
    if (automation.next == automation.lines.size() && automation.pass > last && !automation.quitSent) {
        automation.quitSent = true;
        Run("quit");
    }
}

void AfterFrame() {
    const Automation& automation = g_automation;
    if (automation.active && automation.pass == 1)
        LogInfo("Automation: first frame presented %.3f s after the start\n", HiResTimer::Elapsed());
}

}  // namespace GameAutomation
