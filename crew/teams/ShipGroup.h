#pragma once
// A group of flights: the middle level between a team and its flights, and the unit of diplomacy (relations
// are held between groups). A group is a game object in LAYER_SHIPGROUPS owned by its team; it owns its
// flights through counted pointers, passes their messages on to its team, purges flights that lost every
// member, and shows a change of its flights to one full update. Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/EngineList.h"
#include "core/InternedString.h"
#include "crew/actions/Catalog.h"
#include "crew/teams/ComponentHost.h"
#include "crew/teams/GroupVisibility.h"
#include "crew/teams/MemberIterator.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class GamePilot;
class GameTeam;
class ShipCarcass;
class ShipFlight;

class GroupAuxComponent : public KindComponent<kComponentGroupAux> {};

class ShipGroup : public GameObject, public ComponentHost {
public:
    static constexpr int32_t kClassID = 59;
    // Bits of the change flags.
    static constexpr int32_t kChanged = 1;
    static constexpr int32_t kChangeSeen = 2;

    using FlightIterator = PointerListIterator<ShipFlight>;

    // Joins LAYER_SHIPGROUPS; the team (may be null: a load binds it) is held counted.
    explicit ShipGroup(GameTeam* owner = nullptr);
    ~ShipGroup() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The flight of the name; an empty name becomes "Flight%d" with the smallest free number from 1. A new
    // flight takes the smallest flight number not used in the group and the group's next colour index, and
    // sets the change bit. null only when the flight cannot be made.
    ShipFlight* CreateFlight(const char* name);
    // 0 when the flight is null or already this group's; otherwise it joins (next free number, change bit);
    // 1. Its previous group keeps its slot until that group removes or purges it.
    int32_t AddFlight(ShipFlight* flight);
    // 0 unless the flight is this group's; clears its group and drops the slot (change bit); 1.
    int32_t RemoveFlight(ShipFlight* flight);
    // Moves the flight into a new group of the team ("Group%d") that inherits this group's relations; the
    // new group, or null (logged when the flight cannot join it: the flight is then marked deleted).
    ShipGroup* DetachFlightToNewGroup(ShipFlight* flight);
    // The live flight of the name, else null.
    ShipFlight* FindFlight(const InternedString& name);
    bool HasFlight(const InternedString& name) { return FindFlight(name) != nullptr; }
    // Purges, then fills the list with the live flights in order.
    void GetFlights(EngineList& out);
    // Drops every slot; each live flight loses its group and is marked deleted; the change bit.
    void ClearFlights();
    // The slot index of the flight, -1 when absent.
    int32_t IndexOfFlight(const ShipFlight* flight);
    int32_t GetFlightCount() const { return m_flights.Count(); }
    // The smallest flight number from 0 that no flight of the group uses.
    int32_t NextFlightNumber();
    // Drops empty or deleted slots; a flight left without members loses its group and is marked deleted.
    void PurgeFlights();

    GameTeam* GetOwner() const;
    void SetOwner(GameTeam* owner);
    // The owner team's name; the null name without owner.
    InternedString GetOwnerTeamName() const;
    // "<team's full name>/<group's name>".
    String GetFullName() const;
    // The owner team's colour; white without owner.
    ColorValue GetTeamColour() const;
    // The colour of the group's relation to the player's group.
    ColorValue GetRelationColour() const;

    // The flights in sight (rebuilt first when stale); the first of them whose group is hostile to this
    // group (1 / the flight), else 0 / null.
    EngineList& GetFlightsInSight();
    int32_t SeesHostile();
    GroupVisibility& GetSight() { return *m_sight; }
    // Keeps the radar in the sight under a new key; the key.
    uint32_t AddSightEntry(MapRadarInterface* radar) { return m_sight->AddRadar(radar); }
    ShipFlight* FirstHostileInSight();
    // The relation of the ship's pilot's group towards the group is 0 (neutral) / 1 (hostile); a ship
    // without pilot or group gives 0.
    static int32_t IsShipNeutralTo(const ShipCarcass* ship, const ShipGroup& group);
    static int32_t IsShipHostileTo(const ShipCarcass* ship, const ShipGroup& group);
    // 1 when a live pilot of one of the flights has the perk.
    int32_t HavePerk(const InternedString& perk);
    // The special effects acting on the whole group; not saved (a loaded group starts without).
    SpecialImplementationsContainer& GetEffects() { return m_effects; }
    // The aura of the ".afx" file on the ship of every member of every flight but the user's own (which
    // shows the action's aura already); 0 for no name, and as soon as one ship cannot take it (the rest then
    // go without).
    int32_t ApplyToShips(const char* file, float lifetime, GamePilot* user);
    // Recomputes the relation to "PlayerGroup" and posts {10, 0, relation} to each flight.
    void RefreshRelationToPlayer();
    // Prints the group, its flights and the closing line on the console.
    void Dump();

    FlightIterator FlightsBegin() { return BeginOf<FlightIterator>(&m_flights); }
    FlightIterator FlightsLast() { return LastOf<FlightIterator>(&m_flights); }
    static MemberIterator FlightsEnd() { return MemberIterator::End(); }
    int32_t GetChangeFlags() const { return m_flags.Get(); }

    // Messages: the sight, then the second component (a 0 from either ends it with 0), the observers; kind 1
    // sets the change bit; then on to the team with this group as the sender; 1.
    int32_t HandleMessage(ComponentMessage& message) override { return ProcessMessage(message); }
    int32_t ProcessMessage(ComponentMessage& message);
    // To the live team's host; 0 without one.
    int32_t Forward(ComponentMessage& message) override;
    int32_t GetKind() const override { return kComponentHostGroup; }
    bool IsKind(int32_t kind) const override {
        return kind == kComponentHostGroup || kind == kComponentHostPlain;
    }
    String MakeUniqueChildName(const char* format, int32_t first) override {
        return MakeChildName(format, first);
    }
    String MakeChildName(const char* format, int32_t first);
    String GetPath() const override { return GetFullName(); }

    // The group's frame (first update pass), skipped once it is marked deleted: purge, sight, effects, then
    // the change pulse.
    void Update(float dt) override;

    // Full form: the game object; the owner's id; after the purge the slot count and each flight's id.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // Team-storage form: the game object's short form; after the purge the flight count and each flight's
    // own short form. The restore makes each flight anew (a flight that fails is marked deleted and the
    // restore answers 0).
    int StoreForTeam(OutputStream& stream);
    int RestoreForTeam(InputStream& stream);
    int MinimalSaveState(OutputStream& stream) override { return StoreForTeam(stream); }
    int MinimalLoadState(InputStream& stream) override { return RestoreForTeam(stream); }
    // Takes its flights with it and stops the components, then to the trash.
    void OnDelete() override;

private:
    void MarkChanged() { m_flags.Set(m_flags.Get() | kChanged); }
    void FreeSlots();

    GroupVisibility* m_sight;
    GroupAuxComponent* m_aux;
    StoredInt12 m_flags;
    GamePointer m_owner;
    EngineListOf<GamePointer> m_flights;
    int32_t m_nextColourIndex = 0;
    SpecialImplementationsContainer m_effects;
};
