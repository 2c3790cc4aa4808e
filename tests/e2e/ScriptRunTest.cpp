// The script state in the running program: the console's runscript runs a script file and a function call,
// and the globals that scripts set are saved with the game and back when a fresh program loads the save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> Errors(const std::vector<std::string>& lines) {
    std::vector<std::string> errors;
    for (const std::string& line : lines)
        if (line.find("(ERROR)") != std::string::npos) errors.push_back(line);
    return errors;
}

// A new game (the intro skipped, the difficulty's OK, the movie skipped) in which the console's runscript
// runs the demo system's function script as a file and one of its functions, and sets globals: numbers, a
// text, a list, a nested table and the mothership's script object. The player saves with F5. A fresh program
// skips its intro and picks Continue in the main menu, which loads that save: the globals are back, and the
// saved ship object reaches the same ship.
TEST(ScriptRunTest, GlobalsSetByScriptsComeBackWhenAFreshProgramLoadsTheSave) {
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(
        0,
        e2e::RunWithNewHeroIn(
            folder,
            "1 !fixedstep 0.0333333\n1 !seed 7\n"
            "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
            "30 !click 150 210\n45 !click 340 364\n"
            "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
            "80 runscript \"return ExecuteScriptFile('DATA/Scripts/Locations/demo_system/functions.script')\""
            " >> file.txt\n"
            "81 runscript \"return DEMO_PORTAL_ENTRY().z == 30\" >> function.txt\n"
            "82 runscript \"mission_step = 3; mission_log = {'met', 'fought'; n = 2}; "
            "mission_name = 'Kron'; mission_deep = {a = {b = {c = 2.5}}}; fleet_ship = "
            "GetPlayerMotherShip(); "
            "fleet_name = fleet_ship:GetName(); return mission_step\" >> set.txt\n"
            "90 !keydown F5\n91 !keyup F5\n"
            "100 !screen\n"));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_EQ(std::vector<std::string>(), Errors(lines));
    EXPECT_EQ(1u, e2e::LinesStarting(lines,
                                     "(INFO) ExecuteScriptFile - DATA/Scripts/Locations/demo_system/"
                                     "functions.script")
                      .size());
    EXPECT_FALSE(e2e::LinesStarting(lines, "(INFO) Automation: information 'Game saved.'").empty());

    // No new game this time: the save is loaded from the main menu.
    folder.Write(
        "automation.txt",
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 174\n"
        "100 runscript \"return mission_step == 3 and mission_log[2] == 'fought' and "
        "getn(mission_log) == 2 and mission_name == 'Kron' and mission_deep.a.b.c == 2.5\" >> loaded.txt\n"
        "101 runscript \"return fleet_ship:GetName() == fleet_name and tag(fleet_ship) == "
        "tag(GetPlayerMotherShip()) and fleet_ship.id == GetPlayerMotherShip().id\" >> ship.txt\n");
    setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, {}));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_EQ(std::vector<std::string>(), Errors(lines));
    EXPECT_FALSE(e2e::LinesStarting(lines, "(INFO) LoadFromStream_Script: result: Ok!").empty());
    // Each console line wrote its result to its own file: the file ran, the function answered, the globals
    // were set, and the loaded game had them all.
    for (const char* file : {"file.txt", "function.txt", "set.txt", "loaded.txt", "ship.txt"})
        EXPECT_NE(std::string::npos, folder.Read(file).find("Script result = true")) << file;
}

// A new game enters the demo system, whose location script builds its scene through the script classes: an
// allied patrol of two ships led by Vega flying its round, an allied trader on its way to the trade station,
// and a pirate raider armed with extra guns. The console's runscript reads the flights, their pilots and the
// sides' relations back, and the pilots' AI shows the orders the script gave.
TEST(ScriptRunTest, TheDemoSystemsScriptBuildsItsPatrolAndRaider) {
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(
                     folder,
                     "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                     "30 !click 150 210\n45 !click 340 364\n"
                     "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                     "80 runscript \"local f = CreateTeam('Allies'):CreateGroup('AllyGroup'):"
                     "CreateFlight('AllyPatrol'); return f:GetCount() == 2 and f:GetLeader():GetName() == "
                     "'Vega' and f:GetPilotByNumber(2):GetName() == 'Orsk' and f:GetPosition().x < -2900\""
                     " >> patrol.txt\n"
                     "81 runscript \"local f = CreateTeam('Pirates'):CreateGroup('PirateGroup'):"
                     "CreateFlight('PirateRaider'); local p = f:GetLeader(); return f:GetCount() == 1 and "
                     "p:GetName() == 'Grim' and p:GetSide() == 'Pirates' and p:GetShip():ImBigShip() == nil "
                     "and GetTeamRelation('Pirates', 'Allies') == RELATION_WAR\""
                     " >> raider.txt\n"
                     "82 runscript \"local f = CreateTeam('Allies'):CreateGroup('AllyGroup'):"
                     "CreateFlight('AllyTrader'); return f:GetCount() == 1 and f:GetLeader():GetName() == "
                     "'Tarn'\" >> trader.txt\n"
                     "84 !pilots\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    // A module the raider could not take, or a ship without room, would have been logged as an error.
    EXPECT_EQ(std::vector<std::string>(), Errors(lines));
    for (const char* file : {"patrol.txt", "raider.txt", "trader.txt"})
        EXPECT_NE(std::string::npos, folder.Read(file).find("Script result = true")) << file;
    const struct {
        const char* pilot;
        const char* ai;
    } orders[] = {
        {"Vega", "ai 'Patrol\\ComeTo'"},
        {"Vega", "order '3 points loop 1 engage 1'"},
        {"Tarn", "ai 'ComeToTradeStation\\"},
    };
    for (const auto& order : orders) {
        const std::vector<std::string> ai =
            e2e::LinesStarting(lines, std::string("(INFO) Automation: AI of pilot '") + order.pilot + "'");
        ASSERT_FALSE(ai.empty()) << order.pilot;
        EXPECT_NE(std::string::npos, ai[0].find(order.ai)) << ai[0];
    }
}

// The demo system's portal asks before it takes the fleet: with the mothership brought up to the portal a
// message box opens, and Escape (its second button) declines: the mothership stops, drifts back from the
// portal and the information log says the fleet stays. Taken away and brought back, the mothership meets the
// question again (taken to the far side of the portal, away from the station that calls ships up to it),
// and Enter (the first button) takes the fleet to the frontier.
TEST(ScriptRunTest, ThePortalAsksBeforeItTakesTheFleetThrough) {
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    const std::string place = "runscript \"GetPlayerMotherShip():SetPosition({x = 0, y = 0, z = ";
    ASSERT_EQ(0,
              e2e::RunWithNewHeroIn(folder,
                                    "1 !fixedstep 0.0333333\n1 !seed 7\n"
                                    "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                                    "30 !click 150 210\n45 !click 340 364\n"
                                    "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                    "80 " +
                                        place +
                                        "60})\"\n"
                                        "90 !state\n"
                                        "92 !keydown ESCAPE\n93 !keyup ESCAPE\n"
                                        "120 runscript \"return GetPlayerMotherShip():GetPosition().z > 60\""
                                        " >> back.txt\n"
                                        "121 !state\n"
                                        "122 " +
                                        place +
                                        "-300})\"\n"
                                        "130 " +
                                        place +
                                        "60})\"\n"
                                        "140 !state\n"
                                        "142 !keydown RETURN\n143 !keyup RETURN\n"
                                        "200 !location\n"));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    EXPECT_EQ(std::vector<std::string>(), Errors(lines));
    // The box was up (the message box's interface state on top) until a key answered it.
    const std::vector<std::string> states = e2e::LinesStarting(lines, "(INFO) Automation: state");
    ASSERT_EQ(3u, states.size());
    EXPECT_NE(std::string::npos, states[0].find("interface state 20")) << states[0];
    EXPECT_EQ(std::string::npos, states[1].find("interface state 20")) << states[1];
    EXPECT_NE(std::string::npos, states[2].find("interface state 20")) << states[2];
    EXPECT_EQ(1u, e2e::LinesStarting(lines, "[ScriptSystem] Demo mission: the fleet stays").size());
    EXPECT_NE(std::string::npos, folder.Read("back.txt").find("Script result = true"));
    EXPECT_EQ(1u,
              e2e::LinesStarting(lines, "[ScriptSystem] Demo mission: the fleet takes the portal").size());
    EXPECT_EQ(
        1u,
        e2e::LinesStarting(lines, "(INFO) Automation: location 'demo_frontier', last 'demo_system'").size());
}

}  // namespace
