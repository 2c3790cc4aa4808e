// The demo quest in the running program: a new game starts the first mission's quest, the fleet near the demo
// station gets the station's call in the dialog window, the player answers with the keys and a click (asking
// about the pay hides that question, accepting adds the duty to the quest log), the quest log opens with Q,
// and twenty seconds later the duty is done and paid; the station's patrol then finds no prisoners aboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::LinesStarting;
using e2e::RunAutomated;

// The automation's report lines right after its line of that frame, up to the next automation line.
std::vector<std::string> ReportOfFrame(const std::vector<std::string>& lines, int frame) {
    const std::string start = "(INFO) Automation: frame " + std::to_string(frame) + ": ";
    std::vector<std::string> report;
    bool in = false;
    for (const std::string& line : lines) {
        if (line.rfind(start, 0) == 0) {
            in = true;
            continue;
        }
        if (in && line.rfind("(INFO) Automation: frame ", 0) == 0) break;
        if (in && line.rfind("(INFO) Automation: ", 0) == 0) report.push_back(line.substr(19));
    }
    return report;
}

bool Reports(const std::vector<std::string>& report, const std::string& text) {
    for (const std::string& line : report)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(QuestRunTest, TheStationsOfferIsAnsweredAndTheDutyIsDoneAndPaid) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(folder,
                              "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                              "30 !click 150 210\n45 !click 340 364\n"
                              "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                              "70 !fixedstep 0.05\n"
                              "71 !quests\n"
                              "100 !state\n101 !quests\n"
                              // Asking about the pay, then back to the offer.
                              "110 !keydown 2\n111 !keyup 2\n"
                              "115 !quests\n"
                              "120 !keydown 1\n121 !keyup 1\n"
                              "125 !quests\n"
                              // The question hid itself: "2." is now the refusal and "1." still accepts.
                              "130 !keydown 1\n131 !keyup 1\n"
                              "135 !quests\n"
                              // The thanks: its one answer is clicked.
                              "140 !click 100 438\n"
                              "145 !state\n146 !quests\n"
                              // The quest log opens with Q and closes with its OK.
                              "150 !keydown Q\n151 !keyup Q\n"
                              "155 !state\n"
                              "160 !click 400 498\n"
                              "165 !state\n"
                              "700 !quests\n701 !player\n"
                              // The patrol asks for prisoners; there are none, and its refusal is closed.
                              "705 !keydown 1\n706 !keyup 1\n"
                              "708 !quests\n"
                              "710 !keydown Q\n711 !keyup Q\n"
                              "715 !state\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);

    // The new game started the first mission's quest; its first action set the station's call up.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 71), "quest DEMO_MISSION action STATION_CALL"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 101), "quest DEMO_MISSION action STATION_CALL running 1"));

    // The fleet is near the station: the dialog window is on top and the game is paused.
    EXPECT_FALSE(LinesStarting(lines, "[ScriptSystem] Demo quest: the station calls the fleet").empty());
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 100), "window 13")) << ReportOfFrame(lines, 100)[0];
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 100), "time mode 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 101), "message offer finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 115), "message pay finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 125), "message offer finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 135), "message thanks finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 135), "quest DEMO_MISSION action STATION_DUTY running 1"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 135), "quest log demo_duty state 2"));

    // The click ended the dialog: the in-flight screen is back and the game runs.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 145), "window 22"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 145), "time mode 1"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 146), "no dialog"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 155), "window 4"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 165), "window 22"));

    // The relief came: the duty is done, paid, and the quest is over.
    EXPECT_FALSE(LinesStarting(lines, "[ScriptSystem] Demo quest: the duty is done, credits 500").empty());
    const std::vector<std::string> end = ReportOfFrame(lines, 700);
    EXPECT_TRUE(Reports(end, "quest log demo_duty state 0"));
    EXPECT_FALSE(Reports(end, "quest DEMO_MISSION"));
    EXPECT_TRUE(Reports(end, "dialog PATROL_STATION_DIALOG message PATROL_FUCKOFF_MSG finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 708), "no dialog"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 715), "window 4"));

    // The conversation went into the player's message log, the chosen answers among it.
    const std::vector<std::string> player = ReportOfFrame(lines, 701);
    EXPECT_TRUE(Reports(player, "[Vega]: @spc@ </color:1 1 1/>Fleet, this is the station."));
    EXPECT_TRUE(Reports(player, "</color:1 1 0/>What does it pay?"));
    EXPECT_TRUE(Reports(player, "500 credits, paid when the relief is here."));
    EXPECT_TRUE(Reports(player, "</color:1 1 0/>We will keep watch."));
}

}  // namespace
