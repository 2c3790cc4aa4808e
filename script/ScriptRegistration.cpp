// The one list of the script interface. Each row is a global function, a class (its index and the method
// table its family file defines) or a constant, in the order scripts have always seen them registered; a name
// registered twice keeps the later value.
//
// Each family has a header and a source file of its own (one per script class or family of globals) that
// declare and define its functions and method tables; the rows below name them.
#include "script/ScriptRegistration.h"

#include <cstring>
#include <lua.hpp>
#include <string>

#include "core/Log.h"
#include "crew/teams/DiplomacyManager.h"
#include "lua/Lua40State.h"
#include "mission/CameraMovie.h"
#include "script/ScriptCarcass.h"
#include "script/ScriptDiplomacy.h"
#include "script/ScriptGeneral.h"
#include "script/ScriptLabels.h"
#include "script/ScriptLoadSave.h"
#include "script/ScriptLocations.h"
#include "script/ScriptMap.h"
#include "script/ScriptMessageBox.h"
#include "script/ScriptMission.h"
#include "script/ScriptModules.h"
#include "script/ScriptMovies.h"
#include "script/ScriptObjects.h"
#include "script/ScriptPilot.h"
#include "script/ScriptPlayer.h"
#include "script/ScriptPresentation.h"
#include "script/ScriptQuests.h"
#include "script/ScriptScreenEffects.h"
#include "script/ScriptSound.h"
#include "script/ScriptStations.h"
#include "script/ScriptTeams.h"
#include "script/ScriptTrade.h"
#include "script/ScriptTriggerClasses.h"
#include "script/ScriptTriggers.h"
#include "script/ScriptVectors.h"

namespace {

// One entry of the tables below; the kind decides which of the later fields Register reads, and
// the rest keep their defaults. The builder functions fill it by position, so a field added or
// moved here means changing their braces as well. CheckedGlobal closures keep a pointer to their
// row, so a row must outlive the Lua state, which the static tables below do.
struct Row {
    enum Kind { kGlobal, kClass, kNumber, kText, kTagMethod };
    Kind kind;
    const char* name;
    lua_CFunction function = nullptr;
    int32_t classIndex = 0;
    const luaL_Reg* methods = nullptr;
    double number = 0.0;
    const char* text = nullptr;
    const char* arguments = nullptr;  // what the global takes (see CheckArguments); null: not checked
};

// Leaves arguments null, so Register installs the function itself, with no check in between.
constexpr Row Global(const char* name, lua_CFunction function) {
    return {Row::kGlobal, name, function};
}
// A global whose arguments are checked before it runs: one word per argument, each the kinds it may be
// (s text or number, n number, t table, f function); the words after "|" may be left out.
constexpr Row Global(const char* name, lua_CFunction function, const char* arguments) {
    // The zeros and nulls only step over the fields between function and arguments. For example,
    // "s s f | f" asks for two texts and a function and allows a second function. The string must
    // start with a word, because CheckArguments would count a leading space as an argument that
    // fits no kind.
    return {Row::kGlobal, name, function, 0, nullptr, 0.0, nullptr, arguments};
}
// A class with no methods gives null.
constexpr Row Class(const char* name, int32_t index, const luaL_Reg* methods) {
    // The index is what Register and later TagMethod rows identify the class by; the name only
    // labels the row.
    return {Row::kClass, name, nullptr, index, methods};
}
// The value is held as a double, so 4294967295, which is beyond a signed 32-bit integer, is kept
// exactly.
constexpr Row Number(const char* name, double value) {
    return {Row::kNumber, name, nullptr, 0, nullptr, value};
}
// The text becomes a plain global string; unlike a number constant, its name is not passed to
// AddConstantName.
constexpr Row Text(const char* name, const char* text) {
    return {Row::kText, name, nullptr, 0, nullptr, 0.0, text};
}
// A tag method of a class registered above it: the event ("add", ...) and the function.
constexpr Row TagMethod(int32_t index, const char* event, lua_CFunction function) {
    // Here the name field carries the event and not a global's name, and classIndex tells whose
    // tag receives the function.
    return {Row::kTagMethod, event, function, index};
}

// Takes any arguments and does nothing: kept for scripts that still call it. A script that calls it expects a
// pilot in a ship, so the call is said.
int AssignPilotToShip(lua_State* L) {
    // Gathers the arguments into one list parted by commas, so the log line shows what the script
    // passed; a call without arguments leaves the brackets empty.
    std::string given;
    // Lua numbers arguments from 1, so the loop includes lua_gettop itself, and the separator is
    // put before each argument but the first.
    for (int i = 1; i <= lua_gettop(L); ++i)
        given += (i > 1 ? ", " : "") + ScriptBase::DescribeArgument(L, i);
    // The row of this global has no argument string, so this line is the only one such a call logs
    // from here.
    LogError("AssignPilotToShip(%s) does nothing; a ship takes its pilot by its method AssignPilot\n",
             given.c_str());
    return 0;
}

// Tests one argument against one letter of a word. CheckArguments calls it once per letter and
// stops at the first that fits, so a word such as "tn" accepts a table or a number.
bool IsOfKind(lua_State* L, int position, char kind) {
    switch (kind) {
        case 's':
            // Numbers pass as text, so a script may give 5 where a name is wanted without a log
            // line.
            return Lua40::Type(L, position) == kLua40TagString || Lua40::Type(L, position) == kLua40TagNumber;
        case 'n':
            return Lua40::IsNumber(L, position);
        case 't':
            return lua_istable(L, position);
        case 'f':
            // True for functions written in Lua and for C functions alike.
            return lua_isfunction(L, position);
        default:
            // A letter outside the four accepts whatever was given, so a mistyped letter in a row
            // silently switches off the check of that argument.
            return true;
    }
}

// Gives the word the log line uses for a letter. Its letters must stay in step with IsOfKind: a
// new kind needs a case in both.
const char* KindName(char kind) {
    switch (kind) {
        case 's':
            return "text";
        case 'n':
            return "number";
        case 't':
            return "table";
        case 'f':
            return "function";
        default:
            // Reached for a letter outside the four when a required argument is missing, since
            // IsOfKind is not asked then and the argument still gets reported.
            return "value";
    }
}

// Says, in one line with the global's name, every argument that is not of a kind its word allows: a required
// one missing or given wrong, an optional one given wrong (nil included). The global then runs as it would
// have, with what it was given.
void CheckArguments(lua_State* L, const Row& row) {
    // Counts what the script really passed, trailing nils included, so a nil given explicitly is
    // checked while an argument left out at the end is merely absent.
    const int given = lua_gettop(L);
    std::string said;
    // Switched on by the "|" word and not switched off again, so every word after it is optional.
    bool optional = false;
    int position = 0;
    // Walks the words and the arguments side by side: word moves through the string while position
    // counts the arguments. Arguments beyond the last word are not looked at, so a fourth one
    // given to a global with "| s ns ns" goes unmentioned.
    for (const char* word = row.arguments; *word;) {
        // The word's length up to the next space or the end of the string; the string is read in
        // place and not split into copies.
        const size_t length = std::strcspn(word, " ");
        // The bar is only a marker and does not advance position. In "s t | s t t" the third
        // argument is therefore the "s" behind the bar.
        if (length == 1 && *word == '|') {
            // The increment stands first in the condition, so position advances for each word even
            // when the check is skipped. With "| tn n n n" and one argument given, position 1 is
            // checked and 2 to 4 are passed over. With "s t | s t t" and one argument, position 2
            // is still examined, because it is required.
            optional = true;
        } else if (++position <= given || !optional) {
            bool allowed = false;
            // Comparing position with given first keeps a missing argument from reaching IsOfKind,
            // where an unknown letter would accept it. The loop ends as soon as one letter fits.
            for (size_t i = 0; i < length && !allowed; ++i)
                allowed = position <= given && IsOfKind(L, position, word[i]);
            if (!allowed) {
                // Adds to one text, so a call with several wrong arguments gives a single log
                // line. A table passed to a global with "s" ends in "is no text", and later faults
                // follow after a comma.
                said += (said.empty() ? "argument " : ", argument ") + std::to_string(position) + " (" +
                        ScriptBase::DescribeArgument(L, position) + ") is no ";
                // Names each kind the word allows, so "tn" reads "table or number".
                for (size_t i = 0; i < length; ++i)
                    said += (i ? " or " : "") + std::string(KindName(word[i]));
            }
        }
        // Steps over the word and then over the spaces behind it. After the last word this lands
        // on the terminating zero, which ends the loop; trailing spaces do no harm.
        word += length;
        word += std::strspn(word, " ");
    }
    // A call whose arguments all fit logs nothing.
    if (!said.empty()) LogError("%s: %s\n", row.name, said.c_str());
}

// The global of a row with arguments to check: the row is the closure's upvalue.
int CheckedGlobal(lua_State* L) {
    // The upvalue is the light userdata that Register bound to the closure. It is a bare pointer
    // that Lua neither copies nor frees.
    const auto* row = static_cast<const Row*>(lua_touserdata(L, lua_upvalueindex(1)));
    CheckArguments(L, *row);
    // Called directly and not through lua_call, so the function sees the script's arguments at the
    // same stack positions, and its result count goes back to Lua unchanged. An upvalue at index 1
    // would be the row, so a function registered this way cannot count on upvalues of its own.
    return row->function(L);
}

// Carries out the rows strictly from first to last. The order matters twice: a later row with the
// same global name overwrites the earlier value, and a tag method needs its class to have been
// made already.
void Register(lua_State* L, const Row* rows, size_t count) {
    // Without a Lua state nothing is registered and nothing is logged.
    if (!L) return;
    for (size_t i = 0; i < count; ++i) {
        // A reference and not a copy: the address of the row goes into the closure below, and a
        // local copy would be gone by the time a script calls the global.
        const Row& row = rows[i];
        switch (row.kind) {
            case Row::kGlobal:
                // Only rows with an argument string pay for the check on each call; the others are
                // called by Lua directly.
                if (row.arguments) {
                    // Light userdata takes a plain void pointer, hence the const_cast;
                    // CheckedGlobal reads the row back as const.
                    lua_pushlightuserdata(L, const_cast<Row*>(&row));
                    // Takes the pointer just pushed as its one upvalue and leaves the closure in
                    // its place, ready for lua_setfield.
                    lua_pushcclosure(L, CheckedGlobal, 1);
                } else {
                    lua_pushcfunction(L, row.function);
                }
                // Pops the function as it stores it, so the stack is level again before the next
                // row.
                lua_setfield(L, LUA_GLOBALSINDEX, row.name);
                break;
            case Row::kClass:
                // The row's name is not passed on. A global function and a class may therefore
                // both be listed as Vector3 without this case writing over the function.
                ScriptBase::MakeClass(L, row.classIndex, row.methods);
                break;
            case Row::kNumber:
                // Done for number rows only, before the value itself is set as a global.
                ScriptBase::AddConstantName(row.name);
                lua_pushnumber(L, row.number);
                lua_setfield(L, LUA_GLOBALSINDEX, row.name);
                break;
            case Row::kText:
                // Lua makes its own copy of the text, so the global does not depend on the row
                // afterwards.
                lua_pushstring(L, row.text);
                lua_setfield(L, LUA_GLOBALSINDEX, row.name);
                break;
            case Row::kTagMethod:
                // A tag of 0 means there is no class to attach to, and the row is skipped without
                // a log line. This is why the Vector3 and Quaternion tag methods are listed below
                // their class rows.
                if (const int tag = ScriptBase::ClassTag(row.classIndex)) {
                    lua_pushcfunction(L, row.function);
                    // The call names only the tag and the event, so the function has to be pushed
                    // before it.
                    Lua40::SetTagMethod(L, tag, row.name);
                }
                break;
        }
    }
}

// Takes the row count from the array's type, so rows can be added to a table without keeping a
// number in step. It works on the arrays themselves and not on a pointer to one.
template <size_t N>
void Register(lua_State* L, const Row (&rows)[N]) {
    Register(L, rows, N);
}

// The general group, registered first. Vector3 and Quaternion each appear as a global that scripts
// call and as a class row, with the operators after the classes: Vector3 gets add, sub and mul,
// Quaternion only mul. Radar has no methods and passes null. The RELATION_POWER values come from
// enumerators and so follow them, while the difficulty levels are written out as 0, 1 and 2.
const Row kServices[] = {
    Global("CreateQuaternionFromVector3", ScriptVectors::CreateQuaternionFromVector3),
    Global("LOG", ScriptGeneral::LOG),
    Global("SLOG", ScriptGeneral::SLOG),
    Global("FocusOn", ScriptGeneral::FocusOn),
    Global("Message", ScriptGeneral::Message),
    Global("StartDialog", ScriptPresentation::StartDialog),
    Global("HideAnswer", ScriptPresentation::HideAnswer),
    Global("ShowAnswer", ScriptPresentation::ShowAnswer),
    Global("SetReplaceValue", ScriptPresentation::SetReplaceValue),
    Global("StartTradeDialog", ScriptPresentation::StartTradeDialog),
    Global("Pause", ScriptPlayer::Pause),
    Global("SetNormalTimeMode", ScriptPlayer::SetNormalTimeMode),
    Global("SetPlayerCredits", ScriptPlayer::SetPlayerCredits),
    Global("AddPlayerCredits", ScriptPlayer::AddPlayerCredits),
    Global("SubPlayerCredits", ScriptPlayer::SubPlayerCredits),
    Global("GetPlayerCredits", ScriptPlayer::GetPlayerCredits),
    Global("Exit", ScriptPlayer::Exit),
    Global("AddPost", ScriptPlayer::AddPost),
    Global("RemovePost", ScriptPlayer::RemovePost),
    Global("FixTeam", ScriptPlayer::FixTeam),
    Global("TradeStationDlg", ScriptPlayer::TradeStationDlg),
    Global("PatrolStationDlg", ScriptPlayer::PatrolStationDlg),
    Global("TeleportToLocation", ScriptPlayer::TeleportToLocation),
    Global("CustomTeleportate", ScriptPlayer::CustomTeleportate),
    Global("EndGame", ScriptPlayer::EndGame),
    Global("EnablePortals", ScriptLocations::EnablePortals),
    Global("GetLastLocation", ScriptLocations::GetLastLocation),
    Global("GetCurrentLocation", ScriptLocations::GetCurrentLocation),
    Global("Terminate", ScriptPlayer::Terminate),
    Global("CreatePilot", ScriptPilot::CreatePilot),
    Global("AssignPilotToShip", AssignPilotToShip),
    Global("CreateTeam", ScriptTeams::CreateTeam),
    Global("CreateCarcass", ScriptCarcass::CreateCarcass),
    Global("Vector3", ScriptVectors::Vector3),
    Global("Quaternion", ScriptVectors::Quaternion, "| tn n n n"),
    Global("SetPlayerMotherShip", ScriptGeneral::SetPlayerMotherShip),
    Global("AddPilotToPlayer", ScriptPlayer::AddPilotToPlayer),
    Global("PlaceModule", ScriptPlayer::PlaceModule),
    Global("GetShipName", ScriptGeneral::GetShipName),
    Global("RepairBase", ScriptGeneral::RepairBase),
    Global("QuestActionDone", ScriptPlayer::QuestActionDone),
    Global("QuestStart", ScriptPlayer::QuestStart, "s"),
    Global("QuestChoice", ScriptPlayer::QuestChoice),
    Global("SetQuestLabel", ScriptPlayer::SetQuestLabel),
    Global("GetQuestLabel", ScriptPlayer::GetQuestLabel),
    Global("ClearQuestLabel", ScriptPlayer::ClearQuestLabel),
    Global("GetPlayerQuestState", ScriptPlayer::GetPlayerQuestState),
    Global("ClearQuests", ScriptPlayer::ClearQuests),
    Global("SetObjectLabel", ScriptLabels::SetObjectLabel),
    Global("GetObjectLabel", ScriptLabels::GetObjectLabel),
    Global("GetObjectByLabel", ScriptLabels::GetObjectByLabel),
    Global("SetNavPointLabel", ScriptLabels::SetNavPointLabel),
    Global("GetNavPointByLabel", ScriptLabels::GetNavPointByLabel),
    Global("GetPlayerMotherShip", ScriptLabels::GetPlayerMotherShip),
    Global("PlacePlayerShipsToHangar", ScriptPlayer::PlacePlayerShipsToHangar),
    Global("CreatePortalGlow", ScriptLocations::CreatePortalGlow),
    Global("CreateFadeScreen", ScriptScreenEffects::CreateFadeScreen),
    Global("AddPlayerExperience", ScriptPlayer::AddPlayerExperience, "n"),
    Global("RecruitsPayRequest", ScriptPlayer::RecruitsPayRequest),
    Global("RecruitsPayTest", ScriptPlayer::RecruitsPayTest),
    Global("RecruitsSetMinCount", ScriptPlayer::RecruitsSetMinCount),
    Global("RecruitsSetMaxCount", ScriptPlayer::RecruitsSetMaxCount),
    Global("RecruitsGetMsgDlgText", ScriptPlayer::RecruitsGetMsgDlgText),
    Global("RecruitsCanProcessLocation", ScriptPlayer::RecruitsCanProcessLocation),
    Global("GetRecruitGroupName", ScriptPlayer::GetRecruitGroupName),
    Global("SetInitTeamRelation", ScriptDiplomacy::SetInitTeamRelation),
    Global("SetGroupRelation", ScriptDiplomacy::SetGroupRelation),
    Global("GetGroupRelation", ScriptDiplomacy::GetGroupRelation),
    Global("GetTeamRelation", ScriptDiplomacy::GetTeamRelation),
    Global("GetLevelDifficult", ScriptPlayer::GetLevelDifficult),
    Global("CreatePlayerTeam", ScriptGeneral::CreatePlayerTeam),
    Global("GetCarcassCountInSphere", ScriptPlayer::GetCarcassCountInSphere),
    Global("OutputToScreenLog", ScriptPlayer::OutputToScreenLog),
    Global("LoadCloud", ScriptScreenEffects::LoadCloud),
    Global("PlayVideo", ScriptScreenEffects::PlayVideo),
    Global("GetPrevMissionExitCode", ScriptPlayer::GetPrevMissionExitCode),
    Global("RotateSkyBox", ScriptScreenEffects::RotateSkyBox),
    Global("GetUserFolder", ScriptGeneral::GetUserFolder),
    Global("SoundLength", ScriptPresentation::SoundLength),
    Global("ClearFuncMessage", ScriptPresentation::ClearFuncMessage),
    Class("Team", kScriptClassTeam, ScriptTeams::kTeamMethods),
    Class("Group", kScriptClassGroup, ScriptTeams::kGroupMethods),
    Class("Flight", kScriptClassFlight, ScriptTeams::kFlightMethods),
    Class("Carcass", kScriptClassCarcass, ScriptCarcass::kCarcassMethods),
    Class("Vector3", kScriptClassVector3, ScriptVectors::kVector3Methods),
    Class("Quaternion", kScriptClassQuaternion, ScriptVectors::kQuaternionMethods),
    TagMethod(kScriptClassVector3, "add", ScriptVectors::Vector3Add),
    TagMethod(kScriptClassVector3, "sub", ScriptVectors::Vector3Sub),
    TagMethod(kScriptClassVector3, "mul", ScriptVectors::Vector3Mul),
    TagMethod(kScriptClassQuaternion, "mul", ScriptVectors::QuaternionMul),
    Class("Pilot", kScriptClassPilot, ScriptPilot::kPilotMethods),
    Class("Radar", kScriptClassRadar, nullptr),
    Global("UpdateTradeSystem", ScriptTrade::UpdateTradeSystem),
    Global("CreateShop", ScriptTrade::CreateShop, "s"),
    Global("DestroyShop", ScriptTrade::DestroyShop),
    Global("GetWhiteMarket", ScriptTrade::GetWhiteMarket),
    Global("GetBlackMarket", ScriptTrade::GetBlackMarket),
    Class("Market", kScriptClassMarket, ScriptTrade::kMarketMethods),
    Number("NOINIT", 4294967295.0),
    Number("EASY", 0),
    Number("NORMAL", 1),
    Number("HARD", 2),
    Number("RELATION_POWER_NC", kPowerAutomatic),
    Number("RELATION_POWER_NORMAL", kPowerNormal),
    Number("RELATION_POWER_FIXED", kPowerFixed),
    Global("AutoSave", ScriptPlayer::AutoSave),
    Global("GetCurHP", ScriptCarcass::GetCurHP),
    Global("GetPilot", ScriptPlayer::GetPilot),
    Global("CombineStr", ScriptPresentation::CombineStr, "| s ns ns"),
    Global("StopHere", ScriptPilot::StopHere),
    Global("CreateRoute", ScriptPlayer::CreateRoute),
    Global("ClearRoute", ScriptPlayer::ClearRoute),
    Global("GetOwnerTeamOfGroup", ScriptPlayer::GetOwnerTeamOfGroup),
    Global("GetGroupByName", ScriptPlayer::GetGroupByName),
    Global("RemoveBaseDriver", ScriptMission::RemoveBaseDriver),
    Global("SetGodMode", ScriptCarcass::SetGodMode),
};

// The map, places, stations and sound. CreateStation and CreateAsteroid are two names for one
// function, so a change to it reaches scripts using either. CreateNavPoint insists on a text and a
// table and checks up to three more arguments when they are given.
const Row kMapService[] = {
    Global("InitEnvironment", ScriptLocations::InitEnvironment, "s"),
    Global("CreateNavPoint", ScriptMap::CreateNavPoint, "s t | s t t"),
    Global("CreateLine", ScriptMap::CreateLine),
    Global("DrawLine", ScriptMap::DrawLine),
    Global("CreateCloud", ScriptMap::CreateCloud),
    Global("reload_script", ScriptLoadSave::reload_script),
    Class("NavPoint", kScriptClassNavPoint, ScriptMap::kNavPointMethods),
    Global("CreatePortal", ScriptLocations::CreatePortal),
    Global("CreateManagedPortal", ScriptLocations::CreateManagedPortal),
    Global("CreateTradeStation", ScriptStations::CreateTradeStation),
    Global("CreateStation", ScriptStations::CreateStation),
    Global("CreateAsteroid", ScriptStations::CreateStation),
    Global("InitMap", ScriptMap::InitMap),
    Class("Portal", kScriptClassPortal, ScriptLocations::kPortalMethods),
    Class("TradeStation", kScriptClassTradeStation, ScriptStations::kTradeStationMethods),
    Class("Line", kScriptClassLine, ScriptMap::kLineMethods),
    Global("PlaySound3D", ScriptSound::PlaySound3D),
    Global("PlaySound", ScriptSound::PlaySound),
    Global("PlayMusic", ScriptSound::PlayMusic),
    Global("AddMusicToPlayList", ScriptSound::AddMusicToPlayList),
    Global("StartPlayList", ScriptSound::StartPlayList),
    Global("AddMusicToBattlePlayList", ScriptSound::AddMusicToBattlePlayList),
    Global("SwitchToMap", ScriptMap::SwitchToMap),
    Global("SwitchToGame", ScriptMap::SwitchToGame),
};

// Modules and inventories. Module is registered without a method table, while Inventory brings its
// own.
const Row kModuleService[] = {
    Global("CreateModule", ScriptModules::CreateModule, "s"),
    Class("Module", kScriptClassModule, nullptr),
    Global("GetInventory", ScriptModules::GetInventory),
    Class("Inventory", kScriptClassInventory, ScriptModules::kInventoryMethods),
};

// Camera movies. MapCameraMovie is a class of its own but shares the method table of
// FreeCameraMovie, so a method added there shows up in both. The camera constants take their
// values from enumerators; _LINEAR, _COSINE and _SINE are plain numbers from 1 to 3.
const Row kMovieService[] = {
    Global("CreateMovie", ScriptMovies::CreateMovie),
    Global("PlayList", ScriptMovies::PlayList),
    Global("StopCurrentMovie", ScriptMovies::StopCurrentMovie),
    Global("MovieIsPlaying", ScriptMovies::MovieIsPlaying),
    Class("FreeCameraMovie", kScriptClassFreeCameraMovie, ScriptMovies::kFreeCameraMovieMethods),
    Class("TargetCameraMovie", kScriptClassTargetCameraMovie, ScriptMovies::kTargetCameraMovieMethods),
    Class("AsimuthCameraMovie", kScriptClassAsimuthCameraMovie, ScriptMovies::kAsimuthCameraMovieMethods),
    Class("MapCameraMovie", kScriptClassMapCameraMovie, ScriptMovies::kFreeCameraMovieMethods),
    Number("_FREECAM", kMovieFreeCamera),
    Number("_TARGETCAM", kMovieTargetCamera),
    Number("_ASIMUTHCAM", kMovieAsimuthCamera),
    Number("_MAPCAM", kMovieMapCamera),
    Number("_MOTHERSHIPDEAD", kMovieMothershipDead),
    Number("_HERMIT", kMovieHermit),
    Number("_LINEAR", 1),
    Number("_COSINE", 2),
    Number("_SINE", 3),
};

// Triggers with their events, then roles, relations, names, quests and exit codes. The event
// numbers run from 6 to 27, each used once but not in row order, so a new event needs a number
// outside that range and not simply the one after its neighbour. Scripts hand the QUEST_ numbers
// to SetQuestState, which compares them with the states of ScriptQuestEntry, so the two sets have
// to agree; QUEST_NOINIT must stay 3, the answer of GetQuestState for an unknown name.
const Row kDispatcherInterface[] = {
    Global("ExecuteScriptFile", ScriptQuests::ExecuteScriptFile, "s"),
    Global("GetTriggerContext", ScriptTriggers::GetTriggerContext),
    Global("GetTriggerUnit", ScriptTriggers::GetTriggerUnit),
    Global("AttachEventToTrigger", ScriptTriggers::AttachEventToTrigger),
    Global("AttachConditionToTrigger", ScriptTriggers::AttachConditionToTrigger),
    Global("AttachActionToTrigger", ScriptTriggers::AttachActionToTrigger),
    Global("ShowMsgBox", ScriptMessageBox::ShowMsgBox, "s s f | f"),
    Global("CreateTrigger", ScriptTriggers::CreateTrigger),
    Class("Trigger", kScriptClassTrigger, ScriptTriggers::kTriggerMethods),
    Number("_EVENT_INSIDEVOLUME", 6),
    Class("TriggerInsideVolume", kScriptClassTriggerInsideVolume,
          ScriptTriggerClasses::kTriggerInsideVolumeMethods),
    Number("_EVENT_INSIDEOBJECTVOLUME", 7),
    Class("TriggerInsideObjectVolume", kScriptClassTriggerInsideObjectVolume,
          ScriptTriggerClasses::kTriggerInsideObjectVolumeMethods),
    Number("_EVENT_OBJECTDIED", 8),
    Class("TriggerObjectDied", kScriptClassTriggerObjectDied,
          ScriptTriggerClasses::kTriggerObjectDiedMethods),
    Number("_EVENT_TIMER", 9),
    Class("TriggerTimer", kScriptClassTriggerTimer, ScriptTriggerClasses::kTriggerTimerMethods),
    Number("_EVENT_GROUPRELATION", 23),
    Class("TriggerGroupRelation", kScriptClassTriggerGroupRelation,
          ScriptTriggerClasses::kTriggerGroupRelationMethods),
    Number("_EVENT_ATTACKCARCASS", 24),
    Class("TriggerAttackCarcass", kScriptClassTriggerAttackCarcass,
          ScriptTriggerClasses::kTriggerAttackCarcassMethods),
    Number("_EVENT_SIDEINSIDEOBJECTVOLUME", 10),
    Class("TriggerSideInsideObjectVolume", kScriptClassTriggerSideInsideObjectVolume,
          ScriptTriggerClasses::kTriggerSideInsideObjectVolumeMethods),
    Number("_EVENT_GROUPINSIDEOBJECTVOLUME", 25),
    Class("TriggerGroupInsideObjectVolume", kScriptClassTriggerGroupInsideObjectVolume,
          ScriptTriggerClasses::kTriggerGroupInsideObjectVolumeMethods),
    Number("_EVENT_SIDEINSIDEVOLUME", 11),
    Class("TriggerSideInsideVolume", kScriptClassTriggerSideInsideVolume,
          ScriptTriggerClasses::kTriggerSideInsideVolumeMethods),
    Number("_EVENT_GROUPINSIDEVOLUME", 26),
    Class("TriggerGroupInsideVolume", kScriptClassTriggerGroupInsideVolume,
          ScriptTriggerClasses::kTriggerGroupInsideVolumeMethods),
    Number("_EVENT_GROUPINSIDEGROUPVOLUME", 27),
    Class("TriggerGroupInsideGroupVolume", kScriptClassTriggerGroupInsideGroupVolume,
          ScriptTriggerClasses::kTriggerGroupInsideGroupVolumeMethods),
    Number("_EVENT_FLIGHTINSIDEVOLUME", 12),
    Class("TriggerFlightInsideVolume", kScriptClassTriggerFlightInsideVolume,
          ScriptTriggerClasses::kTriggerFlightInsideVolumeMethods),
    Number("_EVENT_FLIGHTINSIDEOBJECTVOLUME", 13),
    Class("TriggerFlightInsideObjectVolume", kScriptClassTriggerFlightInsideObjectVolume,
          ScriptTriggerClasses::kTriggerFlightInsideObjectVolumeMethods),
    Number("_EVENT_FLIGHTDIED", 14),
    Class("TriggerFlightDied", kScriptClassTriggerFlightDied,
          ScriptTriggerClasses::kTriggerFlightDiedMethods),
    Number("_EVENT_CAMERAROTATE", 15),
    Number("ROTATE_BY_Z", 2),
    Number("ROTATE_BY_Y", 1),
    Number("ROTATE_BOTH", 4),
    Class("TriggerCameraRotate", kScriptClassTriggerCameraRotate,
          ScriptTriggerClasses::kTriggerCameraRotateMethods),
    Number("_EVENT_CAMERAREACH", 16),
    Class("TriggerCameraReach", kScriptClassTriggerCameraReach,
          ScriptTriggerClasses::kTriggerCameraReachMethods),
    Number("_EVENT_ONFOCUS", 17),
    Class("TriggerOnFocus", kScriptClassTriggerOnFocus, ScriptTriggerClasses::kTriggerOnFocusMethods),
    Number("_EVENT_ONHEALTH", 18),
    Class("TriggerOnHealth", kScriptClassTriggerOnHealth, ScriptTriggerClasses::kTriggerOnHealthMethods),
    Number("_EVENT_ONESCORT", 20),
    Class("TriggerOnEscort", kScriptClassTriggerOnEscort, ScriptTriggerClasses::kTriggerOnEscortMethods),
    Number("_EVENT_ONPILOTINTOBASE", 21),
    Class("TriggerOnPilotIntoBase", kScriptClassTriggerOnPilotIntoBase,
          ScriptTriggerClasses::kTriggerOnPilotIntoBaseMethods),
    Number("_EVENT_ONUSESPECIAL", 22),
    Class("TriggerOnUseSpecial", kScriptClassTriggerOnUseSpecial,
          ScriptTriggerClasses::kTriggerOnUseSpecialMethods),
    Number("TYPE_FREECAM", 0),
    Number("TYPE_TARGETCAM", 2),
    Number("TYPE_CHASECAM", 4),
    Number("TYPE_FOCUSEDCAM", 5),
    Number("_EVENT_ONCAMERASWITCH", 19),
    Class("TriggerOnCameraSwitch", kScriptClassTriggerOnCameraSwitch,
          ScriptTriggerClasses::kTriggerOnCameraSwitchMethods),
    Number("ROLE_NOTHING", 0),
    Number("ROLE_LEADER", 1),
    Number("ROLE_ATTACK", 2),
    Number("ROLE_DEFEND", 3),
    Number("ROLE_CLOACKING", 5),
    Number("ROLE_MISSLEDEFENCE", 6),
    Number("ROLE_REPAIR", 7),
    Number("RELATION_NEUTRAL", kRelationNeutral),
    Number("RELATION_WAR", kRelationHostile),
    Number("RELATION_FRIEND", kRelationAllied),
    Text("PLAYER_TEAM", "Player"),
    Text("PLAYER_GROUP", "PlayerGroup"),
    Text("PLAYER_MOTHERSHIP", "Mothership"),
    Global("AddQuest", ScriptQuests::AddQuest),
    Global("RemoveQuest", ScriptQuests::RemoveQuest),
    Global("SetQuestState", ScriptQuests::SetQuestState),
    Global("GetQuestState", ScriptQuests::GetQuestState),
    Number("QUEST_DONE", 0),
    Number("QUEST_FAILED", 1),
    Number("QUEST_PROCESS", 2),
    Number("QUEST_NOINIT", 3),
    Number("MISSION_COMPLETED", 0),
    Number("MISSION_EXITCODE1", 1),
    Number("MISSION_EXITCODE2", 2),
    Number("MISSION_EXITCODE3", 3),
    Number("MISSION_EXITCODE4", 4),
    Number("MISSION_EXITCODE5", 5),
    Number("MISSION_EXITCODE6", 6),
    Number("MISSION_EXITCODE7", 7),
    Number("MISSION_EXITCODE8", 8),
    Number("MISSION_EXITCODE9", 9),
    Number("MISSION_EXITCODE91", 91),
    Number("MISSION_EXITCODE92", 92),
    Number("MISSION_EXITCODE93", 93),
    Global("SetMissionExitCode", ScriptMission::SetMissionExitCode),
    Global("AttachNewBaseAI", ScriptMission::AttachNewBaseAI),
};

}  // namespace

namespace ScriptRegistration {

// Registers four tables into the same global namespace, so a name in a later table would replace
// the same name from an earlier one. With a null state each call returns at once.
void RegisterServices(lua_State* L) {
    Register(L, kServices);
    Register(L, kMapService);
    Register(L, kModuleService);
    Register(L, kMovieService);
}

// Kept apart from RegisterServices so that the caller decides when it runs. As it comes last, a
// global named here wins over one of the same name from the service tables.
void RegisterDispatcherInterface(lua_State* L) {
    Register(L, kDispatcherInterface);
}

}  // namespace ScriptRegistration
