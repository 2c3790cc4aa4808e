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

class ShipFlight;

class CrewHooks {
public:
    virtual ~CrewHooks() = default;

    // The installed hooks, or the defaults.
    static CrewHooks& Get();
    // null: back to the defaults. The caller keeps ownership.
    static void Install(CrewHooks* hooks);

    // The game: whether the level starts anew, its name, and loading its text tables.
    virtual int32_t IsNewStart() { return 0; }
    virtual String GetCurrentLevelName() { return String(); }
    virtual void ReadCurrentLOC() {}
    // The game's team storage: whether it holds a stored team, and bringing it back (1 on success).
    virtual int32_t HasStoredTeam() { return 0; }
    virtual int32_t RestoreStoredTeam() { return 0; }
    // The script system: runs a script file of the game's data; 0 without a script state or when the run
    // fails.
    virtual int32_t ExecuteScriptFile(const char* path) { return 0; }
    // The localised text of a key beginning with '#'.
    virtual String Localize(const char* key) { return String(key); }
    // "distanceToReportAggressiveBehaviour" of the AI parameters.
    virtual float GetAggressionReportRadius() { return 0.0f; }
    // "GroupVisibleUpdatePeriod" and "GroupVisibleListCheckTime" of the AI parameters ("Global parameters"),
    // and "assumedFlightSize" and "assumedAdditionalRadius" ("AvoidCollision").
    virtual float GetGroupVisibleUpdatePeriod() { return 0.0f; }
    virtual float GetGroupVisibleListCheckTime() { return 0.0f; }
    virtual float GetAssumedFlightSize() { return 0.0f; }
    virtual float GetAssumedAdditionalRadius() { return 0.0f; }
    // The console flag g_showinvisible: every flight counts as seen by the player.
    virtual int32_t IsShowInvisibleSet() { return 0; }
    // The game interface: the flight leaves its selection.
    virtual void RemoveFlightFromSelection(ShipFlight& flight) {}
    // "useLUAPerkProcessor" and "pilotSoundPercentToPlay" of the AI parameters ("PilotManager"): whether the
    // pilots' skills come from script functions, and the chance (percent) that a pilot's speech plays.
    virtual int32_t UseLUAPerkProcessor() { return 0; }
    virtual int32_t GetPilotSoundPercentToPlay() { return 30; }
    // "DislocationRadius" and "DislocationDistance" of the AI parameters' section of a summoning action: the
    // room a summoned ship needs and the first ring searched around the summoner. 0 when unknown.
    virtual void GetSummonPlacement(const char* section, float& radius, float& distance) {
        radius = distance = 0.0f;
    }
    // The in-flight screen's game log: a message shown while that window is open.
    virtual void AddGameLogMessage(const char* text) {}
};
