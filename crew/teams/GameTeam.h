#pragma once
// One side of the game: a named game object in LAYER_GAMETEAMS that owns an ordered list of groups (through
// counted pointers). Groups own flights, flights own member slots with pilots. Relations are held per group
// (DiplomacyManager); a team only answers questions over all of its groups. The player's side is the
// GamePlayer named "Player". The short form carries the groups inline, which carries the player's side from
// one location to the next. Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/EngineList.h"
#include "core/InternedString.h"
#include "crew/teams/ComponentHost.h"
#include "crew/teams/MemberIterator.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class GamePilot;
class ShipCarcass;
class ShipGroup;

// The team's colour (its one stored variable).
class TeamColourComponent : public KindComponent<kComponentTeamColour> {
public:
    TeamColourComponent();
    StoredColor colour;
};

class TeamAuxComponent : public KindComponent<kComponentTeamAux> {};

class GameTeam : public GameObject, public GameObjectHost {
public:
    static constexpr int32_t kClassID = 60;

    using GroupIterator = PointerListIterator<ShipGroup>;

    // An empty team in LAYER_GAMETEAMS.
    GameTeam();
    ~GameTeam() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The group of the name; an empty name becomes "Group%d" with the first number that no group of any team
    // has. A new group gets a fresh id and is appended.
    ShipGroup* CreateGroup(const char* name);
    // null for the null name or the invalid id; else the first group in order with that name / id.
    virtual ShipGroup* FindGroup(const InternedString& name);
    virtual ShipGroup* FindGroupByUID(uint32_t uid);
    // Whether a live pilot of any flight of any group has the perk.
    virtual bool HasPilotWithPerk(const InternedString& perk);

    // The pilot joins a new flight ("Flight%d") of the first group; 0 for null, a pilot already in this
    // team, or a team without groups.
    int32_t AddPilot(GamePilot* pilot);
    // The pilot's flight's RemovePilot when the pilot is in this team; else 0.
    int32_t RemovePilot(GamePilot* pilot);
    // The pilots of the first group's flights in order (dead members purged first), leaving out names that
    // begin with "BASEPILOT" in any case; a pilot on a big ship is marked at base (3). false without groups.
    bool CollectPilots(EngineList& out);
    // The ship's team (through its pilot, flight and group) is this team.
    bool IsShipOfTeam(const ShipCarcass* ship) const;
    // Not this team's, and for every group the relation from the ship's group is neutral (0) / for some
    // group it is hostile (1).
    bool IsNeutralToTeam(const ShipCarcass* ship);
    bool IsHostileToTeam(const ShipCarcass* ship);
    // Prints the team, its groups and the closing line on the console.
    void Dump();

    // Drops the slots whose group is gone or marked deleted.
    void PurgeDeadGroups();
    // Takes every group out of the team and deletes it.
    void DeleteAllGroups();

    GroupIterator GroupsBegin() { return BeginOf<GroupIterator>(&m_groups); }
    static MemberIterator GroupsEnd() { return MemberIterator::End(); }
    int32_t GetGroupCount() const { return m_groups.Count(); }
    ColorValue GetColour() const;

    // The host (kind 3): Forward only checks that the team manager exists; 1.
    int32_t Forward(ComponentMessage& message) override;
    // The first "<format n>" from first on that names no group of any team.
    String MakeUniqueChildName(const char* format, int32_t first) override;
    String GetPath() const override { return String(GetNameText()); }

    // Full form: the game object; after the purge the group count and each group's id. Short form: the
    // game object's short form; after the purge the group count and each group's own short form, inline.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;
    // Deletes the groups and stops the components, then to the trash.
    void OnDelete() override;

protected:
    EngineListOf<GamePointer> m_groups;

private:
    void FreeSlots();

    TeamColourComponent* m_colour;
    TeamAuxComponent* m_aux;
};
