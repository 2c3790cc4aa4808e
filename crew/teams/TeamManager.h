#pragma once
// The team manager (Root's g_TeamManager) owns every team of the game through counted pointers: it creates
// teams, finds them by name or id, finds groups and flights by id, keeps the player's team at hand, places
// the player's team when a location starts, names the flight roles, prints its teams on the console
// (__team_dump, registered by Init and unregistered by the destructor) and saves the list of its teams in
// the saved game's team manager section (the teams themselves are game objects). Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/String.h"
#include "crew/teams/MemberIterator.h"
#include "world/GamePointer.h"

class GamePlayer;
class GameTeam;
class InputStream;
class OutputStream;
class ShipFlight;
class ShipGroup;
struct Quaternion;
struct Vec3;

class TeamManager {
public:
    using TeamIterator = PointerListIterator<GameTeam>;

    TeamManager();
    // Unregisters __team_dump and clears the teams.
    virtual ~TeamManager();
    TeamManager(const TeamManager&) = delete;
    TeamManager& operator=(const TeamManager&) = delete;

    // The second set-up step: registers __team_dump.
    void Init();

    // The team of the name (an empty name becomes "Team%d" with the smallest free number from 1); a new one
    // is appended.
    GameTeam* CreateTeam(const char* name);
    // Makes the player "Player" with its group "PlayerGroup": 1; 0 when a live player or a team named
    // "Player" exists.
    int32_t CreatePlayer();
    // The first team in order with the name; null for the null name.
    GameTeam* FindTeam(const InternedString& name);
    GameTeam* FindTeamByUID(uint32_t uid);
    bool TeamExists(const char* name);
    // The cached player when alive; else the team "Player" when it is a GamePlayer (logged when it is not,
    // or is deleted); null when there is none.
    GamePlayer* GetPlayer();
    // The live game object of the id when it is a group / a flight.
    static ShipGroup* FindGroupByUID(uint32_t uid);
    static ShipFlight* FindFlightByUID(uint32_t uid);
    // The name of the team that owns the group of that name; the null name when there is none.
    InternedString GetGroupOwnerTeamName(const InternedString& group);
    // The task name and the localised caption of a role (1..7); empty outside.
    static String GetRoleTaskName(int32_t role);
    static String GetRoleCaption(int32_t role);
    // A level started anew runs "DATA\Scripts\<level>\player.script"; otherwise the stored team comes back
    // and the mothership is placed. 1 on success.
    int32_t PlacePlayerTeam(const Vec3& position, const Quaternion& rotation);
    // Every live team is marked deleted; the list and the cached player are emptied.
    void Clear();
    // Prints every team on the console between a heading and a closing line.
    void DumpTeams();

    TeamIterator TeamsBegin() { return BeginOf<TeamIterator>(&m_teams); }
    static MemberIterator TeamsEnd() { return MemberIterator::End(); }
    int32_t GetTeamCount() const { return m_teams.Count(); }

    // The section body: the player's id, then after the purge the team count and each team's id. The load
    // reads the same (a damaged count ends it with 0) and appends the slots; ids are bound after the load.
    virtual int SaveState(OutputStream& stream);
    virtual int LoadState(InputStream& stream);

private:
    void FreeSlots();

    EngineListOf<GamePointer> m_teams;
    GamePointer m_player;
};
