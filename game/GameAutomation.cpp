/*
 * Plays a text script against the running game by counting updates. Whichever of OnUpdate and
 * AfterFrame is called first loads and sorts the lines into g_automation, and later calls work
 * from that state without reading the file again. OnUpdate advances the frame counter and hands
 * the due lines to Run, which presses a key, arranges a screenshot or passes the text to the
 * console. A screenshot is deferred: its name is checked at once, but its pixels are read in a
 * callback given to the render kernel.
 */
#include "game/GameAutomation.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Console.h"
#include "core/FileName.h"
#include "core/HiResTimer.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "media/Input.h"
#include "platform/d3d/ImageCodec.h"
#include "platform/input/InputSystem.h"
#include "render/Engine3D.h"
#include "render/RenderKernel.h"

namespace {

struct ScriptLine {
    long frame;
    std::string line;
};

// loaded says the environment was looked at, active that it named a script. An unreadable script
// is both, with no lines, which makes OnUpdate quit in frame 1.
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
    // Set before anything can fail, so neither a missing variable nor an unreadable file is tried
    // again.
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
        // For "  12 !keydown a", start is 2, frame becomes 12 and rest lands on the '!', so
        // "!keydown a" is stored.
        const long frame = std::strtol(text.c_str() + start, &end, 10);
        const size_t rest = text.find_first_not_of(" \t", static_cast<size_t>(end - text.c_str()));
        // Text without a number leaves end at the start; a lone number leaves rest at npos. Either
        // line is dropped and loading goes on.
        if (end == text.c_str() + start || rest == std::string::npos) {
            LogError("Automation: bad line '%s'\n", text.c_str());
            continue;
        }
        automation.lines.push_back(ScriptLine{frame, text.substr(rest)});
    }
    // OnUpdate stops at the first line not yet due, so the order matters; a stable sort keeps
    // lines of the same frame in file order.
    std::stable_sort(automation.lines.begin(), automation.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
}

void PressKey(const std::string& name, bool down) {
    Engine3D* engine = Engine3D::Get();
    platform::Window* window = engine ? engine->GetWindow() : nullptr;
    if (!window || !platform::SimulateKey(*window, KeyNameToCode(name.c_str()), down))
        LogError("Automation: cannot press key '%s'\n", name.c_str());
}

namespace gfx = platform::gfx;

// The image kind a screenshot's extension asks for (ASCII case ignored); Unknown for any other name.
gfx::ImageFileFormat ScreenshotFormat(const std::string& name) {
    // The last dot counts: "a.b.PNG" gives Png, while "shot" and "shot." give Unknown.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return gfx::ImageFileFormat::Unknown;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (extension == "png") return gfx::ImageFileFormat::Png;
    if (extension == "bmp") return gfx::ImageFileFormat::Bmp;
    if (extension == "dds") return gfx::ImageFileFormat::Dds;
    return gfx::ImageFileFormat::Unknown;
}

void WriteScreenshot(RenderKernel& kernel, const std::string& name, gfx::ImageFileFormat format) {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    if (!kernel.ReadBackBuffer(pixels, width, height)) {
        LogError("Automation: the device cannot read its frame back for '%s'\n", name.c_str());
        return;
    }
    gfx::Image image;
    image.format = gfx::Format::X8R8G8B8;
    gfx::ImageLevel& level = image.AddLevel(uint32_t(width), uint32_t(height));
    // Stores each pixel low byte first, so 0x00112233 becomes 33 22 11 00. The loop ends at the
    // shorter of the two buffers.
    for (size_t i = 0; i < pixels.size() && 4 * i + 3 < level.bytes.size(); ++i)
        for (int b = 0; b < 4; ++b) level.bytes[4 * i + size_t(b)] = uint8_t(pixels[i] >> (8 * b));
    std::vector<uint8_t> bytes;
    std::unique_ptr<VFSStream> file;
    // file stays null when encoding fails, so the check below covers encoding, opening, writing
    // and closing together.
    if (gfx::Succeeded(gfx::EncodeImage(image, format, bytes))) file.reset(VFS::OpenWrite(name.c_str()));
    if (!file || !file->Write(bytes.data(), int32_t(bytes.size()), nullptr) || !file->Close()) {
        LogError("Automation: cannot write screenshot '%s'\n", name.c_str());
        return;
    }
    LogInfo("Automation: screenshot '%s' %i x %i\n", name.c_str(), width, height);
}

// The frame being drawn, written just before it is presented (afterwards the back buffer is undefined).
void TakeScreenshot(const std::string& name) {
    const gfx::ImageFileFormat format = ScreenshotFormat(name);
    // A name starting with '.' would make a hidden file.
    if (!IsPlainFileName(name.c_str()) || name[0] == '.' || format == gfx::ImageFileFormat::Unknown) {
        LogError("Automation: refused screenshot name '%s'\n", name.c_str());
        return;
    }
    Engine3D* engine = Engine3D::Get();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    if (!kernel) {
        LogError("Automation: no render kernel for screenshot '%s'\n", name.c_str());
        return;
    }
    // The name is captured by value because the callback runs after this function has returned.
    kernel->SetBeforePresent(
        [name, format](RenderKernel& presenting) { WriteScreenshot(presenting, name, format); });
}

void Run(long frame, const std::string& line) {
    LogInfo("Automation: frame %ld: %s\n", frame, line.c_str());
    // The trailing space belongs to each prefix: a bare "!keydown" matches none of them and goes
    // to the console.
    const std::string down = "!keydown ", up = "!keyup ", screenshot = "!screenshot ";
    if (line.compare(0, down.size(), down) == 0) return PressKey(line.substr(down.size()), true);
    if (line.compare(0, up.size(), up) == 0) return PressKey(line.substr(up.size()), false);
    if (line.compare(0, screenshot.size(), screenshot) == 0)
        return TakeScreenshot(line.substr(screenshot.size()));
    if (Console* console = Root::GetConsole()) console->Execute(String(line.c_str()), 1, 0);
}

}  // namespace

namespace GameAutomation {

void OnUpdate() {
    Automation& automation = g_automation;
    if (!automation.loaded) Load(automation);
    if (!automation.active) return;
    ++automation.frame;
    // Frames of 0 or below are due in the first update too, as the counter is already 1 here.
    while (automation.next < automation.lines.size() &&
           automation.lines[automation.next].frame <= automation.frame)
        Run(automation.frame, automation.lines[automation.next++].line);
    // One frame after the last line, so what it started gets a frame.
    const long last = automation.lines.empty() ? 0 : automation.lines.back().frame;
    // With a last line at frame 5, that line runs in frame 5 and "quit" in frame 6. quitSent keeps
    // later updates from sending it again.
    if (automation.next == automation.lines.size() && automation.frame > last && !automation.quitSent) {
        automation.quitSent = true;
        Run(automation.frame, "quit");
    }
}

void AfterFrame() {
    Automation& automation = g_automation;
    // The main loop may finish a pass before any update, so the script may have to be loaded here.
    if (!automation.loaded) Load(automation);
    if (!automation.active || automation.firstFrameLogged) return;
    automation.firstFrameLogged = true;
    LogInfo("Automation: first frame presented %.3f s after the start\n", HiResTimer::Elapsed());
}

}  // namespace GameAutomation
