#include "automation/AutomationFrames.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/FileName.h"
#include "core/Log.h"
#include "core/Root.h"
#include "platform/d3d/GlStats.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"

namespace GameAutomation {

namespace {

struct FrameClock {
    bool started = false;
    std::chrono::steady_clock::time_point last;
    std::vector<double> intervals;  // milliseconds
};

FrameClock g_clock;

}  // namespace

void CountFrame() {
    const auto now = std::chrono::steady_clock::now();
    if (g_clock.started)
        g_clock.intervals.push_back(std::chrono::duration<double, std::milli>(now - g_clock.last).count());
    g_clock.started = true;
    g_clock.last = now;
}

void LogFrameTimes() {
    std::vector<double>& times = g_clock.intervals;
    double median = 0.0;
    if (!times.empty()) {
        std::nth_element(times.begin(), times.begin() + ptrdiff_t(times.size() / 2), times.end());
        median = times[times.size() / 2];
    }
    LogInfo("Automation: frames %zu median %.3f ms\n", times.size(), median);
    times.clear();
}

void LogMemory() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    const bool read = statm && std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    if (statm) std::fclose(statm);
    if (!read) {
        LogError("Automation: cannot read the program's memory\n");
        return;
    }
    LogInfo("Automation: memory resident %ld kB\n", resident * (sysconf(_SC_PAGESIZE) / 1024));
}

void CaptureFrame(const std::string& name) {
    // The device writes to the disk itself: only a plain name, in the run folder.
    if (!IsPlainFileName(name.c_str()) || name.empty() || name[0] == '.') {
        LogError("Automation: refused capture name '%s'\n", name.c_str());
        return;
    }
    Engine3D* engine = Root::GetEngine3D();
    auto* kernel = engine ? dynamic_cast<D3D9_RenderKernel*>(engine->GetKernel()) : nullptr;
    platform::gfx::Device* device = kernel ? kernel->GetDevice() : nullptr;
    if (!device || !platform::gfx::CaptureNextFrame(*device, name)) {
        LogError("Automation: no GL device to capture '%s'\n", name.c_str());
        return;
    }
    LogInfo("Automation: capturing the next frame to '%s'\n", name.c_str());
}

}  // namespace GameAutomation
