// The demo played on the GL back end under X (a private Xvfb with Mesa's software rasteriser when DISPLAY is
// unset), with a screenshot at each step a player sees: the menu, the hero's creation, the arrival at the
// portal, the overlay map, the carrier sent to the portal by clicks and the fleet's fight with the ambush.
// Each screenshot, cut down to 160 x 120, is kept in tests/e2e/pictures/ as the reference a reviewer looks
// at, and compared loosely with it: the mean colour of each of 4 x 3 regions, so a driver that rounds
// otherwise passes while a missing window, a black scene or a lost texture does not. ORVANE_UPDATE_PICTURES=1
// writes the references anew from the run instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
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

namespace gfx = platform::gfx;

constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr int kColumns = 4, kRows = 3;
// How far a region's mean may stray from the reference's, per channel of 0..255.
constexpr int kTolerance = 40;

const std::string kPictures = std::string(ORVANE_SOURCE_DIR) + "/tests/e2e/pictures/";

// The screenshot's pixels cut down to the reference's size; empty when it cannot be read.
std::vector<uint8_t> Small(const std::string& path) {
    std::vector<uint8_t> file, rgba, small;
    gfx::Image image;
    if (gfx::Failed(gfx::ReadFileBytes(path, file)) ||
        gfx::Failed(gfx::DecodeImage(file.data(), file.size(), image)) ||
        gfx::Failed(gfx::ImageToRgba(image, 0, rgba)) ||
        gfx::Failed(gfx::ResizeRgba(rgba.data(), image.Width(), image.Height(), kWidth, kHeight,
                                    gfx::ImageFilter::Box, small)))
        small.clear();
    return small;
}

// The mean red, green and blue of each region, row by row.
std::vector<int> RegionMeans(const std::vector<uint8_t>& rgba) {
    std::vector<int> means;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            long sum[3] = {0, 0, 0}, count = 0;
            for (uint32_t y = row * kHeight / kRows; y < (row + 1) * kHeight / kRows; ++y)
                for (uint32_t x = column * kWidth / kColumns; x < (column + 1) * kWidth / kColumns; ++x) {
                    for (int c = 0; c < 3; ++c) sum[c] += rgba[(size_t(y) * kWidth + x) * 4 + c];
                    ++count;
                }
            for (long channel : sum) means.push_back(int(channel / count));
        }
    return means;
}

void WriteReference(const std::string& name, const std::vector<uint8_t>& small) {
    gfx::Image image;
    std::vector<uint8_t> png;
    ASSERT_TRUE(
        gfx::Succeeded(gfx::ImageFromRgba(small.data(), kWidth, kHeight, gfx::Format::A8R8G8B8, image)));
    ASSERT_TRUE(gfx::Succeeded(gfx::EncodeImage(image, gfx::ImageFileFormat::Png, png)));
    ASSERT_TRUE(gfx::Succeeded(gfx::WriteFileAtomically(kPictures + name, png)));
}

// The steps' pictures, in the order they are taken.
const char* const kSteps[] = {"01_menu.png", "02_hero.png",   "03_arrival.png",
                              "04_map.png",  "05_portal.png", "06_ambush.png"};

TEST(CampaignPicturesRunTest, EachStepOfTheDemoLooksAsItsReferencePicture) {
    std::string why;
    if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL run needs an X server: " << why;
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
    testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
    testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
    testsupport::ProgramLeakCheckOnGl leakCheck;
    // The intro skipped, the menu; a new game (the difficulty's OK, the movie skipped) whose hero is being
    // made; then, on a coarser step, the fleet at the portal, the map (Tab, and Tab again), the carrier's
    // card clicked and a right click on the portal in the middle of the view, and the pirates' ambush ten
    // seconds after the arrival.
    const std::string script = e2e::WithNewHero(
                                   "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                                   "25 !screenshot 01_menu.png\n30 !click 150 210\n45 !click 340 364\n"
                                   "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                   "73 !fixedstep 0.1\n76 !screenshot 03_arrival.png\n"
                                   "80 !keydown TAB\n81 !keyup TAB\n88 !screenshot 04_map.png\n88 !map\n"
                                   "90 !keydown TAB\n91 !keyup TAB\n"
                                   "100 !click 100 545\n102 !movemouse 300 -245\n116 !rightclick here\n"
                                   "130 !screenshot 05_portal.png\n131 !pilots\n"
                                   "200 !screenshot 06_ambush.png\n") +
                               "76 !screenshot 02_hero.png\n";
    folder.Write("automation.txt", script);
    testsupport::ScopedEnv automation("ORVANE_AUTOMATION", folder.File("automation.txt").c_str());
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}));

    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    // What the pictures show happened: the map opened, the carrier heads for the portal, the ambush came.
    EXPECT_FALSE(e2e::LinesStarting(lines, "(INFO) Automation: map open 1").empty());
    const std::vector<std::string> carrier =
        e2e::LinesStarting(lines, "(INFO) Automation: AI of pilot 'BasePilot1'");
    ASSERT_FALSE(carrier.empty());
    EXPECT_NE(std::string::npos, carrier.back().find("ai 'ComeToPortal")) << carrier.back();
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "[ScriptSystem] Demo mission: the ambush arrived"));

    const char* update = std::getenv("ORVANE_UPDATE_PICTURES");
    for (const char* step : kSteps) {
        SCOPED_TRACE(step);
        const std::vector<uint8_t> taken = Small(folder.File(step));
        ASSERT_EQ(size_t(kWidth) * kHeight * 4, taken.size());
        if (update && std::string(update) == "1") {
            WriteReference(step, taken);
            continue;
        }
        const std::vector<uint8_t> reference = Small(kPictures + step);
        ASSERT_EQ(taken.size(), reference.size()) << "no reference picture";
        const std::vector<int> now = RegionMeans(taken), then = RegionMeans(reference);
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_LE(std::abs(now[i] - then[i]), kTolerance)
                << "region " << i / 3 << " channel " << i % 3 << ": " << now[i] << " now, " << then[i]
                << " in the reference";
    }
}

}  // namespace
