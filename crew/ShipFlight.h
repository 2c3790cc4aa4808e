#pragma once
// Flights of ships: the smallest unit that takes orders, an ordered list of member slots each holding one
// pilot (and through the pilot a ship) with the pilot's role; the first slot is the leader's whenever the
// flight has a leader. A flight belongs to one group and passes its messages up to it; it lives in
// LAYER_SHIPFLIGHTS and is saved among the game objects.
//
// Until flights are built this keeps what teams and groups need of them: membership with leader election,
// the member walks, the messages, the frame's membership pulse and the saved forms. Orders, formations,
// selection marks and the flight queries come with flights and the pilots' AI: the two components carry only
// their stored variables, and a role is only recorded.
//
// Also the three shared names that team, group and flight lookups compare by handle ("Player",
// "PlayerGroup" and "Mothership"). Main thread only.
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
class ShipFlight;
class ShipGroup;

// Member roles.
enum FlightRole : int32_t {
    kRoleNone = 0,
    kRoleLeader = 1,
    kRoleAttack = 2,
    kRoleDefence = 3,
    kRoleToBase = 4,
    kRoleStealth = 5,
    kRoleMissileDefence = 6,
    kRoleRepair = 7,
};

// One slot of a flight.
class FlightMember {
public:
    explicit FlightMember(ShipFlight* owner) : flight(owner) {}

    // The slot's pilot when live, and that pilot's live ship.
    GamePilot* GetPilot() const;
    ShipCarcass* GetShip() const;
    // Records the role (the pilots' AI will receive it as a task switch).
    void SetRole(int32_t newRole) { role = newRole; }

    int32_t role = kRoleNone;
    int32_t savedRole = kRoleNone;  // the role to restore after role 4
    ShipFlight* flight;             // not counted
    GamePointer pilot;
};

// The flight's first component: its orders and formation (the formation name is its one stored variable).
class FlightAIControl : public KindComponent<kComponentFlightAIControl> {
public:
    FlightAIControl();
    StoredString formation;
};

// The flight's second component: whether it is selected, and its colour.
class FlightSelection : public KindComponent<kComponentFlightSelection> {
public:
    FlightSelection();
    StoredInt12 flags;  // bit 0 selected, bit 1 changed
    StoredColor colour;
};

class ShipFlight : public GameObject, public GameObjectHost {
public:
    static constexpr int32_t kClassID = 58;

    // Joins LAYER_SHIPFLIGHTS; the formation is "DefaultShipFormation".
    explicit ShipFlight(ShipGroup* group = nullptr, int32_t colourIndex = 0);
    // Removes every member (the pilots keep going) and frees the slots.
    ~ShipFlight() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // Membership. AddPilot: 0 for null or a pilot already here; a pilot with a ship leads when the flight
    // has no leader (its slot goes first), otherwise its slot is appended; a pilot in base gets role 4 with
    // its role saved; then the change is marked and {11, 0, flight} is posted to this host. RemovePilot: 0
    // when the pilot has no slot here; removing the leader leaves the flight without one until the next
    // PurgeDeadMembers. Both take a ship's pilot in the Ship forms (0 for a null ship).
    virtual int32_t AddPilot(GamePilot* pilot);
    virtual int32_t RemovePilot(GamePilot* pilot);
    int32_t AddShip(ShipCarcass* ship);
    int32_t RemoveShip(ShipCarcass* ship);
    // Removes every member with a live pilot and frees the slots of the others; one message 11 per removed
    // member and one at the end.
    void RemoveAllMembers();
    // Drops the slots whose pilot is missing or marked deleted (a message 11 when any went), then elects a
    // leader when there is none.
    void PurgeDeadMembers();
    // The first slot with a live ship and role 2, else 3, 5, 6, 7, and last 4, leads.
    void ElectLeader();
    // Demotes the current leader (role 2), then moves the pilot's slot to the front with role 1 (a pilot
    // going to base keeps role 4 and saves 1). null only demotes.
    void SetLeader(GamePilot* pilot);

    GamePilot* GetLeaderPilot() const;
    ShipCarcass* GetLeaderShip() const;
    FlightMember* FindMemberByPilot(const GamePilot* pilot);
    FlightMember* FindMemberByShip(const ShipCarcass* ship);
    int32_t GetMemberCount() const { return m_members.Count(); }
    FlightMember* GetMember(int32_t index) { return m_members.GetAt(index); }

    // The group, null when none or deleted; the name of the group's team, the null name without one.
    ShipGroup* GetGroup() const;
    InternedString GetTeamName() const;
    void SetGroup(ShipGroup* group);
    // The display colour of the flight: its group's relation to the player's group; white without group.
    ColorValue GetRelationColour() const;
    int32_t GetFlightNumber() const { return m_flightNumber; }
    void SetFlightNumber(int32_t number) { m_flightNumber = number; }
    int32_t GetChangeFlags() const { return m_changeFlags.Get(); }
    int32_t GetColourIndex() const { return m_colourIndex.Get(); }
    const String& GetFormationName() const;
    // Records the formation's name; 0 for a null or empty name.
    int32_t SetFormation(const char* name);

    // Walks (see MemberIterator): every slot, the slots with a live pilot, the slots with a live ship.
    SlotIterator PilotsBegin() { return BeginOf<SlotIterator>(&m_members); }
    SlotIterator PilotsLast() { return LastOf<SlotIterator>(&m_members); }
    LivePilotIterator LivePilotsBegin() { return BeginOf<LivePilotIterator>(&m_members); }
    ShipListIterator ShipsBegin() { return BeginOf<ShipListIterator>(&m_members); }
    ShipListIterator ShipsLast() { return LastOf<ShipListIterator>(&m_members); }
    static MemberIterator ShipsEnd() { return MemberIterator::End(); }

    // The host: the components, the observers, then Forward; 0 when a component stopped the message.
    int32_t HandleMessage(ComponentMessage& message) override { return ProcessMessage(message); }
    int32_t ProcessMessage(ComponentMessage& message);
    // To the live group's host with this flight as the sender; 0 without a group.
    int32_t Forward(ComponentMessage& message) override;
    // The group's path, "/", the flight's name.
    String GetPath() override;

    // The flight update (second pass): purges its members, then shows a membership change to two updates
    // in a row, each sending {1, 0} to this host.
    void Update2(float dt) override;

    // Full form: the game object; the group's id; after the purge, the cloak flag, the slot count and per
    // slot role, saved role and the pilot's id. Short form: the game object's short form; the group's id;
    // the slot count; per slot role, saved role, the pilot's name and the pilot's short form (a slot
    // without pilot fails it). Loads read the same (counts bounded by what the stream holds) and replace
    // every slot; the short load makes each pilot anew by name.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;
    int GenerateUniqID() override;
    // Removes every member and stops the components, then to the trash.
    void OnDelete() override;

    // The flight of a pilot (a GamePilot); null when it has none or the flight is marked deleted.
    static ShipFlight* OfPilot(GameObject* pilot);

    // Creates the three names unless they exist (Root, before any manager is made).
    static void InitCachedNames();
    // Releases all three (Root, at the end of shutdown).
    static void ReleaseCachedNames();
    static const InternedString& PlayerName();
    static const InternedString& PlayerGroupName();
    static const InternedString& MothershipName();

private:
    void MarkChanged();
    void PostMemberMessage();
    void FreeMembers();
    void InsertFront(FlightMember* member);

    EngineListOf<FlightMember> m_members;
    GamePointer m_group;
    StoredInt m_colourIndex;
    StoredBool m_hasLeader;
    StoredBool m_storedFlag;
    StoredInt12 m_changeFlags;  // bit 0 changed, bit 1 seen by one update, bit 2 bulk removal
    StoredInt m_shipCountCache{-1};
    StoredInt m_storedInt;
    FlightAIControl* m_control;
    FlightSelection* m_selection;
    int32_t m_cloakFlag = 0;
    int32_t m_flightNumber = 0;
};
