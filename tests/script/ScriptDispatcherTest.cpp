// The dispatcher's runs of files and texts, and the globals with which scripts set up the sides: teams and
// groups, relations by name or by object, and the demo data's own team script.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <lua.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Console.h"
#include "core/Cp1251Literal.h"
#include "core/UniqID.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"
#include "world/LocationManager.h"

namespace {

InternedString N(const char* text) {
    return InternedString(text);
}

// Each test gets its own mounted data, log, managers and Lua state, so a global set in one test is
// gone in the next, while the chunks run inside one test share their globals. The raw pointers
// below are borrowed from root, which made the objects, and must not be used after root.End().
class ScriptDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests may use the pointers
        // without checking them again.
        ASSERT_EQ(1, files.Mount());
        // The id counter is static and outlives a test. Without this the ids would depend on which
        // tests ran earlier in the same process.
        UniqID::SetNextValueForTests(1);
        ShipFlight::InitCachedNames();
        root.Make(&Root::g_LayerManager);
        root.Make(&Root::g_Console);
        teams = &root.Make(&Root::g_TeamManager);
        diplomacy = &root.Make(&Root::g_DiplomacyManager);
        scripts = &root.Make(&Root::g_ScriptDispatcher);
        scripts->RegisterScriptInterface();
        ASSERT_NE(nullptr, scripts->GetState());
    }
    void TearDown() override {
        // This is the reverse of SetUp: the names are cached before any manager is made, and
        // released once the managers have gone.
        root.End();
        ShipFlight::ReleaseCachedNames();
    }

    // Members are destroyed in reverse order, so root goes first, while the log capture and the
    // files still exist.
    testsupport::TestFileSystem files;
    testsupport::LogCapture log;
    testsupport::TestRoot root;
    TeamManager* teams = nullptr;
    DiplomacyManager* diplomacy = nullptr;
    ScriptDispatcher* scripts = nullptr;
};

// The result is 1 for a value that reads as a number other than 0 and for a true comparison: 2
// gives 1, and so does the string '1'. No value, nil, a word, a syntax error and a runtime error
// all give 0, so a 0 alone does not tell a false check from a script that failed. That is why the
// checks in these tests are written to end in a true value.
TEST_F(ScriptDispatcherTest, TextsAreJudgedByTheValueTheyLeaveOnTop) {
    struct Case {
        const char* text;
        int32_t result;
    } cases[] = {
        {"return 0", 0},
        {"return 2", 1},
        {"return 'word'", 0},
        {"return nil", 0},
        {"return '1'", 1},
        {"return 1 == 1", 1},
        {"x = 5", 0},
        {"return (", 0},
        {"error('no')", 0},
        {"return RELATION_WAR", 1},
        {"return RELATION_NEUTRAL", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, scripts->ExecuteScriptString(c.text)) << c.text;
}

// A file is judged by whether it loads and runs, not by a value: ok.script leaves nothing on the
// stack and still gives 1, where the text "x = 5" gives 0. An empty file counts as a failure, like
// a broken or a missing one.
TEST_F(ScriptDispatcherTest, FilesRunFromTheGamesData) {
    files.Write("DATA/Scripts/ok.script", "ran = 1\n");
    files.Write("DATA/Scripts/empty.script", "");
    files.Write("DATA/Scripts/broken.script", "this is not lua\n");
    EXPECT_EQ(1, ExecuteScriptFile("DATA\\Scripts\\ok.script"));
    // The global set by the file is read by a separate chunk, which shows that files and texts run
    // in the same Lua state.
    EXPECT_EQ(1, scripts->ExecuteScriptString("return ran"));
    EXPECT_EQ(0, ExecuteScriptFile("DATA\\Scripts\\empty.script"));
    EXPECT_EQ(0, ExecuteScriptFile("DATA\\Scripts\\broken.script"));
    EXPECT_EQ(0, ExecuteScriptFile("DATA\\Scripts\\missing.script"));
    // The script global runs the file its last argument names.
    EXPECT_EQ(
        1,
        scripts->ExecuteScriptString(
            R"(ran = nil return ExecuteScriptFile('DATA\\Scripts\\missing.script', 'DATA\\Scripts\\ok.script') == 1 and ran == 1)"));
    // The same two paths in the other order: now the last one is missing, so the global gives nil
    // although the first could have run. In the raw string the doubled backslash reaches Lua as
    // written, and Lua's own escape turns it into one.
    EXPECT_EQ(
        1,
        scripts->ExecuteScriptString(
            R"(return ExecuteScriptFile('DATA\\Scripts\\ok.script', 'DATA\\Scripts\\missing.script') == nil)"));
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("(INFO) ExecuteScriptFile - DATA\\Scripts\\ok.script"));
    EXPECT_NE(std::string::npos,
              text.find("(ERROR) [ScriptSystem] cannot load script file DATA\\Scripts\\missing.script"));
}

// A script's error names its whole file and line, however deep the file lies (a bare chunk name was cut
// short).
TEST_F(ScriptDispatcherTest, AScriptErrorNamesItsWholeFile) {
    // One path is long and deep, the other short, so both lengths of chunk name are covered.
    for (const char* path :
         {"DATA\\Scripts\\Locations\\demo_system\\location.script", "DATA\\Scripts\\a.script"}) {
        SCOPED_TRACE(path);
        std::string file = path;
        // The file is written under forward slashes and run under backslashes. The message must
        // repeat the path as the caller gave it, with backslashes.
        std::replace(file.begin(), file.end(), '\\', '/');
        // The first line is valid and the second calls a global that is nil, so the ":2:" in the
        // message proves that the line is counted and not fixed at 1.
        files.Write(file, "x = 1\nNoSuchFunction()\n");
        EXPECT_EQ(0, ExecuteScriptFile(path));
        EXPECT_NE(std::string::npos,
                  log.Text().find("(ERROR) error: " + std::string(path) + ":2: attempt to call"))
            << log.Text();
    }
}

// The player's globals: credits, experience with its notice in the in-flight log, and the log line.
TEST_F(ScriptDispatcherTest, ScriptsReachThePlayersCreditsExperienceAndLog) {
    // Stands in for the game's in-flight log and keeps the lines it is given, so the test can
    // compare the whole list and notice an extra line as well as a missing one.
    struct LogHooks : CrewHooks {
        void AddGameLogMessage(const char* text) override { lines.emplace_back(text); }
        std::vector<std::string> lines;
    } hooks;
    CrewHooks::Install(&hooks);
    teams->CreatePlayer();
    GamePlayer* player = teams->GetPlayer();
    ASSERT_EQ(
        1, scripts->ExecuteScriptString("SetPlayerCredits(100.7) AddPlayerCredits(50) SubPlayerCredits(200)\n"
                                        "AddPlayerExperience(10) OutputToScreenLog('#UI_Key', -1)\n"
                                        "OutputToScreenLog('#UI_One')\n"
                                        "return GetPlayerCredits() == -50"));
    // The fraction of 100.7 is dropped when the credits are set: 100 + 50 - 200 = -50. The balance
    // may go below zero; the subtraction is not stopped at 0.
    EXPECT_EQ(-50, player->credits.Get());
    EXPECT_FLOAT_EQ(55.0f, player->GetScore1());
    // The screen log's line goes to the in-flight screen, which is not there.
    EXPECT_EQ((std::vector<std::string>{"#UI_ExperienceRecieved"}), hooks.lines);
    CrewHooks::Install(nullptr);
}

// Relations take either side as a name or as the object a create call returned, and the chunk
// mixes both forms. Creating 'Pirates' a second time must give the existing team, hence the
// comparison of ids.
TEST_F(ScriptDispatcherTest, ScriptsMakeTeamsAndGroupsAndSetTheirRelations) {
    teams->CreatePlayer();
    ASSERT_EQ(1, scripts->ExecuteScriptString(
                     "local t = CreateTeam('Pirates')\n"
                     "local g = t:CreateGroup('Raiders')\n"
                     "local unnamed = t:CreateGroup()\n"
                     "SetInitTeamRelation('Player', t, RELATION_WAR, RELATION_POWER_FIXED)\n"
                     "SetGroupRelation(g, 'PlayerGroup', RELATION_FRIEND)\n"
                     "return t.id > 0 and g.id > 0 and CreateTeam('Pirates').id == t.id"));
    GameTeam* pirates = teams->FindTeam(N("Pirates"));
    ASSERT_NE(nullptr, pirates);
    EXPECT_NE(nullptr, pirates->FindGroup(N("Raiders")));
    // The group created without a name got this one by itself.
    EXPECT_NE(nullptr, pirates->FindGroup(N("Group1")));
    // The script set the relation from 'Player' towards the pirates; reading it from the pirates'
    // record shows that the opposite direction was written too.
    RelationRecord* team = diplomacy->FindTeamRecord(N("Pirates"));
    ASSERT_NE(nullptr, team);
    EXPECT_EQ(kPowerFixed, team->Find(N("Player"))->power) << "with the player: both ways";
    // Three arguments: power 0, an automatic entry.
    RelationRecord* group = diplomacy->FindRelationRecord(N("Raiders"));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(kRelationAllied, group->Find(N("PlayerGroup"))->relation);
    EXPECT_EQ(kPowerAutomatic, group->Find(N("PlayerGroup"))->power);
    EXPECT_EQ(1, scripts->ExecuteScriptString(
                     "return GetGroupRelation('PlayerGroup', 'Raiders') == RELATION_FRIEND"));
}

// Four ways to be wrong: a number, a plain table without a class, an object of another class, and
// a group object whose id was changed to one that no group has. The last keeps its class and so
// passes the class check, failing later in the lookup with a message of its own.
TEST_F(ScriptDispatcherTest, ArgumentsThatNameNoTeamOrGroupAreReported) {
    teams->CreatePlayer();
    scripts->ExecuteScriptString("SetInitTeamRelation(5, 'Player', RELATION_WAR)");
    scripts->ExecuteScriptString("SetGroupRelation('PlayerGroup', {id = 999}, RELATION_WAR)");
    scripts->ExecuteScriptString(
        "local t = CreateTeam('T') SetGroupRelation('PlayerGroup', t, RELATION_WAR)");
    scripts->ExecuteScriptString(
        "local g = CreateTeam('T'):CreateGroup('G') g.id = 999 "
        "SetGroupRelation(g, 'PlayerGroup', RELATION_WAR)");
    // In English the three messages say: the first argument is neither a string nor a GameTeam;
    // the second argument is neither a string nor a ShipGroup; the first argument is a ShipGroup
    // that was not found in the game.
    constexpr Cp1251Literal kTeamNotAString(
        "[ScriptSystem] SetInitTeamRelation() - первый аргумент - это не строка и не класс GameTeam!");
    constexpr Cp1251Literal kGroupNotAString(
        "[ScriptSystem] SetGroupRelation() - второй аргумент - это не строка и не класс ShipGroup!");
    constexpr Cp1251Literal kGroupNotFound(
        "[ScriptSystem] SetGroupRelation() - первый аргумент - класс ShipGroup не найден в игре!");
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(kTeamNotAString.Text()));
    EXPECT_NE(std::string::npos, text.find(kGroupNotAString.Text()))
        << "a plain table and a team are no group";
    EXPECT_NE(std::string::npos, text.find(kGroupNotFound.Text()));
    // A refused call must leave no record behind. Creating the player, the team 'T' and its group
    // 'G' makes none either, so both counts stay 0.
    EXPECT_EQ(0, diplomacy->GetTeamRecordCount());
    EXPECT_EQ(0, diplomacy->GetGroupRecordCount());
}

// The calls that build a fleet refuse what cannot be made or found: each says why and gives nothing; the
// player's group is found by its name.
TEST_F(ScriptDispatcherTest, FleetCallsRefuseWhatCannotBeMadeOrFound) {
    teams->CreatePlayer();
    lua_State* L = scripts->GetState();
    // The class tags are published as globals so that the Lua text below can give hand-made tables
    // a class with settag.
    for (const auto& [name, index] :
         {std::pair{"_CLASS_PILOT", kScriptClassPilot}, std::pair{"_CLASS_CARCASS", kScriptClassCarcass}}) {
        lua_pushinteger(L, ScriptBase::ClassTag(index));
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    // The pilot and the ship carry the right class but ids that belong to nothing, so they pass
    // the class checks and fail in the lookup. The flight is real. All three are globals because a
    // local would end with this chunk, and the cases run as chunks of their own.
    ASSERT_EQ(1,
              scripts->ExecuteScriptString("pilot = {id = 999}; settag(pilot, _CLASS_PILOT)\n"
                                           "ship = {id = 998}; settag(ship, _CLASS_CARCASS)\n"
                                           "flight = GetGroupByName('PlayerGroup'):CreateFlight('Wing')\n"
                                           "return GetGroupByName('NoSuchGroup') == nil and flight.id > 0"));
    // Each case pairs a call with the line it must log. The ones ending in "return 1" also show
    // that a refused call does not stop the script.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"return CreateCarcass('no_such_ship', {x = 0, y = 0, z = 0}) == nil",
         "ScriptDispatcherServices::CreateCarcass('no_such_ship') - carcass not created!"},
        {"return CreatePilot('Nobody') == nil",
         "[ScriptSystem] Warning! No such pilot in CreatePilot() function"},
        {"return GetGroupByName(5) == nil", "GetGroupByName() - first argument is not a string!"},
        {"flight:AddPilot(ship) return 1",
         "[ScriptError]Flight:AddPilot gets a invalid class! Check it out!"},
        {"flight:AddPilot(pilot) return 1", "Flight:AddPilot: no such pilot found."},
        {"ship:AssignPilot() return 1", "Carcass_AssignPilot() gets a wrong number of arguments"},
        {"ship:AssignPilot(ship) return 1", "Second arg in Carcass_AssignPilot() isn't a 'pilot' class"},
        {"ship:AssignPilot(pilot) return 1", "Carcass_AssignPilot: carcass is not found."},
        {"return ship:GetPilot() == nil", "Carcass_GetPilot: no carcass found."},
        {"return ship:GetName() == nil", "ScriptDispatcherServices::Carcass_GetName: no carcass found."},
        {"ship:SetName('Ghost') return 1", "ScriptDispatcherServices::SetName: carcass is not found."},
    };
    for (const auto& c : cases) {
        // The search starts at the log's length before the call, so a line left by an earlier case
        // cannot satisfy this one.
        const size_t before = log.Text().size();
        EXPECT_EQ(1, scripts->ExecuteScriptString(c.text)) << c.text;
        EXPECT_NE(std::string::npos, log.Text().find(c.line, before)) << c.text << "\n" << log.Text();
    }
    EXPECT_EQ(0, lua_gettop(L));

    // A pilot that is found leaves its flight for the script's.
    auto* raven = new GamePilot();
    // The pilot needs its id before the script text is built, since the id is written into that
    // text.
    raven->GenerateUniqID();
    ShipGroup* group = teams->GetPlayer()->GetGroup();
    ShipFlight* former = group->CreateFlight("Escort");
    ASSERT_EQ(1, former->AddPilot(raven));
    // The table stands for the pilot by id and class alone. The global flight is still 'Wing' from
    // the setup chunk above.
    const std::string move = "local p = {id = " + std::to_string(raven->GetObjectUniqID()) +
                             "}; settag(p, _CLASS_PILOT); flight:AddPilot(p); return 1";
    EXPECT_EQ(1, scripts->ExecuteScriptString(move.c_str())) << log.Text();
    // Both ends are checked: the pilot belongs to 'Wing' and 'Escort' is empty, so it was moved
    // and not entered in two flights.
    EXPECT_EQ(group->FindFlight(N("Wing")), ShipFlight::OfPilot(raven));
    EXPECT_EQ(0, former->GetMemberCount());
}

// The demo's sides as its data sets them up.
TEST_F(ScriptDispatcherTest, TheDemoTeamScriptSetsUpTheSides) {
    // The script is read from the source tree and copied into the test's own data, so the test
    // follows any change made to the real file.
    std::ifstream source(ORVANE_SOURCE_DATA "/DATA/Scripts/InitTeamScript.script", std::ios::binary);
    std::stringstream text;
    text << source.rdbuf();
    // A path that cannot be opened reads as empty text, so this stops the test with a clear cause.
    ASSERT_FALSE(text.str().empty());
    files.Write("DATA/Scripts/InitTeamScript.script", text.str());
    teams->CreatePlayer();
    root.Make(&Root::g_LocationManager);
    // The player's fleet is made by the map's initialisation script's function, which a location's load runs
    // first; here the sides alone are looked at.
    ASSERT_EQ(1, scripts->ExecuteScriptString("function CreateDemoFleet() end; return 1"));
    ASSERT_EQ(1, ExecuteScriptFile("DATA\\Scripts\\InitTeamScript.script")) << log.Text();
    // Three pairs of groups, each asked in both directions, because a relation could be set one
    // way only.
    struct Case {
        const char *a, *b;
        int32_t relation;
    } cases[] = {
        {"PlayerGroup", "AllyGroup", kRelationAllied},    {"AllyGroup", "PlayerGroup", kRelationAllied},
        {"PlayerGroup", "PirateGroup", kRelationHostile}, {"PirateGroup", "PlayerGroup", kRelationHostile},
        {"AllyGroup", "PirateGroup", kRelationHostile},   {"PirateGroup", "AllyGroup", kRelationHostile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.relation, diplomacy->GetRelation(N(c.a), N(c.b))) << c.a << " " << c.b;
    EXPECT_EQ(3, teams->GetTeamCount());
    // A refused call logs its error and lets the script go on, so the result 1 above does not show
    // that the calls inside succeeded. The log does.
    EXPECT_EQ(std::string::npos, log.Text().find("(ERROR)")) << log.Text();
}

}  // namespace
