// The program on the GL back end under X (a private Xvfb with Mesa's software rasteriser when DISPLAY is
// unset): it opens its window with an OpenGL context, sets the engine up on it and shuts down cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "platform/d3d/ImageCodec.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThirdPartyLeaks.h"
#include "support/XDisplay.h"

namespace {

// From the first frame on, every frame advances the game by a thirtieth of a second, however fast the machine
// draws: what a screenshot shows of moving things is the same on a loaded machine.
const std::string kFixedStep = "1 !fixedstep 0.0333333\n";

// The program on the demo data in the folder, on GL, driven by the game's test automation (which quits after
// its last line); before it runs, `prepare` may change the folder's files.
class GlProgramRunTest : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL run needs an X server: " << why;
        std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    }

    int Run(const std::string& script, const std::vector<std::string>& arguments = {},
            const testsupport::ProgramRunOptions& options = {}) {
        testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
        testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
        testsupport::ProgramLeakCheckOnGl leakCheck;
        folder.Write("automation.txt", script);
        testsupport::ScopedEnv automation("ORVANE_AUTOMATION", folder.File("automation.txt").c_str());
        return testsupport::RunProgramIn(folder, ORVANE_PROGRAM, arguments, options);
    }

    // The screenshot's pixels as RGBA rows of 800.
    std::vector<uint8_t> Screenshot(const std::string& name) { return Screenshot(name, 800, 600); }
    // The same of a screenshot of that size.
    std::vector<uint8_t> Screenshot(const std::string& name, size_t width, size_t height) {
        const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
                                         "(INFO) Automation: screenshot '" + name + "' " +
                                             std::to_string(width) + " x " + std::to_string(height)));
        for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
        std::vector<uint8_t> rgba;
        if (!folder.Exists(name)) return rgba;
        const std::string file = folder.Read(name);
        platform::gfx::Image image;
        EXPECT_TRUE(platform::gfx::Succeeded(
            platform::gfx::DecodeImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image)));
        EXPECT_TRUE(platform::gfx::Succeeded(platform::gfx::ImageToRgba(image, 0, rgba)));
        EXPECT_EQ(width * height * 4, rgba.size());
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
    // Pixels of the area brighter in the second screenshot than in the first (and, when given, of the
    // colour).
    static size_t Brightened(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                             size_t left, size_t top, size_t right, size_t bottom,
                             bool (*colour)(const uint8_t*) = nullptr) {
        size_t count = 0;
        for (size_t y = top; y < bottom; ++y)
            for (size_t x = left; x < right; ++x) {
                const uint8_t* a = &before[(y * 800 + x) * 4];
                const uint8_t* b = &after[(y * 800 + x) * 4];
                if (b[0] + b[1] + b[2] > a[0] + a[1] + a[2] + 24 && (!colour || colour(b))) ++count;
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
    e2e::ExpectNothingHoldsTheDeviceAtExit(lines);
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
                   Test test, size_t width = 800) {
    size_t count = 0;
    for (size_t y = top; y < bottom; ++y)
        for (size_t x = left; x < right; ++x)
            if (test(&rgba[(y * width + x) * 4])) ++count;
    return count;
}

bool Bright(const uint8_t* p) {
    return p[0] > 150 && p[1] > 150 && p[2] > 150;
}

TEST_F(GlProgramRunTest, TheIntroDrawsItsTitleAndTheMainMenuItsItems) {
    // The intro's two titles follow each other from 0.4 s to 2.8 s; Escape ends it and the menu opens.
    ASSERT_EQ(
        0, Run("25 !screenshot intro.png\n40 !keydown ESCAPE\n41 !keyup ESCAPE\n70 !screenshot menu.png\n"));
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

// Pixels that are not black: the sky behind the menu.
bool Lit(const uint8_t* p) {
    return p[0] + p[1] + p[2] > 24;
}

// The menu after a game: a new game (the difficulty's OK, the movie skipped) left with exit_to_menu brings
// the menu back over its sky, as lit as at the start, with the main menu's items centred in their buttons.
TEST_F(GlProgramRunTest, TheMenuComesBackOverItsSkyAfterAGame) {
    ASSERT_EQ(
        0, Run(e2e::WithNewHero(kFixedStep +
                                "2 !keydown ESCAPE\n3 !keyup ESCAPE\n25 !screenshot first.png\n"
                                "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                "90 exit_to_menu\n130 !screenshot again.png\n")));
    const std::vector<uint8_t> first = Screenshot("first.png");
    const std::vector<uint8_t> again = Screenshot("again.png");
    ASSERT_EQ(size_t(800) * 600 * 4, again.size());
    ASSERT_EQ(first.size(), again.size());
    // The middle of the screen, clear of the menu's panels.
    const size_t before = CountPixels(first, 280, 380, 520, 580, Lit);
    const size_t after = CountPixels(again, 280, 380, 520, 580, Lit);
    EXPECT_GT(before, 1000u) << "no sky behind the first menu";
    EXPECT_GT(after, before / 2) << before << " lit pixels at the start, " << after << " after the game";
    // "New game" (item 1, y 196 to 224): its caption's light text is in the middle of the button, not at its
    // left end.
    EXPECT_GT(CountPixels(again, 110, 200, 190, 222, Bright), 20u) << "no caption in the button's middle";
    EXPECT_EQ(CountPixels(again, 42, 198, 80, 222, Bright), 0u) << "caption at the button's left end";
}

// The texts' own green.
bool Green(const uint8_t* p) {
    return p[1] > 120 && p[0] < 100 && p[2] < 100;
}

// The credits open from the main menu and their text rises from the foot of the screen at once; help lists
// the keys on several lines.
TEST_F(GlProgramRunTest, CreditsAndHelpDrawTheirTexts) {
    ASSERT_EQ(0, Run(kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n20 !click 150 318\n"
                                  "40 !screenshot credits.png\n42 !click 740 576\n55 !click 650 246\n"
                                  "70 !screenshot help.png\n"));
    const std::vector<uint8_t> credits = Screenshot("credits.png");
    ASSERT_EQ(size_t(800) * 600 * 4, credits.size());
    EXPECT_GT(CountPixels(credits, 200, 440, 600, 600, Green), 100u)
        << "no credits text at the screen's foot";
    EXPECT_EQ(CountPixels(credits, 200, 0, 600, 300, Green), 0u) << "the credits' text came from above";
    const std::vector<uint8_t> help = Screenshot("help.png");
    ASSERT_EQ(credits.size(), help.size());
    // The first line on the help's pane, and more lines below it.
    EXPECT_GT(CountPixels(help, 100, 96, 700, 110, Green), 50u) << "no first line of help";
    EXPECT_GT(CountPixels(help, 100, 150, 700, 180, Green), 50u) << "no sixth line of help";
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

// Two demo ships fly side by side from the left into the middle of the view (clear of the main menu's
// items), mirrored about its middle line, the upper one with its engines on; the camera, at the origin
// looking along +z, sees them from behind. Both leave a trail behind them (a shown hull's trails run, laid by
// motion); only the upper one's engine burns. Each frame is a fixed step of game time, so the screenshot
// shows the same moment of the flight however fast the machine draws; each ship's column comes from where
// the log says it is.
TEST_F(GlProgramRunTest, TheDemoShipsEngineBurnsAndItsTrailFollowsItAcrossTheView) {
    ASSERT_EQ(0, Run(kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n4 !screenshot empty.png\n"
                                  "5 !spawnhull demo_ship -8 -6 60 10 0 0\n"
                                  "6 !spawnhull demo_ship -8 6 60 10 0 0\n"
                                  "7 !engines 1\n"
                                  "25 !hulls\n25 !screenshot flight.png\n"));
    const std::vector<uint8_t> empty = Screenshot("empty.png"), flight = Screenshot("flight.png");
    ASSERT_EQ(size_t(800) * 600 * 4, flight.size());
    ASSERT_EQ(empty.size(), flight.size());
    // The hulls' x at the screenshot, lower ship first (it was made first).
    std::vector<float> xs;
    for (const std::string& line : testsupport::UnstampedLines(folder.Read("LOGfile.txt"))) {
        unsigned id = 0;
        float x = 0.0f;
        if (std::sscanf(line.c_str(), "(INFO) Automation: hull UID#%u at (%f,", &id, &x) == 2)
            xs.push_back(x);
    }
    ASSERT_EQ(2u, xs.size());
    // The pixels of a part of the view that the ships made brighter and that have the colour.
    auto added = [&](int left, int right, int top, int bottom, bool (*colour)(const uint8_t*)) {
        return Brightened(empty, flight, size_t(std::max(left, 0)), size_t(top), size_t(std::min(right, 800)),
                          size_t(bottom), colour);
    };
    auto trail = [](const uint8_t* p) { return p[2] > p[0] + 30; };  // bluer than the nebula's purple
    auto hot = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 600; };
    // Each ship's half of the view, leaving out the frame rate's text in the top rows.
    const int tops[2] = {300, 30};
    for (int ship = 0; ship < 2; ++ship) {
        SCOPED_TRACE(ship ? "upper ship" : "lower ship");
        // The engine's column (60 degrees across 800 pixels; the engine 4.2 units behind the hull's
        // centre); the wing tips lie 50 pixels to either side.
        const int engine = static_cast<int>(400.0f + 724.0f * xs[static_cast<size_t>(ship)] / 55.8f);
        const int top = tops[ship];
        EXPECT_GT(added(engine - 150, engine - 55, top, top + 270, trail), 120u) << "behind, from " << engine;
        EXPECT_LT(added(engine + 60, engine + 260, top, top + 270, trail), 20u) << "ahead, from " << engine;
    }
    // The burning engine's white-hot flame lights the upper half only.
    const size_t upperHot = added(0, 800, 30, 300, hot), lowerHot = added(0, 800, 300, 570, hot);
    EXPECT_GT(upperHot, lowerHot * 2 + 30);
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

// The demo's corvette and fighter ordered to fight, 28 units apart below the main menu's items (the camera of
// "-loadmesh:empty_mesh" looks at the origin from (1.6, 1.2, 2.4)): the corvette far on the left, the fighter
// near on the right, so that the flares on the corvette's side towards the fighter face the camera. Each
// frame is a fixed step and the random generator is seeded, so the fight runs the same way on any machine:
// the fighter's shots cross the gap and its hits flare on the corvette's shield; then the fighter is finished
// off, and its explosion bursts where it was while the flash lights the whole view, the sky included. The
// fighter's pilot fears nothing (Raven's perk, in a group), so it holds its place under fire.
TEST_F(GlProgramRunTest, TheFirstFightShowsShotsShieldHitsAnExplosionAndItsFlash) {
    std::string script = kFixedStep +
                         "10 !keydown ESCAPE\n11 !keyup ESCAPE\n15 !seed 7\n"
                         "15 !spawnarmed demo_corvette -11.70 -30.55 -40.55\n"
                         "15 !spawnarmed demo_fighter -21.58 -20.47 -15.57 Raven\n"
                         "15 !joinflight Raven PlayerGroup Target\n"
                         "25 !screenshot ships.png\n26 !fight\n";
    for (int frame = 30; frame <= 44; frame += 2)
        script += std::to_string(frame) + " !screenshot shots" + std::to_string(frame) + ".png\n";
    script +=
        "59 !screenshot before.png\n60 !damage 100000\n62 !screenshot flash.png\n75 !screenshot boom.png\n"
        "76 !hulls\n";
    ASSERT_EQ(0, Run(script, {"-loadmesh:empty_mesh"}));
    const std::vector<uint8_t> ships = Screenshot("ships.png");
    ASSERT_EQ(size_t(800) * 600 * 4, ships.size());
    // Both ships are in the view: the lit hulls, the corvette's on the left and the fighter's on the right.
    auto lit = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 240; };
    EXPECT_GT(CountPixels(ships, 130, 420, 330, 520, lit), 1500u) << "the corvette";
    EXPECT_GT(CountPixels(ships, 500, 430, 700, 550, lit), 400u) << "the fighter";
    auto bluish = [](const uint8_t* p) { return p[2] > p[0] + 40; };
    auto warm = [](const uint8_t* p) { return p[0] > p[2] + 40; };
    size_t shots = 0, flares = 0;
    for (int frame = 30; frame <= 44; frame += 2) {
        const std::vector<uint8_t> fight = Screenshot("shots" + std::to_string(frame) + ".png");
        ASSERT_EQ(ships.size(), fight.size());
        shots += Brightened(ships, fight, 370, 420, 540, 540);
        flares = std::max(flares, Brightened(ships, fight, 130, 380, 430, 590, bluish));
    }
    EXPECT_GT(shots, 300u) << "shots in the gap between the ships";
    EXPECT_GT(flares, 1000u) << "shield flares on the corvette";
    const std::vector<uint8_t> before = Screenshot("before.png"), flash = Screenshot("flash.png"),
                               boom = Screenshot("boom.png");
    ASSERT_EQ(ships.size(), before.size());
    ASSERT_EQ(ships.size(), flash.size());
    ASSERT_EQ(ships.size(), boom.size());
    // The sky between the menu's columns, well away from both ships.
    const size_t sky = size_t(240) * 260;
    EXPECT_GT(Brightened(before, flash, 280, 120, 520, 380), sky * 9 / 10) << "the flash lights the sky";
    // Once the flash has faded the sky is as it was, and the fireballs burn where the fighter was.
    EXPECT_LT(Brightened(before, boom, 280, 120, 520, 380), sky / 20);
    EXPECT_GT(Brightened(before, boom, 480, 400, 720, 580, warm), 3000u) << "the fighter's explosion";
    const std::string log = folder.Read("LOGfile.txt");
    EXPECT_TRUE(log.find(" purged\n") != std::string::npos || log.find(" references\n") != std::string::npos)
        << "the fighter is gone";
}

// The demo's corvette of the player's team, where the fight above shows it: once its flight is selected a
// green ring lies around it.
TEST_F(GlProgramRunTest, ASelectedShipShowsItsGreenSelectionRing) {
    ASSERT_EQ(0,
              Run(kFixedStep + "10 !keydown ESCAPE\n11 !keyup ESCAPE\n15 !seed 7\n"
                               "15 !spawnarmed demo_corvette -11.70 -30.55 -40.55 Hero\n"
                               "16 !joinflight Hero PlayerGroup Wing\n25 !screenshot plain.png\n26 !select\n"
                               "35 !screenshot selected.png\n",
                  {"-loadmesh:empty_mesh"}));
    const std::vector<uint8_t> plain = Screenshot("plain.png"), selected = Screenshot("selected.png");
    ASSERT_EQ(size_t(800) * 600 * 4, plain.size());
    ASSERT_EQ(plain.size(), selected.size());
    auto green = [](const uint8_t* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; };
    EXPECT_GT(Brightened(plain, selected, 60, 340, 420, 600, green), 300u) << "the ring around the corvette";
    EXPECT_LT(Brightened(plain, selected, 480, 40, 800, 300, green), 20u) << "nothing far from it";
}

// The picture at the top of the in-flight screen names the camera's mode after each camera key, on a focus
// made by the hero's flight's number key pressed twice.
TEST_F(GlProgramRunTest, TheCameraPictureNamesTheModeOfEachCameraKey) {
    const char* const keys[] = {"F1", "F2", "F3", "F4", "V"};
    std::string script = kFixedStep +
                         "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                         "60 !keydown ESCAPE\n61 !keyup ESCAPE\n100 !keydown 1\n101 !keyup 1\n"
                         "105 !keydown 1\n106 !keyup 1\n";
    int frame = 120;
    for (const char* key : keys) {
        script += std::to_string(frame) + " !keydown " + key + "\n" + std::to_string(frame + 1) + " !keyup " +
                  key + "\n" + std::to_string(frame + 10) + " !screenshot camera_" + key + ".png\n";
        frame += 20;
    }
    ASSERT_EQ(0, Run(e2e::WithNewHero(script)));
    // The caption beside the picture: light text on the bar, different for each mode (V goes on from the look
    // to the orbit, so its caption is F2's).
    std::vector<std::vector<uint8_t>> captions;
    for (const char* key : keys) {
        const std::vector<uint8_t> shot = Screenshot(std::string("camera_") + key + ".png");
        ASSERT_EQ(size_t(800) * 600 * 4, shot.size()) << key;
        EXPECT_GT(CountPixels(shot, 212, 4, 334, 32, Bright), 20u) << key << ": no caption";
        std::vector<uint8_t> caption;
        for (size_t y = 4; y < 32; ++y)
            for (size_t x = 212; x < 334; ++x) caption.push_back(Bright(&shot[(y * 800 + x) * 4]) ? 1 : 0);
        captions.push_back(caption);
    }
    auto differ = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t count = 0;
        for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
        return count;
    };
    for (size_t i = 0; i + 2 < captions.size(); ++i)
        for (size_t j = i + 1; j + 1 < captions.size(); ++j)
            EXPECT_GT(differ(captions[i], captions[j]), 20u)
                << keys[i] << " and " << keys[j] << " read alike";
    EXPECT_LT(differ(captions[1], captions[4]), 10u) << "V after F4 is the orbit again";
}

// A new game enters the demo system, where the portal stands lit in front of the camera; through it the
// player reaches the frontier under its green sky.
TEST_F(GlProgramRunTest, ThePortalTakesThePlayerFromTheDemoSystemToTheFrontiersGreenSky) {
    ASSERT_EQ(0, Run(e2e::WithNewHero(
                     kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                                  "60 !keydown ESCAPE\n61 !keyup ESCAPE\n100 !screenshot system.png\n"
                                  "101 !enterportal demo_frontier\n150 !screenshot frontier.png\n")));
    const std::vector<uint8_t> system = Screenshot("system.png"), frontier = Screenshot("frontier.png");
    ASSERT_EQ(system.size(), frontier.size());
    ASSERT_FALSE(system.empty());
    // Pixels whose green stands out in the rows from one to another, left of a column: the frontier's nebula,
    // none of the demo system's violet sky. Between rows 70 and 500 and left of column 500 lies sky only,
    // clear of the in-flight screen's bars and panels, whose flights and armour show in green, and of the
    // player's fleet on the right, whose overlays and order lines are green.
    const auto green = [](const std::vector<uint8_t>& rgba, size_t first = 0, size_t last = 600,
                          size_t right = 800) {
        size_t count = 0;
        for (size_t i = first * 800 * 4; i < rgba.size() && i < last * 800 * 4; i += 4)
            if ((i / 4) % 800 < right && rgba[i + 1] > rgba[i] + 12 && rgba[i + 1] > rgba[i + 2] + 12)
                ++count;
        return count;
    };
    EXPECT_GT(green(frontier), 5000u) << "the frontier's sky";
    EXPECT_LT(green(system, 70, 500, 500), green(frontier, 70, 500, 500) / 10) << "the demo system's sky";
    // The portal's glow lights the middle of the ring.
    size_t glow = 0;
    for (size_t y = 250; y < 350; ++y)
        for (size_t x = 350; x < 450; ++x) {
            const uint8_t* p = &system[(y * 800 + x) * 4];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++glow;
        }
    EXPECT_GT(glow, 1000u) << "the portal's glow";
}

// After a jump the camera looks at the carrier from outside. The kept save of a new game opens with the
// portal's question (the carrier come up to it); Enter jumps to the frontier, where the fleet comes out in
// front of the frontier's portal, at the place where the camera of the demo system stood, and later the
// frontier portal's question, as it comes when the lost patrol has been found, takes it back the same way.
// Once the jump's fade and flash are over the middle of the view is the location's dark sky with the
// carrier's lit grey hull in it: inside the carrier the hangar's walls fill it.
TEST_F(GlProgramRunTest, AfterAJumpEitherWayTheCameraShowsTheCarrierFromOutside) {
    e2e::PutSave(folder, "demo_new_game");
    e2e::TurnHintsOff(folder);
    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(0, Run(kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 174\n"
                                  "80 !keydown RETURN\n81 !keyup RETURN\n200 !screenshot frontier.png\n"
                                  "200 !location\n201 runscript \"DemoFrontierPortalQuestion()\"\n"
                                  "210 !keydown RETURN\n211 !keyup RETURN\n330 !screenshot system.png\n"
                                  "330 !location\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const char* step : {"[ScriptSystem] Demo mission: the fleet takes the portal",
                             "(INFO) Automation: location 'demo_frontier', last 'demo_system'",
                             "[ScriptSystem] Demo mission: the fleet takes the portal home",
                             "(INFO) Automation: location 'demo_system', last 'demo_frontier'"})
        EXPECT_EQ(1, std::count(lines.begin(), lines.end(), step)) << step;
    for (const char* name : {"frontier.png", "system.png"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> view = Screenshot(name);
        ASSERT_EQ(size_t(800) * 600 * 4, view.size());
        // The middle of the view, clear of the in-flight screen's bars and panels.
        const size_t all = size_t(400) * 300;
        const size_t sky =
            CountPixels(view, 200, 150, 600, 450, [](const uint8_t* p) { return p[0] + p[1] + p[2] < 90; });
        const size_t hull = CountPixels(view, 200, 150, 600, 450, [](const uint8_t* p) {
            const uint8_t low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
            return low > 90 && high - low < 50;
        });
        EXPECT_GT(sky, all / 2) << "the sky around the carrier";
        EXPECT_GT(hull, 500u) << "the carrier's hull";
    }
}

// The share of the picture's pixels that are near white.
double WhiteShare(const std::vector<uint8_t>& rgba) {
    size_t white = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i] > 230 && rgba[i + 1] > 230 && rgba[i + 2] > 230) ++white;
    return rgba.empty() ? 0.0 : double(white) / double(rgba.size() / 4);
}

// From the main menu into the game no frame is white: every frame from the click to the in-flight screen, of
// Continue at 800 x 600 and of the load window's Load at 1024 x 768 (the main menu in the middle of the
// screen, the automatic save made as the watch is paid the newest and the first of the list). The loading
// box in the middle of the screen holds its bar.
TEST_F(GlProgramRunTest, NoFrameFromTheMenuIntoTheGameIsWhiteAndTheLoadingBoxHoldsItsBar) {
    e2e::PutSave(folder, "demo_after_the_watch");
    e2e::TurnHintsOff(folder);
    const struct {
        const char* how;
        int width, height;
        std::string clicks;
        int loadClick;
    } cases[] = {{"Continue", 800, 600, "30 !click 150 174\n", 30},
                 {"Load", 1024, 768, "30 !click 262 366\n45 !click 412 242\n55 !click 322 560\n", 55}};
    constexpr int kFrames = 25;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::string config = folder.Read("default.cfg");
        const size_t at = config.find("gr_init_resolution");
        ASSERT_NE(std::string::npos, at);
        config.replace(at, config.find('\n', at) - at,
                       "gr_init_resolution \"" + std::to_string(c.width) + "\" \"" +
                           std::to_string(c.height) + "\" \"32\" \"FALSE\"");
        folder.Write("default.cfg", config);
        ASSERT_EQ(0, Run(kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n" + c.clicks +
                         std::to_string(c.loadClick) + " !screenshot load.png " + std::to_string(kFrames) +
                         "\n100 !state\n"));
        const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
        // The frames run on from the loading box into the flight.
        const auto flight =
            std::find(lines.begin(), lines.end(), "(INFO) GameWindowStack: window kind 22 opened");
        ASSERT_NE(lines.end(), flight);
        EXPECT_GE(std::count_if(lines.begin(), flight,
                                [](const std::string& line) {
                                    return line.rfind("(INFO) Automation: screenshot 'load-", 0) == 0;
                                }),
                  5);
        const size_t width = size_t(c.width), height = size_t(c.height);
        // The loading box's middle, in the middle of the screen, and the bar's blue in its lower half.
        const size_t left = width / 2 - 100, top = height / 2 - 60;
        size_t bar = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            const std::string name = "load-" + std::to_string(frame) + ".png";
            const std::vector<uint8_t> shot = Screenshot(name, width, height);
            ASSERT_EQ(width * height * 4, shot.size()) << name;
            EXPECT_LT(WhiteShare(shot), 0.05) << name;
            bar = std::max(bar, CountPixels(
                                    shot, left, top + 60, left + 200, top + 130,
                                    [](const uint8_t* p) { return p[2] > 140 && p[2] > p[0] + 60; }, width));
        }
        EXPECT_GT(bar, 300u) << "no bar in the loading box";
    }
}

// The demo system's fly-by in flight: black bars have closed in at the top and the bottom of the view, whose
// middle still shows the sky, and the hero's message shows over it with his name and portrait beside its
// text. After the fly-by a right click on the hero's portrait in his panel opens his pilot window.
TEST_F(GlProgramRunTest, TheDemoFlybyShowsTheLetterboxBarsAndTheHerosMessageAndHisPortraitOpensHisWindow) {
    ASSERT_EQ(0, Run(e2e::WithNewHero(
                     kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                                  "60 !keydown ESCAPE\n61 !keyup ESCAPE\n95 runscript \"DemoFlyby()\"\n"
                                  "100 runscript \"GetPilot('Hero'):Message('#M_DemoFlybyPortal', 5)\"\n"
                                  "130 !screenshot movie.png\n"
                                  "230 !pointcontrol pPilotImg 1\n231 !rightclick here\n"
                                  "234 !pointcontrol pButtonOk\n235 !click here\n"
                                  "240 !screenshot pilot.png\n241 !selection\n")));
    const std::vector<uint8_t> movie = Screenshot("movie.png");
    ASSERT_FALSE(movie.empty());
    const auto dark = [&movie](size_t top, size_t bottom) {
        size_t n = 0;
        for (size_t y = top; y < bottom; ++y)
            for (size_t x = 0; x < 800; ++x) {
                const uint8_t* p = &movie[(y * 800 + x) * 4];
                if (p[0] <= 12 && p[1] <= 12 && p[2] <= 12) ++n;
            }
        return n;
    };
    // Each bar is 90 rows high once open (the frame rate's line stands in the top rows).
    EXPECT_EQ(size_t(800) * 70, dark(18, 88)) << "the top bar";
    EXPECT_EQ(size_t(800) * 88, dark(512, 600)) << "the bottom bar";
    EXPECT_LT(dark(150, 450), size_t(800) * 300 / 10) << "the sky between the bars";
    // The message panel above the bottom bar: the name over the portrait on its left, the text beside it.
    EXPECT_GT(CountPixels(movie, 104, 420, 176, 436, Bright), 15u) << "no name";
    EXPECT_GT(CountPixels(movie, 180, 440, 700, 480, Bright), 100u) << "no text";

    const std::vector<uint8_t> pilot = Screenshot("pilot.png");
    ASSERT_FALSE(pilot.empty());
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "(INFO) GameWindowStack: window kind 17 opened"));
    EXPECT_FALSE(
        e2e::LinesStarting(lines, "(INFO) Automation: pilot window shows 'Hero' with ship '").empty());
}

// In flight B opens the base screen over the paused game (its hint closed): the carrier's plate on top, the
// docked fighters with their pilots' portraits in the bays below. A click on a fighter's bay lights its
// plate; B closes the screen again.
TEST_F(GlProgramRunTest, BInFlightOpensTheBaseScreenWhoseHangarBaysAnswerClicks) {
    ASSERT_EQ(0, Run(e2e::WithNewHero(
                     kFixedStep +
                     "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                     "60 !keydown ESCAPE\n61 !keyup ESCAPE\n82 runscript \"PlacePlayerShipsToHangar()\"\n"
                     "90 !keydown B\n91 !keyup B\n95 !pointcontrol pButtonOk\n96 !click here\n"
                     "100 !screenshot base.png\n102 !click 62 220\n"
                     "110 !screenshot selected.png\n112 !keydown B\n113 !keyup B\n120 !player\n")));
    const std::vector<uint8_t> base = Screenshot("base.png");
    const std::vector<uint8_t> selected = Screenshot("selected.png");
    ASSERT_EQ(size_t(800) * 600 * 4, base.size());
    ASSERT_EQ(base.size(), selected.size());
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "(INFO) GameWindowStack: window kind 5 opened"));
    // The bays' light plates in the hangar's two columns, and the strip's plates along the bottom.
    EXPECT_GT(CountPixels(base, 30, 188, 290, 460, Bright), 2000u) << "no hangar bays";
    // The clicked bay's plate takes the selection's blue.
    auto blue = [](const uint8_t* p) { return p[2] > 150 && p[2] > p[0] + 60; };
    EXPECT_GT(CountPixels(selected, 30, 188, 150, 252, blue),
              CountPixels(base, 30, 188, 150, 252, blue) + 500)
        << "the clicked bay is not lit";
}

// A new game saved with F5; a fresh program continues it from the main menu, then B at once: the base
// screen's pictures all find their textures, the frame of the chosen item's picture too, though no window
// before it read the inventory's, and the carrier's figures stay inside their boxes.
TEST_F(GlProgramRunTest, BAfterContinuingASavedGameOpensTheBaseScreenWithEveryTexture) {
    ASSERT_EQ(0, Run(e2e::WithNewHero(
                     kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                                  "60 !keydown ESCAPE\n61 !keyup ESCAPE\n90 !keydown F5\n91 !keyup F5\n"
                                  "120 !state\n")));
    ASSERT_TRUE(folder.Exists("Profiles/Player/Save/Quick save-1.sav"));
    ASSERT_EQ(0, Run(kFixedStep +
                     "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 174\n"
                     "90 !keydown B\n91 !keyup B\n100 !cuttexts BaseWindow2\n100 !screenshot base.png\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "(INFO) GameWindowStack: window kind 5 opened"));
    EXPECT_EQ(size_t(800) * 600 * 4, Screenshot("base.png").size());
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "(INFO) Automation: 0 cut texts under 'BaseWindow2'"));
    for (const std::string& line : e2e::LinesStarting(lines, "(INFO) Automation: cut text "))
        ADD_FAILURE() << line;
}

// On the base screen the carrier's cargo, stocked by the demo's script, lies in the strip along the bottom: a
// click on the spare fighter and
// one on the empty fourth bay docks it there and shows its equipment; a click on a gun of the strip and one
// on the fighter's first gun slot fits the gun.
TEST_F(GlProgramRunTest, TheBaseScreensCargoStripDocksASpareFighterAndFitsAGunByClicks) {
    ASSERT_EQ(0, Run(e2e::WithNewHero(
                     kFixedStep +
                     "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                     "60 !keydown ESCAPE\n61 !keyup ESCAPE\n82 runscript \"PlacePlayerShipsToHangar()\"\n"
                     "84 runscript \"StockDemoCargo()\"\n"
                     "90 !keydown B\n91 !keyup B\n95 !pointcontrol pButtonOk\n96 !click here\n"
                     "100 !screenshot base.png\n102 !click 93 550\n"
                     "125 !click 192 290\n135 !screenshot docked.png\n137 !click 93 550\n"
                     "160 !click 477 194\n170 !screenshot fitted.png\n")));
    const std::vector<uint8_t> base = Screenshot("base.png");
    const std::vector<uint8_t> docked = Screenshot("docked.png");
    const std::vector<uint8_t> fitted = Screenshot("fitted.png");
    ASSERT_EQ(size_t(800) * 600 * 4, base.size());
    ASSERT_EQ(base.size(), docked.size());
    ASSERT_EQ(base.size(), fitted.size());
    const auto changed = [](const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                            size_t left, size_t top, size_t right, size_t bottom) {
        size_t count = 0;
        for (size_t y = top; y < bottom; ++y)
            for (size_t x = left; x < right; ++x) {
                const uint8_t* a = &before[(y * 800 + x) * 4];
                const uint8_t* b = &after[(y * 800 + x) * 4];
                if (std::abs(int(a[0]) - b[0]) + std::abs(int(a[1]) - b[1]) + std::abs(int(a[2]) - b[2]) > 40)
                    ++count;
            }
        return count;
    };
    // The cargo's plates along the bottom.
    EXPECT_GT(CountPixels(base, 51, 512, 747, 596, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 200; }),
              2000u)
        << "no cargo strip";
    EXPECT_GT(changed(base, docked, 160, 258, 280, 322), 600u) << "the fourth bay shows no fighter";
    EXPECT_GT(changed(base, docked, 425, 110, 681, 366), 2000u)
        << "no equipment picture for the docked fighter";
    EXPECT_GT(changed(docked, fitted, 445, 170, 509, 218), 300u) << "the first gun slot shows no gun";
}

TEST_F(GlProgramRunTest,
       TheTradeStationsScreenShowsItsShipTabItsTradePostTheTradeWindowAndAnItemsInformation) {
    // The hero created, the carrier put at the trade station's dock, whose screen opens on the ship tab (its
    // hint closed); the trade post; Buy opens the trade window over it, Cancel closes it; a right click on
    // the second goods opens their information.
    ASSERT_EQ(
        0, Run(e2e::WithNewHero(
               kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                            "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                            "75 runscript \"GetPlayerMotherShip():SetPosition({x = 300, y = 20, z = 420})\"\n"
                            "84 !pointcontrol pButtonOk\n85 !click here\n95 !screenshot station.png\n"
                            "97 !pointcontrol btTabShop\n98 !click here\n110 !screenshot shop.png\n"
                            "112 !pointcontrol btBuy\n113 !click here\n125 !screenshot trade.png\n"
                            "127 !pointcontrol btCancel\n128 !click here\n"
                            "135 !pointcontrol pInventoryItemImageShop 2\n136 !rightclick here\n150 "
                            "!screenshot info.png\n")));
    const std::vector<uint8_t> station = Screenshot("station.png");
    const std::vector<uint8_t> shop = Screenshot("shop.png");
    const std::vector<uint8_t> trade = Screenshot("trade.png");
    const std::vector<uint8_t> info = Screenshot("info.png");
    ASSERT_EQ(size_t(800) * 600 * 4, station.size());
    for (const std::vector<uint8_t>* shot : {&shop, &trade, &info}) ASSERT_EQ(station.size(), shot->size());
    const auto changed = [](const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                            size_t left, size_t top, size_t right, size_t bottom) {
        size_t count = 0;
        for (size_t y = top; y < bottom; ++y)
            for (size_t x = left; x < right; ++x) {
                const uint8_t* a = &before[(y * 800 + x) * 4];
                const uint8_t* b = &after[(y * 800 + x) * 4];
                if (std::abs(int(a[0]) - b[0]) + std::abs(int(a[1]) - b[1]) + std::abs(int(a[2]) - b[2]) > 40)
                    ++count;
            }
        return count;
    };
    // The cargo strip along the bottom and the hangar on the left.
    EXPECT_GT(
        CountPixels(station, 51, 512, 747, 596, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 200; }),
        2000u)
        << "no cargo strip";
    EXPECT_GT(changed(station, shop, 355, 40, 795, 300), 5000u) << "the trade post shows no goods";
    EXPECT_GT(changed(shop, trade, 250, 180, 550, 420), 5000u) << "no trade window";
    EXPECT_GT(changed(shop, info, 150, 100, 650, 500), 5000u) << "no information window";
}

TEST_F(GlProgramRunTest, TheStationsWorkPageShowsItsNewsTheNewsReaderAndARecruitOffer) {
    // The hero created, the carrier put at the trade station's dock (the station screen's hint closed); the
    // work page (its hint closed) with the station's news and the recruit offers; the newest item in the
    // reader (its hint closed); back, then the first offer in the recruit window (its hint closed).
    ASSERT_EQ(
        0, Run(e2e::WithNewHero(
               kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                            "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                            "75 runscript \"GetPlayerMotherShip():SetPosition({x = 300, y = 20, z = 420})\"\n"
                            "84 !pointcontrol pButtonOk\n85 !click here\n90 !screenshot station.png\n"
                            "95 !pointcontrol pWinButWork\n96 !click here\n"
                            "99 !pointcontrol pButtonOk\n100 !click here\n"
                            "104 !screenshot work.png\n"
                            "106 !pointcontrol pPanelElementNews_0\n107 !click here\n"
                            "110 !pointcontrol pButtonOk 2\n111 !click here\n"
                            "115 !screenshot reader.png\n"
                            "116 !pointcontrol pButtonOk\n117 !click here\n"
                            "125 !pointcontrol pPanelElementRecruits_0\n126 !click here\n"
                            "129 !pointcontrol pButtonOk 2\n130 !click here\n"
                            "134 !screenshot recruit.png\n")));
    const std::vector<uint8_t> station = Screenshot("station.png");
    const std::vector<uint8_t> work = Screenshot("work.png");
    const std::vector<uint8_t> reader = Screenshot("reader.png");
    const std::vector<uint8_t> recruit = Screenshot("recruit.png");
    ASSERT_EQ(size_t(800) * 600 * 4, work.size());
    for (const std::vector<uint8_t>* shot : {&station, &reader, &recruit})
        ASSERT_EQ(work.size(), shot->size());
    const auto changed = [](const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                            size_t left, size_t top, size_t right, size_t bottom) {
        size_t count = 0;
        for (size_t y = top; y < bottom; ++y)
            for (size_t x = left; x < right; ++x) {
                const uint8_t* a = &before[(y * 800 + x) * 4];
                const uint8_t* b = &after[(y * 800 + x) * 4];
                if (std::abs(int(a[0]) - b[0]) + std::abs(int(a[1]) - b[1]) + std::abs(int(a[2]) - b[2]) > 40)
                    ++count;
            }
        return count;
    };
    // The news items' plates on the left and the offers' on the right, in light text.
    EXPECT_GT(CountPixels(work, 20, 76, 390, 300, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 450; }),
              300u)
        << "no news item's text";
    EXPECT_GT(CountPixels(work, 410, 76, 780, 300, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 450; }),
              300u)
        << "no recruit offer's text";
    EXPECT_GT(changed(station, work, 20, 76, 780, 500), 5000u)
        << "the work page looks like the station screen";
    EXPECT_GT(changed(work, reader, 170, 100, 630, 500), 5000u) << "no news reader";
    EXPECT_GT(changed(work, recruit, 180, 110, 620, 490), 5000u) << "no recruit window";
}

TEST_F(GlProgramRunTest, AHangarPilotsRightClickOpensHisLevelUpWhereClicksBuyAPerkAndKeepIt) {
    // While the location loads its loading screen shows. The hero is created (the level-up's hint comes then,
    // only once, and he chose to be a pilot). In the base screen: a right click on the first bay's pilot
    // opens his level-up, whose first-run explanation is closed; a click buys Piloting III, a right click on
    // it shows its information, Next asks and OK keeps it; then a right click on the carrier's base pilot
    // opens the pilot information.
    ASSERT_EQ(0,
              Run(e2e::WithNewHero(
                  kFixedStep +
                  "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                  "60 !keydown ESCAPE\n61 !keyup ESCAPE\n68 !screenshot loading.png\n"
                  "82 runscript \"PlacePlayerShipsToHangar()\"\n"
                  "90 !keydown B\n91 !keyup B\n95 !pointcontrol pButtonOk\n96 !click here\n"
                  "100 !rightclick 120 220\n106 !pointcontrol bt1\n107 !click here\n"
                  "115 !click 316 271\n117 !screenshot levelup.png\n118 !rightclick 316 271\n"
                  "122 !screenshot perkinfo.png\n124 !click 400 380\n126 !click 734 565\n"
                  "128 !screenshot question.png\n130 !click 359 345\n135 !pilots\n140 !rightclick 228 130\n"
                  "150 !screenshot pilotinfo.png\n")));
    const std::vector<uint8_t> loading = Screenshot("loading.png");
    const std::vector<uint8_t> levelUp = Screenshot("levelup.png");
    const std::vector<uint8_t> perkInfo = Screenshot("perkinfo.png");
    const std::vector<uint8_t> question = Screenshot("question.png");
    const std::vector<uint8_t> pilotInfo = Screenshot("pilotinfo.png");
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 9 opened", "GameWindowStack: window kind 31 opened",
          "GameWindowStack: window kind 31 closed", "GameWindowStack: window kind 9 closed",
          "GameWindowStack: window kind 17 opened"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    const auto hero = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Automation: pilot 'Hero'") != std::string::npos;
    });
    ASSERT_NE(lines.end(), hero);
    EXPECT_NE(std::string::npos, hero->find("points 5.0 perks Piloting_1,Gunnery_1,Piloting_3")) << *hero;

    // While the location loads: the loading screen's title and the place's name at the top left.
    EXPECT_GT(CountPixels(loading, 25, 30, 200, 80, Bright), 50u) << "no loading screen";
    const auto dark = [](const uint8_t* p) { return p[0] < 40 && p[1] < 60 && p[2] < 70; };
    const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    // The perk tree's pane with its perk icons on the right.
    EXPECT_GT(CountPixels(levelUp, 285, 125, 625, 505, dark), 50000u) << "no perk tree pane";
    EXPECT_GT(CountPixels(levelUp, 285, 125, 625, 320, white), 300u) << "no perk icons";
    // The perk's box over the tree, and the question's box.
    EXPECT_GT(
        CountPixels(perkInfo, 225, 175, 575, 405, [](const uint8_t* p) { return p[1] > 150 && p[0] < 100; }),
        300u)
        << "no perk text";
    size_t boxed = 0;
    for (size_t y = 237; y < 362; ++y)
        for (size_t x = 290; x < 510; ++x) {
            const uint8_t* a = &levelUp[(y * 800 + x) * 4];
            const uint8_t* b = &question[(y * 800 + x) * 4];
            if (std::abs(int(a[0]) - b[0]) + std::abs(int(a[1]) - b[1]) + std::abs(int(a[2]) - b[2]) > 60)
                ++boxed;
        }
    EXPECT_GT(boxed, 5000u) << "no question";
    // The base pilot's portrait at the top left.
    EXPECT_GT(
        CountPixels(pilotInfo, 72, 32, 198, 156, [](const uint8_t* p) { return p[1] > 150 && p[2] > 150; }),
        300u)
        << "no portrait";
}

// The demo quest: the hero's fighter sent up to the station (the pirates' ambush, which would hold the call
// back until it is over, made neutral), the dialog window shows the station's call (the speaker's portrait
// beside the lines, the answers numbered under them) over the paused flight; accepted and closed, Q opens the
// quest log with the duty in progress.
TEST_F(GlProgramRunTest, TheStationsCallShowsInTheDialogWindowAndTheDutyInTheQuestLog) {
    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(
        0, Run(e2e::WithNewHero(
               kFixedStep +
               "1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
               "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
               "101 runscript \"CreateTeam('Pirates'):CreateGroup('AmbushGroup'); "
               "SetGroupRelation('AmbushGroup', 'PlayerGroup', RELATION_NEUTRAL, RELATION_POWER_FIXED)\"\n" +
               e2e::FlyTheHeroToTheStation() +
               "180 !fixedstep 0.1\n"
               "300 !screenshot dialog.png\n"
               "310 !keydown 1\n311 !keyup 1\n320 !keydown 1\n321 !keyup 1\n"
               "330 !keydown Q\n331 !keyup Q\n340 !screenshot questlog.png\n")));
    const std::vector<uint8_t> dialog = Screenshot("dialog.png"), questLog = Screenshot("questlog.png");
    ASSERT_EQ(size_t(800) * 600 * 4, dialog.size());
    ASSERT_EQ(dialog.size(), questLog.size());
    const auto bright = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 450; };
    EXPECT_GT(CountPixels(dialog, 15, 15, 590, 120, bright), 300u) << "no lines in the dialog's text";
    EXPECT_GT(CountPixels(dialog, 15, 425, 590, 500, bright), 100u) << "no answer buttons";
    EXPECT_GT(
        CountPixels(dialog, 615, 20, 750, 150, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 150; }),
        2000u)
        << "no portrait";
    EXPECT_GT(CountPixels(questLog, 140, 110, 660, 170, [](const uint8_t* p) { return p[1] > 150; }), 300u)
        << "no entry in the quest log";
}

// In flight a Ctrl+Shift click on the hero's fighter shows it in the ship information window: its name and
// figures, its picture and its fitted modules; after the window's hint, Back returns to the flight.
TEST_F(GlProgramRunTest, ACtrlShiftClickOnAShipShowsItInTheShipInformationWindow) {
    std::string script = kFixedStep +
                         "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                         "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                         "100 !keydown F1\n101 !keyup F1\n103 !keydown LEFT\n125 !keyup LEFT\n"
                         "130 !keydown LCONTROL\n131 !keydown LSHIFT\n";
    for (int frame = 132; frame <= 134; ++frame) script += std::to_string(frame) + " !pointat Hero\n";
    script +=
        "135 !click here\n138 !keyup LSHIFT\n139 !keyup LCONTROL\n145 !click 400 277\n"
        "150 !screenshot shipinfo.png\n152 !click 734 565\n156 !selection\n";
    ASSERT_EQ(0, Run(e2e::WithNewHero(script)));
    const std::vector<uint8_t> shipInfo = Screenshot("shipinfo.png");
    ASSERT_EQ(size_t(800) * 600 * 4, shipInfo.size());
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 38 opened", "GameWindowStack: window kind 38 closed"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    const std::vector<std::string> selection = e2e::LinesStarting(lines, "(INFO) Automation: 0 selected");
    ASSERT_FALSE(selection.empty());
    EXPECT_NE(std::string::npos, selection.back().find("top window 22")) << selection.back();
    // The ship's name and figures at the top, the fighter's picture on the right.
    EXPECT_GT(CountPixels(shipInfo, 270, 40, 560, 135, Bright), 300u) << "no ship texts";
    EXPECT_GT(CountPixels(shipInfo, 600, 150, 730, 270, [](const uint8_t* p) { return p[0] > 120; }), 1000u)
        << "no ship picture";
}

// The hero's corvette destroys a fighter; the aftermath then shows what the fight brought and pays the
// bounty for it once: its hint, the bounty by rank and back, and Next to the team's level-up with the hero.
TEST_F(GlProgramRunTest, TheAftermathPaysTheBountyShowsItByRankAndLeadsToTheLevelUp) {
    // The player's ships losing their hulls pause no game here.
    e2e::KeepTheGameGoing(folder);
    std::string script =
        kFixedStep +
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "5 !spawnarmed demo_corvette 0 0 100 Hero\n5 !spawnarmed demo_fighter 0 0 118 Raven\n"
        "6 !joinflight Hero PlayerGroup Wing\n6 !joinflight Raven PlayerGroup Target\n7 !fight\n"
        "600 !player\n601 !window 23\n605 !click 400 277\n610 !screenshot aftermath.png\n"
        "612 !click 126 271\n618 !screenshot bounty.png\n620 !click 400 415\n"
        "628 !player\n630 !click 735 565\n640 !screenshot levelup.png\n"
        "642 !window 23\n646 !player\n";
    ASSERT_EQ(0, Run(script));
    const std::vector<uint8_t> aftermath = Screenshot("aftermath.png");
    const std::vector<uint8_t> bounty = Screenshot("bounty.png");
    const std::vector<uint8_t> levelUp = Screenshot("levelup.png");
    ASSERT_EQ(size_t(800) * 600 * 4, aftermath.size());
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 23 opened", "GameWindowStack: window kind 33 opened",
          "GameWindowStack: window kind 33 closed", "GameWindowStack: window kind 23 closed",
          "GameWindowStack: window kind 20 opened"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    // The destroyed fighter's bounty of 100, paid once though the aftermath opened again over the level-up.
    const std::vector<std::string> credits = e2e::LinesStarting(lines, "(INFO) Automation: player credits ");
    ASSERT_EQ(3u, credits.size());
    int before = -1, after = -1, last = -1;
    ASSERT_EQ(1, std::sscanf(credits[0].c_str(), "(INFO) Automation: player credits %d", &before));
    ASSERT_EQ(1, std::sscanf(credits[1].c_str(), "(INFO) Automation: player credits %d", &after));
    ASSERT_EQ(1, std::sscanf(credits[2].c_str(), "(INFO) Automation: player credits %d", &last));
    EXPECT_EQ(before + 100, after);
    EXPECT_EQ(after, last);
    // The money lines on the left, the team below; the bounty's pane over the aftermath; the level-up's tree.
    EXPECT_GT(CountPixels(aftermath, 30, 60, 430, 250, Bright), 500u) << "no money lines";
    EXPECT_GT(CountPixels(aftermath, 30, 340, 520, 540, [](const uint8_t* p) { return p[0] > 120; }), 1000u)
        << "no pilots";
    EXPECT_GT(CountPixels(bounty, 205, 160, 595, 440, Bright), 500u) << "no bounty pane";
    EXPECT_GT(CountPixels(levelUp, 285, 125, 625, 320, Bright), 300u) << "no perk tree";
}

TEST_F(GlProgramRunTest, TheMapKeyShowsTheStarsAndTheRouteAndAStarsClickItsDescription) {
    // In flight G opens the star map: the current system's marker and the frontier's waypoint; a click on the
    // frontier's star shows its description, OK closes it and G closes the map.
    ASSERT_EQ(0, Run(e2e::WithNewHero(
                     kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                                  "60 !keydown ESCAPE\n61 !keyup ESCAPE\n140 !keydown G\n142 !keyup G\n"
                                  "150 !screenshot map.png\n152 !click 540 220\n160 !screenshot star.png\n"
                                  "162 !click 400 381\n168 !keydown G\n170 !keyup G\n")));
    const std::vector<uint8_t> map = Screenshot("map.png");
    const std::vector<uint8_t> star = Screenshot("star.png");
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 35 opened", "GameWindowStack: window kind 36 opened",
          "GameWindowStack: window kind 36 closed", "GameWindowStack: window kind 35 closed"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    // The marker's green ring round the demo system, the waypoint's orange ring round the frontier.
    EXPECT_GT(CountPixels(map, 235, 275, 285, 325, [](const uint8_t* p) { return p[1] > 180 && p[0] < 150; }),
              50u)
        << "no marker";
    EXPECT_GT(CountPixels(map, 515, 195, 565, 245, [](const uint8_t* p) { return p[0] > 200 && p[2] < 120; }),
              50u)
        << "no waypoint";
    // The description's text in its box.
    EXPECT_GT(
        CountPixels(star, 225, 175, 575, 405, [](const uint8_t* p) { return p[1] > 150 && p[0] < 100; }),
        300u)
        << "no description";
}

// The demo mission's ambush on GL with no order given: two pirate fighters drop in beside the portal and
// attack the player's ships, and the hero's wingmen, formed on him when the ambush came, fight them
// with their leader under their pilots' AI. In the sequence of screenshots, taken every 40 frames of the
// fight, the fighters and their trails move over the right of the view, where the fight goes on.
TEST_F(GlProgramRunTest, TheWingFightsTheAmbushWithoutAnOrderInASequenceOfScreenshots) {
    e2e::KeepTheGameGoing(folder);
    std::string script =
        kFixedStep +
        "1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n";
    std::vector<std::string> names;
    for (int frame = 240; frame <= 440; frame += 40) {
        names.push_back("fight" + std::to_string(frame) + ".png");
        script += std::to_string(frame) + " !screenshot " + names.back() + "\n" + std::to_string(frame + 1) +
                  " !pilots\n";
    }
    ASSERT_EQ(0, Run(e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
                                     "[ScriptSystem] Demo mission: the wing forms on the hero, 3 ships"));
    const auto flew = [&](const std::string& pilot, const std::string& path) {
        for (const std::string& line : lines)
            if (line.find("Automation: AI of pilot '" + pilot + "' ai '" + path) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(flew("Fang", "Stand\\DestroyTarget\\Destroy "));
    EXPECT_TRUE(flew("Hero", "Stand\\DestroyTarget\\Destroy fighter with fighter"));
    for (const char* wingman : {"Raven", "Korsar"})
        EXPECT_TRUE(flew(wingman, "ActLikeMe\\DestroyTarget\\Destroy fighter with fighter")) << wingman;

    // Between every two screenshots the right of the view changes where the fighters fly.
    std::vector<std::vector<uint8_t>> shots;
    for (const std::string& name : names) {
        shots.push_back(Screenshot(name));
        ASSERT_EQ(size_t(800) * 600 * 4, shots.back().size()) << name;
    }
    for (size_t i = 1; i < shots.size(); ++i) {
        size_t moved = 0;
        for (size_t y = 60; y < 520; ++y)
            for (size_t x = 450; x < 800; ++x) {
                const uint8_t* a = &shots[i - 1][(y * 800 + x) * 4];
                const uint8_t* b = &shots[i][(y * 800 + x) * 4];
                if (std::abs(int(a[0]) - b[0]) + std::abs(int(a[1]) - b[1]) + std::abs(int(a[2]) - b[2]) > 60)
                    ++moved;
            }
        EXPECT_GT(moved, 2000u) << names[i];
    }
}

// The mothership's hull falling below half and a fifth in one hit puts both of the profile's warnings into
// the in-flight game log, where the player reads them over the paused game.
TEST_F(GlProgramRunTest, TheMothershipsArmourWarningsShowInTheGameLog) {
    e2e::KeepTheGameGoing(folder, true);
    const std::string script =
        kFixedStep +
        "1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "120 !screenshot calm.png\n121 !damage 700 BasePilot1\n122 !damage 2500 BasePilot1\n"
        "126 !screenshot warned.png\n126 !state\n";
    ASSERT_EQ(0, Run(e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 126), "state 19 time mode 0 "));
    const std::vector<uint8_t> calm = Screenshot("calm.png"), warned = Screenshot("warned.png");
    ASSERT_EQ(calm.size(), warned.size());
    // The game log at the lower left grows by the two lines, which push its earlier message up.
    EXPECT_GT(Brightened(calm, warned, 0, 455, 360, 495), 300u);
}

// One automation file on a fixed step and seed plays the same game whatever draws it: the demo mission's
// ambush fought on GL under X and on the null device, which draws nothing, leaves the same ships where they
// are with the same hit points and energy, and the same pilots with the same points, kills and AI states, at
// every report on the way.
TEST_F(GlProgramRunTest, OneRunPlaysTheSameGameOnTheNullDeviceAsOnGl) {
    std::string script =
        kFixedStep +
        "1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n";
    const std::vector<int> reports = {274, 407, 540};
    for (int frame : reports)
        script += std::to_string(frame) + " !ships\n" + std::to_string(frame) + " !pilots\n";
    script = e2e::WithNewHero(script);

    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(0, Run(script));
    testsupport::TempDir headless;
    e2e::CopyDemoData(headless);
    e2e::KeepTheGameGoing(headless);
    {
        // Headless as the other whole-program runs are: no X server at all.
        testsupport::ScopedEnv display("DISPLAY", nullptr);
        testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "dummy");
        testsupport::ScopedEnv renderBackend("ORVANE_RENDER", "null");
        testsupport::ScopedEnv audioDriver("SDL_AUDIODRIVER", "dummy");
        testsupport::ScopedEnv soundBackend("ALSOFT_DRIVERS", "null");
        ASSERT_EQ(0, e2e::RunAutomatedIn(headless, script));
    }

    const std::vector<std::string> onGl = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    const std::vector<std::string> onNull = testsupport::UnstampedLines(headless.Read("LOGfile.txt"));
    bool fought = false;
    for (int frame : reports) {
        const std::vector<std::string> gl = e2e::ReportOfFrame(onGl, frame);
        EXPECT_EQ(gl, e2e::ReportOfFrame(onNull, frame)) << "frame " << frame;
        EXPECT_TRUE(e2e::Reports(gl, "AI of pilot 'Hero'")) << frame;
        fought = fought || e2e::Reports(gl, "ai 'Stand\\DestroyTarget\\Destroy fighter with fighter");
    }
    EXPECT_TRUE(fought);
}

// In a window the game's pointer is where the system's pointer is, also when an absolute pointer (a tablet, a
// remote desktop) puts it there without relative motion: put on the main menu's Credits, a click where the
// game's pointer is opens the credits.
TEST_F(GlProgramRunTest, AnAbsolutePointerMovePutsTheGamesPointerThere) {
    ASSERT_EQ(0,
              Run(kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n20 !pointerto 150 318\n25 !click here\n"
                               "35 !state\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    const std::vector<std::string> states = e2e::LinesStarting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(1u, states.size());
    EXPECT_NE(std::string::npos, states[0].find("window 30 ")) << states[0];
}

// Every click of the hero's creation comes from across the screen: the pointer waits in the far corner and
// reaches the button in the frame the button goes down, in the many small reports of a quick mouse. Each
// counts where it lands: the hints' and the note's OK, the missile man's specialisation, Next and the
// question's OK, the gun perk of his tree and the level-up's Next and OK.
TEST_F(GlProgramRunTest, AClickCountsWhereItLandsHoweverFastThePointerCameThere) {
    std::string script = kFixedStep +
                         "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
                         "60 !keydown ESCAPE\n61 !keyup ESCAPE\n";
    long frame = 77;
    for (const char* click :
         {"375 346", "400 277", "71 285", "735 565", "359 345", "400 277", "476 152", "734 565", "359 345"}) {
        script += std::to_string(frame - 1) + " !pointerto 790 590\n" + std::to_string(frame) + " !click " +
                  click + "\n";
        frame += 3;
    }
    script += std::to_string(frame + 2) + " !pilots\n";
    ASSERT_EQ(0, Run(script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 25 opened", "GameWindowStack: window kind 25 closed",
          "GameWindowStack: window kind 9 opened", "GameWindowStack: window kind 9 closed"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    const std::vector<std::string> hero = e2e::LinesStarting(lines, "(INFO) Automation: pilot 'Hero'");
    ASSERT_EQ(1u, hero.size());
    // The gun perk is only in the missile man's tree.
    EXPECT_NE(std::string::npos, hero[0].find("points 10.0 perks Piloting_1,Gunnery_1,F_Weapon_AC"))
        << hero[0];
}

// Options set the display's mode (the first of the list, larger than 800 x 600) from the main menu, whose
// items then stand in the middle of the screen; the next start, at that mode, plays a new game whose
// windows stand in the middle too, and whose in-flight screen has the flights along the bottom edge and the
// windows' buttons at the right edge.
TEST_F(GlProgramRunTest, AtTheDisplaysOwnModeTheMenusAndTheInFlightScreenFillTheScreen) {
    ASSERT_EQ(0, Run(kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n21 !click 650 210\n"
                                  "30 !pointcontrol bAddGraph\n31 !click here\n"
                                  "40 !pointcontrol ResListRadioButton0\n41 !click here\n"
                                  "50 !pointcontrol pButtonOk\n51 !click here\n60 !screenshot menu.png\n"
                                  "60 !pointcontrol pLogo\n"));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    int width = 0, height = 0, x = 0, y = 0;
    const std::vector<std::string> shot =
        e2e::LinesStarting(lines, "(INFO) Automation: screenshot 'menu.png'");
    ASSERT_EQ(1u, shot.size());
    ASSERT_EQ(
        2, std::sscanf(shot[0].c_str(), "(INFO) Automation: screenshot 'menu.png' %d x %d", &width, &height));
    ASSERT_GT(width, 800);
    const int dx = (width - 800) / 2, dy = (height - 600) / 2;
    const std::vector<std::string> logo = e2e::LinesStarting(lines, "(INFO) Automation: pointer on 'pLogo'");
    ASSERT_EQ(1u, logo.size());
    ASSERT_EQ(2, std::sscanf(logo[0].c_str(), "(INFO) Automation: pointer on 'pLogo' at %d %d", &x, &y));
    EXPECT_EQ(168 + dx, x);
    EXPECT_EQ(64 + dy, y);

    const std::string script =
        e2e::WithNewHero(kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click " +
                             std::to_string(150 + dx) + " " + std::to_string(210 + dy) + "\n45 !click " +
                             std::to_string(340 + dx) + " " + std::to_string(364 + dy) +
                             "\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n90 !state\n"
                             "90 !screenshot flight.png\n90 !pointcontrol pFlightPanel\n"
                             "91 !pointcontrol btInGameMenu\n",
                         e2e::kFirstLocationFrame, e2e::ScreenHint::kNew, dx, dy);
    ASSERT_EQ(0, Run(script));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    EXPECT_EQ(1u, e2e::LinesStarting(lines, "(INFO) Automation: screenshot 'flight.png' " +
                                                std::to_string(width) + " x " + std::to_string(height))
                      .size());
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 90), "state 19 time mode 1 window 22 "));
    const std::vector<std::string> panel =
        e2e::LinesStarting(lines, "(INFO) Automation: pointer on 'pFlightPanel'");
    ASSERT_EQ(1u, panel.size());
    ASSERT_EQ(2,
              std::sscanf(panel[0].c_str(), "(INFO) Automation: pointer on 'pFlightPanel' at %d %d", &x, &y));
    EXPECT_EQ(height - 41, y) << "the flights stand along the bottom edge";
    const std::vector<std::string> menu =
        e2e::LinesStarting(lines, "(INFO) Automation: pointer on 'btInGameMenu'");
    ASSERT_EQ(1u, menu.size());
    ASSERT_EQ(2,
              std::sscanf(menu[0].c_str(), "(INFO) Automation: pointer on 'btInGameMenu' at %d %d", &x, &y));
    EXPECT_EQ(width - 38, x) << "the menu's button stands at the right edge";
}

// A first start without a profile: the profile window shows the name typed into its field; while the
// first location loads the loading screen names the place under its title and the box says what is
// loading; then the character selection shows the hero's portrait and his perk tree.
TEST_F(GlProgramRunTest, TheProfileWindowTheLoadingScreenAndTheCharacterSelectionDrawTheirContents) {
    e2e::StartWithoutAProfile(folder);
    // The name field, "Kite" typed, Choose, yes to making it; New game, the difficulty, the movie
    // skipped; the character selection's note and hint closed.
    ASSERT_EQ(0,
              Run(kFixedStep + "2 !keydown ESCAPE\n3 !keyup ESCAPE\n12 !click 390 430\n14 !type Kite\n"
                               "20 !screenshot profile.png\n22 !click 210 476\n27 !click 313 345\n"
                               "34 !click 150 210\n49 !click 340 364\n64 !keydown ESCAPE\n65 !keyup ESCAPE\n"
                               "70 !screenshot loading.png\n81 !click 375 346\n84 !click 400 277\n"
                               "90 !screenshot selection.png\n"));
    const std::vector<uint8_t> profileWindow = Screenshot("profile.png");
    const std::vector<uint8_t> loading = Screenshot("loading.png");
    const std::vector<uint8_t> selection = Screenshot("selection.png");
    ASSERT_EQ(size_t(800) * 600 * 4, selection.size());
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 18 opened", "GameWindowStack: window kind 32 opened",
          "GameWindowStack: window kind 32 closed", "GameWindowStack: window kind 25 opened"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    EXPECT_GT(CountPixels(profileWindow, 162, 416, 260, 442, Bright), 15u) << "no typed name";
    EXPECT_GT(CountPixels(loading, 20, 25, 140, 80, Bright), 20u) << "no title and place";
    EXPECT_GT(CountPixels(loading, 240, 236, 560, 300, Bright), 60u) << "no loading box text";
    const auto light = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 300; };
    EXPECT_GT(CountPixels(selection, 70, 40, 200, 170, light), 1000u) << "no portrait";
    EXPECT_GT(CountPixels(selection, 280, 120, 635, 515, light), 1000u) << "no perk tree";
}

// The quick save made as the hero's wing answers the call after the watch, the follow camera on it, stopped
// the picture on the software rasteriser within seconds of Continue once the player had turned mip-mapping
// and anisotropic filtering on: the selection rings, seen edge-on as the camera comes level with the wing,
// took the driver's anisotropic filter minutes. Continued, the game goes on making frames to the end of the
// script, with the order line to the station drawn; a run that hangs in the driver ends at the test's own
// time limit.
TEST_F(GlProgramRunTest, TheSaveOfTheWingAnsweringTheCallGoesOnMakingFrames) {
    e2e::PutSave(folder, "wing_answers_the_call");
    folder.Write("default.cfg", folder.Read("default.cfg") + "mip_mapping \"1\"\ntexture_anisotropy \"4\"\n");
    testsupport::ProgramRunOptions options;
    options.wallClockSeconds = 300;
    ASSERT_EQ(0, Run(kFixedStep + "1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 174\n"
                                  "60 !frametimes\n61 !screenshot wing.png\n300 !frametimes\n",
                     {}, options));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_EQ(1u, e2e::LinesStarting(lines, "(INFO) LoadFromStream_GameObjects: result: Ok!").size());
    const std::vector<std::string> report = e2e::ReportOfFrame(lines, 300, false);
    ASSERT_EQ(1u, report.size());
    unsigned frames = 0;
    EXPECT_EQ(1, std::sscanf(report[0].c_str(), "frames %u", &frames)) << report[0];
    EXPECT_GE(frames, 240u) << report[0];
    const std::vector<uint8_t> wing = Screenshot("wing.png");
    ASSERT_EQ(size_t(800) * 600 * 4, wing.size());
    EXPECT_GT(CountPixels(wing, 0, 80, 800, 520,
                          [](const uint8_t* p) { return p[1] > 180 && p[0] < 140 && p[2] < 140; }),
              300u)
        << "no order line";
}

}  // namespace
