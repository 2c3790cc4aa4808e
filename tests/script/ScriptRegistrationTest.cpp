// The whole script interface exists from the first script on: every global function, class and constant, with
// the constants' values.
#include <gtest/gtest.h>

#include <algorithm>
#include <lua.hpp>
#include <string>
#include <vector>

#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

namespace {

// Each test starts from a freshly registered script interface and has two ways in: L reads the Lua
// state directly, scripts runs text as a script. Nothing is executed between registration and the
// test body, so whatever a test finds at its start was put there by RegisterScriptInterface alone.
// The test that resets the state goes through scripts only and does not touch L afterwards.
class ScriptRegistrationTest : public ::testing::Test {
protected:
    // The order matters: files first, then the dispatcher, then its interface, and only then the
    // state that all checks read. A failed ASSERT leaves SetUp at once; GoogleTest then skips the
    // test body but still runs TearDown.
    void SetUp() override {
        ASSERT_EQ(1, files.Mount());
        root.Make(&Root::g_LayerManager);
        scripts = &root.Make(&Root::g_ScriptDispatcher);
        scripts->RegisterScriptInterface();
        // The state belongs to the dispatcher; the fixture only borrows the pointer and does not
        // close it.
        L = scripts->GetState();
        ASSERT_NE(nullptr, L);
    }
    // The root is ended here, while every member of the fixture is still alive, rather than being
    // left to the destructors.
    void TearDown() override { root.End(); }

    // Gives the Lua type of a global and leaves the stack as it was: the read pushes one value and
    // the pop removes it. An undefined name comes back as LUA_TNIL, so a missing function shows up
    // as an ordinary mismatch. Without the pop, the long loop over kGlobals would pile up values
    // and the final check for an empty stack would fail.
    int GlobalType(const char* name) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const int type = lua_type(L, -1);
        lua_pop(L, 1);
        return type;
    }

    // Members are destroyed in reverse order, so root goes before log, and log before files. Keep
    // files and log declared ahead of root, so that both outlast whatever the root holds.
    testsupport::TestFileSystem files;
    // Captures from before SetUp on, so lines written during registration are in it too. A test
    // that wants only its own lines has to remember the line count first.
    testsupport::LogCapture log;
    testsupport::TestRoot root;
    // Not owned, as is L below; both are null until SetUp has run.
    ScriptDispatcher* scripts = nullptr;
    lua_State* L = nullptr;
};

// The global functions, group by group.
const std::vector<std::vector<const char*>> kGlobals = {
    // the state's own
    {"GetLength", "RAND", "RANDF"},
    // running scripts
    {"SetMissionExitCode", "AttachNewBaseAI"},
    // general, log and diplomacy
    {"LOG", "SLOG", "Message", "FocusOn", "GetUserFolder", "SetPlayerMotherShip", "GetShipName", "RepairBase",
     "SetInitTeamRelation", "SetGroupRelation", "GetGroupRelation", "GetTeamRelation", "CreatePlayerTeam"},
    // vectors, labels, markets
    {"Vector3", "Quaternion", "CreateQuaternionFromVector3", "GetPlayerMotherShip", "SetObjectLabel",
     "GetObjectLabel", "GetObjectByLabel", "SetNavPointLabel", "GetNavPointByLabel", "UpdateTradeSystem",
     "CreateShop", "DestroyShop", "GetWhiteMarket", "GetBlackMarket"},
    // modules
    {"CreateModule", "GetInventory"},
    // triggers
    {"CreateTrigger", "AttachEventToTrigger", "AttachConditionToTrigger", "AttachActionToTrigger",
     "GetTriggerContext", "GetTriggerUnit"},
    // quests, message boxes, files
    {"ExecuteScriptFile", "ShowMsgBox", "AddQuest", "RemoveQuest", "SetQuestState", "GetQuestState"},
    // movies
    {"CreateMovie", "PlayList", "StopCurrentMovie", "MovieIsPlaying"},
    // pilots, teams, hulls
    {"CreatePilot", "StopHere", "CreateTeam", "CreateCarcass", "GetCurHP", "SetGodMode", "AssignPilotToShip"},
    // player, economy, travel
    {"Pause",
     "SetNormalTimeMode",
     "SetPlayerCredits",
     "AddPlayerCredits",
     "SubPlayerCredits",
     "GetPlayerCredits",
     "Exit",
     "AddPost",
     "RemovePost",
     "FixTeam",
     "TradeStationDlg",
     "PatrolStationDlg",
     "TeleportToLocation",
     "CustomTeleportate",
     "EndGame",
     "EnablePortals",
     "GetLastLocation",
     "GetCurrentLocation",
     "Terminate",
     "AddPilotToPlayer",
     "PlaceModule",
     "QuestActionDone",
     "QuestStart",
     "QuestChoice",
     "SetQuestLabel",
     "GetQuestLabel",
     "ClearQuestLabel",
     "GetPlayerQuestState",
     "ClearQuests",
     "PlacePlayerShipsToHangar",
     "AddPlayerExperience",
     "RecruitsPayRequest",
     "RecruitsPayTest",
     "RecruitsSetMinCount",
     "RecruitsSetMaxCount",
     "RecruitsGetMsgDlgText",
     "RecruitsCanProcessLocation",
     "GetRecruitGroupName",
     "GetLevelDifficult",
     "GetCarcassCountInSphere",
     "GetPrevMissionExitCode",
     "AutoSave",
     "GetPilot",
     "CreateRoute",
     "ClearRoute",
     "GetOwnerTeamOfGroup",
     "GetGroupByName",
     "RemoveBaseDriver"},
    // presentation
    {"StartDialog", "HideAnswer", "ShowAnswer", "SetReplaceValue", "StartTradeDialog", "CreatePortalGlow",
     "CreateFadeScreen", "OutputToScreenLog", "LoadCloud", "PlayVideo", "RotateSkyBox", "SoundLength",
     "ClearFuncMessage", "CombineStr"},
    // map service
    {"InitEnvironment", "CreateNavPoint", "CreateLine", "DrawLine", "CreateCloud", "reload_script", "InitMap",
     "PlaySound3D", "PlaySound", "PlayMusic", "AddMusicToPlayList", "StartPlayList",
     "AddMusicToBattlePlayList", "SwitchToMap", "SwitchToGame"},
    // portals and stations
    {"CreatePortal", "CreateManagedPortal", "CreateTradeStation", "CreateStation", "CreateAsteroid"},
};

// The value is a double because it is compared exactly with what lua_tonumber returns. The values
// in the table are whole numbers that a double holds without rounding, so no tolerance is needed.
struct Constant {
    const char* name;
    double value;
};

// The numeric constants, complete: the test also compares the number of rows with the number of
// registered names, so a constant added to the interface needs a row here. Names must be distinct,
// but values may repeat, as with TYPE_FREECAM and _FREECAM, both 0. NOINIT is 2^32 - 1, so
// registering it as a signed -1 would fail. The text constants are checked separately in the test.
const Constant kConstants[] = {
    {"_EVENT_INSIDEVOLUME", 6},
    {"_EVENT_INSIDEOBJECTVOLUME", 7},
    {"_EVENT_OBJECTDIED", 8},
    {"_EVENT_TIMER", 9},
    {"_EVENT_SIDEINSIDEOBJECTVOLUME", 10},
    {"_EVENT_SIDEINSIDEVOLUME", 11},
    {"_EVENT_FLIGHTINSIDEVOLUME", 12},
    {"_EVENT_FLIGHTINSIDEOBJECTVOLUME", 13},
    {"_EVENT_FLIGHTDIED", 14},
    {"_EVENT_CAMERAROTATE", 15},
    {"_EVENT_CAMERAREACH", 16},
    {"_EVENT_ONFOCUS", 17},
    {"_EVENT_ONHEALTH", 18},
    {"_EVENT_ONCAMERASWITCH", 19},
    {"_EVENT_ONESCORT", 20},
    {"_EVENT_ONPILOTINTOBASE", 21},
    {"_EVENT_ONUSESPECIAL", 22},
    {"_EVENT_GROUPRELATION", 23},
    {"_EVENT_ATTACKCARCASS", 24},
    {"_EVENT_GROUPINSIDEOBJECTVOLUME", 25},
    {"_EVENT_GROUPINSIDEVOLUME", 26},
    {"_EVENT_GROUPINSIDEGROUPVOLUME", 27},
    {"ROTATE_BY_Y", 1},
    {"ROTATE_BY_Z", 2},
    {"ROTATE_BOTH", 4},
    {"TYPE_FREECAM", 0},
    {"TYPE_TARGETCAM", 2},
    {"TYPE_CHASECAM", 4},
    {"TYPE_FOCUSEDCAM", 5},
    {"ROLE_NOTHING", 0},
    {"ROLE_LEADER", 1},
    {"ROLE_ATTACK", 2},
    {"ROLE_DEFEND", 3},
    {"ROLE_CLOACKING", 5},
    {"ROLE_MISSLEDEFENCE", 6},
    {"ROLE_REPAIR", 7},
    {"RELATION_NEUTRAL", 0},
    {"RELATION_WAR", 1},
    {"RELATION_FRIEND", 2},
    {"QUEST_DONE", 0},
    {"QUEST_FAILED", 1},
    {"QUEST_PROCESS", 2},
    {"QUEST_NOINIT", 3},
    {"MISSION_COMPLETED", 0},
    {"MISSION_EXITCODE1", 1},
    {"MISSION_EXITCODE2", 2},
    {"MISSION_EXITCODE3", 3},
    {"MISSION_EXITCODE4", 4},
    {"MISSION_EXITCODE5", 5},
    {"MISSION_EXITCODE6", 6},
    {"MISSION_EXITCODE7", 7},
    {"MISSION_EXITCODE8", 8},
    {"MISSION_EXITCODE9", 9},
    {"MISSION_EXITCODE91", 91},
    {"MISSION_EXITCODE92", 92},
    {"MISSION_EXITCODE93", 93},
    {"NOINIT", 4294967295.0},
    {"EASY", 0},
    {"NORMAL", 1},
    {"HARD", 2},
    {"RELATION_POWER_NC", 0},
    {"RELATION_POWER_NORMAL", 1},
    {"RELATION_POWER_FIXED", 2},
    {"_FREECAM", 0},
    {"_TARGETCAM", 2},
    {"_ASIMUTHCAM", 3},
    {"_MAPCAM", 1},
    {"_MOTHERSHIPDEAD", 5},
    {"_HERMIT", 4},
    {"_LINEAR", 1},
    {"_COSINE", 2},
    {"_SINE", 3},
};

// One script class: the index that ClassTag takes, and the names its method table must hold. The
// names may stand in any order, since the test sorts them before comparing.
struct ClassCase {
    int32_t index;
    std::vector<const char*> methods;
};

// Must stay defined above kClasses. Both are built at program start in the order they appear in
// this file, and TriggerMethods reads this list while kClasses is being built; further down, it
// would be read before it was constructed. The spellings are compared letter by letter with the
// registered names, so they have to match those exactly.
const std::vector<const char*> kTriggerCommon = {"Activate", "AttachCondition",  "AttachAction",
                                                 "Delete",   "AssotiateTrigger", "GetAssotiatedData"};

// Takes its list by value and appends the six common names to that copy: {"SetObject"} becomes a
// list of seven. The plain kScriptClassTrigger row does not go through here, as it has only Delete
// and AttachEvent.
std::vector<const char*> TriggerMethods(std::vector<const char*> own) {
    own.insert(own.end(), kTriggerCommon.begin(), kTriggerCommon.end());
    return own;
}

// Unlike kGlobals, which only catches a missing name, these lists are exact: a method too many
// fails as well as one too few. An empty list, as for Radar, Module and Quaternion, still demands
// that the class has a method table, with nothing in it.
const std::vector<ClassCase> kClasses = {
    {kScriptClassTrigger, {"Delete", "AttachEvent"}},
    {kScriptClassTriggerInsideVolume,
     TriggerMethods({"SetObject", "GetTargetObject", "GetDestination", "SetVolume", "Test"})},
    {kScriptClassTriggerObjectDied, TriggerMethods({"SetObject", "GetLastPosition"})},
    {kScriptClassTriggerInsideObjectVolume, TriggerMethods({"SetObjects", "SetVolume"})},
    {kScriptClassTriggerTimer,
     TriggerMethods({"SetTime", "SetObject", "GetObject", "SetDestination", "GetDestination"})},
    {kScriptClassTriggerSideInsideObjectVolume, TriggerMethods({"SetObject", "SetVolume", "SetSide"})},
    {kScriptClassTriggerSideInsideVolume, TriggerMethods({"SetSide", "SetVolume", "GetPilot"})},
    {kScriptClassTriggerFlightInsideVolume,
     TriggerMethods({"SetObject", "SetVolume", "GetTargetObject", "GetDestination"})},
    {kScriptClassTriggerFlightInsideObjectVolume,
     TriggerMethods({"SetObjects", "GetFlight", "GetDestinationObject"})},
    {kScriptClassTriggerFlightDied, TriggerMethods({"SetObject"})},
    {kScriptClassTriggerCameraRotate, TriggerMethods({"SetParams"})},
    {kScriptClassTriggerCameraReach, TriggerMethods({"SetParams"})},
    {kScriptClassTriggerOnFocus, TriggerMethods({"SetObject"})},
    {kScriptClassTriggerOnHealth, TriggerMethods({"SetObject", "SetHealth"})},
    {kScriptClassTriggerOnCameraSwitch, TriggerMethods({"SetCameraType"})},
    {kScriptClassTriggerOnEscort, TriggerMethods({"SetObject"})},
    {kScriptClassTriggerOnPilotIntoBase, TriggerMethods({"SetObject"})},
    {kScriptClassTriggerOnUseSpecial, TriggerMethods({"SetObject"})},
    {kScriptClassTriggerGroupRelation, TriggerMethods({"SetObject"})},
    {kScriptClassTriggerAttackCarcass, TriggerMethods({"SetObject", "SetGroup", "GetObject", "GetGroup"})},
    {kScriptClassTriggerGroupInsideObjectVolume,
     TriggerMethods({"SetObject", "SetVolume", "SetGroup", "GetPilot"})},
    {kScriptClassTriggerGroupInsideVolume, TriggerMethods({"SetGroup", "SetVolume", "GetPilot"})},
    {kScriptClassTriggerGroupInsideGroupVolume,
     TriggerMethods({"SetGroups", "SetLenght", "GetPilot_1", "GetPilot_2"})},
    {kScriptClassGroup,
     {"CreateFlight", "CreateRadar", "CreateShipAttachedRadar", "DeleteRadar", "HavePerk", "AddFlight",
      "RemoveFlight"}},
    {kScriptClassTeam, {"CreateGroup", "AddPilot", "RemovePilot", "CheckAllegiance"}},
    {kScriptClassFlight,
     {"AddShip",
      "AddPilot",
      "SetLeader",
      "Dock",
      "Attack",
      "Move",
      "FocusOn",
      "SetFormation",
      "Patrol",
      "Delete",
      "GetPosition",
      "SetOrientation",
      "GetLeader",
      "Escort",
      "Stop",
      "Blow",
      "IsAlive",
      "RocketAttack",
      "EnableChaseDistanceInfinity",
      "DisableChaseDistanceInfinity",
      "SetChaseDistance",
      "GetCount",
      "GetPilotCount",
      "GetPilotByNumber"}},
    {kScriptClassPilot, {"Message",      "GetSide",
                         "HavePerk",     "Kill",
                         "GetPoints",    "SetPoints",
                         "GetPiloting",  "GetGunnery",
                         "GetMissiles",  "GetElectronicsOperation",
                         "GetFlight",    "GetFlightRole",
                         "GetShip",      "FocusOnFirstRocket",
                         "GetGroup",     "HasProperty",
                         "IsAlive",      "IsInBase",
                         "IsEscort",     "IsCanSayReplica",
                         "SetRank",      "SetRankCorporation",
                         "SetRankValue", "SetRankUp",
                         "SetRankDown",  "SetRankClear",
                         "SetPerk",      "IsBasePilot",
                         "GetName",      "GetTreeName"}},
    {kScriptClassCarcass,
     {"SetName",
      "AssignPilot",
      "Dock",
      "Attack",
      "Move",
      "AddModule",
      "IsAlive",
      "Delete",
      "Blow",
      "ToHangar",
      "SetOrientation",
      "SetRole",
      "GetPosition",
      "GetPilot",
      "SetPosition",
      "AddModuleToInventory",
      "AddShipToInventory",
      "GetManeurability",
      "ImBigShip",
      "PlayFX",
      "ResetFX",
      "Rotate",
      "RotateOff",
      "SetHP",
      "SetOverVisibleForPlayer",
      "AddMeshFX",
      "RemoveMeshFX",
      "IsCanPlaceTo",
      "DrawBoundSphere",
      "ComeToPortal",
      "ComeToTradeStation",
      "ApplyImpulse",
      "GetName",
      "GetOrientation",
      "GetVectorOrientation",
      "SetShield",
      "AddToGroup",
      "GetGroupName",
      "Push",
      "ClearInventory",
      "SetGodMode",
      "SetMaxSpeed",
      "GetMaxSpeed",
      "SetSteeringPower",
      "GetSteeringPower"}},
    {kScriptClassRadar, {}},
    {kScriptClassNavPoint, {"Delete", "FlashOn", "FlashOff"}},
    {kScriptClassLine, {"Delete"}},
    {kScriptClassPortal,
     {"Start", "GetPosition", "GetOrientation", "GetEntryPoint", "PlayFX", "Blow", "SetHP", "AddMeshFX",
      "RemoveMeshFX", "IsEnabled", "IsAlive", "SetPosition", "AddToGroup", "GetGroupName", "SetGodMode",
      "ImBigShip"}},
    {kScriptClassTradeStation,
     {"GetPosition", "GetOrientation", "GetDockingPosition", "GetPreDockingPosition", "Blow", "AddToGroup",
      "GetGroupName", "IsAlive", "SetGodMode", "ImBigShip"}},
    {kScriptClassMarket,
     {"ShipGoodsState", "ModuleGoodsState", "DefaultGoodsPrice", "CommonGoodsPrice", "ClearGoodsState",
      "ClearMarket"}},
    {kScriptClassFreeCameraMovie,
     {"InitMovie", "Play", "AddPosKey", "AddOrientKey", "AddOrientVectorKey", "SetInterpolate", "SetLength",
      "AttachAction", "AttachEscapeScript", "AddScriptKey"}},
    {kScriptClassTargetCameraMovie,
     {"InitMovie", "Play", "AddPosKey", "SetInterpolate", "SetLength", "SetTarget", "AttachAction",
      "AttachEscapeScript", "AddScriptKey", "SetFollowRocketParam"}},
    {kScriptClassAsimuthCameraMovie,
     {"InitMovie", "Play", "AddKeys", "SetInterpolate", "SetLength", "SetTarget", "AttachAction",
      "AttachEscapeScript", "AddScriptKey", "SetFollowRocketParam"}},
    {kScriptClassMapCameraMovie,
     {"InitMovie", "Play", "AddPosKey", "AddOrientKey", "AddOrientVectorKey", "SetInterpolate", "SetLength",
      "AttachAction", "AttachEscapeScript", "AddScriptKey"}},
    {kScriptClassModule, {}},
    {kScriptClassInventory, {"AddModule", "DeleteModule", "AddRocket", "AddShip", "IsExist"}},
    {kScriptClassVector3, {"Rotate"}},
    {kScriptClassQuaternion, {}},
};

// The three kinds are checked with different strictness. Global functions must exist, but extra
// ones go unnoticed; numeric constants must match the table in both directions; each listed class
// must have exactly its methods.
TEST_F(ScriptRegistrationTest, EveryGlobalClassAndConstantIsThereFromTheFirstScriptOn) {
    for (const auto& group : kGlobals)
        for (const char* name : group) EXPECT_EQ(LUA_TFUNCTION, GlobalType(name)) << name;

    // The names registered as constants, used beside the Lua globals themselves: a constant has to
    // appear in both places.
    const std::vector<std::string>& constantNames = ScriptBase::ConstantNames();
    for (const Constant& constant : kConstants) {
        lua_getfield(L, LUA_GLOBALSINDEX, constant.name);
        // The type is checked on its own because lua_tonumber is lenient: it converts numeric
        // text, and it gives 0 for a missing value, which would pass for constants such as EASY or
        // QUEST_DONE.
        EXPECT_EQ(LUA_TNUMBER, lua_type(L, -1)) << constant.name;
        EXPECT_EQ(constant.value, lua_tonumber(L, -1)) << constant.name;
        lua_pop(L, 1);
        EXPECT_EQ(1, std::count(constantNames.begin(), constantNames.end(), constant.name)) << constant.name;
    }
    // Each row was found exactly once in the list above, so with distinct rows an equal count
    // means that the list holds no name the table lacks.
    EXPECT_EQ(std::size(kConstants), constantNames.size());

    // These globals hold text and must not be listed among the constant names, hence the expected
    // count of 0 below.
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"PLAYER_TEAM", "Player"}, {"PLAYER_GROUP", "PlayerGroup"}, {"PLAYER_MOTHERSHIP", "Mothership"}};
    for (const auto& text : texts) {
        lua_getfield(L, LUA_GLOBALSINDEX, text.name);
        // Compared before the pop, since Lua guarantees the text only while its value is on the
        // stack. A missing global gives a null pointer, which EXPECT_STREQ reports as a mismatch.
        EXPECT_STREQ(text.text, lua_tostring(L, -1)) << text.name;
        lua_pop(L, 1);
        EXPECT_EQ(0, std::count(constantNames.begin(), constantNames.end(), text.name)) << text.name;
    }

    // Each class has its own tag, and exactly the methods of its table.
    std::vector<int> tags;
    for (const ClassCase& c : kClasses) {
        const int tag = ScriptBase::ClassTag(c.index);
        // A fatal check: with no tag there is no method table to look up, so the test ends here
        // and later classes stay unchecked.
        ASSERT_NE(0, tag) << c.index;
        // The method tables are found by tag, so two classes with the same tag would share one
        // table.
        EXPECT_EQ(tags.end(), std::find(tags.begin(), tags.end(), tag)) << c.index;
        tags.push_back(tag);
        // The global _CLASS maps a tag to its method table. The tag is pushed as the key and
        // lua_rawget replaces it with the table found, leaving _CLASS at -2 and the methods at -1.
        lua_getfield(L, LUA_GLOBALSINDEX, "_CLASS");
        lua_pushinteger(L, tag);
        lua_rawget(L, -2);
        ASSERT_TRUE(lua_istable(L, -1)) << c.index;
        std::vector<std::string> methods;
        // A nil key makes lua_next start at the beginning. Each step then leaves the method's name
        // at -2 and its function at -1.
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            EXPECT_EQ(LUA_TFUNCTION, lua_type(L, -1));
            methods.emplace_back(lua_tostring(L, -2));
            // Only the function is popped; the name stays as the key from which lua_next goes on.
            // After the last entry lua_next removes the key itself, so nothing of the walk is left
            // over.
            lua_pop(L, 1);
        }
        // Drops the method table and _CLASS, so the next class starts with an empty stack.
        lua_pop(L, 2);
        std::vector<std::string> expected(c.methods.begin(), c.methods.end());
        std::sort(expected.begin(), expected.end());
        // A table key comes out of the walk only once, so a name listed twice, for instance among
        // a trigger's own methods and in kTriggerCommon, must count once here too.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        // lua_next promises no order, so both lists are sorted before they are compared.
        std::sort(methods.begin(), methods.end());
        EXPECT_EQ(expected, methods) << c.index;
    }
    // An index with no class answers 0, the value the loop above rejects for every listed class.
    EXPECT_EQ(0, ScriptBase::ClassTag(30));
    // Proves that each push above had its pop, and that registration itself left nothing on the
    // stack.
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptRegistrationTest, TheRadarHasNoMethodsAndAssignPilotToShipDoesNothing) {
    // The Radar class has no methods: a method read through it is nil.
    ScriptBase::PushScriptObject(L, kScriptClassRadar, 5);
    // Stores the pushed object as the global radar and takes it off the stack, so that the script
    // below can reach it by name.
    lua_setfield(L, LUA_GLOBALSINDEX, "radar");
    // Reading id as 5 shows that the object itself answers, so the nil for Delete, a method
    // several other classes have, comes from the class and not from an unusable object.
    EXPECT_EQ(1, scripts->ExecuteScriptString("return radar.Delete == nil and radar.id == 5"));
    // AssignPilotToShip takes anything and gives nothing.
    EXPECT_EQ(1, scripts->ExecuteScriptString("return AssignPilotToShip(1, 'a', {}) == nil"));
}

// Checked globals say an argument only when it is of no kind its place allows: a required one missing or
// wrong, an optional one given wrong; left out, an optional one is not said.
TEST_F(ScriptRegistrationTest, CheckedGlobalsSayOnlyTheArgumentsOfNoAllowedKind) {
    // Quaternion() is silent, while ShowMsgBox with two arguments is told of its missing third.
    // Text that Lua can convert counts as a number, so '12' passes where 'w' does not.
    const struct {
        const char* call;
        const char* said;  // null: nothing is said
    } cases[] = {
        {"Quaternion()", nullptr},
        {"Quaternion({x = 0, y = 0, z = 1}, 90)", nullptr},
        {"Quaternion(1, 2, 3, 4)", nullptr},
        {"Quaternion(1, 2, 3, 'w')", "Quaternion: argument 4 ('w') is no number"},
        {"CombineStr('key', 3, 'a')", nullptr},
        {"CombineStr('key', nil)", "CombineStr: argument 2 (nil) is no number or text"},
        {"ShowMsgBox('a', 'b')", "ShowMsgBox: argument 3 (nil) is no function"},
        {"AddPlayerExperience('12')", nullptr},
    };
    for (const auto& c : cases) {
        // The log grows over the whole test, so only the lines from this index on belong to the
        // current call.
        const size_t before = log.Lines().size();
        // The call's result is deliberately left out of the comparison; only what it logs about
        // its arguments counts.
        scripts->ExecuteScriptString(c.call);
        std::string added;
        for (size_t i = before; i < log.Lines().size(); ++i) added += log.Lines()[i];
        // A quiet call is searched for ": argument ", the part these complaints share, so
        // unrelated lines it may log do not fail the case.
        if (c.said)
            EXPECT_NE(std::string::npos, added.find(c.said)) << c.call << "\n" << added;
        else
            EXPECT_EQ(std::string::npos, added.find(": argument ")) << c.call << "\n" << added;
    }
}

// Three globals tell the cases apart: EASY is a constant the script overwrites, data is a global
// of the script's own, and _EVENT_TIMER is a constant left alone.
TEST_F(ScriptRegistrationTest, AConstantAScriptChangesKeepsItsNewValueThroughAReset) {
    EXPECT_EQ(1, scripts->ExecuteScriptString("EASY = 5; data = 1; return EASY == 5"));
    EXPECT_EQ(1, scripts->ClearScriptState());
    // That data is gone proves the reset took place; without it, EASY still being 5 would show
    // nothing. _EVENT_TIMER at 9 shows that untouched constants are there again with their
    // registered values.
    EXPECT_EQ(1, scripts->ExecuteScriptString("return EASY == 5 and data == nil and _EVENT_TIMER == 9"));
}

}  // namespace
