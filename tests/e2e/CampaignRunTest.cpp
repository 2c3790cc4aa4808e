// The demo campaign played through in the running program with the player's clicks and keys alone. The first
// program: a new game and its hero; the pirates' ambush at the portal, which the player's fighters are sent
// against from the in-flight screen and called home, until their leader is down and they leave their loot,
// which the carrier's beam takes in; the carrier sent to the trade station from the overlay map, where the
// salvage is sold, a hull and a gun are bought and fitted, the hero levels up and a recruit is hired; a quick
// save (F5) and a quick load (F8). A fresh program continues the quick save from the main menu: the hero sent
// to the station, whose call gives the duty, kept until the relief comes; the mail asking for the lost
// patrol; the carrier through the portal to the frontier, to the wreck its map marks, back through the portal
// and to the station, whose welcome ends the mission; the way home, where the carrier is sent to the home
// station, whose welcome ends the campaign; the ending's video and the menu with the credits; and Continue
// after the end, back to the way home, free to fly on. Each step is checked in the log, which holds no error
// and no warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "CampaignScript.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::LaterMarks;
using e2e::LinesStarting;
using e2e::Marks;
using e2e::ReportOfFrame;
using e2e::Reports;
using e2e::Script;

// The credits of the frame's "!station" report; -1 when there is none.
int CreditsAt(const std::vector<std::string>& lines, long frame) {
    for (const std::string& line : ReportOfFrame(lines, frame)) {
        int open = 0, tab = 0, credits = 0;
        if (std::sscanf(line.c_str(), "station open %d tab %d credits %d", &open, &tab, &credits) == 3)
            return credits;
    }
    return -1;
}

// A pilot's points and kills as a report's "!pilots" line gives them; -1 each when the report has no line of
// the pilot.
struct PilotRecord {
    float points = -1.0f;
    int kills = -1;
};
PilotRecord PilotIn(const std::vector<std::string>& report, const std::string& pilot) {
    PilotRecord record;
    for (const std::string& line : report) {
        if (line.rfind("pilot '" + pilot + "' UID#", 0) != 0) continue;
        const size_t points = line.find(" points "), kills = line.rfind(" kills ");
        if (points == std::string::npos || kills == std::string::npos) continue;
        record.points = std::strtof(line.c_str() + points + 8, nullptr);
        record.kills = std::atoi(line.c_str() + kills + 7);
    }
    return record;
}

// Points as the reports write them, with one decimal.
std::string Points(float points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", points);
    return text;
}

// The pilots of a report's "!pilots" lines, each as its name and unique id, in order.
std::vector<std::string> PilotsOf(const std::vector<std::string>& report) {
    std::vector<std::string> pilots;
    for (const std::string& line : report) {
        char name[64] = {};
        unsigned id = 0;
        if (std::sscanf(line.c_str(), "pilot '%63[^']' UID#%u", name, &id) == 2)
            pilots.push_back(std::string(name) + " UID#" + std::to_string(id));
    }
    std::sort(pilots.begin(), pilots.end());
    return pilots;
}

TEST(CampaignRunTest, TheDemoCampaignIsPlayedWithClicksAndKeys) {
    testsupport::TempDir folder;
    Marks marks;
    Script script = e2e::NewGame();
    e2e::FightTheAmbush(script, marks);
    e2e::SailToTheTradeStation(script, marks);
    e2e::VisitTheTradeStation(script, marks);
    e2e::SaveAndLoad(script, marks);
    // The player's profile goes on without pausing when an enemy is seen or a ship is lost (the options the
    // player sets in the menu).
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script.Text())));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectACleanLog(lines);

    // The arrival and the ambush, whose card shows on the in-flight screen.
    EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Demo mission: the fleet reached the portal").size());
    EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Demo mission: the ambush arrived").size());
    EXPECT_TRUE(Reports(ReportOfFrame(lines, marks.screen), "'Ambush' ships '2'"));
    // The hero's wingmen formed on him as the ambush came: one wing of the three fighters beside the
    // carrier's panel, which the key 1 chose; the hero was sent against the pirates (his wingmen fight with
    // him).
    const std::vector<std::string> wingChosen = ReportOfFrame(lines, marks.wingChosen);
    EXPECT_TRUE(Reports(wingChosen, "in-flight screen: 2 flight panels"));
    EXPECT_TRUE(Reports(wingChosen, "panel 2 pilot 'Korsar'"));
    EXPECT_TRUE(Reports(wingChosen, "selected flight 'HeroFlight'"));
    EXPECT_TRUE(Reports(wingChosen, "1 selected, "));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, marks.orders), "AI of pilot 'Hero' ai 'Destruction"));
    // The carrier's own pilot goes by his name from the start, no recruit's before any hire.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, marks.orders), "callsign 'Reed' ship 'demo_carrier_hull'"));

    // The mission ended the ambush once, one of its two ways: the wing shot the pirates' leader down, or held
    // them off for the ambush's time and they fled (which one is the dogfight's chance). Either way the rest
    // stood down, their loot went into the carrier by its beam (what a shot-down ship throws out may still
    // drift where it fell), the bounty was paid, and the pilots learnt from the fight: the mission's 40
    // points, and for each pirate a pilot of the player's team shot down, 10 for the one who did, 2 for each
    // of the others (a raider's threat is 2).
    // The station calls a ship of the fleet within its reach once the ambush is over, which the route meets
    // only in the next program: a fight that strayed there shows here first.
    EXPECT_TRUE(LinesStarting(lines, "[ScriptSystem] Demo quest: the station calls the fleet").empty())
        << "the fight ended within the station's reach";
    const size_t down = LinesStarting(lines, "[ScriptSystem] Demo mission: the ambush leader is down").size();
    const size_t fled = LinesStarting(lines, "[ScriptSystem] Demo mission: the ambush breaks off").size();
    EXPECT_EQ(1u, down + fled);
    const std::vector<std::string> after = ReportOfFrame(lines, marks.brokenOff);
    EXPECT_FALSE(Reports(after, "carries 'demo_weapon_booster'"));
    EXPECT_TRUE(Reports(after, "message '</color:1 1 0, font:int01/>[Cargo on board: Weapon booster]"));
    EXPECT_TRUE(Reports(after, "player credits 5000 "));
    const std::vector<std::string> before = ReportOfFrame(lines, marks.orders);
    const PilotRecord heroBefore = PilotIn(before, "Hero"), hero = PilotIn(after, "Hero");
    ASSERT_EQ(25.0f, heroBefore.points);
    int teamKills = 0;
    for (const char* pilot : {"Hero", "Raven", "Korsar", "BasePilot1"})
        teamKills += PilotIn(after, pilot).kills - PilotIn(before, pilot).kills;
    const int heroKills = hero.kills - heroBefore.kills;
    const float points = 25.0f + 40.0f + 10.0f * heroKills + 2.0f * (teamKills - heroKills);
    EXPECT_EQ(points, hero.points);
    EXPECT_TRUE(Reports(after, "player's pilot 'Hero' ship 'demo_fighter_hull' points " + Points(points)));

    // The fighters came home; the carrier went to the trade station, whose screen opened.
    const std::vector<std::string> home = ReportOfFrame(lines, marks.station);
    for (const char* pilot : {"Hero", "Raven", "Korsar"})
        EXPECT_TRUE(Reports(home, std::string("ship 'demo_fighter_hull' pilot '") + pilot + "'")) << pilot;
    EXPECT_FALSE(
        LinesStarting(lines, "(INFO) Automation: AI of pilot 'BasePilot1' ai 'ComeToTradeStation\\").empty());
    EXPECT_TRUE(Reports(ReportOfFrame(lines, marks.station), "station open 1"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, marks.station), "station cargo 'demo_weapon_booster' count 1"));

    // The salvage sold, a hull and a gun bought, the credits changed by the deals.
    const std::vector<std::string> deals = LinesStarting(lines, "(INFO) Automation: station deal ");
    ASSERT_EQ(3u, deals.size());
    int sold = 0, hull = 0, gun = 0;
    ASSERT_EQ(1,
              std::sscanf(deals[0].c_str(),
                          "(INFO) Automation: station deal sell 'demo_weapon_booster' amount 1 unit price %d",
                          &sold))
        << deals[0];
    ASSERT_EQ(1, std::sscanf(deals[1].c_str(),
                             "(INFO) Automation: station deal buy 'demo_fighter_hull' amount 1 unit price %d",
                             &hull))
        << deals[1];
    ASSERT_EQ(
        1, std::sscanf(deals[2].c_str(),
                       "(INFO) Automation: station deal buy 'demo_small_gun' amount 1 unit price %d", &gun))
        << deals[2];
    EXPECT_EQ(5000 + sold, CreditsAt(lines, marks.sold));
    EXPECT_EQ(5000 + sold - hull - gun, CreditsAt(lines, marks.bought));
    // The hull in the fourth bay carries the gun; the hero spent 20 of his points on Piloting III.
    EXPECT_TRUE(Reports(ReportOfFrame(lines, marks.fitted),
                        "station hangar 3 'demo_fighter_hull' modules demo_small_gun"));
    EXPECT_TRUE(Reports(ReportOfFrame(lines, marks.levelUp),
                        "points " + Points(points - 20.0f) + " perks Piloting_1,Gunnery_1,Piloting_3"));
    // The recruit was hired and paid when the player left the work page; the carrier undocked.
    int hired = 0;
    for (const std::string& line : lines)
        if (std::sscanf(line.c_str(), "(INFO) StationWorkWindow: recruits hired for %d", &hired) == 1) break;
    ASSERT_LT(0, hired);
    const std::vector<std::string> undocked = ReportOfFrame(lines, marks.undocked);
    EXPECT_TRUE(Reports(undocked, "window 22"));
    EXPECT_TRUE(
        Reports(undocked, "player credits " + std::to_string(5000 + sold - hull - gun - hired) + " "));

    // The quick save was loaded: the game goes on in flight with the quest where it was.
    EXPECT_FALSE(LinesStarting(lines, "(INFO) LoadFromStream_QuestManager2: result: Ok!").empty());
    const std::vector<std::string> loaded = ReportOfFrame(lines, marks.loaded);
    EXPECT_TRUE(Reports(loaded, "window 22"));
    EXPECT_TRUE(Reports(loaded, "quest DEMO_MISSION action STATION_CALL"));
    const int credits = 5000 + sold - hull - gun - hired;
    EXPECT_TRUE(Reports(loaded, "player credits " + std::to_string(credits) + " "));
    // The hired recruits fly beside the carrier as a wing of their own, which a card of the in-flight screen
    // shows; the fleet's panels stay the carrier's and its fighters'.
    EXPECT_TRUE(Reports(loaded, "'_RecruitsFlight0' ships "));
    EXPECT_TRUE(Reports(loaded, "in-flight screen: 4 flight panels"));
    // Every pilot of the saved game, the allied patrol's and trader's among them, comes back once with its
    // own id. The hired wing's pilots come from the same pilot records as the patrol's wingman and the
    // trader, so a name can be flown twice.
    const std::vector<std::string> saved = PilotsOf(undocked);
    EXPECT_EQ(saved, PilotsOf(loaded));
    EXPECT_EQ(saved.end(), std::adjacent_find(saved.begin(), saved.end()));
    std::vector<std::string> wing;
    const std::vector<std::string> beforeHire = PilotsOf(home);
    std::set_difference(saved.begin(), saved.end(), beforeHire.begin(), beforeHire.end(),
                        std::back_inserter(wing));
    EXPECT_TRUE(std::includes(saved.begin(), saved.end(), beforeHire.begin(), beforeHire.end()));
    // The offer's size is drawn; its pilots come from the recruit descriptions.
    ASSERT_FALSE(wing.empty());
    for (const std::string& pilot : wing)
        EXPECT_TRUE(pilot.rfind("Orsk UID#", 0) == 0 || pilot.rfind("Tarn UID#", 0) == 0 ||
                    pilot.rfind("Vega UID#", 0) == 0)
            << pilot;

    // A fresh program continues the quick save and plays the campaign to its end.
    LaterMarks later;
    Script next = e2e::ContinueTheQuickSave(later);
    e2e::KeepWatchByTheStation(next, later);
    e2e::ReadTheMail(next, later);
    e2e::SailToTheFrontierAndBack(next, later);
    e2e::ReportAndGoHome(next, later);
    e2e::ContinueAfterTheEnd(next, later);
    next.At(later.home + 2).Step({"!screen"});
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, next.Text()));
    const std::vector<std::string> rest = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectACleanLog(rest);
    const auto at = [&rest](long frame) { return ReportOfFrame(rest, frame, false); };
    const std::vector<std::string> continued = at(later.continued);
    EXPECT_TRUE(Reports(continued, "window 22"));
    EXPECT_TRUE(Reports(continued, "quest DEMO_MISSION action STATION_CALL"));
    EXPECT_TRUE(Reports(continued, "player credits " + std::to_string(credits) + " "));
    EXPECT_EQ(saved, PilotsOf(continued));

    // The station called the hero, the duty was taken, and twenty seconds on it was done and paid; its mail
    // asks for the lost patrol, the search now in the quest log, and was read.
    EXPECT_TRUE(Reports(at(later.called), "window 13"));
    EXPECT_EQ(1u, LinesStarting(rest, "[ScriptSystem] Demo quest: the duty was accepted").size());
    EXPECT_TRUE(LinesStarting(rest, "[ScriptSystem] Demo quest: the watch was abandoned").empty());
    const std::vector<std::string> relieved = at(later.relieved);
    EXPECT_TRUE(Reports(relieved, "quest log demo_duty state 0"));
    EXPECT_TRUE(Reports(relieved, "quest log demo_search state 2"));
    EXPECT_TRUE(Reports(relieved, "news mail_station_thanks unread 1"));
    EXPECT_TRUE(Reports(relieved, "player credits " + std::to_string(credits + 500) + " "));
    const std::vector<std::string> mail = at(later.mailRead);
    EXPECT_TRUE(Reports(mail, "window 28"));
    EXPECT_TRUE(Reports(mail, "news mail_station_thanks unread 0"));

    // The portal asked and took the fleet to the frontier, where the search began; the wreck was found and
    // paid for, with news and a mail; the frontier's portal asked and took the fleet back, where the quest
    // goes on with the report at the station.
    EXPECT_TRUE(Reports(at(later.portal), "interface state 20"));
    EXPECT_EQ(
        1, std::count(rest.begin(), rest.end(), "[ScriptSystem] Demo mission: the fleet takes the portal"));
    EXPECT_TRUE(Reports(at(later.frontier), "location 'demo_frontier', last 'demo_system'"));
    EXPECT_TRUE(Reports(at(later.frontier), "quest DEMO_MISSION action FRONTIER_SEARCH running 1"));
    const std::vector<std::string> found = at(later.found);
    EXPECT_TRUE(Reports(found, "quest log demo_search state 0"));
    EXPECT_TRUE(Reports(found, "news mail_patrol_found unread 1"));
    EXPECT_TRUE(Reports(found, "news news_patrol_found unread 1"));
    EXPECT_TRUE(Reports(found, "player credits " + std::to_string(credits + 1500) + " "));
    EXPECT_TRUE(Reports(at(later.portalHome), "interface state 20"));
    EXPECT_EQ(1u, LinesStarting(rest, "[ScriptSystem] Demo mission: the fleet takes the portal home").size());
    EXPECT_TRUE(Reports(at(later.back), "location 'demo_system', last 'demo_frontier'"));
    EXPECT_TRUE(Reports(at(later.back), "quest DEMO_MISSION action STATION_REPORT running 1"));

    // The station's welcome ended the mission; the fleet came home in the way home's level, out by its home
    // station, the flight panels showing the fleet and the map the station's mark; the carrier sent there met
    // the station's welcome, whose Enter ended the campaign with the ending's video, and Escape brought the
    // main menu with the credits.
    EXPECT_TRUE(Reports(at(later.report), "interface state 20"));
    EXPECT_EQ(1u, LinesStarting(rest, "[ScriptSystem] Demo quest: the fleet reported at the station").size());
    const std::vector<std::string> atHome = at(later.home);
    EXPECT_TRUE(Reports(atHome, "state 5 time mode 1 "));
    EXPECT_TRUE(Reports(atHome, "level 'demo_homeward'"));
    EXPECT_TRUE(Reports(atHome, "mothership 'demo_carrier_hull'"));
    EXPECT_TRUE(Reports(atHome, "label '#M_MapStation'"));
    EXPECT_TRUE(Reports(at(later.home + 2), "flight panel 0 'Mothership'")) << "the carrier's panel";
    // The welcome holds the game paused, and its answer ends that pause.
    EXPECT_TRUE(Reports(at(later.welcome), "state 5 time mode 0 "));
    EXPECT_TRUE(Reports(at(later.welcome), "interface state 20"));
    for (const std::string& line : rest) EXPECT_EQ(std::string::npos, line.find("no pause to end")) << line;
    EXPECT_TRUE(Reports(at(later.ending), "state 14 "));
    EXPECT_TRUE(Reports(at(later.ending), "window 19 "));
    EXPECT_TRUE(Reports(at(later.menu), "window 30 "));
    EXPECT_TRUE(Reports(at(later.menu), "world manager 1"));
    // The credits rise from the foot of the screen at once, half of 14 pixels (three whole steps of 4.8 in an
    // update of 0.1 s) each update: no empty screen before their text.
    const auto creditsAt = [&at](long frame) {
        float x = 0.0f, y = -1.0f;
        for (const std::string& line : at(frame))
            std::sscanf(line.c_str(), "pointer on 'txtHelpText' at %f %f", &x, &y);
        return y;
    };
    const float first = creditsAt(later.menu), then = creditsAt(later.rising);
    EXPECT_GT(first, 300.0f) << "the credits' text starts at the foot of the screen";
    EXPECT_FLOAT_EQ(first - 7.0f * static_cast<float>(later.rising - later.menu), then);

    // After the campaign Continue loads the newest save, the way home's automatic save, whose level comes
    // back with its script functions and texts: the fleet flies out by the station (no message waits), the
    // carrier's panel and the rest of the fleet's there, and the game saved nothing more on the way. The
    // carrier sent to the station meets the welcome again, which ends the campaign once more.
    const std::vector<std::string> again = at(later.continuedAtHome);
    EXPECT_TRUE(Reports(again, "state 5 time mode 1 window 22 interface state 3 "));
    EXPECT_TRUE(Reports(again, "level 'demo_homeward'"));
    EXPECT_TRUE(Reports(again, "flight panel 0 'Mothership'"));
    EXPECT_TRUE(Reports(again, "mothership 'demo_carrier_hull'"));
    EXPECT_TRUE(Reports(at(later.welcomeAgain), "interface state 20"));
    EXPECT_TRUE(Reports(at(later.endingAgain), "state 14 "));
    EXPECT_EQ(2u, LinesStarting(rest, "[ScriptSystem] Demo campaign: the campaign is over").size());
    EXPECT_EQ(1u, LinesStarting(rest, "[ScriptSystem] Demo campaign: the fleet is home").size());
    for (const std::string& line : rest) EXPECT_EQ(std::string::npos, line.find("Not found string")) << line;
    // The automatic saves, named by one rule: the quest's, after the search it moved on to, and the way
    // home's, after the mission completed before it; beside them the quick save, and nothing else.
    std::vector<std::string> saves;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("Profiles/Player/Save")))
        saves.push_back(entry.path().filename().string());
    std::sort(saves.begin(), saves.end());
    EXPECT_EQ((std::vector<std::string>{"Autosave - The lost patrol.sav",
                                        "Autosave - Watch by the station.sav", "Quick save-1.sav"}),
              saves);
}

}  // namespace
