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
#include "media/Input.h"
#include "platform/input/InputSystem.h"
#include "render/Engine3D.h"

namespace {

struct ScriptLine {
    long frame;
    std::string line;
};

struct Automation {
    bool loaded = false;
    bool active = false;
    bool firstFrameLogged = false;
    long frame = 0;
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
        const long frame = std::strtol(text.c_str() + start, &end, 10);
        const size_t rest = text.find_first_not_of(" \t", static_cast<size_t>(end - text.c_str()));
        if (end == text.c_str() + start || rest == std::string::npos) {
            LogError("Automation: bad line '%s'\n", text.c_str());
            continue;
        }
        automation.lines.push_back(ScriptLine{frame, text.substr(rest)});
    }
    std::stable_sort(automation.lines.begin(), automation.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
}

void PressKey(const std::string& name, bool down) {
    Engine3D* engine = Engine3D::Get();
    platform::Window* window = engine ? engine->GetWindow() : nullptr;
    if (!window || !platform::SimulateKey(*window, KeyNameToCode(name.c_str()), down))
        LogError("Automation: cannot press key '%s'\n", name.c_str());
}

void Run(long frame, const std::string& line) {
    LogInfo("Automation: frame %ld: %s\n", frame, line.c_str());
    const std::string down = "!keydown ", up = "!keyup ";
    if (line.compare(0, down.size(), down) == 0) return PressKey(line.substr(down.size()), true);
    if (line.compare(0, up.size(), up) == 0) return PressKey(line.substr(up.size()), false);
    if (Console* console = Root::GetConsole()) console->Execute(String(line.c_str()), 1, 0);
}

}  // namespace

namespace GameAutomation {

void OnUpdate() {
    Automation& automation = g_automation;
    if (!automation.loaded) Load(automation);
    if (!automation.active) return;
    ++automation.frame;
    while (automation.next < automation.lines.size() &&
           automation.lines[automation.next].frame <= automation.frame)
        Run(automation.frame, automation.lines[automation.next++].line);
    // One frame after the last line, so what it started gets a frame.
    const long last = automation.lines.empty() ? 0 : automation.lines.back().frame;
    if (automation.next == automation.lines.size() && automation.frame > last && !automation.quitSent) {
        automation.quitSent = true;
        Run(automation.frame, "quit");
    }
}

void AfterFrame() {
    Automation& automation = g_automation;
    if (!automation.loaded) Load(automation);
    if (!automation.active || automation.firstFrameLogged) return;
    automation.firstFrameLogged = true;
    LogInfo("Automation: first frame presented %.3f s after the start\n", HiResTimer::Elapsed());
}

}  // namespace GameAutomation
