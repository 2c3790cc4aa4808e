// The station's work page in the running program: docked at the demo's trade station the player opens the
// work page from the station screen, reads a news item in the reader (which marks it read), opens a recruit
// offer, takes it and goes back to the station screen, which pays for the recruits and hands them over; then
// undocks. N in flight opens the base's mail and log book.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ReportOfFrame;
using e2e::Reports;

// The credits and the top window of the frame's "!station" report; -1 each when there is none.
std::pair<int, int> CreditsAndTop(const std::vector<std::string>& lines, long frame) {
    for (const std::string& line : ReportOfFrame(lines, frame)) {
        int open = 0, tab = 0, credits = 0, top = 0;
        if (std::sscanf(line.c_str(), "station open %d tab %d credits %d top window %d", &open, &tab,
                        &credits, &top) == 4)
            return {credits, top};
    }
    return {-1, -1};
}

int HiredFor(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        int price = 0;
        if (std::sscanf(line.c_str(), "(INFO) StationWorkWindow: recruits hired for %d", &price) == 1)
            return price;
    }
    return -1;
}

TEST(NewsRunTest, AtTheStationThePlayerReadsTheNewsAndHiresRecruitsByClicks) {
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
    // A new game; the carrier put at the trade station's dock with a purse; each window's first hint closed
    // by its OK (the second OK shown while a window with its own OK is under the hint).
    const std::string script =
        "1 !fixedstep 0.1\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "72 runscript \"SetPlayerCredits(20000)\"\n"
        "75 runscript \"GetPlayerMotherShip():SetPosition({x = 300, y = 20, z = 420})\"\n"
        "84 !pointcontrol pButtonOk\n85 !click here\n"
        "90 !quests\n91 !station\n"
        // The work page.
        "95 !pointcontrol pWinButWork\n96 !click here\n"
        "99 !pointcontrol pButtonOk\n100 !click here\n"
        "103 !station\n"
        // The newest news item in the reader.
        "106 !pointcontrol pPanelElementNews_0\n107 !click here\n"
        "110 !pointcontrol pButtonOk 2\n111 !click here\n"
        "114 !station\n"
        "116 !pointcontrol pButtonOk\n117 !click here\n"
        "121 !station\n122 !quests\n"
        // The first recruit offer, taken.
        "125 !pointcontrol pPanelElementRecruits_0\n126 !click here\n"
        "129 !pointcontrol pButtonOk 2\n130 !click here\n"
        "133 !station\n"
        "135 !pointcontrol pButtonOk\n136 !click here\n"
        "140 !station\n"
        // Back to the station screen: the recruits are paid for and join.
        "142 !pointcontrol pWinButBase\n143 !click here\n"
        "148 !station\n"
        // Undocking after the question; N opens the base's mail and log book in flight.
        "150 !keydown ESCAPE\n151 !keyup ESCAPE\n"
        "155 !pointcontrol bt1\n156 !click here\n"
        "160 !station\n"
        "162 !keydown N\n163 !keyup N\n"
        "166 !pointcontrol pButtonOk\n167 !click here\n"
        "170 !station\n"
        "172 !pointcontrol btReturn\n173 !click here\n"
        "177 !station\n";
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);

    EXPECT_EQ(std::make_pair(20000, 6), CreditsAndTop(lines, 91));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 90), "news news_station_open unread 1"));
    EXPECT_EQ(10, CreditsAndTop(lines, 103).second) << "the work page";
    EXPECT_EQ(28, CreditsAndTop(lines, 114).second) << "the reader";
    EXPECT_EQ(10, CreditsAndTop(lines, 121).second);
    // The item read is marked; the other is not.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 122), "news news_station_open unread 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 122), "news news_pirates_near unread 1"));
    EXPECT_EQ(37, CreditsAndTop(lines, 133).second) << "the recruit window";
    EXPECT_EQ(std::make_pair(20000, 10), CreditsAndTop(lines, 140)) << "chosen, not paid yet";

    // Leaving the page paid for the offer once.
    const int price = HiredFor(lines);
    ASSERT_LT(0, price);
    EXPECT_EQ(std::make_pair(20000 - price, 6), CreditsAndTop(lines, 148));
    EXPECT_EQ(std::make_pair(20000 - price, 22), CreditsAndTop(lines, 160));
    EXPECT_EQ(11, CreditsAndTop(lines, 170).second) << "mail and log book";
    EXPECT_EQ(22, CreditsAndTop(lines, 177).second);
}

// N in flight opens the mail and log book, whose hint tells of them too, not of the station's news alone.
TEST(NewsRunTest, TheMailAndLogBookOpenedInFlightShowAHintThatFitsThem) {
    testsupport::TempDir folder;
    const std::string script =
        "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "90 !keydown N\n91 !keyup N\n95 !state\n96 !boxes pHintText\n";
    ASSERT_EQ(0, e2e::RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 95), " window 26 ")) << "the hint over the mail";
    std::string hint;
    for (const e2e::DrawnBox& line : e2e::BoxesOfFrame(lines, 96))
        if (!line.words.empty()) hint += line.words + " ";
    EXPECT_NE(std::string::npos, hint.find("mail")) << hint;
    EXPECT_NE(std::string::npos, hint.find("log book")) << hint;
}

// After a demo mission that failed the station's pages go by their tabs: the aftermath's News opens the news
// tab, whose Team opens the hero's level-up, whose News comes back, and Back goes on to the station (each new
// page with its hint first). The news tab's hint, whose text the station's news and the mail share, asks for
// no click on an entry of the list this page does not show. The mission's exit news arrived in the journal,
// and the station saved the game for the mission ended.
TEST(NewsRunTest, TheNewsTabAfterAMissionLeadsToTheOtherPages) {
    testsupport::TempDir folder;
    const std::string script =
        "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "81 runscript \"SetMissionExitCode(MISSION_EXITCODE8) Exit()\"\n87 !state\n89 !click 400 277\n92 "
        "!state\n"
        "94 !pointcontrol pWinButNews\n95 !click here\n99 !state\n100 !boxes pHintText\n"
        "101 !pointcontrol pButtonOk\n101 !click here\n104 !state\n"
        "106 !pointcontrol pWinButTeam\n107 !click here\n111 !state\n"
        "113 !pointcontrol pWinButNews\n114 !click here\n118 !state\n"
        "120 !pointcontrol bWinPrev\n121 !click here\n125 !state\n127 !click 400 290\n130 !state\n"
        "132 !quests\n";
    ASSERT_EQ(0, e2e::RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    const struct {
        long frame;
        const char* window;
    } pages[] = {{92, "window 23 "},  {99, "window 26 "},  {104, "window 16 interface state 20 "},
                 {111, "window 20 "}, {118, "window 16 "}, {125, "window 26 "},
                 {130, " window 6 "}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.frame);
        const std::vector<std::string> report = ReportOfFrame(lines, page.frame);
        ASSERT_EQ(1u, report.size());
        EXPECT_EQ(0u, report[0].find("state 6 ")) << report[0];
        EXPECT_NE(std::string::npos, report[0].find(page.window)) << report[0];
    }
    std::string hint;
    for (const e2e::DrawnBox& line : e2e::BoxesOfFrame(lines, 100))
        if (!line.words.empty()) hint += line.words + " ";
    EXPECT_NE(std::string::npos, hint.find("tabs")) << hint;
    EXPECT_EQ(std::string::npos, hint.find("Click an entry")) << hint;
    // The demo mission's end brought its news and took the station's opening away.
    const std::vector<std::string> journal = ReportOfFrame(lines, 132);
    EXPECT_TRUE(Reports(journal, "news news_watch_kept unread 1"));
    EXPECT_FALSE(Reports(journal, "news news_station_open"));
    bool saved = false;
    for (const auto& file : std::filesystem::directory_iterator(folder.File("Profiles/Player/Save")))
        saved = saved || file.path().filename().string().rfind("Autosave ", 0) == 0;
    EXPECT_TRUE(saved) << "the station's save of the mission completed";
}

}  // namespace
