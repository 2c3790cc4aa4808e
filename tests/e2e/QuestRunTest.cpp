// The demo quest in the running program: a new game starts the first mission's quest, the fighter the player
// sends up to the demo station gets the station's call in the dialog window, the player answers with the keys
// and a click (asking about the pay hides that question, accepting adds the duty to the quest log), the quest
// log opens with Q, and twenty seconds later the duty is done and paid; the station's patrol then finds no
// prisoners aboard, and the duty's automatic save continues with the quest where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using e2e::LinesStarting;

using e2e::ReportOfFrame;
using e2e::Reports;

// A new game in the folder, whose pirates' ambush at the portal does not pause the game and leaves the fleet
// alone (the hero would otherwise leave his watch to chase it, and a chase through the trade station's
// docking space opens the station screen, whose visit holds the game until the player leaves); the player
// sends the hero up to the station, which calls by frame 300, and the frames go by at a tenth of a second.
std::string UpToTheCall(const testsupport::TempDir& folder) {
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
    return "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
           "30 !click 150 210\n45 !click 340 364\n"
           "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
           "71 !quests\n"
           "101 runscript \"CreateTeam('Pirates'):CreateGroup('AmbushGroup'); "
           "SetGroupRelation('AmbushGroup', 'PlayerGroup', RELATION_NEUTRAL, RELATION_POWER_FIXED)\"\n" +
           e2e::FlyTheHeroToTheStation() + "175 !state\n180 !fixedstep 0.1\n";
}

TEST(QuestRunTest, TheStationsOfferIsAnsweredAndTheDutyIsDoneAndPaid) {
    testsupport::TempDir folder;
    const std::string script = UpToTheCall(folder) +
                               // The hero came up to the station: the station calls.
                               "300 !state\n301 !quests\n"
                               // Asking about the pay, then back to the offer.
                               "310 !keydown 2\n311 !keyup 2\n"
                               "315 !quests\n"
                               "320 !keydown 1\n321 !keyup 1\n"
                               "325 !quests\n"
                               // The question hid itself: "2." is now the refusal and "1." still accepts.
                               "330 !keydown 1\n331 !keyup 1\n"
                               "335 !quests\n"
                               // The thanks: its one answer is clicked.
                               "340 !click 100 438\n"
                               "345 !state\n346 !quests\n"
                               // The quest log opens with Q and closes with its OK.
                               "350 !keydown Q\n351 !keyup Q\n"
                               "355 !state\n"
                               "360 !click 400 498\n"
                               "365 !state\n"
                               // Twenty seconds on the relief has come.
                               "600 !quests\n601 !player\n"
                               // The patrol asks for prisoners; there are none, and its refusal is closed.
                               "605 !keydown 1\n606 !keyup 1\n"
                               "608 !quests\n"
                               // The station's mail came with the duty's end: its hint is closed.
                               "609 !pointcontrol pButtonOk\n610 !click here\n"
                               "612 !keydown Q\n613 !keyup Q\n"
                               "617 !state\n";
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);

    // The new game started the first mission's quest; its first action set the station's call up.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 71), "quest DEMO_MISSION action STATION_CALL"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 301), "quest DEMO_MISSION action STATION_CALL running 1"));
    // It also brought the station's news; the demo's missions are read, the first one current.
    const std::vector<std::string> start = ReportOfFrame(lines, 71);
    const std::string startNews[] = {"news news_station_open unread 1", "news news_pirates_near unread 1",
                                     "new mail 0"};
    EXPECT_NE(start.end(),
              std::search(start.begin(), start.end(), std::begin(startNews), std::end(startNews)));
    EXPECT_TRUE(Reports(start, "missions 2 current demo_mission"));

    // The game ran until the hero got there; then the dialog window is on top and the game paused.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 175), "window 22"));
    EXPECT_FALSE(LinesStarting(lines, "[ScriptSystem] Demo quest: the station calls the fleet").empty());
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 300), "window 13")) << ReportOfFrame(lines, 300)[0];
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 300), "time mode 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 301), "message offer finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 315), "message pay finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 325), "message offer finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 335), "message thanks finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 335), "quest DEMO_MISSION action STATION_DUTY running 1"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 335), "quest log demo_duty state 2"));

    // The click ended the dialog: the in-flight screen is back and the game runs.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 345), "window 22"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 345), "time mode 1"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 346), "no dialog"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 355), "window 4"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 365), "window 22"));

    // The relief came: the duty is done, paid, and the quest is over.
    EXPECT_FALSE(LinesStarting(lines, "[ScriptSystem] Demo quest: the duty is done, credits 500").empty());
    const std::vector<std::string> end = ReportOfFrame(lines, 600);
    EXPECT_TRUE(Reports(end, "quest log demo_duty state 0"));
    // The quest goes on with the search beyond the portal, which its mail asks for.
    EXPECT_TRUE(Reports(end, "quest DEMO_MISSION action FRONTIER_SEARCH"));
    EXPECT_TRUE(Reports(end, "quest log demo_search state 2"));
    EXPECT_TRUE(Reports(end, "dialog PATROL_STATION_DIALOG message PATROL_FUCKOFF_MSG finished 0"));
    // The station told of the watch, thanked in a mail and the log book noted it: newest first.
    const std::string news[] = {"news mail_station_thanks unread 1", "news news_watch_kept unread 1",
                                "news book_first_watch unread 1",    "news news_station_open unread 1",
                                "news news_pirates_near unread 1",   "new mail 1"};
    EXPECT_NE(end.end(), std::search(end.begin(), end.end(), std::begin(news), std::end(news)));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 608), "no dialog"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 617), "window 4"));

    // The conversation went into the player's message log, the chosen answers among it.
    const std::vector<std::string> player = ReportOfFrame(lines, 601);
    EXPECT_TRUE(Reports(player, "[Station master]: @spc@ </color:1 1 1/>Fleet, this is the station."));
    EXPECT_TRUE(Reports(player, "</color:1 1 0/>What does it pay?"));
    EXPECT_TRUE(Reports(player, "500 credits, paid when the relief is here."));
    EXPECT_TRUE(Reports(player, "</color:1 1 0/>We will keep watch."));
    // The finished duty saved the game automatically once the quest had moved on, under the name of the
    // search it moved on to, the mail's hint box over the in-flight screen by then.
    EXPECT_TRUE(folder.Exists("Profiles/Player/Save/Autosave - The lost patrol.sav"));

    // A fresh program continues the automatic save, the only one: the quest goes on from the duty's end, the
    // search under way, the mail received and the pay kept.
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder,
                                     "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n"
                                     "3 !keyup ESCAPE\n30 !click 150 174\n80 !quests\n81 !player\n"));
    const std::vector<std::string> rest = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(rest);
    const std::vector<std::string> continued = ReportOfFrame(rest, 80, false);
    EXPECT_TRUE(Reports(continued, "quest DEMO_MISSION action FRONTIER_SEARCH"));
    EXPECT_TRUE(Reports(continued, "quest log demo_duty state 0"));
    EXPECT_TRUE(Reports(continued, "quest log demo_search state 2"));
    EXPECT_TRUE(Reports(continued, "news mail_station_thanks unread 1"));
    EXPECT_TRUE(Reports(ReportOfFrame(rest, 81, false), "player credits 500 "));
}

// Refused, the offer ends the quest: the station says goodbye, no duty goes into the quest log and nothing is
// paid.
TEST(QuestRunTest, ARefusedOfferEndsTheQuestWithoutADuty) {
    testsupport::TempDir folder;
    const std::string script = UpToTheCall(folder) +
                               "300 !state\n"
                               "310 !keydown 3\n311 !keyup 3\n315 !quests\n"
                               "320 !keydown 1\n321 !keyup 1\n325 !state\n326 !quests\n"
                               "500 !quests\n501 !player\n";
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 300), "window 13"));
    EXPECT_FALSE(LinesStarting(lines, "[ScriptSystem] Demo quest: the duty was refused").empty());
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 315), "message bye finished 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 325), "window 22"));
    for (int frame : {326, 500}) {
        SCOPED_TRACE(frame);
        const std::vector<std::string> report = ReportOfFrame(lines, frame);
        EXPECT_FALSE(Reports(report, "quest DEMO_MISSION"));
        EXPECT_FALSE(Reports(report, "quest log"));
        EXPECT_TRUE(Reports(report, "no dialog"));
    }
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 501), "player credits 0 "));
    EXPECT_TRUE(LinesStarting(lines, "[ScriptSystem] Demo quest: the duty is done").empty());
}

// The duty holds only while the hero keeps by the station. A game quick-saved on duty: in the first program
// the player sends the hero off, the watch is abandoned and the duty fails unpaid; a fresh program loads the
// save from the main menu, where the hero is still on watch, and the duty goes on to its end and its pay.
TEST(QuestRunTest, AGameSavedOnDutyGoesOnInAFreshProgramAndTheDutyFailsWhenTheHeroLeaves) {
    testsupport::TempDir folder;
    const std::string script = UpToTheCall(folder) +
                               "310 !keydown 1\n311 !keyup 1\n315 !click 100 438\n320 !quests\n"
                               "330 !keydown F5\n331 !keyup F5\n"
                               "347 !keydown M\n348 !keyup M\n351 !click 780 580\n355 !click 780 580\n"
                               "400 !quests\n520 !quests\n521 !player\n";
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script)));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 320), "quest log demo_duty state 2"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 400), "quest log demo_duty state 2")) << "still near";
    EXPECT_FALSE(LinesStarting(lines, "[ScriptSystem] Demo quest: the watch was abandoned").empty());
    const std::vector<std::string> end = ReportOfFrame(lines, 520);
    EXPECT_TRUE(Reports(end, "quest log demo_duty state 1"));
    EXPECT_FALSE(Reports(end, "quest DEMO_MISSION"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 521), "player credits 0 "));
    EXPECT_TRUE(LinesStarting(lines, "[ScriptSystem] Demo quest: the duty is done").empty());

    // The main menu's Load, the newest entry, Load.
    folder.Write("automation.txt",
                 "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                 "30 !click 150 282\n45 !click 300 158\n55 !click 210 476\n70 !quests\n"
                 "80 !fixedstep 0.1\n400 !quests\n401 !player\n");
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, {}));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    const std::vector<std::string> loaded = ReportOfFrame(lines, 70, false);
    EXPECT_TRUE(Reports(loaded, "quest DEMO_MISSION action STATION_DUTY running 1"));
    EXPECT_TRUE(Reports(loaded, "quest log demo_duty state 2"));
    EXPECT_FALSE(LinesStarting(lines, "[ScriptSystem] Demo quest: the duty is done, credits 500").empty());
    EXPECT_TRUE(LinesStarting(lines, "[ScriptSystem] Demo quest: the watch was abandoned").empty());
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 400, false), "quest log demo_duty state 0"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, 401, false), "player credits 500 "));
}

}  // namespace
