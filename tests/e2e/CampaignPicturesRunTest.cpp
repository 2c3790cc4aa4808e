// The demo played on the GL back end under X (a private Xvfb with Mesa's software rasteriser when DISPLAY is
// unset), with a screenshot at each step a player sees: the menu, the hero's creation, the arrival at the
// portal, the overlay map, the carrier sent to the portal by clicks and the fleet's fight with the ambush;
// then along the campaign's route, played headless up to each step and saved there with F5, which a program
// on GL continues from the main menu: the trade station's screen with its trade post's and ship tabs, its
// team page and the trade window, the station's call in the dialog window, the frontier's map with the wreck
// and the game log, the station's welcome that ends the mission, the way home, the ending's video and the
// menu with the credits. Each screenshot, cut down to 160 x 120, is kept in tests/e2e/pictures/ as the
// reference a reviewer looks at, and compared loosely with it: the mean colour of each of 4 x 3 regions, so a
// driver that rounds otherwise passes while a missing window, a black scene or a lost texture does not. The
// pictures taken for the interface's text are compared on a grid of 16 x 12 (cells of 50 x 50 pixels on the
// screen), where text drawn as solid blocks shows. ORVANE_UPDATE_PICTURES=1 writes the references anew from
// the run instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "CampaignScript.h"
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

// The regions a picture is compared in and how far a region's mean may stray from the reference's, per
// channel of 0..255.
struct Grid {
    int columns, rows, tolerance;
};
constexpr Grid kCoarse = {4, 3, 40};
constexpr Grid kForText = {16, 12, 24};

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
std::vector<int> RegionMeans(const std::vector<uint8_t>& rgba, const Grid& grid) {
    std::vector<int> means;
    const uint32_t rows = uint32_t(grid.rows), columns = uint32_t(grid.columns);
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t column = 0; column < columns; ++column) {
            long sum[3] = {0, 0, 0}, count = 0;
            for (uint32_t y = row * kHeight / rows; y < (row + 1) * kHeight / rows; ++y)
                for (uint32_t x = column * kWidth / columns; x < (column + 1) * kWidth / columns; ++x) {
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

// Each step's screenshot in the folder, cut down, against its reference picture (or written as the reference
// when ORVANE_UPDATE_PICTURES=1).
template <size_t N>
void ExpectLikeTheReferences(const testsupport::TempDir& folder, const char* const (&steps)[N],
                             const Grid& grid = kCoarse) {
    const char* update = std::getenv("ORVANE_UPDATE_PICTURES");
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        const std::vector<uint8_t> taken = Small(folder.File(step));
        ASSERT_EQ(size_t(kWidth) * kHeight * 4, taken.size());
        if (update && std::string(update) == "1") {
            WriteReference(step, taken);
            continue;
        }
        const std::vector<uint8_t> reference = Small(kPictures + step);
        ASSERT_EQ(taken.size(), reference.size()) << "no reference picture";
        const std::vector<int> now = RegionMeans(taken, grid), then = RegionMeans(reference, grid);
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_LE(std::abs(now[i] - then[i]), grid.tolerance)
                << "region " << i / 3 << " channel " << i % 3 << ": " << now[i] << " now, " << then[i]
                << " in the reference";
    }
}

// The steps' pictures, in the order they are taken.
const char* const kSteps[] = {"01_menu.png",   "02_hero.png",   "03_arrival.png", "04_map.png",
                              "05_portal.png", "06_ambush.png", "06_help.png"};

TEST(CampaignPicturesRunTest, EachStepOfTheDemoLooksAsItsReferencePicture) {
    std::string why;
    if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL run needs an X server: " << why;
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
    testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
    testsupport::ProgramLeakCheckOnGl leakCheck;
    // The intro skipped, the menu; a new game (the difficulty's OK, the movie skipped) whose hero is being
    // made; then, on a coarser step, the fleet at the portal, the map (Tab, and Tab again) with the pointer
    // resting on the trade station's mark, the carrier's card clicked and a right click on the portal in the
    // middle of the view, and the pirates' ambush ten seconds after the arrival, whose sight pauses the game
    // as the profile has it: the line under the time buttons tells the player that 1x goes on, and a click on
    // 1x does. H shows the help on its pane; its Back closes it.
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "25 !screenshot 01_menu.png\n30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "73 !fixedstep 0.1\n76 !screenshot 03_arrival.png\n76 !fpsline\n"
        "80 !keydown TAB\n81 !keyup TAB\n";
    for (int frame = 84; frame <= 88; ++frame) script += std::to_string(frame) + " !pointmap #M_MapDepot\n";
    script +=
        "88 !screenshot 04_map.png\n88 !map\n88 !fpsline\n"
        "90 !keydown TAB\n91 !keyup TAB\n"
        "100 !click 100 545\n102 !movemouse 300 -245\n116 !rightclick here\n"
        "130 !screenshot 05_portal.png\n131 !pilots\n"
        "205 !screenshot 06_ambush.png\n205 !screen\n206 !state\n"
        "208 !pointcontrol btReal\n209 !click here\n214 !state\n"
        "220 !keydown H\n221 !keyup H\n230 !screenshot 06_help.png\n231 !pointcontrol pButtonBack\n"
        "232 !click here\n240 !state\n";
    script = e2e::WithNewHero(script) + "76 !screenshot 02_hero.png\n";
    folder.Write("automation.txt", script);
    testsupport::ScopedEnv automation("ORVANE_AUTOMATION", folder.File("automation.txt").c_str());
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}));

    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    // What the pictures show happened: the map opened with the pointer on the trade station's mark, whose
    // picture and label the highlight lights instead of covering them; the carrier heads for the portal, the
    // ambush came and paused the game until 1x was clicked; the help opened and closed.
    EXPECT_FALSE(e2e::LinesStarting(lines, "(INFO) Automation: map open 1").empty());
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 88), "hovered class 12"));
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 205), "time hint '#UI_HintGamePaused'"));
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 206), "time mode 0 "));
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 214), "time mode 1 "));
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 240), "window 22 "));
    // The frame-rate line in the corner lies over none of the in-flight screen's buttons, on the map too.
    EXPECT_EQ(2u,
              e2e::LinesStarting(lines, "(INFO) Automation: 0 controls under the frame-rate line").size());
    const std::vector<std::string> carrier =
        e2e::LinesStarting(lines, "(INFO) Automation: AI of pilot 'BasePilot1'");
    ASSERT_FALSE(carrier.empty());
    EXPECT_NE(std::string::npos, carrier.back().find("ai 'ComeToPortal")) << carrier.back();
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "[ScriptSystem] Demo mission: the ambush arrived"));

    ExpectLikeTheReferences(folder, kSteps);
}

// The demo data copied into the folder, the profile going on when an enemy is seen or a ship lost.
void LayOut(const testsupport::TempDir& folder) {
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
}

// The other folder's files copied into the folder, its saved games but the one of that name left out, so
// that the main menu's Continue loads that one.
void CopyWithTheSave(const testsupport::TempDir& from, const testsupport::TempDir& folder, const char* save) {
    std::filesystem::copy(
        from.Path(), folder.Path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("Profiles/Player/Save")))
        if (entry.path().filename() != save) std::filesystem::remove(entry.path());
}

// The program's exit code after it ran the script headless, away from the X display (whose desktop bus
// would keep allocations the leak check reports).
int RunHeadless(const testsupport::TempDir& folder, const std::string& script) {
    testsupport::ScopedEnv display("DISPLAY", nullptr);
    return e2e::RunAutomatedIn(folder, script);
}

// The program's exit code after it ran the script on GL.
int RunOnGl(const testsupport::TempDir& folder, const std::string& script) {
    testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
    testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
    testsupport::ProgramLeakCheckOnGl leakCheck;
    return e2e::RunAutomatedIn(folder, script);
}

const char* const kTradeStation[] = {"07_trade_station.png", "07_trade_tab.png", "07_ship_tab.png",
                                     "07_team.png",          "07_recruit.png",   "07_trade_window.png"};
const char* const kDialog[] = {"08_base.png", "08_base_hull.png", "08_dialog.png"};
const char* const kAfterTheWatch[] = {"08_after_watch.png", "08_after_load.png", "08_options.png"};
const char* const kFrontier[] = {"08_frontier_map.png", "08_game_log.png"};
const char* const kEnding[] = {"09_report.png", "10_home.png", "10_welcome.png", "11_ending.png",
                               "12_credits.png"};

TEST(CampaignRoutePicturesRunTest, TheRouteToTheEndingLooksAsItsReferencePictures) {
    std::string why;
    if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL run needs an X server: " << why;
    // Headless: the campaign's first program, saved with F5 as the carrier nears the trade station (the first
    // quick save) and again after undocking (the second).
    testsupport::TempDir route;
    LayOut(route);
    e2e::Marks marks;
    e2e::Script first = e2e::NewGame();
    e2e::FightTheAmbush(first, marks);
    e2e::SailToTheTradeStation(first, marks);
    const long docking = first.Frame();
    first.At(1300).Key("F5").At(docking);
    e2e::VisitTheTradeStation(first, marks);
    first.Key("F5").At(first.Frame() + 30).Step({"!state"});
    ASSERT_EQ(0, RunHeadless(route, e2e::WithNewHero(first.Text())));
    e2e::ExpectNoErrors(testsupport::UnstampedLines(route.Read("LOGfile.txt")));

    // On GL the first save continued: the carrier docks and the station's screen opens (its hint was seen).
    testsupport::TempDir station;
    CopyWithTheSave(route, station, "Quick save-1.sav");
    e2e::LaterMarks unused;
    e2e::Script atStation = e2e::ContinueTheQuickSave(unused);
    atStation.At(240).Step({"!screenshot 07_trade_station.png", "!station", "!fpsline"});
    // The trade post's tab and the ship tab, the team's portraits beside the hangar's bays.
    atStation.Click("btTabShop").Step({"!screenshot 07_trade_tab.png", "!station"});
    atStation.Click("btTabShip").Step({"!screenshot 07_ship_tab.png", "!station"});
    // The team page (its hint closed), whose buttons each say what they do and whose line says how to see a
    // pilot's perks, and back to the station's page.
    atStation.Click("pWinButTeam").Click("pButtonOk");
    atStation.Step({"!screenshot 07_team.png", "!fpsline", "!cuttexts lbChoosePilot"}).Click("pWinButBase");
    // The work page and its first recruit offer (their hints were seen on the way), whose title stands clear
    // of its pane's corner and bar; Cancel, and back to the station's page.
    atStation.Click("pWinButWork").Click("pPanelElementRecruits_0");
    atStation.Step({"!screenshot 07_recruit.png", "!state"}).Click("pButtonCancel").Click("pWinButBase");
    // The trade window over the trade post, for the second of the station's goods (the first is chosen
    // already).
    atStation.Click("btTabShop").Click("pInventoryItemImageShop 2").Click("btBuy");
    atStation.Step({"!screenshot 07_trade_window.png", "!station"});
    ASSERT_EQ(0, RunOnGl(station, atStation.Text()));
    std::vector<std::string> lines = testsupport::UnstampedLines(station.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    EXPECT_FALSE(e2e::LinesStarting(lines, "(INFO) Automation: station open 1").empty());
    EXPECT_FALSE(e2e::LinesStarting(lines, "(INFO) Automation: station deal ").empty());
    EXPECT_FALSE(e2e::LinesStarting(lines, "(INFO) Automation: state 19 time mode 0 window 37 ").empty());
    EXPECT_EQ(2u,
              e2e::LinesStarting(lines, "(INFO) Automation: 0 controls under the frame-rate line").size());
    EXPECT_EQ(1u, e2e::LinesStarting(lines, "(INFO) Automation: 0 cut texts under 'lbChoosePilot'").size());
    ExpectLikeTheReferences(station, kTradeStation);

    // On GL the second save continued: the hero sent to the station, whose call opens the dialog window with
    // its answers numbered. The watch kept to its end, the camera is drawn back with the minus key until the
    // station and the fleet lie where meshes fade with the distance, and Escape twice opens the in-game menu
    // over the in-flight screen (the game waits meanwhile): the menu's text and the screen's stay readable.
    // The menu's first item goes back to the game, F5 saves there and F8 loads that save: the menu again.
    std::filesystem::remove(route.File("Profiles/Player/Save/Quick save-1.sav"));
    testsupport::TempDir dialog;
    CopyWithTheSave(route, dialog, "Quick save-2.sav");
    e2e::LaterMarks toTheCall;
    e2e::Script watch = e2e::ContinueTheQuickSave(toTheCall);
    // First the base screen (B, its hint closed): the carrier's heavy gun with its price apart from its name;
    // the bought hull in the fourth bay, which shows an empty seat for its missing pilot, with its light gun.
    watch.Key("B").At(watch.Frame() + 15).Click("pButtonOk").Step({"!screenshot 08_base.png"});
    watch.Click("pHangarItemImage 4");
    const long baseShown = watch.Frame();
    watch.Step({"!screenshot 08_base_hull.png", "!state"}).Click("btReturn");
    e2e::KeepWatchByTheStation(watch, toTheCall);
    watch.At(toTheCall.called).Step({"!screenshot 08_dialog.png", "!state"});
    watch.At(toTheCall.relieved + 30).Step({"!keydown MINUS"}, 47).Step({"!keyup MINUS"}, 5);
    watch.Key("ESCAPE").Key("ESCAPE").Step({"!screenshot 08_after_watch.png", "!state"}, 5);
    watch.Step({"!click 400 213"}).Key("F5").At(watch.Frame() + 30).Key("F8");
    const long loaded = watch.Frame() + 60;
    // Nothing was chosen when the game was saved: one Escape opens the menu (a second would close it).
    watch.At(loaded).Key("ESCAPE").Step({"!screenshot 08_after_load.png", "!state"});
    // The in-game menu's Options: its title in its pane's bar.
    watch.Step({"!click 400 322"}, 10).Step({"!screenshot 08_options.png", "!state"});
    const long options = watch.Frame() - 7;
    ASSERT_EQ(0, RunOnGl(dialog, watch.Text()));
    lines = testsupport::UnstampedLines(dialog.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    e2e::ExpectNothingHoldsTheDeviceAtExit(lines);
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, baseShown, false), "window 5 "));
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, toTheCall.called, false), "window 13 "));
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, options, false), "window 29 "));
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, loaded + 4, false), "window 1 "));
    // The save continued from the menu and the one F8 loaded.
    EXPECT_EQ(2u, std::count(lines.begin(), lines.end(), "(INFO) LoadFromStream_GameObjects: result: Ok!"));
    ExpectLikeTheReferences(dialog, kDialog);
    ExpectLikeTheReferences(dialog, kAfterTheWatch, kForText);

    // Headless: the second save continued up to the frontier, saved there (the third), and on through the
    // portal home to the carrier sent to the station, saved on its way (the fourth).
    e2e::LaterMarks later;
    e2e::Script second = e2e::ContinueTheQuickSave(later);
    e2e::KeepWatchByTheStation(second, later);
    e2e::ReadTheMail(second, later);
    e2e::SailToTheFrontierAndBack(second, later);
    const long back = second.Frame();
    second.At(later.frontier - 5).Key("F5").At(back);
    e2e::SendTheCarrier(second, "#M_MapStation");
    second.At(second.Frame() + 100).Key("F5").At(second.Frame() + 30).Step({"!state"});
    ASSERT_EQ(0, RunHeadless(route, second.Text()));
    e2e::ExpectNoErrors(testsupport::UnstampedLines(route.Read("LOGfile.txt")));

    // On GL at the frontier: the map shows the wreck beside the portal.
    testsupport::TempDir frontier;
    CopyWithTheSave(route, frontier, "Quick save-3.sav");
    e2e::Script atFrontier = e2e::ContinueTheQuickSave(unused);
    atFrontier.At(90).Key("TAB").At(100).Step({"!screenshot 08_frontier_map.png", "!map"});
    // The game log, opened by its button once the map is closed: the way so far, its newest lines at the
    // foot.
    atFrontier.Key("TAB").Click("btTalk").Step({"!screenshot 08_game_log.png", "!cuttexts pGameLog"});
    ASSERT_EQ(0, RunOnGl(frontier, atFrontier.Text()));
    lines = testsupport::UnstampedLines(frontier.Read("LOGfile.txt"));
    e2e::ExpectNoErrorsButTheCopysCloud(lines);
    EXPECT_FALSE(e2e::LinesStarting(lines, "(INFO) Automation: map open 1").empty());
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 100, false), "#M_MapWreck"));
    EXPECT_EQ(1u, e2e::LinesStarting(lines, "(INFO) Automation: 0 cut texts under 'pGameLog'").size());
    ExpectLikeTheReferences(frontier, kFrontier);

    // On GL from the carrier's way to the station: the station's welcome, Enter; the way home, out by the
    // home station, where the carrier is sent to the station's mark: its welcome, Enter; the ending's video,
    // Escape; the menu with the credits, a few seconds on as their first lines come in.
    testsupport::TempDir ending;
    CopyWithTheSave(route, ending, "Quick save-4.sav");
    e2e::Script toTheEnd = e2e::ContinueTheQuickSave(unused);
    toTheEnd.At(250).Step({"!screenshot 09_report.png", "!state"}).Key("RETURN");
    toTheEnd.At(310).Step({"!screenshot 10_home.png", "!state"});
    long welcome = 0, endingVideo = 0;
    e2e::MeetTheHomeWelcome(toTheEnd, welcome, endingVideo);
    toTheEnd.Key("ESCAPE");
    toTheEnd.At(welcome).Step({"!screenshot 10_welcome.png"}, 0).At(welcome + 40);
    toTheEnd.Step({"!screenshot 11_ending.png"}, 0).At(welcome + 60).Step({"!state"});
    toTheEnd.At(welcome + 140).Step({"!screenshot 12_credits.png"});
    ASSERT_EQ(0, RunOnGl(ending, toTheEnd.Text()));
    lines = testsupport::UnstampedLines(ending.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    const struct {
        long frame;
        const char* state;
    } states[] = {{250, "interface state 20"},
                  {310, "state 5 time mode 1 "},
                  {welcome, "interface state 20"},
                  {endingVideo, "state 14 "},
                  {welcome + 60, "window 30 "}};
    for (const auto& step : states)
        EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, step.frame, false), step.state)) << step.frame;
    ExpectLikeTheReferences(ending, kEnding);
}

}  // namespace
