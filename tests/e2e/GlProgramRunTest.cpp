// The program on the GL back end under X (a private Xvfb with Mesa's software rasteriser when DISPLAY is
// unset): it opens its window with an OpenGL context, sets the engine up on it and shuts down cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThirdPartyLeaks.h"
#include "support/XDisplay.h"

namespace {

TEST(GlProgramRunTest, OpensAGlWindowSetsTheEngineUpAndShutsDownCleanly) {
    std::string why;
    if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL run needs an X server: " << why;
    testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
    testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
    testsupport::ProgramLeakCheckOnGl leakCheck;

    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    // Frames on the demo data through the game's test automation, which quits after its last line.
    folder.Write("automation.txt", "30 echo done\n");
    testsupport::ScopedEnv automation("ORVANE_AUTOMATION", folder.File("automation.txt").c_str());
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM));

    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    // The engine's set-up on the GL device, then its release, in this order.
    const std::vector<std::string> expected = {
        "(INFO) STARTED 3D system INIT",
        "(INFO) <Used HAL device>",
        "(INFO) D3D9_RenderKernel::Init: MultiSampleType = NONE",
        "(INFO) Primary surface format: PIXELFORMAT_XRGB_8888",
        "(INFO) Primary surface dimension: 800 x 600",
        "(INFO) Z-Buffer with PIXELFORMAT_Z16 created",
        "(INFO) Direct3DDevice9->SetViewport ok.",
        "(INFO) Alpha-Testing State enabled",
        "(INFO) Used MaxActiveLights = 8",
        "(INFO) COMPLETE 3D System INIT",
        "(INFO) Automation: frame 30: echo done",
        "(INFO) STARTED 3D System RELEASE",
        "(INFO) COMPLETE 3D System RELEASE",
        "(INFO) Root::ReleaseObjects() OK",
    };
    auto at = lines.begin();
    for (const std::string& line : expected) {
        const auto found = std::find(at, lines.end(), line);
        EXPECT_NE(lines.end(), found) << line;
        if (found != lines.end()) at = found;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.back().find("Log stopped: "));
    // The display modes are the X screen's, in 32 bits only (the null device's list has 16-bit ones too).
    int modes = 0;
    for (const std::string& line : lines) {
        EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
        EXPECT_EQ(std::string::npos, line.find("GL device:")) << line;
        if (line.find("\tMode ") == std::string::npos) continue;
        ++modes;
        EXPECT_NE(std::string::npos, line.find("Bpp=32")) << line;
    }
    EXPECT_GE(modes, 1);
}

}  // namespace
