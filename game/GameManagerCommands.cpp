// The developer's console commands of the world manager: listing and deleting game objects, storing and
// restoring the whole world or the current location in files of the write folder, the set-up scripts, the
// pause, the player's teleport and trade dialog, quests, recruits and the mission shortcuts.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/ClassRegistry.h"
#include "core/Console.h"
#include "core/FileName.h"
#include "core/FileStream.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/String.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "crew/teams/TeamStorage.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/GameObjectWalk.h"
#include "game/HangarCommands.h"
#include "game/ShipSpawn.h"
#include "gameui/hud/GameInterface.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "script/ScriptDispatcher.h"
#include "world/LocationManager.h"

namespace {

// The manager is looked up through Root on each call, so no command holds a pointer across games;
// the result is null without a game or while the game has no manager.
GameManager* Manager() {
    Game* game = Root::GetGame();
    return game ? game->GetGameManager() : nullptr;
}

// The caller supplies the two state words, and the state is read at the moment of printing.
// DeleteObjects prints before it deletes, so "DELETED" in its output means the object was already
// marked when the command reached it.
void PrintObject(Console& console, const char* prefix, GameObject& object, const char* deleted,
                 const char* alive) {
    // The UID is padded with zeros to at least four digits (37 prints as 0037, 12345 in full), and
    // the class name is set right in 20 columns so that the lines of a dump align.
    console.Print("%s:UID(%04u), %20s (State: %s, RefCount: %i).", prefix, object.GetObjectUniqID(),
                  object.GetClassName().Text(), object.IsDeleted() ? deleted : alive, object.GetRefCount());
}

// g_dump [classname]: the game objects of the class and its subclasses.
int32_t DumpObjects(Console& console, ConsoleValueList& args) {
    // The class name is optional: a missing or unassigned argument leaves the base name
    // "GameObject".
    String name("GameObject");
    if (args.Count() > 0 && args.GetAt(0)->type != CONSOLE_UNASSIGNED) name = args.GetAt(0)->AsString();
    const int32_t classId = ClassRegistry::FindClassID(name.Text());
    // A negative id means the registry does not know the name; the command is refused before the
    // walk, since the id is what Is_A tests each object against.
    if (classId < 0) {
        console.Print(" Error: wrong class name '%s'", name.Text());
        return 0;
    }
    console.Print(" DUMP objects derived from %s:", name.Text());
    int32_t count = 0;
    // The walk goes on as long as the callback returns true, so an object of another class is
    // passed over, not taken as the end. Objects marked deleted are not filtered out: they are
    // printed with their state and counted too.
    ForEachGameObject(LAYER_GAMEOBJECT_SEARCH, [&](GameObject& object) {
        if (!object.Is_A(classId)) return true;
        PrintObject(console, "  Object", object, "deleted", "alive");
        const String text = object.GetInfoText();
        if (!text.IsEmpty()) console.Print("    : %s", text.Text());
        ++count;
        return true;
    });
    console.Print(" %i objects dumped.", count);
    return 1;
}

// g_delete objectUID|all: deletes one object, or every object.
int32_t DeleteObjects(Console& console, ConsoleValueList& args) {
    const String text = args.Count() > 0 ? args.GetAt(0)->AsString() : String();
    // Base 0 lets the prefix choose the notation: "37" and "0x25" both give 37, while "037" is
    // octal and gives 31. Text that starts with no number gives 0, which therefore serves as the
    // mark of a wrong UID.
    const uint32_t id = static_cast<uint32_t>(std::strtol(text.Text(), nullptr, 0));
    // The word "all" also converts to 0, so it has to be tested before the id is refused.
    const bool all = text.EqualsText("all");
    if (all) {
        console.Print("  Deleting ALL objects!");
    } else if (id == 0) {
        console.Print(" Error: wrong UID(%s).", text.Text());
        return 0;
    }
    bool found = false;
    ForEachGameObject(LAYER_GAMEOBJECT_SEARCH, [&](GameObject& object) {
        if (!all && object.GetObjectUniqID() != id) return true;
        PrintObject(console, "  Delete object", object, "DELETED", "Alive");
        // An object already marked is not deleted a second time. Nothing is purged here;
        // GameManager::PurgeDeletedObjects destroys marked objects in the trash layer once their
        // reference count is 0.
        if (!object.IsDeleted()) object.DeleteThis();
        found = true;
        // For a single UID this is false and ends the walk at the first match; for "all" it is
        // true and the walk visits the rest.
        return all;
    });
    // Deleting "all" in an empty world is no error. A UID without an object is reported, yet the
    // command still returns 1; 0 is kept for an argument that could not be used.
    if (!all && !found) console.Print(" Error: object with UID(%04u) not found.", id);
    return 1;
}

// The kind lets Store and Restore serve both pairs of commands: it picks the command name for the
// log, the default extension, the manager's method and the wording of the result.
enum class StoreKind { kWorld, kLocation };

// A store command's refusal or failure: printed, and logged with the command, as the console may be closed.
__attribute__((format(printf, 3, 4))) void SayFailure(Console& console, const char* command,
                                                      const char* format, ...) {
    // The message is formatted once, so console and log show the same text; vsnprintf cuts it at
    // 511 characters and the terminator.
    char line[512];
    va_list values;
    va_start(values, format);
    std::vsnprintf(line, sizeof line, format, values);
    va_end(values);
    // The finished line goes through "%s", because a file name in it may hold a percent sign that
    // would otherwise be read as a conversion.
    console.Print("%s", line);
    LogError("%s:%s\n", command, line);
}

// The file name of a store command: the extension is added when the name has no '.'. The name must be a
// plain file name of the write folder.
bool StoreFileName(Console& console, ConsoleValueList& args, StoreKind kind, const char* command,
                   String& name) {
    name = args.Count() > 0 ? args.GetAt(0)->AsString() : String();
    // With the name "slot1" a world goes to "slot1.fst" and a location to "slot1.loc", while
    // "slot1.bak" stays as typed. The extension is added before the check below, so the check sees
    // the very name that will be opened.
    if (name.Find('.') < 0) name.AppendFormat("%s", kind == StoreKind::kWorld ? ".fst" : ".loc");
    if (!IsPlainFileName(name.Text())) {
        SayFailure(console, command, " Error: wrong file name(%s).", name.Text());
        return false;
    }
    return true;
}

// The file name and the manager of a store command; null (the error said) when either is missing.
GameManager* StoreTarget(Console& console, ConsoleValueList& args, StoreKind kind, const char* command,
                         String& name) {
    // The name is checked first, so a wrong one is reported even when no game exists. On success
    // the caller finds the completed name in its own String.
    if (!StoreFileName(console, args, kind, command, name)) return nullptr;
    GameManager* manager = Manager();
    if (!manager) SayFailure(console, command, " Error: GameManager not exist.");
    return manager;
}

// Returns 0 when the command was refused before any data was written, and 1 once the store was
// tried, even if it failed; the printed message tells the two apart.
int32_t Store(Console& console, ConsoleValueList& args, StoreKind kind) {
    const char* command = kind == StoreKind::kWorld ? "g_storeworld" : "g_storelocation";
    String name;
    GameManager* manager = StoreTarget(console, args, kind, command, name);
    // The file is opened only after the manager is known to exist, so a command without a game
    // touches no file.
    if (!manager) return 0;
    FileOutputStream out;
    if (!out.Open(name.Text())) {
        SayFailure(console, command, " Error creating file(%s).", name.Text());
        return 0;
    }
    int ok = kind == StoreKind::kWorld ? manager->StoreFullWorld(out) : manager->StoreLocation(out);
    // A store that failed keeps the file that was there.
    if (!ok) out.Discard();
    // Close stands first in the condition so that it runs after a failed store as well; the other
    // order would skip it. Its own failure counts too: a store that returned 1 is still reported
    // as not complete when Close returns 0.
    ok = out.Close() && ok;
    const char* what = kind == StoreKind::kWorld ? "Full Store" : "Location Store";
    if (ok)
        console.Print("  %s to file %s ok.", what, name.Text());
    else
        SayFailure(console, command, "  %s to file %s not complete.", what, name.Text());
    return 1;
}

// Returns as Store does: 0 for a refusal, 1 once the restore was tried. The manager handles a
// failed read itself: RestoreFullWorld puts the previous world back from a copy in memory if it
// could make one, whereas RestoreLocation clears the location after the tag check and keeps no
// copy.
int32_t Restore(Console& console, ConsoleValueList& args, StoreKind kind) {
    const char* command = kind == StoreKind::kWorld ? "g_restoreworld" : "g_restorelocation";
    String name;
    GameManager* manager = StoreTarget(console, args, kind, command, name);
    if (!manager) return 0;
    FileInputStream in;
    if (!in.Open(name.Text())) {
        SayFailure(console, command, " Error opening file(%s).", name.Text());
        return 0;
    }
    const int ok = kind == StoreKind::kWorld ? manager->RestoreFullWorld(in) : manager->RestoreLocation(in);
    const char* what = kind == StoreKind::kWorld ? "Full Restore" : "Location Restore";
    if (ok)
        console.Print("  %s from file %s ok.", what, name.Text());
    else
        SayFailure(console, command, "  %s from file %s not complete.", what, name.Text());
    return 1;
}

// The console calls a handler with itself and the arguments only, so this and the next three
// functions exist to add the kind.
int32_t StoreWorld(Console& console, ConsoleValueList& args) {
    return Store(console, args, StoreKind::kWorld);
}

int32_t RestoreWorld(Console& console, ConsoleValueList& args) {
    return Restore(console, args, StoreKind::kWorld);
}

int32_t StoreLocationFile(Console& console, ConsoleValueList& args) {
    return Store(console, args, StoreKind::kLocation);
}

int32_t RestoreLocationFile(Console& console, ConsoleValueList& args) {
    return Restore(console, args, StoreKind::kLocation);
}

// Gives 0 without a dispatcher or while it has no script state, so the file is run only when there
// is a state; otherwise the script's own result is the command's result.
int32_t RunScriptFile(const char* path) {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    return scripts && scripts->GetState() ? ExecuteScriptFile(path) : 0;
}

int32_t InitPlayerTeam(Console&, ConsoleValueList&) {
    return RunScriptFile("DATA\\Scripts\\InitTeam_debug.script");
}

int32_t InitLocation(Console&, ConsoleValueList&) {
    return RunScriptFile("DATA\\Scripts\\Location_a\\location.script");
}

// Null without a team manager or a player. The dialog and teleport commands then do nothing and
// still return 1.
GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// g_tradestationdlg [station]: the trade station's window over the station's shop ("Unknown" without one).
int32_t TradeStationDialog(Console&, ConsoleValueList& args) {
    const String name = args.Count() > 0 && args.GetAt(0)->type != CONSOLE_UNASSIGNED
                            ? args.GetAt(0)->AsString()
                            : String("Unknown");
    if (GamePlayer* player = Player()) player->OpenTradeStationDialog(name.Text());
    return 1;
}

// g_teleport_to_location name: the player leaves the current location for the named one.
int32_t TeleportToLocation(Console&, ConsoleValueList& args) {
    const String to = args.Count() > 0 ? args.GetAt(0)->AsString() : String();
    LocationManager* locations = Root::GetLocationManager();
    // The name is held in a local String, so the pointer passed below does not point into the
    // location manager's field while the player leaves that location. Game::RunDeferredActions
    // makes the same call with three nulls for a pending teleport.
    const String from = locations ? locations->currentSystemName : String();
    if (GamePlayer* player = Player()) player->TeleportToLocation(from.Text(), to.Text(), nullptr);
    return 1;
}

int32_t StartQuest(Console&, ConsoleValueList& args) {
    QuestManager2* quests = Root::GetQuestManager2();
    const String name = args.Count() > 0 ? args.GetAt(0)->AsString() : String();
    return quests ? quests->StartQuest(name.Text()) : 0;
}

// g_recruits questName recruitsNum: a contract of that many recruits under the name, hired at once.
int32_t HireRecruits(Console&, ConsoleValueList& args) {
    RecruitManager* recruits = Root::GetRecruitManager();
    // Both arguments are needed, and the count is checked before either is read.
    if (!recruits || args.Count() < 2) return 0;
    auto contract = std::make_unique<RecruitContract>();
    const String name = args.GetAt(0)->AsString();
    // A negative result means the offer was refused; the contract is still owned here and is freed
    // on return.
    if (contract->Offer(args.GetAt(1)->GetInt(), name.Text()) < 0) return 0;
    // The mark is set before Register, since the move hands the contract over and leaves this
    // pointer empty.
    contract->accepted = 1;
    return recruits->Register(std::move(contract));
}

int32_t Test(Console&, ConsoleValueList&) {
    return 1;
}

int32_t TogglePause(Console&, ConsoleValueList&) {
    Game* game = Root::GetGame();
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!game || !gameInterface) return 1;
    const int32_t top = gameInterface->GetStateStack().GetTopKind();
    // With any other kind on top of the interface's state stack the command changes nothing and
    // returns 1.
    if (top == 3 || top == 7) {
        game->SetTimeMode(Game::kPaused);
        game->pauseToggle = 1;
    }
    return 1;
}

int32_t ClearLevel(Console& console, ConsoleValueList&) {
    console.Print("@tab@<color:1 1 1>g_clear_level <color:1 1 .1>executed");
    return 1;
}

int32_t ExitToMenu(Console&, ConsoleValueList&) {
    // Only a flag is set; unlike FailMission, this handler does not switch the game state itself.
    if (Game* game = Root::GetGame()) game->returnToMenu = 1;
    return 1;
}

// The player's mission list when it has a current mission, else null.
PlayerMissionList* CurrentMissions(GamePlayer* player) {
    // No player, no mission list and no current mission all give null here, so a caller that wants
    // to tell them apart must test for itself, as WinMission does.
    PlayerMissionList* missions = player ? player->GetMissionList() : nullptr;
    return missions && missions->GetCurrentMission() ? missions : nullptr;
}

// g_win_mission [exit code]: the current mission ends with the code (0 when none is given).
int32_t WinMission(Console& console, ConsoleValueList& args) {
    GamePlayer* player = Player();
    if (!player || !player->GetMissionList()) {
        console.Print("@tab@Error: mission tree is NULL!");
        return 0;
    }
    PlayerMissionList* missions = CurrentMissions(player);
    if (!missions) {
        console.Print("@tab@Error: current mission is not set!");
        return 0;
    }
    const bool given = args.Count() > 0 && args.GetAt(0)->type != CONSOLE_UNASSIGNED;
    // The code is put into the list first, because MissionExit takes no argument: "g_win_mission
    // 2" sets 2, and the bare command sets 0.
    missions->SetExitCode(given ? args.GetAt(0)->GetInt() : 0);
    player->MissionExit();
    return 1;
}

// g_fail_mission: the current mission ends as failed; the team goes into the hangar and is stored, and the
// game returns to the menu.
int32_t FailMission(Console& console, ConsoleValueList&) {
    GamePlayer* player = Player();
    PlayerMissionList* missions = CurrentMissions(player);
    if (!missions) {
        console.Print("@tab@Error: mission tree is NULL or current mission is not set!");
        return 0;
    }
    constexpr int32_t kFailedExitCode = 9;
    // MissionExit is not called on this path; the mission is left through the exit code and the
    // state switch below.
    missions->SetExitCode(kFailedExitCode);
    // The ships go into the hangar before StoreTeam, so that the stored team already has them
    // there.
    player->PlaceAllShipsIntoHangar();
    Game* game = Root::GetGame();
    // Without a game the exit code and the hangar move have already taken effect, so this counts
    // as done; only the storing and the state switch are left out.
    if (!game) return 1;
    if (TeamStorage* storage = game->GetTeamStorage()) storage->StoreTeam();
    // A game already in this state is not switched into it again.
    if (game->GetCurrentStateId() != STATE_RETURNTOMENU) game->SwitchState(STATE_RETURNTOMENU);
    return 1;
}

// The last argument of Add is 1 for a required argument and 0 for an optional one.
ConsoleArgList Required(int32_t type, const char* name) {
    return ConsoleArgList().Add(type, name, 1);
}

// These names serve the unregistering only. Each name passed to RegisterCommand below must be here
// as well, or that command would stay in the console after the manager is gone; the order does not
// matter.
const char* const kCommands[] = {
    "g_dump",          "g_delete",          "g_storeworld",     "g_restoreworld", "g_tradestationdlg",
    "g_storelocation", "g_restorelocation", "g_initplayerteam", "g_initlocation", "g_teleport_to_location",
    "g_quest_start",   "g_recruits",        "g_test",           "g_togglepause",  "g_clear_level",
    "exit_to_menu",    "g_win_mission",     "g_fail_mission",
};

}  // namespace

// Called from GameManager's constructor. The handlers are free functions that find the game,
// player and managers through Root when they run, so registering binds them to no particular
// manager.
void RegisterGameManagerCommands(Console& console) {
    const ConsoleArgList none;
    const ConsoleArgList fileName = Required(CONSOLE_STRING, "filename");
    console.RegisterCommand("g_dump", DumpObjects, ConsoleArgList().Add(CONSOLE_STRING, "classname", 0));
    console.RegisterCommand("g_delete", DeleteObjects, Required(CONSOLE_STRING, "objectUID|all"));
    console.RegisterCommand("g_storeworld", StoreWorld, fileName);
    console.RegisterCommand("g_restoreworld", RestoreWorld, fileName);
    console.RegisterCommand("g_tradestationdlg", TradeStationDialog,
                            ConsoleArgList().Add(CONSOLE_STRING, "station", 0));
    console.RegisterCommand("g_storelocation", StoreLocationFile, fileName);
    console.RegisterCommand("g_restorelocation", RestoreLocationFile, fileName);
    console.RegisterCommand("g_initplayerteam", InitPlayerTeam, none);
    console.RegisterCommand("g_initlocation", InitLocation, none);
    console.RegisterCommand("g_teleport_to_location", TeleportToLocation, Required(CONSOLE_STRING, "name"));
    console.RegisterCommand("g_quest_start", StartQuest, Required(CONSOLE_STRING, "name"));
    console.RegisterCommand(
        "g_recruits", HireRecruits,
        ConsoleArgList().Add(CONSOLE_STRING, "questName", 1).Add(CONSOLE_INT, "recruitsNum", 1));
    console.RegisterCommand("g_test", Test, none);
    console.RegisterCommand("g_togglepause", TogglePause, ConsoleArgList().Add(CONSOLE_BOOL, "IsPaused", 0));
    console.RegisterCommand("g_clear_level", ClearLevel, none);
    console.RegisterCommand("exit_to_menu", ExitToMenu, none);
    console.RegisterCommand("g_win_mission", WinMission, ConsoleArgList().Add(CONSOLE_INT, "exit code", 0));
    console.RegisterCommand("g_fail_mission", FailMission, none);
    // These two groups keep their own names, so they are missing from kCommands and need their own
    // calls in UnregisterGameManagerCommands.
    ShipSpawn::RegisterCommand(console);
    HangarCommands::Register(console);
}

// GameManager's destructor calls this first, so the commands are gone before it starts deleting
// the objects they work on.
void UnregisterGameManagerCommands(Console& console) {
    for (const char* name : kCommands) console.Unregister(name);
    ShipSpawn::UnregisterCommand(console);
    HangarCommands::Unregister(console);
}
