#pragma once
// What teams, groups and diplomacy ask of the libraries above them: the game's level and its new-start
// flag, the stored team and the level's text tables, the script system, the localisation, and the AI
// parameters, and the in-flight game log. The game installs one implementation that answers through those
// libraries; until then the defaults below give the neutral answer (no level, no script state, the key
// itself, no radius).
//
// Main thread only.
#include <cstdint>

#include "core/String.h"

class PlayerJournal;
class PlayerMissionList;
class ShipFlight;
class TeamStorage;
namespace GameModules {
class Inventory;
}

class CrewHooks {
public:
    virtual ~CrewHooks() = default;

    // The installed hooks, or the defaults.
    static CrewHooks& Get();
    // null: back to the defaults. The caller keeps ownership.
    static void Install(CrewHooks* hooks);

    // The game: whether the level starts anew, its name, and loading its text tables.
    virtual int32_t IsNewStart() const { return 0; }
    virtual String GetCurrentLevelName() const { return String(); }
    virtual void ReadCurrentLOC() {}
    // The game's team storage (null when there is none); whether it holds a stored team, and bringing it
    // back (1 on success).
    virtual TeamStorage* GetTeamStorage() const { return nullptr; }
    virtual int32_t HasStoredTeam() const;
    virtual int32_t RestoreStoredTeam();
    // The script system: the global of the name becomes a Pilot object with the id (nothing without a
    // script state).
    virtual void SetScriptPilotGlobal(const char* name, uint32_t id) {}
    // The script system: runs a script file of the game's data; 0 without a script state or when the run
    // fails.
    virtual int32_t ExecuteScriptFile(const char* path) { return 0; }
    // The localised text of a key beginning with '#'.
    virtual String Localize(const char* key) { return String(key); }
    // The console flag g_showinvisible: every flight counts as seen by the player.
    virtual int32_t IsShowInvisibleSet() const { return 0; }
    // The game interface: the flight leaves its selection.
    virtual void RemoveFlightFromSelection(ShipFlight& flight) {}
    // The in-flight screen's game log: a message shown while that window is open.
    virtual void AddGameLogMessage(const char* text) {}
    // The same for the seconds given.
    virtual void AddGameLogMessageFor(const char* text, float seconds) { AddGameLogMessage(text); }
    // The game interface's top window, when one is open, is redrawn before its next update (a pilot it shows
    // changed).
    virtual void FlagTopWindowForRedraw() {}

    // The player's campaign records, made by the missions (the caller owns them): the mission list (null
    // while there is none to make) and the news journal (null: the crew's own keeps what it loads).
    virtual PlayerMissionList* CreateMissionList() { return nullptr; }
    virtual PlayerJournal* CreateJournal() { return nullptr; }
    // The player's sequences. The deferred teleport and game end: whether one is pending, asking for one
    // (the game's frame calls the player again when it is due) and clearing the mark.
    virtual int32_t IsTeleportPending() const { return 0; }
    virtual void RequestTeleport() {}
    virtual void ClearTeleportPending() {}
    virtual int32_t IsGameEndPending() const { return 0; }
    virtual void RequestGameEnd() {}
    virtual void ClearGameEndPending() {}
    // The quests hear of a requested teleport.
    virtual void OnTeleportRequested() {}
    // Whether a dialog runs; closing it (its interface state popped when on top).
    virtual int32_t IsDialogRunning() const { return 0; }
    virtual void CloseRunningDialog() {}
    // The game's per-level value is cleared.
    virtual void ClearLevelValue() {}
    // The game's states: the current id and switching (nothing when it is current).
    virtual int32_t GetGameStateId() const { return 0; }
    virtual void SwitchGameState(int32_t id) {}
    // The ini file that the ini-driven transitions read; the game's end marker.
    virtual void SetIniName(const String& name) {}
    virtual void SetGameEnded() {}
    // The tutorial: the running tutorial level (0 none, 1 or 2), the second one made due, the markers
    // cleared. The level to load next.
    virtual int32_t GetTutorialLevel() const { return 0; }
    virtual void MarkSecondTutorialDue() {}
    virtual void ClearTutorialMarkers() {}
    virtual void SetLevelToLoad(const String& name) {}
    // The mission exit: the game returns without a next location; the ending movie of the number is asked
    // for; the mission statistics are told whether a next mission exists, or finalised.
    virtual void MarkNoNextLocation() {}
    // The mission's end goes into the aftermath record (money, points, result, the mission's level and
    // value) and its bounty is paid.
    virtual void RecordMissionEnd(int32_t exitCode, int32_t missionLevel, int32_t missionValue) {}
    // The mission just completed, whose automatic save the station between missions owes.
    virtual void RecordCompletedMission(int32_t number) {}
    // The cargo of the station's shop ship (0 the black market's, 1 the normal shop's) while the game is
    // between missions; null otherwise or without that ship.
    virtual GameModules::Inventory* GetStationTraderCargo(int32_t which) const { return nullptr; }
    virtual void RequestEndingMovie(int32_t number) {}
    virtual void TellStatisticsNextMission(int32_t exists) {}
    virtual void FinaliseStatistics() {}
    // The camera movie that plays ends (the mission's exit and the game's end) or is cut off at once (a
    // teleport).
    virtual void EndMovie() {}
    virtual void AbortMovie() {}
    // The trade station's window: open (1) or not; closing it resumes the game; opening it pauses the game
    // and opens trading with the named shop.
    virtual int32_t IsTradeStationDialogOpen() const { return 0; }
    virtual void CloseTradeStationDialog() {}
    virtual void OpenTradeStationDialog(const char* shop) {}
};
