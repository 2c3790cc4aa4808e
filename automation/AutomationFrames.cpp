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

// The intervals kept for the median: the latest ones, in a ring of fixed size, so that a long run without a
// reading does not make the program's memory grow with every frame.
constexpr size_t kKeptIntervals = size_t{1} << 14;

struct FrameClock {
    bool started = false;
    std::chrono::steady_clock::time_point last;
    size_t frames = 0;
    std::vector<double> intervals;  // milliseconds
    size_t next = 0;                // the ring's oldest once it is full
};

FrameClock g_clock;

// The graphics device the game draws with; null before the engine has one.
platform::gfx::Device* GameDevice() {
    Engine3D* engine = Root::GetEngine3D();
    auto* kernel = engine ? dynamic_cast<D3D9_RenderKernel*>(engine->GetKernel()) : nullptr;
    return kernel ? kernel->GetDevice() : nullptr;
}

}  // namespace

void CountFrame() {
    const auto now = std::chrono::steady_clock::now();
    if (g_clock.started) {
        const double interval = std::chrono::duration<double, std::milli>(now - g_clock.last).count();
        std::vector<double>& kept = g_clock.intervals;
        if (kept.size() < kKeptIntervals) {
            kept.reserve(kKeptIntervals);
            kept.push_back(interval);
        } else {
            kept[g_clock.next] = interval;
            g_clock.next = (g_clock.next + 1) % kKeptIntervals;
        }
        ++g_clock.frames;
    }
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
    LogInfo("Automation: frames %zu median %.3f ms\n", g_clock.frames, median);
    times.clear();
    g_clock.next = 0;
    g_clock.frames = 0;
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
    // On GL, whether the textures and buffers handed to the driver stay as many as the game uses.
    const platform::gfx::Device* device = GameDevice();
    if (const platform::gfx::GlStats* gl = device ? platform::gfx::GetGlStats(*device) : nullptr)
        LogInfo("Automation: GL objects textures %lld buffers %lld\n",
                static_cast<long long>(gl->liveTextures), static_cast<long long>(gl->liveBuffers));
}

void CaptureFrame(const std::string& name) {
    // The device writes to the disk itself: only a plain name, in the run folder.
    if (!IsPlainFileName(name.c_str()) || name.empty() || name[0] == '.') {
        LogError("Automation: refused capture name '%s'\n", name.c_str());
        return;
    }
    platform::gfx::Device* device = GameDevice();
    if (!device || !platform::gfx::CaptureNextFrame(*device, name)) {
        LogError("Automation: no GL device to capture '%s'\n", name.c_str());
        return;
    }
    LogInfo("Automation: capturing the next frame to '%s'\n", name.c_str());
}

}  // namespace GameAutomation
