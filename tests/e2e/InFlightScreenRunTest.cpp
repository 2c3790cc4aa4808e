// The in-flight screen in the running program, used with the mouse and keys: its flight panels list the
// player's flights with the mothership first, a click on a pilot selects the pilot's flight, X opens the
// special-action buttons and a click on one uses the action, a pirate flight gets a card that the comma key
// slides out, a digit selects a flight by its panel's number, the information log shows a script's line,
// L opens and closes the game log, whose lines stay inside it as messages come in and which keeps the keys
// of flight from acting while it is open, and a right click on any part of a pilot's panel opens the pilot
// window on that pilot, whose Next and Previous step through the team.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;
using e2e::Reports;
using e2e::RunAutomated;

// The lines of the screen's report between the frame's "!screen" line (the frame as the script gives it
// before the hero's creation was put in) and the next frame's line.
std::vector<std::string> ScreenAt(const std::vector<std::string>& lines, int frame) {
    std::vector<std::string> report;
    const std::string start =
        "(INFO) Automation: frame " + std::to_string(frame + e2e::kHeroFrames) + ": !screen";
    bool in = false;
    for (const std::string& line : lines) {
        if (line.rfind("(INFO) Automation: frame ", 0) == 0) in = line == start;
        if (in && line.rfind("(INFO) Automation: ", 0) == 0) report.push_back(line.substr(19));
    }
    return report;
}

// The intro skipped, a new game started and its movie skipped: the demo location is entered at frame 71.
constexpr const char* kNewGameOpening =
    "1 !fixedstep 0.0333333\n1 !seed 7\n"
    "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
    "30 !click 150 210\n45 !click 340 364\n"
    "60 !keydown ESCAPE\n61 !keyup ESCAPE\n";

// The parts of a pilot's panel that a right click may meet, each as "<control> <n>" of !pointcontrol with a
// move from the control's middle, and the pilot whose window it opens: the hero's portrait and bars, and the
// portrait and the frame beside the name (no control of its own there) of the next pilot's panel.
struct PanelPart {
    const char* control;
    int dx, dy;
    const char* pilot;
};
constexpr PanelPart kPanelParts[] = {{"pPilotImg 1", 0, 0, "Hero"},
                                     {"barArmor 1", 0, 0, "Hero"},
                                     {"barShields 1", 0, 0, "Hero"},
                                     {"pPilotImg 2", 0, 0, "Raven"},
                                     {"pPilotPanel 2", 58, -30, "Raven"}};

// From the frame on, ten frames a step: a right click on each part opens the pilot window and !selection
// reports what it shows; the first time the window's hint is closed, and Next, Next, Previous step through
// the team; the window's close button closes it each time.
std::string PilotWindowClicks(int frame) {
    std::string script;
    auto line = [&script](int at, const std::string& text) {
        script += std::to_string(at) + " " + text + "\n";
    };
    auto click = [&](int at, const char* control) {
        line(at, std::string("!pointcontrol ") + control);
        line(at + 1, "!click here");
    };
    bool first = true;
    for (const PanelPart& part : kPanelParts) {
        line(frame, std::string("!pointcontrol ") + part.control);
        if (part.dx || part.dy)
            line(frame, "!movemouse " + std::to_string(part.dx) + " " + std::to_string(part.dy));
        line(frame + 1, "!rightclick here");
        if (first) click(frame + 4, "pButtonOk");
        line(frame + 8, "!selection");
        frame += 10;
        for (const char* button : {"btNextPilot", "btNextPilot", "btPrevPilot"}) {
            if (!first) break;
            click(frame, button);
            line(frame + 5, "!selection");
            frame += 10;
        }
        first = false;
        click(frame, "btClose");
        frame += 10;
    }
    return script;
}

// What PilotWindowClicks made the pilot window show: the pilot of each part, and after the first the
// pilots Next, Next and Previous stepped to.
void ExpectPilotWindowClicks(const std::vector<std::string>& lines) {
    const std::string start = "(INFO) Automation: pilot window shows '";
    std::vector<std::string> shown;
    for (const std::string& line : LinesStarting(lines, start)) {
        const std::string rest = line.substr(start.size());
        shown.push_back(rest.substr(0, rest.find('\'')));
    }
    const std::vector<std::string> expected = {"Hero", "Raven", "Korsar", "Raven",
                                               "Hero", "Hero",  "Raven",  "Raven"};
    EXPECT_EQ(expected, shown);
    EXPECT_EQ(std::size(kPanelParts),
              LinesStarting(lines, "(INFO) GameWindowStack: window kind 17 opened").size());
    EXPECT_EQ(std::size(kPanelParts),
              LinesStarting(lines, "(INFO) GameWindowStack: window kind 17 closed").size());
}

// A new game enters the demo location; the player's fighters launch.
TEST(InFlightScreenRunTest, ThePlayerSelectsFlightsUsesASpecialAndOpensTheLogThroughTheScreen) {
    testsupport::TempDir folder;
    const std::string script = std::string(kNewGameOpening) +
                               "100 !screen\n"
                               "110 !pointcontrol pPilotPanel 1\n111 !click here\n130 !selection\n"
                               "150 !spawnarmed demo_corvette 50 -10 170 BasePilot2\n"
                               "151 !joinflight BasePilot2 PirateGroup Raiders\n"
                               "160 !keydown X\n161 !keyup X\n170 !screen\n"
                               "180 !pointcontrol btSpecialButton\n181 !click here\n190 !screen\n"
                               "195 !keydown COMMA\n196 !keyup COMMA\n"
                               "200 runscript \"OutputToScreenLog('#UI_ExperienceRecieved', -1)\"\n"
                               "205 !keydown L\n206 !keyup L\n210 !screen\n"
                               "220 !pointcontrol btTalk\n221 !click here\n230 !screen\n"
                               "240 !keydown 3\n241 !keyup 3\n250 !selection\n" +
                               PilotWindowClicks(260);
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);

    const std::vector<std::string> start = ScreenAt(lines, 100);
    ASSERT_FALSE(start.empty());
    EXPECT_TRUE(Reports(start, "flight panel 0 'Mothership' number 0 left 0")) << start[0];
    EXPECT_TRUE(Reports(start, "flight panel 1 'HeroFlight'"));
    EXPECT_TRUE(Reports(start, "pilot 'Falcon' armour 100 shields 100"));

    // The click on the hero's panel selected its flight; the digit 3 the flight of the fourth panel.
    const std::vector<std::string> selected = LinesStarting(lines, "(INFO) Automation: selected flight");
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ("(INFO) Automation: selected flight 'HeroFlight'", selected[0]);
    EXPECT_EQ("(INFO) Automation: selected flight 'Flight1'", selected.back());

    // X opened the buttons; the click used a charge of the boost, which now recharges.
    EXPECT_TRUE(Reports(ScreenAt(lines, 170), "special 'Boost' charges '3' enabled 1"));
    EXPECT_TRUE(Reports(ScreenAt(lines, 170), "card 0 'Raiders' ships '1' slide 3"));
    const std::vector<std::string> used = ScreenAt(lines, 190);
    EXPECT_TRUE(Reports(used, "special 'Boost' charges '2' enabled 0"));

    // The comma slid the card out; the experience line reached the information log; L opened the log and
    // its button closed it.
    const std::vector<std::string> opened = ScreenAt(lines, 210);
    EXPECT_TRUE(Reports(opened, "card 0 'Raiders' ships '1' slide 1 left 0"));
    EXPECT_TRUE(Reports(opened, "information 'Experience received'"));
    EXPECT_TRUE(Reports(opened, "game log open 1"));
    EXPECT_TRUE(Reports(ScreenAt(lines, 230), "game log open 0"));

    ExpectPilotWindowClicks(lines);
}

// The game log opened with L and left open while messages come in, some of them long enough to take two
// lines: its lines stay inside the log's text area before it is full and once it scrolls.
TEST(InFlightScreenRunTest, TheOpenGameLogKeepsItsLinesInsideItsAreaAsMessagesComeIn) {
    testsupport::TempDir folder;
    // While the log is open "]" does not speed the game up; once L closed it, it does.
    std::string script = std::string(kNewGameOpening) + "100 !keydown L\n101 !keyup L\n" +
                         "103 !keydown RBRACKET\n104 !keyup RBRACKET\n106 !state\n";
    for (int i = 0; i < 12; ++i)
        script += std::to_string(110 + 10 * i) + " runscript \"Message('" + std::to_string(i) +
                  (i % 3 ? ": short"
                         : ": a line that runs on over the width of the log so that its words take a "
                           "second line below the first as a long report does") +
                  "')\"\n" + std::to_string(115 + 10 * i) + " !cuttexts pGameLog\n";
    script +=
        "240 !screen\n245 !keydown L\n246 !keyup L\n248 !keydown RBRACKET\n249 !keyup RBRACKET\n"
        "251 !state\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    EXPECT_TRUE(Reports(ScreenAt(lines, 240), "game log open 1"));
    EXPECT_TRUE(Reports(e2e::ReportOfFrame(lines, 106), " time mode 1 ")) << "no game key with the log open";
    EXPECT_TRUE(Reports(e2e::ReportOfFrame(lines, 251), " time mode 2 ")) << "the key acts again";
    const std::vector<std::string> counts = LinesStarting(lines, "(INFO) Automation: ");
    EXPECT_EQ(12,
              std::count(counts.begin(), counts.end(), "(INFO) Automation: 0 cut texts under 'pGameLog'"));
    for (const std::string& line : LinesStarting(lines, "(INFO) Automation: cut text "))
        ADD_FAILURE() << line;
}

// A strike gunship joins the player's group: its pilot's buttons hold the weapon booster, switched on by a
// click and counting down, and the homing launcher, switched by a click; the lock button switches Caps Lock
// and mirrors it; the pointer resting on the pirates' card turns the camera to them, and Ctrl + Shift + click
// on the card opens the ship information window about their ships.
TEST(InFlightScreenRunTest, ThePlayerSwitchesModulesAndLauncherPreviewsACardAndAsksAboutItsShips) {
    testsupport::TempDir folder;
    const std::string script = std::string(kNewGameOpening) +
                               "100 !spawnarmed demo_strike_gunship 30 0 60 BasePilot1\n"
                               "101 !joinflight BasePilot1 PlayerGroup Strike\n"
                               "102 !spawnarmed demo_corvette 50 -10 170 BasePilot2\n"
                               "103 !joinflight BasePilot2 PirateGroup Raiders\n"
                               "120 !pointcontrol btWeightPointers\n121 !click here\n125 !screen\n"
                               "130 !keydown X\n131 !keyup X\n140 !screen\n"
                               "145 !pointcontrol btSystemButton\n146 !click here\n"
                               "150 !pointcontrol btRocketButton\n151 !click here\n160 !screen\n"
                               "165 !keydown COMMA\n166 !keyup COMMA\n"
                               "170 !pointcontrol pFlightBar\n215 !screen\n"
                               "220 !keydown LCONTROL\n220 !keydown LSHIFT\n221 !click here\n"
                               "235 !keyup LSHIFT\n235 !keyup LCONTROL\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);

    EXPECT_TRUE(Reports(ScreenAt(lines, 125), "lock button 1")) << "the click switched Caps Lock on";
    const std::vector<std::string> opened = ScreenAt(lines, 140);
    EXPECT_TRUE(Reports(opened, "system button 'demo_weapon_booster' enabled 1 time ''"));
    EXPECT_TRUE(Reports(opened, "rocket button 'demo_launcher' rockets '4'"));
    const std::vector<std::string> used = ScreenAt(lines, 160);
    // Switched on it counts down its 20 seconds (the sight of the pirates may have paused the game).
    EXPECT_TRUE(Reports(used, "system button 'demo_weapon_booster' enabled 0 time '19'") ||
                Reports(used, "system button 'demo_weapon_booster' enabled 0 time '20'"));
    const bool wasOn = Reports(opened, "rocket button 'demo_launcher' rockets '4' checked 1");
    EXPECT_TRUE(Reports(
        used, std::string("rocket button 'demo_launcher' rockets '4' checked ") + (wasOn ? "0" : "1")));

    EXPECT_TRUE(Reports(ScreenAt(lines, 215), "card preview 'Raiders'"));
    // The modifiers are held until the card's click is sure not to be a double click.
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "(INFO) GameWindowStack: window kind 38 opened"));
}

// The player regroups pilots by dragging their panels: Korsar's panel dropped on Falcon's puts Korsar into
// the hero's flight as its wingman, and dropped on empty space over the game takes Korsar out again into a
// new flight of its own.
TEST(InFlightScreenRunTest, DraggingAPilotPanelMovesThePilotIntoAnotherFlightAndOutAgain) {
    testsupport::TempDir folder;
    std::string script =
        std::string(kNewGameOpening) + "100 !screen\n110 !pointcontrol pPilotPanel 3\n111 !press here\n";
    for (int frame = 113; frame <= 118; ++frame) script += std::to_string(frame) + " !movemouse -46 0\n";
    script += "119 !release\n125 !screen\n130 !pointcontrol pPilotPanel 2\n131 !press here\n";
    for (int frame = 133; frame <= 137; ++frame) script += std::to_string(frame) + " !movemouse 0 -60\n";
    script += "138 !release\n145 !screen\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> start = ScreenAt(lines, 100);
    ASSERT_TRUE(Reports(start, "in-flight screen: 4 flight panels"));
    EXPECT_TRUE(Reports(start, "flight panel 3 'Flight1'"));
    const std::vector<std::string> joined = ScreenAt(lines, 125);
    EXPECT_TRUE(Reports(joined, "in-flight screen: 3 flight panels"));
    EXPECT_TRUE(Reports(joined, "panel 1 pilot 'Korsar' armour 100 shields 100 role 2"))
        << "Falcon's wingman";
    const std::vector<std::string> apart = ScreenAt(lines, 145);
    EXPECT_TRUE(Reports(apart, "in-flight screen: 4 flight panels"));
    EXPECT_TRUE(Reports(apart, "flight panel 3 'Flight1'"));
    EXPECT_FALSE(Reports(apart, "panel 1 pilot 'Korsar'"));
}

// The camera keys on a focus made by the hero's flight's number key pressed when it is already the only one
// chosen: F1 frees the camera, F2 orbits the flight, F3 chases it, F4 looks at it, V goes on from the look to
// the orbit. Each mode is the camera switch's and builds its own motion on the flight.
TEST(InFlightScreenRunTest, TheCameraKeysTurnTheCameraOnTheFocusedFlight) {
    testsupport::TempDir folder;
    const struct {
        const char* key;
        int mode;    // the camera switch's
        int motion;  // the camera manager's motion kind
        bool target;
    } steps[] = {
        {"F1", 1, 1, false}, {"F2", 2, 3, true}, {"F3", 3, 4, true}, {"F4", 5, 2, true}, {"V", 2, 3, true}};
    std::string script = std::string(kNewGameOpening) +
                         "100 !keydown 1\n101 !keyup 1\n105 !keydown 1\n106 !keyup 1\n115 !selection\n";
    int frame = 120;
    for (const auto& step : steps) {
        script += std::to_string(frame) + " !keydown " + step.key + "\n" + std::to_string(frame + 1) +
                  " !keyup " + step.key + "\n" + std::to_string(frame + 10) + " !selection\n" +
                  std::to_string(frame + 11) + " !movie\n";
        frame += 20;
    }
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> focused = e2e::ReportOfFrame(lines, 115);
    EXPECT_TRUE(Reports(focused, "selected flight 'HeroFlight'")) << (focused.empty() ? "" : focused[0]);
    EXPECT_TRUE(Reports(focused, "1 selected, camera mode 2,")) << "the focus follows the flight";
    frame = 120;
    for (const auto& step : steps) {
        const std::vector<std::string> selection = e2e::ReportOfFrame(lines, frame + 10);
        const std::vector<std::string> movie = e2e::ReportOfFrame(lines, frame + 11);
        EXPECT_TRUE(Reports(selection, "camera mode " + std::to_string(step.mode) + ","))
            << step.key << ": " << (selection.empty() ? "" : selection.back());
        EXPECT_TRUE(Reports(movie, " motion " + std::to_string(step.motion) + " "))
            << step.key << ": " << (movie.empty() ? "" : movie[0]);
        EXPECT_EQ(step.target, Reports(movie, "camera target kind")) << step.key;
        frame += 20;
    }
}

// With the debug switch on, Backspace deletes what the camera is on: the hero's flight, focused by its key.
// The chasing camera is freed once the ships are gone.
TEST(InFlightScreenRunTest, BackspaceDeletesTheFocusWhenTheDebugSwitchIsOn) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    std::string settings = folder.Read("main.ini");
    const std::string off = "UseBackToDeleteFocus=0";
    ASSERT_NE(std::string::npos, settings.find(off));
    settings.replace(settings.find(off), off.size(), "UseBackToDeleteFocus=1");
    folder.Write("main.ini", settings);
    const std::string script = std::string(kNewGameOpening) +
                               "100 !keydown 1\n101 !keyup 1\n105 !keydown 1\n106 !keyup 1\n"
                               "110 !keydown F3\n111 !keyup F3\n115 !selection\n"
                               "120 !keydown BACK\n121 !keyup BACK\n140 !selection\n141 !movie\n";
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> before = e2e::ReportOfFrame(lines, 115);
    EXPECT_TRUE(Reports(before, "camera mode 3,")) << (before.empty() ? "" : before.back());
    const std::vector<std::string> after = e2e::ReportOfFrame(lines, 140);
    EXPECT_TRUE(Reports(after, "camera mode 1,")) << (after.empty() ? "" : after.back());
    EXPECT_FALSE(Reports(after, "'HeroFlight'")) << "the flight went with its ships";
    EXPECT_FALSE(Reports(e2e::ReportOfFrame(lines, 141), "camera target kind")) << "the free camera has none";
}

// The ship tab of the pilot window (a right click on a pilot's portrait, past the window's hint): the
// fighter's level stands on the ship name's line, clear of the lines of figures under it, and each fitted
// gun's name and type stand beside the slot's frame, a few pixels off it.
TEST(InFlightScreenRunTest, ThePilotWindowsShipTabKeepsItsLinesApartAndTheSlotTextsOffTheFrames) {
    testsupport::TempDir folder;
    const std::string script =
        "1 !fixedstep 0.0333333\n" + std::string(e2e::kSkipIntro) +
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "86 !pointcontrol pPilotImg 1\n91 !rightclick here\n94 !pointcontrol pButtonOk\n95 !click here\n"
        "99 !pointcontrol btTabShip\n101 !click here\n106 !boxes PilotInfo2\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<e2e::DrawnBox> boxes = e2e::BoxesOfFrame(lines, 106);
    const e2e::DrawnBox* level = e2e::FindBox(boxes, "lbLevelDesc", true);
    const e2e::DrawnBox* name = e2e::FindBox(boxes, "lbShipName", true);
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("Fighter level 1", level->words);
    EXPECT_EQ(name->top, level->top) << "on the ship name's line";
    for (const char* figures : {"lbShipName", "lbDescValues1", "lbDescValues2"}) {
        const e2e::DrawnBox* line = e2e::FindBox(boxes, figures, true);
        ASSERT_NE(nullptr, line) << figures;
        EXPECT_FALSE(level->Overlaps(*line)) << line->words;
    }
    const auto slots = e2e::GroupsOf(boxes, "EquipmentItemDesc_");
    ASSERT_EQ(2u, slots.size()) << "the fighter's two guns";
    for (const auto& slot : slots) {
        const e2e::DrawnBox* frame = e2e::FindBox(slot, "pInventoryItemRamka");
        ASSERT_NE(nullptr, frame);
        for (const char* text : {"lbInventoryItemName", "lbInventoryItemType"}) {
            const e2e::DrawnBox* words = e2e::FindBox(slot, text, true);
            ASSERT_NE(nullptr, words) << text;
            EXPECT_GE(words->left, frame->Right() + 3) << words->words << " touches the frame";
        }
    }
}

}  // namespace
