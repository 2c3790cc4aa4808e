#pragma once
// A mounted program folder, Root with main settings, an Engine3D stand-in and a layer manager, and a render
// kernel over the null graphics device whose command log the tests read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MainINI.h"
#include "core/Root.h"
#include "platform/d3d/NullDevice.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderDevice.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

namespace gfx = platform::gfx;

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, files.Mount());
        settings = std::make_unique<MainINI>();
        root.Set(&Root::g_MainINI, settings.get());
        root.Set(&Root::g_Engine3D, &engine);
        root.Set(&Root::g_LayerManager, &layers);
    }

    void TearDown() override {
        kernel.reset();
        layers.DeleteAllLayers();
        root.End();
    }

    // Makes the kernel over a null system with the profile and initialises it; Init's result.
    int32_t InitKernel(gfx::NullProfile profile = gfx::NullProfile::Default(), int32_t fullScreen = 0,
                       int32_t width = 800, int32_t height = 600, int32_t bits = 32) {
        auto system = std::make_unique<gfx::NullSystem>(std::move(profile));
        control = system->SharedControl();
        kernel = std::make_unique<D3D9_RenderKernel>(std::move(system));
        return kernel->Init(nullptr, fullScreen, width, height, bits);
    }

    gfx::NullControl& Control() { return *control; }
    gfx::CommandLog& CommandLog() { return control->Log(); }
    std::vector<std::string> Commands(const char* prefix) { return control->Log().Matching(prefix); }
    RenderDevice* Device() { return kernel->GetRenderDevice(); }
    // 1 when a captured log line contains the text.
    bool Logged(const std::string& text) const { return log.Text().find(text) != std::string::npos; }

    testsupport::LogCapture log;
    testsupport::TestFileSystem files;
    std::unique_ptr<MainINI> settings;
    testsupport::TestRoot root;
    Engine3D engine;
    LayerManager layers;
    std::shared_ptr<gfx::NullControl> control;
    std::unique_ptr<D3D9_RenderKernel> kernel;
};
