/*
 * Builds an engine that can run without a display or a graphics card and hands tests the pieces to
 * steer and observe it. SetUp registers the services in the root and gives the engine its window,
 * sleep, clock and kernel factory, but does not start it: a test first changes what it wants in
 * the settings and then calls InitEngine. The factory keeps the control shared with the null
 * system, and the command helpers read through it, so they work only once the engine has asked for
 * its kernel.
 */
#pragma once
// Root with main settings, a layer manager, a time manager on a fake clock, a screen log and an Engine3D
// whose window is the null window and whose kernel runs on the null graphics device; the tests read the
// device's command log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/TimeManager.h"
#include "platform/d3d/CommandLog.h"
#include "platform/d3d/NullDevice.h"
#include "platform/window/NullWindow.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

namespace gfx = platform::gfx;

class EngineFixture : public ::testing::Test {
protected:
    // Static because FakeClock is passed as a plain function and cannot capture the fixture; SetUp
    // sets it back to zero since it outlives each test.
    static float s_now;
    static float FakeClock() { return s_now; }

    void SetUp() override {
        ASSERT_EQ(1, files.Mount());
        s_now = 0.0f;
        settings = std::make_unique<MainINI>();
        time = std::make_unique<TimeManager>(FakeClock);
        screenLog = std::make_unique<ScreenLog>();
        engine = std::make_unique<Engine3D>();
        root.Set(&Root::g_MainINI, settings.get());
        root.Set(&Root::g_LayerManager, &layers);
        root.Set(&Root::g_TimeManager, time.get());
        root.Set(&Root::g_ScreenLog, screenLog.get());
        root.Set(&Root::g_Engine3D, engine.get());

        auto nullWindow = std::make_unique<platform::NullWindow>(1024, 768);
        window = nullWindow.get();
        engine->SetWindow(std::move(nullWindow));
        engine->SetInstance(&instance);
        engine->SetSleep([this](uint32_t ms) { sleeps.push_back(ms); });
        engine->SetClock(FakeClock);
        engine->SetKernelFactory([this]() -> RenderKernel* {
            auto system = std::make_unique<gfx::NullSystem>(gfx::NullProfile::Default());
            control = system->SharedControl();
            return new D3D9_RenderKernel(std::move(system));
        });
    }

    // The engine goes first, while the layers and the root it was registered with are still there.
    void TearDown() override {
        engine.reset();
        layers.DeleteAllLayers();
        root.End();
    }

    // Init with 800 x 600 in 32 bits; its result.
    int32_t InitEngine() {
        engine->BPP = 32;
        return engine->Init();
    }

    gfx::CommandLog& Commands() { return control->Log(); }
    std::vector<std::string> Matching(const char* prefix) { return control->Log().Matching(prefix); }
    bool Logged(const std::string& text) const { return log.Text().find(text) != std::string::npos; }

    testsupport::LogCapture log;
    testsupport::TestFileSystem files;
    int instance = 0;
    std::unique_ptr<MainINI> settings;
    std::unique_ptr<TimeManager> time;
    std::unique_ptr<ScreenLog> screenLog;
    LayerManager layers;
    testsupport::TestRoot root;
    std::unique_ptr<Engine3D> engine;
    // Borrowed: the engine owns the window, so this must not be used once the engine is gone.
    platform::NullWindow* window = nullptr;
    std::shared_ptr<gfx::NullControl> control;
    std::vector<uint32_t> sleeps;
};

inline float EngineFixture::s_now = 0.0f;
