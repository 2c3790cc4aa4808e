// The program on the GL back end under X (a private Xvfb with Mesa's software rasteriser when DISPLAY is
// unset): it opens its window with an OpenGL context, sets the engine up on it and shuts down cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d/ImageCodec.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThirdPartyLeaks.h"
#include "support/XDisplay.h"

namespace {

// The program on the demo data in the folder, on GL, driven by the game's test automation (which quits after
// its last line); before it runs, `prepare` may change the folder's files.
class GlProgramRunTest : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL run needs an X server: " << why;
        std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    }

    int Run(const std::string& script, const std::vector<std::string>& arguments = {}) {
        testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
        testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
        testsupport::ProgramLeakCheckOnGl leakCheck;
        folder.Write("automation.txt", script);
        testsupport::ScopedEnv automation("ORVANE_AUTOMATION", folder.File("automation.txt").c_str());
        return testsupport::RunProgramIn(folder, ORVANE_PROGRAM, arguments);
    }

    // The screenshot's pixels as RGBA rows of 800.
    std::vector<uint8_t> Screenshot(const std::string& name) {
        const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
                                         "(INFO) Automation: screenshot '" + name + "' 800 x 600"));
        for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
        std::vector<uint8_t> rgba;
        if (!folder.Exists(name)) return rgba;
        const std::string file = folder.Read(name);
        platform::gfx::Image image;
        EXPECT_TRUE(platform::gfx::Succeeded(
            platform::gfx::DecodeImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image)));
        EXPECT_TRUE(platform::gfx::Succeeded(platform::gfx::ImageToRgba(image, 0, rgba)));
        EXPECT_EQ(size_t(800) * 600 * 4, rgba.size());
        return rgba;
    }

    // Starts the program in the editor that main.ini's key names.
    void StartIn(const char* editor) {
        std::string ini = folder.Read("main.ini");
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"StartGame=1", "StartGame=0"},
                                       {std::string(editor) + "=0", std::string(editor) + "=1"}}) {
            const size_t at = ini.find(from);
            ASSERT_NE(std::string::npos, at) << from;
            ini.replace(at, from.size(), to);
        }
        folder.Write("main.ini", ini);
    }
    // Pixels of the area brighter in the second screenshot than in the first.
    static size_t Brightened(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                             size_t left, size_t top, size_t right, size_t bottom) {
        size_t count = 0;
        for (size_t y = top; y < bottom; ++y)
            for (size_t x = left; x < right; ++x) {
                const uint8_t* a = &before[(y * 800 + x) * 4];
                const uint8_t* b = &after[(y * 800 + x) * 4];
                if (b[0] + b[1] + b[2] > a[0] + a[1] + a[2] + 24) ++count;
            }
        return count;
    }

    testsupport::TempDir folder;
};

TEST_F(GlProgramRunTest, OpensAGlWindowSetsTheEngineUpAndShutsDownCleanly) {
    ASSERT_EQ(0, Run("30 echo done\n"));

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

TEST_F(GlProgramRunTest, TheEnvironmentEditorShowsTheDemoSky) {
    // Straight into the environment editor, which shows the demo sky box and stars.
    StartIn("EditEnv");
    ASSERT_EQ(0, Run("30 !screenshot sky.png\n"));
    const std::vector<uint8_t> rgba = Screenshot("sky.png");
    ASSERT_EQ(size_t(800) * 600 * 4, rgba.size());
    // The sky fills the view left of the editor's panel and above its preview; "not black" has slack for a
    // rasteriser that rounds differently. Stars alone on a black sky would light only a few pixels.
    size_t lit = 0, seen = 0;
    for (size_t y = 0; y < 450; ++y)
        for (size_t x = 0; x < 560; ++x, ++seen) {
            const uint8_t* p = &rgba[(y * 800 + x) * 4];
            if (p[0] + p[1] + p[2] > 24) ++lit;
        }
    EXPECT_GT(lit, seen / 2) << lit << " of " << seen << " sky pixels are not black";
}

TEST_F(GlProgramRunTest, TheEnvironmentEditorsTestExplosionFlashesOverTheSky) {
    // F4 sets off the editor's test explosion: fireballs, a ring and a warm flash over the whole screen.
    StartIn("EditEnv");
    ASSERT_EQ(0, Run("30 !screenshot before.png\n31 !keydown F4\n32 !keyup F4\n36 !screenshot boom.png\n"));
    const std::vector<uint8_t> before = Screenshot("before.png");
    const std::vector<uint8_t> boom = Screenshot("boom.png");
    ASSERT_EQ(before.size(), boom.size());
    ASSERT_EQ(size_t(800) * 600 * 4, boom.size());
    const size_t lit = Brightened(before, boom, 0, 0, 800, 600);
    EXPECT_GT(lit, size_t(800) * 600 / 2) << lit;
}

TEST_F(GlProgramRunTest, TheLoadMeshOptionShowsTheMeshInTheMiddleOfTheView) {
    // Escape ends the intro; the world's camera then shows the mesh.
    ASSERT_EQ(
        0, Run("10 !keydown ESCAPE\n11 !keyup ESCAPE\n40 !screenshot mesh.png\n", {"-loadmesh:demo_ship"}));
    const std::vector<uint8_t> rgba = Screenshot("mesh.png");
    ASSERT_EQ(size_t(800) * 600 * 4, rgba.size());
    // The lit grey hull covers much of the middle of the view; the stars there light a few pixels at most.
    size_t hull = 0, seen = 0;
    for (size_t y = 200; y < 400; ++y)
        for (size_t x = 250; x < 550; ++x, ++seen) {
            const uint8_t* p = &rgba[(y * 800 + x) * 4];
            if (p[0] > 60 && p[1] > 60 && p[2] > 60) ++hull;
        }
    EXPECT_GT(hull, seen / 5) << hull << " of " << seen << " pixels in the middle are lit";
}

// The pixels of a region whose colour passes a test.
template <class Test>
size_t CountPixels(const std::vector<uint8_t>& rgba, size_t left, size_t top, size_t right, size_t bottom,
                   Test test) {
    size_t count = 0;
    for (size_t y = top; y < bottom; ++y)
        for (size_t x = left; x < right; ++x)
            if (test(&rgba[(y * 800 + x) * 4])) ++count;
    return count;
}

bool Bright(const uint8_t* p) {
    return p[0] > 150 && p[1] > 150 && p[2] > 150;
}

TEST_F(GlProgramRunTest, TheIntroDrawsItsTitleAndTheMainMenuItsItems) {
    // The intro's two titles follow each other from 0.4 s to 2.8 s; Escape ends it and the menu opens.
    ASSERT_EQ(0, Run("25 !screenshot intro.png\n40 !keydown ESCAPE\n41 !keyup ESCAPE\n70 !screenshot menu.png\n"));
    const std::vector<uint8_t> intro = Screenshot("intro.png");
    ASSERT_EQ(size_t(800) * 600 * 4, intro.size());
    // The bottom caption strip, 68 pixels above the bottom edge.
    EXPECT_GT(CountPixels(intro, 0, 532, 800, 572, Bright), 20u) << "no title in the caption strip";
    const std::vector<uint8_t> menu = Screenshot("menu.png");
    ASSERT_EQ(size_t(800) * 600 * 4, menu.size());
    // The game's six items on the left; the settings' three on the right.
    EXPECT_GT(CountPixels(menu, 40, 160, 260, 370, Bright), 100u) << "no item text on the left";
    EXPECT_GT(CountPixels(menu, 540, 160, 760, 262, Bright), 40u) << "no item text on the right";
}

TEST_F(GlProgramRunTest, TheConsoleDrawsWhatAnEchoPrints) {
    // Escape ends the intro; the console key opens the console, which slides down over 2 seconds at most.
    ASSERT_EQ(0, Run("2 !keydown ESCAPE\n3 !keyup ESCAPE\n10 !keydown GRAVE\n11 !keyup GRAVE\n"
                     "80 !screenshot open.png\n85 !type echo console text is drawn\n"
                     "120 !keydown RETURN\n121 !keyup RETURN\n130 !screenshot echoed.png\n"));
    const std::vector<uint8_t> open = Screenshot("open.png");
    const std::vector<uint8_t> echoed = Screenshot("echoed.png");
    ASSERT_EQ(size_t(800) * 600 * 4, open.size());
    ASSERT_EQ(open.size(), echoed.size());
    // The console's dark pane covers the top half; its output area, above the edit line, is empty at first.
    const size_t pane =
        CountPixels(open, 0, 20, 800, 280, [](const uint8_t* p) { return p[0] + p[1] + p[2] < 160; });
    EXPECT_GT(pane, size_t(800) * 260 * 9 / 10);
    const size_t before = CountPixels(open, 0, 0, 800, 280, Bright);
    const size_t after = CountPixels(echoed, 0, 0, 800, 280, Bright);
    // The echoed line and the echo's output: two lines of some thirty characters in light text.
    EXPECT_GT(after, before + 200) << before << " light pixels before the echo, " << after << " after";
}

TEST_F(GlProgramRunTest, AMessageBoxShowsItsTextAndButtonsAndClosesOnAClick) {
    ASSERT_EQ(0, Run("2 !keydown ESCAPE\n3 !keyup ESCAPE\n10 !messagebox 2 Notice|The demo box\n"
                     "15 !screenshot box.png\n20 !click 375 346\n30 !screenshot closed.png\n"));
    const std::vector<uint8_t> box = Screenshot("box.png");
    const std::vector<uint8_t> closed = Screenshot("closed.png");
    ASSERT_EQ(size_t(800) * 600 * 4, box.size());
    ASSERT_EQ(box.size(), closed.size());
    // The box, 200 wide in the middle: light text over its pane, and the green and red buttons at its bottom.
    auto green = [](const uint8_t* p) { return p[1] > p[0] + 30 && p[1] > p[2] + 20; };
    auto red = [](const uint8_t* p) { return p[0] > p[1] + 30 && p[0] > p[2] + 30; };
    EXPECT_GT(CountPixels(box, 300, 240, 500, 330, Bright), 100u);
    EXPECT_GT(CountPixels(box, 340, 330, 410, 360, green), 500u);
    EXPECT_GT(CountPixels(box, 420, 330, 490, 360, red), 500u);
    EXPECT_EQ(0u, CountPixels(closed, 300, 230, 500, 370, green));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "(INFO) Automation: message box closed with 1"));
}

TEST_F(GlProgramRunTest, TheEnvironmentEditorsTestKeysShowTheDemoEffects) {
    // The test particle system, the demo ships' engine, aura and bubble, all at the world's origin.
    StartIn("EditEnv");
    std::string script = "30 !screenshot before.png\n";
    int frame = 31;
    for (const char* key : {"F2", "F3", "F6", "F7"}) {
        script += std::to_string(frame) + " !keydown " + key + "\n" + std::to_string(frame + 1) + " !keyup " +
                  key + "\n";
        frame += 2;
    }
    script += "90 !screenshot after.png\n";
    ASSERT_EQ(0, Run(script));
    const std::vector<uint8_t> before = Screenshot("before.png"), after = Screenshot("after.png");
    ASSERT_EQ(size_t(800) * 600 * 4, after.size());
    ASSERT_EQ(before.size(), after.size());
    const size_t lit = Brightened(before, after, 0, 0, 800, 600);
    EXPECT_GT(lit, 2000u);
}

TEST_F(GlProgramRunTest, TheCloudEditorShowsTheDemoDustCloud) {
    StartIn("EditClouds");
    ASSERT_EQ(0,
              Run("30 !screenshot before.png\n31 cl_load_cld demo_nebula.cld\n40 !screenshot after.png\n"));
    const std::vector<uint8_t> before = Screenshot("before.png"), after = Screenshot("after.png");
    ASSERT_EQ(size_t(800) * 600 * 4, after.size());
    ASSERT_EQ(before.size(), after.size());
    const size_t lit = Brightened(before, after, 0, 0, 800, 600);
    EXPECT_GT(lit, 800u * 600u / 8) << lit;
}

// The demo's corvette and fighter ordered to fight, 28 units apart across the view (the camera of
// "-loadmesh:empty_mesh" looks at the origin from (1.6, 1.2, 2.4); the ships stand 40 units further along
// that line): over a few frames their shots and hits light the gap between them, which was dark before.
TEST_F(GlProgramRunTest, FightingShipsShowTheirShots) {
    std::string script =
        "10 !keydown ESCAPE\n11 !keyup ESCAPE\n"
        "15 !spawnarmed demo_corvette -30.55 -14.2 -20.63\n"
        "15 !spawnarmed demo_fighter -7.25 -14.2 -36.17\n"
        "25 !screenshot ships.png\n26 !fight\n";
    for (int frame = 30; frame <= 44; frame += 2)
        script += std::to_string(frame) + " !screenshot shots" + std::to_string(frame) + ".png\n";
    ASSERT_EQ(0, Run(script, {"-loadmesh:empty_mesh"}));
    const std::vector<uint8_t> ships = Screenshot("ships.png");
    ASSERT_EQ(size_t(800) * 600 * 4, ships.size());
    // Both ships are in the view: the lit hulls left and right of the gap.
    size_t hulls = 0;
    for (size_t left : {40u, 540u})
        hulls += CountPixels(ships, left, 220, left + 240, 380,
                             [](const uint8_t* p) { return p[0] + p[1] + p[2] > 240; });
    EXPECT_GT(hulls, 2000u);
    size_t lit = 0;
    for (int frame = 30; frame <= 44; frame += 2) {
        const std::vector<uint8_t> shots = Screenshot("shots" + std::to_string(frame) + ".png");
        ASSERT_EQ(ships.size(), shots.size());
        lit += Brightened(ships, shots, 220, 240, 530, 370);
    }
    EXPECT_GT(lit, 40u) << "shots between the ships";
}

}  // namespace
