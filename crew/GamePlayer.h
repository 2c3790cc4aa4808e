#pragma once
// The player's side of the game: the team named "Player", whose own group is "PlayerGroup" and whose
// mothership is the first big ship of the flight "Mothership" in it. Besides its groups it keeps the
// player's campaign: money, the mission list of the episode and the news journal (both made by the
// missions, through the crew's hooks), the difficulty, two scores and the history of the messages shown in
// flight. It runs the player-level sequences: awarding experience, the end of a mission, the teleport to
// another location, the end of the game, the ships' way into the mothership's hangar and the trade station's
// dialog. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ColorValue.h"
#include "core/StoredVariable.h"
#include "core/String.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/MessageLog.h"

class BigShip;
class BigShipHangar;
class GamePilot;
class ShipCarcass;
class ShipFlight;
namespace GameModules {
class Inventory;
}

// The mission tree of the current episode, as the player keeps it. Made by the missions (CrewHooks).
class PlayerMissionList {
public:
    // The members of a mission description the player reads.
    struct Mission {
        String shortName;
        String missionPath;
        String nextMission;
        String nextEpisode;
        int32_t exitCode = -1;
        // The mission's level (the highest one reached opens the station's better goods) and its cost.
        int32_t level = 0;
        int32_t cost = 0;
        // Its place in the list, from 0; -1 when the list keeps no order.
        int32_t number = -1;
    };

    virtual ~PlayerMissionList() = default;
    // Reads the list from the first element of the document of the file; 1 or 0.
    virtual int32_t ReadFromFile(const char* fileName) = 0;
    // Whether the list was read from the file.
    virtual int32_t IsFromFile(const char* fileName) const = 0;
    // The current mission, or null.
    virtual const Mission* GetCurrentMission() const = 0;
    // The named mission becomes current; 1 or 0.
    virtual int32_t SetCurrentMission(const char* name) = 0;
    // The current mission's exit code, set by a script; nothing without a current mission.
    virtual void SetExitCode(int32_t code) {}
    // Applies the news of the current mission's exit code to the player's journal.
    virtual void ApplyExitNews(int32_t exitCode) = 0;
    virtual int Save(OutputStream& stream) = 0;
    virtual int Load(InputStream& stream) = 0;
};

// The news and mail journal as the player keeps it: until the missions make their own, the records and
// entries are kept as they were read, so a saved journal passes through the player unchanged.
class PlayerJournal {
public:
    virtual ~PlayerJournal() = default;
    // Reads "DATA\GAME\News.xml" again; 1 or 0.
    virtual int32_t ReloadNews() { return 0; }
    // Forgets the received items (the pending list).
    virtual void ClearPending();
    // Records (five texts and the unread flag each), entries by name (newest first), the new-mail flag.
    virtual int Save(OutputStream& stream);
    virtual int Load(InputStream& stream);

private:
    struct Record {
        String fields[5];
        int32_t unread = 1;
    };
    std::vector<Record> m_records;
    std::vector<String> m_entries;
    int32_t m_newMail = 0;
};

// The player's record of the last exit (an array and a value of -1 as its one stored variable).
class PlayerExitRecord : public VarStruct {
public:
    PlayerExitRecord();
    // Frees the array and zeroes its two counters.
    void Clear();

    StoredInt value;
    StringArray entries;
    int32_t counters[2] = {0, 0};
};

class GamePlayer : public GameTeam {
public:
    static constexpr int32_t kClassID = 61;
    static constexpr int32_t kDifficultyNotChosen = -1;
    static constexpr float kInitialScore = 50.0f;

    GamePlayer();
    ~GamePlayer() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // Names the team "Player" and creates its group "PlayerGroup".
    void InitPlayerTeam();
    // The group "PlayerGroup"; logged and null when missing.
    ShipGroup* GetGroup();
    // Only "PlayerGroup" counts; logged and false without it.
    bool HasPilotWithPerk(const InternedString& perk) override;

    // The cached mothership while it and its pilot live; else the first big ship with a live pilot of the
    // flight "Mothership" (cached); else the cached one while it lives; else null.
    BigShip* GetMothership();
    // The mothership's hangar and cargo; null without mothership.
    BigShipHangar* GetMothershipHangar();
    GameModules::Inventory* GetMothershipInventory();
    // Every slot of the mothership's hangar launches its ship (a slot without a ship with a pilot stays);
    // the hangar, or null without mothership.
    BigShipHangar* LaunchAllFromHangar();
    // The flight's fighters docked in the mothership's hangar launch. Nothing for a null flight, the flight
    // "Mothership" or without mothership.
    void LaunchFlightFromHangar(ShipFlight* flight);
    // Orders to every flight of the group but the mothership's: fly into its hangar (all but the flight
    // "Mothership"), escort it (all but its pilot's flight). Nothing without mothership or group.
    void SendFlightsToMothership();
    void EscortMothership();
    // The hangar screens put the pilot into the ship's seat. A base's placeholder pilot there (a name that
    // begins with "BASEPILOT" in any case) is deleted and the rest of its name kept as the base-pilot name;
    // the pilot leaves its ship and this team's free pilots and takes the placeholder's member slot, flight
    // and ship. Any other pilot there trades places with the pilot: it takes the pilot's flight and member
    // slot and leaves the ship. 0 for a null argument or the pilot already in the seat, else 1.
    int32_t SetMothershipPilot(ShipCarcass* mothership, GamePilot* pilot);
    // The base-pilot name: what followed "BASEPILOT" in the name of the last placeholder replaced.
    static String& BaseAIName();

    // The standard colour of a flight's colour index: "ColorGroupBase" for 0, "ColorGroup1" to "ColorGroup6"
    // for 1 to 6, "ColorGroupNoSelect" for any other.
    static ColorValue GetGroupColourName(int32_t index);

    // Experience. A ship of another side destroyed by the killer: the script's "CalculateExpPoints" (the
    // victim's threat) gives the killer's share and the others' share; the killer, when it is one of the
    // group's live pilots, counts a kill and speaks. Logged and nothing without "PlayerGroup".
    void AwardKillExperience(ShipCarcass* victim, GamePilot* killer);
    // Every live pilot of the group gets the amount; both scores grow by half of it.
    void AddExperienceToAll(float amount);

    // The ships of other sides the player's pilots destroyed since the aftermath last counted them: one
    // record per ship name with how many and the threat of one. The aftermath's bounty and stocks income
    // consume them.
    struct DestroyedShips {
        String ship;
        int32_t count = 0;
        float value = 0.0f;
    };
    std::vector<DestroyedShips>& GetDestroyedShips() { return m_destroyedShips; }

    // The mothership and the value kept for the station screens; 0 without mothership or for value 0.
    int32_t SetMothershipRecord(int32_t value);
    // The value of the record (0 before one was made) and its ship (null when gone).
    int32_t GetMothershipRecordValue() const { return m_recordValue; }
    GameObject* GetMothershipRecordShip() const { return m_recordShip.Get(); }

    // Reads the mission list of the file (1 when it already was); the journal's news are read again.
    int32_t LoadMissionList(const char* fileName);
    // The end of a mission: its result is kept for the next, the team is stored and the game goes on to the
    // next level or back to the menu. 1.
    int32_t MissionExit();
    // Two-step: the first call keeps the names (copied) and asks the game for the teleport (0, logged, for a
    // place that cannot be entered); the game's frame calls again when it is due (any arguments), and that
    // call leaves the location: the ships go into the hangar, the team is stored and the game enters the
    // location named first. Nothing without a mothership or while it explodes. 1.
    int32_t TeleportToLocation(const char* from, const char* to, const char* ini);
    // Two-step as the teleport: the second call ends the game, to the menu or (with an ini name) to the end
    // movie. 1.
    int32_t EndGame(const char* ini);
    // The player's fighters outside the mothership's hangar go into it, each flight stopped and walked from
    // its last slot to its first; a full hangar first gives up a pilotless ship to the mothership's
    // inventory. A fighter that finds no room, or cannot be placed, is logged and ends the placement.
    void PlaceAllShipsIntoHangar();
    // Before the location goes: the rescue pods of the player's pilots floating in space are picked up into
    // the mothership's inventory (the pilots come home), and the pilots aboard the big ships are taken as
    // aboard for good. Nothing without mothership.
    void PrepareLeaveLocation();
    // The trade station's window: closed when open (the game resumes), else opened over the named shop.
    void OpenTradeStationDialog(const char* shop);

    // Values.
    int32_t GetCredits() const { return credits.Get(); }
    void SetCredits(int32_t value) { credits.Set(value); }
    float GetScore1() const { return m_score1; }
    float GetScore2() const { return m_score2; }
    MessageLog& GetMessageLog() { return m_messageLog; }
    PlayerJournal& GetJournal() { return *m_journal; }
    PlayerMissionList* GetMissionList() const { return m_missions.get(); }
    // The shops' stocks a game saved between missions kept (0 the black market's, 1 the normal shop's),
    // handed over once: the player keeps none afterwards; null when there is none.
    std::unique_ptr<GameModules::Inventory> TakeStoredShop(int32_t which);
    PlayerExitRecord& GetExitRecord() { return m_exitRecord; }
    // The arguments of the pending teleport.
    const String& GetTeleportFrom() const { return m_teleportFrom; }
    const String& GetTeleportTo() const { return m_teleportTo; }
    const String& GetTeleportIni() const { return m_teleportIni; }

    // Game-wide values saved with the player: the difficulty (-1 before a choice, 0 easy, 1 normal, 2 hard)
    // and the perk window's first-run hint (1 until shown).
    static int32_t s_difficulty;
    static int32_t s_perkHintPending;
    // What MissionExit keeps for the state between missions.
    static String s_nextLocation;
    static String s_lastMissionShortName;
    static int32_t s_lastExitCode;
    // The name the game saves itself under, by a script or after a mission: the localised "#UI_AutoSave",
    // " - " and the localised title.
    static String AutosaveName(const String& title);

    // Full form: the team's, the mothership's id, the mission list (flag and form), the journal, the two
    // traders' stocks (flag 0 each outside the state between missions), the difficulty, both scores and the
    // perk hint flag. The short form the same over the team's short form. The loads log the difficulty.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;

    StoredInt credits;
    StoredBool storedFlag;

private:
    int SavePlayerPart(OutputStream& stream);
    int LoadPlayerPart(InputStream& stream, bool logDifficulty);
    // Each floating container of the world holding a rescue pod whose pilot is of this team: its pod goes
    // into the hold.
    void PickUpRescuePods(GameModules::Inventory& hold);
    // The running dialog closes, the exit record and the game's per-level value are cleared.
    void CloseRunningDialog();

    GamePointer m_mothership;
    GamePointer m_recordShip;
    int32_t m_recordValue = 0;
    std::unique_ptr<PlayerMissionList> m_missions;
    std::unique_ptr<PlayerJournal> m_journal;
    std::unique_ptr<GameModules::Inventory> m_storedShops[2];
    PlayerExitRecord m_exitRecord;
    std::vector<DestroyedShips> m_destroyedShips;
    MessageLog m_messageLog;
    String m_teleportFrom;
    String m_teleportTo;
    String m_teleportIni;
    float m_score1 = kInitialScore;
    float m_score2 = kInitialScore;
};
