#pragma once
// Flights of ships: the smallest unit that takes orders, an ordered list of member slots each holding one
// pilot (and through the pilot a ship) with the pilot's role; the first slot is the leader's whenever the
// flight has a leader. A flight belongs to one group and passes its messages up to it; it lives in
// LAYER_SHIPFLIGHTS and is saved among the game objects.
//
// Its two components are the orders and formation (FlightAIControl) and the selection (FlightSelection).
//
// Also the three shared names that team, group and flight lookups compare by handle ("Player",
// "PlayerGroup" and "Mothership"). Main thread only.
#include <cstdint>
#include <memory>

#include "core/ColorValue.h"
#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/Vec3.h"
#include "crew/FlightFormation.h"
#include "crew/teams/ComponentHost.h"
#include "crew/teams/MemberIterator.h"
#include "world/FlightLink.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class Command;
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
    void SetPilot(GamePilot* newPilot);
    // Sends the role to the ship as a task switch (the role field is the caller's); 0 without a live ship.
    int32_t SetRole(int32_t newRole);
    // Leaves role 4 for the saved role (told to the ship), or for role 1 without telling when the saved role
    // is 4 or 0; any other role stays.
    void RestoreRole();

    // Full form: role, saved role, the pilot's id. Team-storage form: role, saved role, the pilot's name and
    // the pilot's own short form (0 right after the roles without a pilot); its load makes the pilot anew by
    // name through the pilot manager (0 when it cannot).
    int Save(OutputStream& stream);
    int Load(InputStream& stream);
    int SaveWithPilot(OutputStream& stream);
    int LoadWithPilot(InputStream& stream);

    int32_t role = kRoleNone;
    int32_t savedRole = kRoleNone;  // the role to restore after role 4
    ShipFlight* flight;             // not counted
    GamePointer pilot;
};

// The flight's first component: its orders and formation (the formation name is its one stored variable).
class FlightAIControl : public KindComponent<kComponentFlightAIControl> {
public:
    FlightAIControl();
    ~FlightAIControl() override;
    // A new formation for the name: the built-in one for "DefaultShipFormation" and "shipFormation", a
    // script formation of that function for any other; null for a null or empty name.
    static FlightFormation* CreateFormation(const char* name);
    // Without force a name equal to the current one changes nothing (1). Otherwise the formation is made
    // anew: 0 for a null or empty name (the flight is then without formation, the name unchanged), else the
    // name is kept; 1.
    int32_t SetFormation(const char* name, int32_t force);
    // The ship's place in the formation around the leader, kept level on the leader's heading, and the
    // leader's velocity. Without a leader (logged) the ship stands in for it; a ship that is no member with a
    // live ship keeps the leader's place.
    void WhereIsMyPosition(ShipCarcass& ship, Vec3& place, Vec3& leaderVelocity);
    // Orders, posted to the leader ship (its pilot's AI takes them): stand (engage flag), fly into the
    // carrier's hangar, escort the object. 0 without a leader ship or for a null target; Dock answers 0 only
    // for a null carrier.
    int32_t Stop(int32_t engage = 1);
    int32_t Dock(GameObject* carrier);
    int32_t Escort(GameObject* escorted);
    // A move to the point with the mode as its engage flag; 0 without a leader ship.
    int32_t Move(const Vec3& point, int32_t mode);
    // A move to just short of the object (half its size and 1.45 of the leader's before it, never behind the
    // leader), engaging when the object is a ship hostile to the player's group; 0 without a leader ship, a
    // target, or with the leader standing on the target.
    int32_t MoveToObject(GameObject* target);
    // Attacks (guns or guided rockets) on the target, or on every object of the list in order; 0 without a
    // leader ship (a list: 0 when no member is left after the dead ones went).
    int32_t Attack(GameObject* target);
    int32_t AttackList(EngineList& targets);
    int32_t RocketAttack(GameObject* target);
    int32_t RocketAttackList(EngineList& targets);
    // A round of the points (copied), engaging, with the value as its loop flag; 0 without a leader ship.
    int32_t Patrol(const std::vector<Vec3>& points, int32_t value);
    // A carrier-class leader flies through the portal or docks at the trade station by its own command;
    // any other flight moves up to it. 0 for a null target.
    int32_t ComeToPortal(GameObject* portal);
    int32_t ComeToTradeStation(GameObject* station);
    // The command to the ship of every member with a live pilot and ship, in member order, the leader's left
    // out with skipLeader; 0 without a flight.
    int32_t BroadcastCommand(const Command& command, int32_t skipLeader);

    StoredString formation;
    std::unique_ptr<FlightFormation> formationObject;

private:
    // 0 without a leader ship.
    int32_t PostToLeader(const Command& command);
    int32_t AttackEach(EngineList& targets, int32_t (FlightAIControl::*attack)(GameObject*));
};

// The flight's second component: whether it is selected, and its colour. It keeps the ships' selection
// marks in step with the selection.
class FlightSelection : public KindComponent<kComponentFlightSelection> {
public:
    static constexpr int32_t kSelected = 1;
    static constexpr int32_t kMarksStale = 2;

    FlightSelection();
    // 0 when already selected. Members in role 4 cannot be selected, except in the flight "Mothership",
    // which calls them back to role 1; with none left the flight leaves the interface's selection (0).
    // Otherwise selected, marks stale; 1.
    int32_t Select();
    // With the marks stale: a member in role 4 loses its mark and every other member's ship is marked
    // (MarkShip); then message 2 with the selected bit is posted, and the marks are fresh.
    void UpdateMarks();
    // The ship's mark kind becomes 1 when the flight is selected and its member here is not in role 4,
    // else 0; a ship already so marked is left alone.
    void MarkShip(ShipCarcass* ship);
    ShipFlight* GetFlight() const;
    int32_t IsSelected() const { return flags.Get() & kSelected; }

    StoredInt12 flags;  // bit 0 selected, bit 1 marks stale
    StoredColor colour;
};

class ShipFlight : public GameObject, public GameObjectHost, public FlightLink {
public:
    static constexpr int32_t kClassID = 58;

    // Joins LAYER_SHIPFLIGHTS; the formation is "DefaultShipFormation"; the selection's colour is the
    // player's group colour of the index.
    explicit ShipFlight(ShipGroup* group = nullptr, int32_t colourIndex = 0);
    // Removes every member (the pilots keep going) and frees the slots.
    ~ShipFlight() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // Membership. AddPilot: 0 for null or a pilot already here; a pilot with a ship leads when the flight
    // has no leader (its slot goes first, role 1), otherwise its slot is appended with role 2, and its mark
    // follows the selection; a pilot without ship is appended; a pilot in base gets role 4 with its role
    // saved; then the change is marked and {11, 0, flight} is posted to this host. RemovePilot: 0 when the
    // pilot has no slot here; removing the leader leaves the flight without one until the next
    // PurgeDeadMembers; the ship loses its mark. Both take a ship's pilot in the Ship forms (0 for a null
    // ship).
    virtual int32_t AddPilot(GamePilot* pilot);
    virtual int32_t RemovePilot(GamePilot* pilot);
    int32_t AddShip(ShipCarcass* ship);
    int32_t RemoveShip(ShipCarcass* ship);
    // Removes every member with a live pilot and frees the slots of the others; one message 11 per removed
    // member and one at the end. DeleteAllMembers also marks each removed pilot's ship, then the pilot,
    // deleted.
    void RemoveAllMembers();
    void DeleteAllMembers();
    // Drops the slots whose pilot is missing or marked deleted (a message 11 when any went), then elects a
    // leader when there is none.
    void PurgeDeadMembers();
    // The first slot with a live ship and role 2, else 3, 5, 6, 7, and last 4, leads.
    void ElectLeader();
    // Demotes the current leader (role 2; told unless its role was 1), then moves the pilot's slot to the
    // front with role 1 (a pilot going to base keeps role 4 and saves 1). null only demotes.
    void SetLeader(GamePilot* pilot);
    void SetLeaderByShip(ShipCarcass* ship);

    GamePilot* GetLeaderPilot() const;
    ShipCarcass* GetLeaderShip() const;
    // The live ship of the first slot with a live pilot in the role; null when none.
    ShipCarcass* FindFirstShipWithRole(int32_t role);
    FlightMember* FindMemberByPilot(const GamePilot* pilot);
    FlightMember* FindMemberByShip(const ShipCarcass* ship);
    int32_t GetMemberCount() const { return m_members.Count(); }
    FlightMember* GetMember(int32_t index) { return m_members.GetAt(index); }

    // The group, null when none or deleted; the name of the group's team, the null name without one.
    ShipGroup* GetGroup() const;
    InternedString GetTeamName() const;
    void SetGroup(ShipGroup* group);
    int32_t GetFlightNumber() const { return m_flightNumber; }
    void SetFlightNumber(int32_t number) { m_flightNumber = number; }
    int32_t GetChangeFlags() const { return m_changeFlags.Get(); }
    int32_t GetColourIndex() const { return m_colourIndex.Get(); }
    int32_t GetCloakFlag() const { return m_cloakFlag; }
    void SetCloakFlag(int32_t on) { m_cloakFlag = on; }
    // The distance at which the pilots take on enemies: above 0 that distance, -1 never, anything else the
    // AI's default; and the ambush flag, under which the AI's ambush distance holds.
    int32_t GetEngageDistance() const { return m_engageDistance; }
    void SetEngageDistance(int32_t distance) { m_engageDistance = distance; }
    int32_t GetAmbushFlag() const { return m_ambush; }
    void SetAmbushFlag(int32_t on) { m_ambush = on; }
    FlightAIControl& GetAIControl() { return *m_control; }
    FlightSelection& GetSelection() { return *m_selection; }
    const String& GetFormationName() const;
    // 1 for the current name (nothing changes); otherwise the formation goes, and a new one of the name is
    // kept with its name (1); 0 for a null or empty name, which leaves the flight without formation.
    int32_t SetFormation(const char* name);
    // Selected: unselected with the marks stale.
    void UnselectFlight();

    // Walks (see MemberIterator): every slot, the slots with a live pilot, the slots with a live ship.
    SlotIterator PilotsBegin() { return BeginOf<SlotIterator>(&m_members); }
    SlotIterator PilotsLast() { return LastOf<SlotIterator>(&m_members); }
    LivePilotIterator LivePilotsBegin() { return BeginOf<LivePilotIterator>(&m_members); }
    ShipListIterator ShipsBegin() { return BeginOf<ShipListIterator>(&m_members); }
    ShipListIterator ShipsLast() { return LastOf<ShipListIterator>(&m_members); }
    static MemberIterator ShipsEnd() { return MemberIterator::End(); }
    static ShipCarcass* GetShipByIterator(const SlotIterator& walk) { return walk.GetShip(); }
    static GamePilot* GetPilotByIterator(const SlotIterator& walk) { return walk.GetPilot(); }

    // Queries over the live ships and pilots (deleted ones are skipped). The count is cached until the
    // membership changes or an update sees a change.
    int32_t GetShipCount();
    // The cached count is worked out again at the next ask (a member's ship changed).
    void InvalidateShipCount() { m_shipCountCache.Set(-1); }
    void GetShips(EngineList& out);
    void GetPilots(EngineList& out);
    // The n-th live pilot or ship from 0 (the first for n below 0); null past the end.
    GamePilot* GetPilotByNumber(int32_t n);
    ShipCarcass* GetShipByNumber(int32_t n);
    // The ship's index among the live ships; -1 when absent or null.
    int32_t IndexOfShip(const ShipCarcass* ship);
    // The mean position of the live ships; the zero vector without any.
    Vec3 GetCentre();
    // Largest hull size, slowest top speed (the largest float without ships), longest sensor range.
    float GetLargestShipSize();
    float GetSlowestMaxSpeed();
    float GetLongestSensorLength();
    // The largest distance from the leader (or the centre) to a ship's formation place plus half its size.
    float GetFormationRadius();
    // A lone leader's half size grown by assumedAdditionalRadius percent; else assumedFlightSize.
    float GetAvoidanceRadius();
    // The display colour of the flight: its group's relation to the player's group; white without group.
    ColorValue GetRelationColour() const;
    // Whether a group of the named team sees the flight; the player's team, or every flight while
    // g_showinvisible is set.
    bool IsVisibleToTeam(const InternedString& team);
    bool IsVisibleToPlayer();
    // What a member ship asks of its flight.
    void PostShipMessage(int32_t kind, ShipCarcass* ship) override;
    uint32_t GetFlightColour() override;
    int32_t IsPlayerTeam() override { return GetTeamName() == PlayerName() ? 1 : 0; }
    int32_t IsSeenByPlayer() override { return IsVisibleToPlayer() ? 1 : 0; }
    int32_t HasGroup() override { return GetGroup() ? 1 : 0; }
    int32_t GroupSees(const ShipCarcass& target) override;
    // Whether a live pilot has the perk.
    bool AnyPilotHasPerk(const InternedString& perk);
    // Whether a live pilot is ready to launch a guided rocket on its task (GamePilot::CheckShipAndTask).
    virtual bool AnyPilotReady();
    // The longest guided-rocket range among the live ships with a guided launcher ready; 0 when none.
    virtual float GetBestRocketMeasure();
    // Whether an anti-missile system on a live ship of the flight destroys the missile (a rocket seeker;
    // anything else is never covered).
    bool AnyFlightAMSCovers(GameObject& missile);
    // The aura effect on every live ship whose pilot is not the excluded one, until a ship cannot take it;
    // true when every ship tried took it (true when there was none).
    bool ApplyAuraToShips(const char* effect, float duration, const GamePilot* excluded);
    // Leaves the first ship here and puts every other ship alone into a new flight of the group.
    void SplitIntoSingleShips();
    // The flight, its slots with their ships and pilots, and the closing line, on the console.
    void Dump();

    // The host: the components, the observers, the dock messages, then Forward; 0 when a component stopped
    // the message.
    int32_t HandleMessage(ComponentMessage& message) override { return ProcessMessage(message); }
    int32_t ProcessMessage(ComponentMessage& message);
    // To the live group's host with this flight as the sender; 0 without a group.
    int32_t Forward(ComponentMessage& message) override;
    // The group's path, "/", the flight's name.
    String GetPath() const override;

    // The flight update (second pass): purges its members, refreshes the selection marks, then shows a
    // membership change to two updates in a row, each sending {1, 0} to this host.
    void Update2(float dt) override;

    // Full form: the game object; the group's id; after the purge, the cloak flag, the slot count and per
    // slot its full form. Short form (after unselecting, purging and refreshing the marks): the game
    // object's short form; the group's id; the slot count; per slot its team-storage form (a slot without
    // pilot fails it). Loads read the same (counts bounded by what the stream holds) and replace every slot.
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
    // Sends the role unless the slot already leads, then sets it.
    static void AssignRole(FlightMember& member, int32_t role);
    void RemoveEveryMember(bool deleteThem);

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
    int32_t m_engageDistance = 0;
    int32_t m_ambush = 0;
    int32_t m_flightNumber = 0;
};
