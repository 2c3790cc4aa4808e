// The globals through which scripts reach the player: its credits and experience, its team kept in the team
// storage (FixTeam) and the pilots it takes, its fighters put into the mothership's hangar, the teleports,
// the end of the mission and of the game, the autosave, the time mode, the trade station's window, the
// in-flight screen's log, the quest labels, and lookups of pilots, groups' owners, the difficulty, the
// previous mission's exit code and the hulls in a sphere.
#include "script/ScriptPlayer.h"

#include <algorithm>
#include <lua.hpp>
#include <string>

#include "core/CheckedNumbers.h"
#include "core/Console.h"
#include "core/EngineList.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "crew/teams/TeamStorage.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/windows/GlobalMapWindow.h"
#include "gameui/windows/RecruitOffers.h"
#include "lua/Lua40State.h"
#include "mission/NewsJournal.h"
#include "mission/PatrolStationDialog.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "modules/ModuleManager.h"
#include "script/ScriptObjects.h"
#include "world/CollisionManager.h"
#include "world/LocationManager.h"
#include "world/NullCarcass.h"

namespace ScriptPlayer {

namespace {

// The game state of a location being played, and the window kind of the in-flight screen.
constexpr int32_t kLocationStateId = 19;
constexpr int32_t kInFlightScreenKind = 22;

// A count the offers cannot hold is taken as the rules say, and said.
void WarnOfRecruitCount(const char* caller, int32_t count) {
    RecruitManager* recruits = Root::GetRecruitManager();
    const int32_t most = recruits ? recruits->GetMaxRecruitsPerContract() : INT32_MAX;
    if (count < 1 || count > most)
        LogError("%s(%i): a contract holds 1 to %i recruits\n", caller, static_cast<int>(count),
                 static_cast<int>(most));
}

}  // namespace

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// The text argument; false for nil or a value that is no text.
bool TextArgument(lua_State* L, int index, std::string& out) {
    return index <= lua_gettop(L) && Lua40::ToText(L, index, out);
}

int SetPlayerCredits(lua_State* L) {
    const int32_t amount = ScriptBase::IntegerArgument(L, 1, "SetPlayerCredits");
    if (GamePlayer* player = Player()) player->credits.Set(amount);
    return 0;
}

// The credits stay within the whole numbers they are kept in, said when a sum would pass their end.
int AddPlayerCredits(lua_State* L) {
    const int32_t amount = ScriptBase::IntegerArgument(L, 1, "AddPlayerCredits");
    if (GamePlayer* player = Player())
        player->credits.Set(CheckedSum(player->credits.Get(), amount, "AddPlayerCredits"));
    return 0;
}

int SubPlayerCredits(lua_State* L) {
    const int32_t amount = ScriptBase::IntegerArgument(L, 1, "SubPlayerCredits");
    if (GamePlayer* player = Player())
        player->credits.Set(
            CheckedSum(player->credits.Get(), -static_cast<int64_t>(amount), "SubPlayerCredits"));
    return 0;
}

int GetPlayerCredits(lua_State* L) {
    GamePlayer* player = Player();
    lua_pushnumber(L, player ? player->credits.Get() : 0);
    return 1;
}

int AddPlayerExperience(lua_State* L) {
    GamePlayer* player = Player();
    // No pilot may take points that no number holds: a saved game would keep them.
    float amount = 0.0f;
    if (!player || !ScriptBase::FiniteArgument(L, 1, "AddPlayerExperience", amount)) return 0;
    player->AddExperienceToAll(amount);
    CrewHooks& hooks = CrewHooks::Get();
    hooks.AddGameLogMessage(hooks.Localize("#UI_ExperienceRecieved").Text());
    return 0;
}

int FixTeam(lua_State*) {
    if (TeamStorage* storage = CrewHooks::Get().GetTeamStorage()) {
        storage->StoreTeam();
        storage->RestoreTeam();
    }
    return 0;
}

// PlacePlayerShipsToHangar(): the flights of the player's pilots are split into flights of one ship each,
// then the fighters go into the mothership's hangar. Nothing without a mothership.
int PlacePlayerShipsToHangar(lua_State*) {
    GamePlayer* player = Player();
    if (!player || !player->GetMothership()) return 0;
    EngineList pilots;
    player->CollectPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i)
        if (ShipFlight* flight = ShipFlight::OfPilot(static_cast<GamePilot*>(pilots.GetAt(i))))
            flight->SplitIntoSingleShips();
    player->PlaceAllShipsIntoHangar();
    return 0;
}

int TeleportToLocation(lua_State* L) {
    std::string to;
    TextArgument(L, 1, to);
    LocationManager* locations = Root::GetLocationManager();
    const String from = locations ? locations->currentSystemName : String();
    if (GamePlayer* player = Player()) player->TeleportToLocation(from.Text(), to.c_str(), nullptr);
    return 0;
}

int CustomTeleportate(lua_State* L) {
    std::string texts[3];
    bool given[3];
    for (int i = 0; i < 3; ++i) given[i] = TextArgument(L, i + 1, texts[i]);
    if (GamePlayer* player = Player())
        player->TeleportToLocation(given[0] ? texts[0].c_str() : nullptr,
                                   given[1] ? texts[1].c_str() : nullptr,
                                   given[2] ? texts[2].c_str() : nullptr);
    return 0;
}

int Exit(lua_State*) {
    if (GamePlayer* player = Player()) player->MissionExit();
    return 0;
}

int EndGame(lua_State* L) {
    std::string ending;
    const bool given = lua_gettop(L) > 0 && TextArgument(L, 1, ending);
    if (GamePlayer* player = Player()) player->EndGame(given ? ending.c_str() : nullptr);
    return 0;
}

// OutputToScreenLog(key, life): the localised text of the key goes to the in-flight screen's log.
int OutputToScreenLog(lua_State* L) {
    if (lua_gettop(L) != 2) {
        LogWrite("OutputToScreenLog: invalid number of arguments!\n");
        return 0;
    }
    std::string key;
    if (!TextArgument(L, 1, key)) {
        LogError("OutputToScreenLog: argument 1 (%s) is no text key; nothing is shown\n",
                 ScriptBase::DescribeArgument(L, 1).c_str());
        return 0;
    }
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return 0;
    const float life = static_cast<float>(Lua40::ToNumber(L, 2));
    // The log's own life time for a life that is not above 0.
    gameInterface->AddGameLogMessage(CrewHooks::Get().Localize(key.c_str()).Text(),
                                     life > 0.0f ? life : -1.0f);
    return 0;
}

// Pause(flag): a flag that truncates to 0 runs the game at normal speed, any other pauses it.
int Pause(lua_State* L) {
    if (GameUIHost* host = GameUIHost::Get())
        host->SetTimeMode(ScriptBase::IntegerArgument(L, 1, "Pause") == 0 ? 1 : 0);
    return 0;
}

int SetNormalTimeMode(lua_State*) {
    if (GameUIHost* host = GameUIHost::Get()) host->SetTimeMode(1);
    return 0;
}

// AddPost(name): the player's journal receives the item of that name, which moves to the front.
int AddPost(lua_State* L) {
    std::string name;
    TextArgument(L, 1, name);
    if (NewsJournal* journal = PlayerNewsJournal()) journal->AddEntryByName(name.c_str());
    return 0;
}

// RemovePost(name): every entry of that name leaves the player's journal.
int RemovePost(lua_State* L) {
    std::string name;
    TextArgument(L, 1, name);
    if (NewsJournal* journal = PlayerNewsJournal()) journal->RemoveEntry(name.c_str());
    return 0;
}

// TradeStationDlg(station): the station window with that station's shops.
int TradeStationDlg(lua_State* L) {
    std::string station;
    TextArgument(L, 1, station);
    if (GamePlayer* player = Player()) player->OpenTradeStationDialog(station.c_str());
    return 0;
}

// PatrolStationDlg([speaker]): the pods aboard are handed over and the patrol station's dialog starts.
int PatrolStationDlg(lua_State* L) {
    std::string speaker;
    TextArgument(L, 1, speaker);
    PatrolStationDialog::Run(speaker.c_str());
    return 0;
}

int Terminate(lua_State*) {
    if (Console* console = Root::GetConsole()) console->Execute(String("exit_to_menu"), 1, 0);
    return 0;
}

// AddPilotToPlayer(pilot): the player's team takes the pilot into a flight of its own.
int AddPilotToPlayer(lua_State* L) {
    if (!ScriptBase::IsObjectOf(L, 1, kScriptClassPilot)) {
        LogWrite("[ScriptSystem] Error! First arg in AddPilotToPlayer() isn't a 'pilot' class\n");
        LogError("AddPilotToPlayer: argument 1 is %s\n", ScriptBase::DescribeArgument(L, 1).c_str());
        return 0;
    }
    auto* pilot = RTTI_cast<GamePilot>(FindGameObjectByUID(ScriptBase::ObjectId(L, 1)));
    GamePlayer* player = Player();
    if (!pilot || !player || !player->AddPilot(pilot))
        LogWarning("ScriptDispatcherServices::AddPilotToPlayer - pilot not added!\n");
    return 0;
}

// PlaceModule(name [, position [, direction]]): a floating container holding a new module of the name.
int PlaceModule(lua_State* L) {
    const int n = lua_gettop(L);
    Vec3 position = Vec3::Zero;
    Quaternion rotation = Quaternion::Identity;
    if (n == 2 || n == 3) ScriptBase::ReadVector(L, 2, position);
    if (n == 3) {
        Vec3 direction;
        ScriptBase::ReadVector(L, 3, direction);
        rotation = Quaternion::FromDirection(direction);
    }
    std::string name;
    TextArgument(L, 1, name);
    ModuleManager* modules = Root::GetModuleManager();
    NullCarcass* container = modules ? modules->CreateNullCarcass(name.c_str()) : nullptr;
    if (!container) {
        LogError("ScriptDispatcherServices::PlaceModule: module not created - '%s'\n", name.c_str());
        return 0;
    }
    container->SetPosition(position, 1);
    container->SetOrientation(rotation, 1);
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, container->GetObjectUniqID());
    return 1;
}

// QuestActionDone(): the current action of the current quest is done. Arguments name nothing here; a script
// that gives them means some action, so the one done is said beside them.
int QuestActionDone(lua_State* L) {
    QuestManager2* quests = Root::GetQuestManager2();
    if (lua_gettop(L) > 0) {
        std::string given;
        for (int i = 1; i <= lua_gettop(L); ++i)
            given += (i > 1 ? ", " : "") + ScriptBase::DescribeArgument(L, i);
        EventList* current = quests ? quests->GetCurrentQuest() : nullptr;
        const auto* action =
            current && current->GetCount() > 0 ? static_cast<Quest*>(current->GetAt(0)) : nullptr;
        LogError(
            "QuestActionDone: the arguments (%s) are not read; the action done is the current one: %s%s%s\n",
            given.c_str(), action ? action->GetQuestName().Text() : "none, no quest runs", action ? ", " : "",
            action ? action->GetActionName().Text() : "");
    }
    if (quests) quests->DoneCurrentAction();
    return 0;
}

int QuestStart(lua_State* L) {
    QuestManager2* quests = Root::GetQuestManager2();
    std::string name;
    if (quests && TextArgument(L, 1, name)) quests->StartQuest(name.c_str());
    return 0;
}

// QuestChoice(quest, location): the quest starts when the player next enters the location.
int QuestChoice(lua_State* L) {
    QuestManager2* quests = Root::GetQuestManager2();
    std::string quest, location;
    if (quests && TextArgument(L, 1, quest) && TextArgument(L, 2, location))
        quests->QuestChoice(quest.c_str(), location.c_str());
    return 0;
}

// SetQuestLabel(key, text): only with exactly these two arguments.
int SetQuestLabel(lua_State* L) {
    QuestManager2* quests = Root::GetQuestManager2();
    if (lua_gettop(L) != 2 || !quests) return 0;
    std::string key, text;
    TextArgument(L, 1, key);
    TextArgument(L, 2, text);
    quests->SetQuestLabel(key.c_str(), text.c_str());
    return 0;
}

// GetQuestLabel(key): the label's text ("" when it is not set); nothing without exactly one argument.
int GetQuestLabel(lua_State* L) {
    QuestManager2* quests = Root::GetQuestManager2();
    if (lua_gettop(L) != 1 || !quests) return 0;
    std::string key;
    TextArgument(L, 1, key);
    lua_pushstring(L, quests->GetQuestLabel(key.c_str()).Text());
    return 1;
}

int ClearQuestLabel(lua_State* L) {
    QuestManager2* quests = Root::GetQuestManager2();
    if (lua_gettop(L) != 1 || !quests) return 0;
    std::string key;
    TextArgument(L, 1, key);
    quests->ClearQuestLabel(key.c_str());
    return 0;
}

int GetPlayerQuestState(lua_State* L) {
    if (Quest::questActionRunning)
        lua_pushnumber(L, 1);
    else
        lua_pushnil(L);
    return 1;
}

int ClearQuests(lua_State* L) {
    const int count = lua_gettop(L);
    if (count > 0) {
        LogError("ClearQuests function does not take %d arguments!", count);
        return 0;
    }
    if (QuestManager2* quests = Root::GetQuestManager2()) quests->ClearQuests();
    return 0;
}

// RecruitsPayRequest(pay): the player pays the current contract, or (0) the contract ends.
int RecruitsPayRequest(lua_State* L) {
    if (lua_gettop(L) == 0) {
        LogError("RecruitsPayRequest(): invalid number of arguments!\n");
        return 0;
    }
    if (RecruitManager* recruits = Root::GetRecruitManager())
        recruits->EndContract(ScriptBase::IntegerArgument(L, 1, "RecruitsPayRequest"));
    return 0;
}

// RecruitsPayTest(): 1 when the player can pay the current contract and keep something, else 0.
int RecruitsPayTest(lua_State* L) {
    if (lua_gettop(L) > 0) {
        LogError("RecruitsPayTest(): invalid number of arguments!\n");
        return 0;
    }
    RecruitManager* recruits = Root::GetRecruitManager();
    const RecruitContract* contract = recruits ? recruits->GetCurrentContract() : nullptr;
    GamePlayer* player = Player();
    lua_pushnumber(
        L, contract && player && static_cast<int64_t>(player->GetCredits()) - contract->GetTotalCost() > 0
               ? 1
               : 0);
    return 1;
}

// RecruitsSetMinCount(n), RecruitsSetMaxCount(n): the number of recruits the station's next offers hold. The
// minimum is at least 1; a maximum not above the minimum becomes the minimum + 1 (the maximum is left alone
// when the minimum changes, and offers then hold the minimum).
int RecruitsSetMinCount(lua_State* L) {
    if (lua_gettop(L) == 0) {
        LogError("RecruitsSetMinCount(): invalid number of arguments!\n");
        return 0;
    }
    const int32_t count = ScriptBase::IntegerArgument(L, 1, "RecruitsSetMinCount");
    RecruitOffers::State().countMin = std::max(count, 1);
    WarnOfRecruitCount("RecruitsSetMinCount", count);
    return 0;
}

int RecruitsSetMaxCount(lua_State* L) {
    if (lua_gettop(L) == 0) {
        LogError("RecruitsSetMaxCount(): invalid number of arguments!\n");
        return 0;
    }
    RecruitOfferState& state = RecruitOffers::State();
    const int32_t count = ScriptBase::IntegerArgument(L, 1, "RecruitsSetMaxCount");
    // The largest minimum has no number above it: the range is then the minimum alone.
    const int32_t above = state.countMin < INT32_MAX ? state.countMin + 1 : state.countMin;
    state.countMax = count > 0 && state.countMin < count ? count : above;
    WarnOfRecruitCount("RecruitsSetMaxCount", count);
    return 0;
}

// RecruitsGetMsgDlgText(): the request to pay the current contract's cost; nothing without a contract.
int RecruitsGetMsgDlgText(lua_State* L) {
    if (lua_gettop(L) > 0) {
        LogError("RecruitsGetMsgDlgText(): invalid number of arguments!\n");
        return 0;
    }
    RecruitManager* recruits = Root::GetRecruitManager();
    const RecruitContract* contract = recruits ? recruits->GetCurrentContract() : nullptr;
    if (!contract) return 0;
    GameUIHost* host = GameUIHost::Get();
    const String moneyFormat = host ? host->GetSystemText("GAME_MONEY_FORMAT") : String();
    char money[256];
    FormatChecked(money, static_cast<int>(sizeof(money)), moneyFormat.Text(), contract->GetTotalCost());
    const String request = CrewHooks::Get().Localize("#UI_RecruitsPayRequest");
    char text[8192];
    FormatChecked(text, static_cast<int>(sizeof(text)), request.Text(), static_cast<const char*>(money));
    lua_pushstring(L, text);
    return 1;
}

// RecruitsCanProcessLocation(): 1 while a location is played with the in-flight screen on top, else 0.
int RecruitsCanProcessLocation(lua_State* L) {
    if (lua_gettop(L) > 0) {
        LogWrite("RecruitsCanProcessLocation(): invalid number of arguments!\n");
        return 0;
    }
    GameUIHost* host = GameUIHost::Get();
    GameInterface* gui = Root::GetGameInterface();
    const bool playing = host && host->GetCurrentStateId() == kLocationStateId && gui &&
                         gui->GetWindowStack().TopKind() == kInFlightScreenKind;
    lua_pushnumber(L, playing ? 1 : 0);
    return 1;
}

int GetRecruitGroupName(lua_State* L) {
    lua_pushstring(L, RecruitManager::recruitGroupName.Text());
    return 1;
}

// GetLevelDifficult(): 0 easy, 1 normal, 2 hard; -1 before there is a player's team.
int GetLevelDifficult(lua_State* L) {
    lua_pushnumber(L, Player() ? GamePlayer::s_difficulty : -1);
    return 1;
}

// GetCarcassCountInSphere(centre, radius): the hulls whose bounds meet the sphere.
int GetCarcassCountInSphere(lua_State* L) {
    if (lua_gettop(L) <= 1) {
        LogError("ScriptDispatcherServices::GetCarcassCountInSphere: invalid params!");
        return 0;
    }
    Vec3 centre;
    ScriptBase::ReadVector(L, 1, centre);
    EngineList found;
    if (CollisionManager* collisions = Root::GetCollisionManager())
        collisions->GetObjectsInSphere(found, centre, static_cast<float>(Lua40::ToNumber(L, 2)));
    lua_pushnumber(L, found.Count());
    return 1;
}

int GetPrevMissionExitCode(lua_State* L) {
    lua_pushnumber(L, GamePlayer::s_lastExitCode);
    return 1;
}

// AutoSave(title key): with autosave on in the current profile, the game is written under the automatic
// save's name of the title (the save manager keeps only what a file name may hold of it); the in-flight
// screen's log, when it is on top, tells the player before and after.
int AutoSave(lua_State* L) {
    GameUIHost* host = GameUIHost::Get();
    ProfileOptions options;
    String profile;
    if (!host || !host->GetProfileOptions(options, profile) || !options.autosaveOn) return 0;
    if (lua_gettop(L) < 1) {
        LogError("ScriptDispatcherServices::AutoSave(): invalid params!");
        return 0;
    }
    std::string title;
    TextArgument(L, 1, title);
    CrewHooks& hooks = CrewHooks::Get();
    String name = GamePlayer::AutosaveName(String(title.c_str()));
    TimeManager* time = Root::GetTimeManager();
    GameWindow2::SaveTellingThePlayer(hooks.Localize("#UI_AutoSaveStarted"), name,
                                      time ? time->GetFrameTime() : 0.0f, 1,
                                      [&] { return host->SaveGame(name); });
    return 0;
}

// GetPilot(name): the Pilot object of that name, or nil.
int GetPilot(lua_State* L) {
    std::string name;
    TextArgument(L, 1, name);
    GamePilot* pilot = name.empty() ? nullptr : FindPilotByName(name.c_str());
    if (pilot)
        ScriptBase::PushScriptObject(L, kScriptClassPilot, pilot->GetObjectUniqID());
    else
        lua_pushnil(L);
    return 1;
}

// CreateRoute(name, ...): each text argument (numbers count) joins the global map's route, lower-cased.
int CreateRoute(lua_State* L) {
    for (int i = 1; i <= lua_gettop(L); ++i) {
        std::string name;
        if (TextArgument(L, i, name)) GlobalMapWindow::AppendRoute(String(name.c_str()));
    }
    return 0;
}

int ClearRoute(lua_State*) {
    GlobalMapWindow::ClearLocations();
    return 0;
}

// GetOwnerTeamOfGroup(group name or Group object): the name of the team that owns the group, or nil.
int GetOwnerTeamOfGroup(lua_State* L) {
    ShipGroup* group = nullptr;
    const int type = lua_type(L, 1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        group = RTTI_cast<ShipGroup>(FindGameObjectByName(InternedString(lua_tostring(L, 1))));
    } else if (ScriptBase::IsObjectOf(L, 1, kScriptClassGroup)) {
        group = TeamManager::FindGroupByUID(ScriptBase::ObjectId(L, 1));
        if (!group) {
            LogError(
                "[ScriptSystem] GetOwnerTeamOfGroup() - first argument: ShipGroup class is not found!\n");
            return 0;
        }
    } else {
        LogError(
            "[ScriptSystem] GetOwnerTeamOfGroup() - first argument is not a string or a ShipGroup class!\n");
        return 0;
    }
    const InternedString team = group ? group->GetOwnerTeamName() : InternedString::Null();
    if (team.IsNull())
        lua_pushnil(L);
    else
        lua_pushstring(L, team.Text());
    return 1;
}

// GetGroupByName(name): the Group object of that name, or nil.
int GetGroupByName(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) {
        LogError("[ScriptSystem] GetGroupByName() - first argument is not a string!\n");
        return 0;
    }
    auto* group = RTTI_cast<ShipGroup>(FindGameObjectByName(InternedString(lua_tostring(L, 1))));
    if (group)
        ScriptBase::PushScriptObject(L, kScriptClassGroup, group->GetObjectUniqID());
    else
        lua_pushnil(L);
    return 1;
}

}  // namespace ScriptPlayer
