// The in-flight screen in the running program, used with the mouse and keys: its flight panels list the
// player's flights with the mothership first, a click on a pilot selects the pilot's flight, X opens the
// special-action buttons and a click on one uses the action, a pirate flight gets a card that the comma key
// slides out, a digit selects a flight by its panel's number, the information log shows a script's line
// and L opens and closes the game log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;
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

bool Has(const std::vector<std::string>& report, const std::string& text) {
    for (const std::string& line : report)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A new game enters the demo location; the player's fighters launch.
TEST(InFlightScreenRunTest, ThePlayerSelectsFlightsUsesASpecialAndOpensTheLogThroughTheScreen) {
    testsupport::TempDir folder;
    const std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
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
        "240 !keydown 3\n241 !keyup 3\n250 !selection\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);

    const std::vector<std::string> start = ScreenAt(lines, 100);
    ASSERT_FALSE(start.empty());
    EXPECT_TRUE(Has(start, "flight panel 0 'Mothership' number 0 left 0")) << start[0];
    EXPECT_TRUE(Has(start, "flight panel 1 'Hero'"));
    EXPECT_TRUE(Has(start, "pilot 'Falcon' armour 100 shields 100"));

    // The click on the hero's panel selected its flight; the digit 3 the flight of the fourth panel.
    const std::vector<std::string> selected = LinesStarting(lines, "(INFO) Automation: selected flight");
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ("(INFO) Automation: selected flight 'Hero'", selected[0]);
    EXPECT_EQ("(INFO) Automation: selected flight 'Flight1'", selected.back());

    // X opened the buttons; the click used a charge of the boost, which now recharges.
    EXPECT_TRUE(Has(ScreenAt(lines, 170), "special 'Boost' charges '3' enabled 1"));
    EXPECT_TRUE(Has(ScreenAt(lines, 170), "card 0 'Raiders' ships '1' slide 3"));
    const std::vector<std::string> used = ScreenAt(lines, 190);
    EXPECT_TRUE(Has(used, "special 'Boost' charges '2' enabled 0"));

    // The comma slid the card out; the experience line reached the information log; L opened the log and
    // its button closed it.
    const std::vector<std::string> opened = ScreenAt(lines, 210);
    EXPECT_TRUE(Has(opened, "card 0 'Raiders' ships '1' slide 1 left 0"));
    EXPECT_TRUE(Has(opened, "information 'Experience received'"));
    EXPECT_TRUE(Has(opened, "game log open 1"));
    EXPECT_TRUE(Has(ScreenAt(lines, 230), "game log open 0"));
}

}  // namespace
