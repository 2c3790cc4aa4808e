// The demo quest in the running program: a new game starts the first mission's quest, the fleet that stays a
// minute near the demo station gets the station's call in the dialog window, the player answers with the keys
// and a click (asking about the pay hides that question, accepting adds the duty to the quest log), the quest
// log opens with Q, and twenty seconds later the duty is done and paid; the station's patrol then finds no
// prisoners aboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::LinesStarting;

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
    // The pirates' ambush at the portal does not pause the game.
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(0,
              e2e::RunAutomatedIn(folder,
                                  "1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                                  "30 !click 150 210\n45 !click 340 364\n"
                                  "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                  "70 !fixedstep 0.1\n"
                                  "71 !quests\n"
                                  // A minute by the station: the station calls.
                                  "800 !state\n801 !quests\n"
                                  // Asking about the pay, then back to the offer.
                                  "810 !keydown 2\n811 !keyup 2\n"
                                  "815 !quests\n"
                                  "820 !keydown 1\n821 !keyup 1\n"
                                  "825 !quests\n"
                                  // The question hid itself: "2." is now the refusal and "1." still accepts.
                                  "830 !keydown 1\n831 !keyup 1\n"
                                  "835 !quests\n"
                                  // The thanks: its one answer is clicked.
                                  "840 !click 100 438\n"
                                  "845 !state\n846 !quests\n"
                                  // The quest log opens with Q and closes with its OK.
                                  "850 !keydown Q\n851 !keyup Q\n"
                                  "855 !state\n"
                                  "860 !click 400 498\n"
                                  "865 !state\n"
                                  // Twenty seconds on the relief has come.
                                  "1100 !quests\n1101 !player\n"
                                  // The patrol asks for prisoners; there are none, and its refusal is closed.
                                  "1105 !keydown 1\n1106 !keyup 1\n"
                                  "1108 !quests\n"
                                  "1110 !keydown Q\n1111 !keyup Q\n"
                                  "1115 !state\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);

    // The new game started the first mission's quest; its first action set the station's call up.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 71), "quest DEMO_MISSION action STATION_CALL"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 801), "quest DEMO_MISSION action STATION_CALL running 1"));

    // The fleet is near the station: the dialog window is on top and the game is paused.
    EXPECT_FALSE(LinesStarting(lines, "[ScriptSystem] Demo quest: the station calls the fleet").empty());
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 800), "window 13")) << ReportOfFrame(lines, 800)[0];
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 800), "time mode 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 801), "message offer finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 815), "message pay finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 825), "message offer finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 835), "message thanks finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 835), "quest DEMO_MISSION action STATION_DUTY running 1"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 835), "quest log demo_duty state 2"));

    // The click ended the dialog: the in-flight screen is back and the game runs.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 845), "window 22"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 845), "time mode 1"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 846), "no dialog"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 855), "window 4"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 865), "window 22"));

    // The relief came: the duty is done, paid, and the quest is over.
    EXPECT_FALSE(LinesStarting(lines, "[ScriptSystem] Demo quest: the duty is done, credits 500").empty());
    const std::vector<std::string> end = ReportOfFrame(lines, 1100);
    EXPECT_TRUE(Reports(end, "quest log demo_duty state 0"));
    EXPECT_FALSE(Reports(end, "quest DEMO_MISSION"));
    EXPECT_TRUE(Reports(end, "dialog PATROL_STATION_DIALOG message PATROL_FUCKOFF_MSG finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 1108), "no dialog"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 1115), "window 4"));

    // The conversation went into the player's message log, the chosen answers among it.
    const std::vector<std::string> player = ReportOfFrame(lines, 1101);
    EXPECT_TRUE(Reports(player, "[Vega]: @spc@ </color:1 1 1/>Fleet, this is the station."));
    EXPECT_TRUE(Reports(player, "</color:1 1 0/>What does it pay?"));
    EXPECT_TRUE(Reports(player, "500 credits, paid when the relief is here."));
    EXPECT_TRUE(Reports(player, "</color:1 1 0/>We will keep watch."));
}

}  // namespace
