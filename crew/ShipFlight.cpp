/*
 * Keeps a flight of pilots as a list of slots, each with a role, and passes orders on to their
 * ships. The leader is the slot at index 0 while m_hasLeader is set; adding, removing, purging and
 * electing keep the two in step. Roles reach a ship as a posted command, and FlightAIControl turns
 * the flight's orders into commands for the leader's ship. Changes of membership and selection
 * leave flags behind, which Update2 works off after purging dead pilots and filling an empty
 * leader's place. The cached names must be created with InitCachedNames before they are compared.
 */
#include "crew/ShipFlight.h"

#include <cstring>
#include <vector>

#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/ShipGroup.h"
#include "render/LayerManager.h"
#include "world/BigCarcass.h"
#include "world/CommandPort.h"
#include "world/ShipCarcass.h"

namespace {

struct CachedNames {
    InternedString player;
    InternedString playerGroup;
    InternedString mothership;
};

CachedNames& Names() {
    static CachedNames names;
    return names;
}

// Creates a name once: a handle that is already set stays, so a repeated InitCachedNames changes
// nothing.
void Create(InternedString& handle, const char* text) {
    if (handle.IsNull()) handle = InternedString(text);
}

// Bits of m_changeFlags. Update2 takes them from 1 to 3 to 0, one step per call, so a single
// change sends the membership pulse on two successive updates; with kBulkRemoval set the steps
// still run but no pulse goes out.
constexpr int32_t kChanged = 1;
constexpr int32_t kChangeSeen = 2;
constexpr int32_t kBulkRemoval = 4;

// The roles a leader is elected from, in order of preference.
constexpr int32_t kElectionOrder[] = {kRoleAttack,         kRoleDefence, kRoleStealth,
                                      kRoleMissileDefence, kRoleRepair,  kRoleToBase};

}  // namespace

GamePilot* FlightMember::GetPilot() const {
    return pilot.GetAs<GamePilot>();
}

ShipCarcass* FlightMember::GetShip() const {
    GamePilot* live = GetPilot();
    return live ? live->GetShip() : nullptr;
}

void FlightMember::SetPilot(GamePilot* newPilot) {
    pilot = newPilot;
}

// Posts the role to the ship and leaves the role field alone: callers write the field themselves
// where it should change. Without a live ship nothing is posted and the result is 0.
int32_t FlightMember::SetRole(int32_t newRole) {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    const CommandFlightShipTaskSwitch command(newRole);
    ship->PostCommand(&command);
    return 1;
}

// Undoes the switch to kRoleToBase: a member that had kRoleAttack before gets it back, field and
// command both. When kRoleNone or kRoleToBase was saved, the role becomes kRoleLeader with no
// command posted.
void FlightMember::RestoreRole() {
    if (role != kRoleToBase) return;
    role = savedRole;
    if (savedRole == kRoleToBase || savedRole == kRoleNone) {
        role = kRoleLeader;
    } else {
        SetRole(savedRole);
    }
    if (role == kRoleNone) role = kRoleLeader;
}

int FlightMember::Save(OutputStream& stream) {
    int result = WriteInt32(stream, role);
    result &= WriteInt32(stream, savedRole);
    result &= pilot.Save(stream);
    return result;
}

int FlightMember::Load(InputStream& stream) {
    return ReadInt32(stream, role) && ReadInt32(stream, savedRole) &&
                   GamePointer::LoadFromStream(stream, pilot)
               ? 1
               : 0;
}

int FlightMember::SaveWithPilot(OutputStream& stream) {
    int result = WriteInt32(stream, role);
    result &= WriteInt32(stream, savedRole);
    GamePilot* live = GetPilot();
    // The two roles are already written by now, so a flight must be purged of dead pilots before
    // this is called, as MinimalSaveState does.
    if (!live) return 0;
    result &= live->GetName().ToString().WriteToStream(stream);
    return result & live->MinimalSaveState(stream);
}

int FlightMember::LoadWithPilot(InputStream& stream) {
    String name;
    if (!ReadInt32(stream, role) || !ReadInt32(stream, savedRole) || !name.ReadFromStream(stream)) return 0;
    PilotManager* pilots = Root::GetPilotManager();
    GamePilot* created = pilots ? pilots->CreatePilot(name.Text()) : nullptr;
    if (!created) {
        LogError("FlightMember: no pilot '%s' can be made\n", name.Text());
        return 0;
    }
    // Slot and pilot are linked before the pilot reads its state, so that if the read fails
    // MinimalLoadState can still find the pilot through the slot and delete it.
    pilot = created;
    created->flight = flight;
    return created->MinimalLoadState(stream);
}

// The placeholder name differs from the one the flight's constructor asks for, so that unforced
// SetFormation does build an object.
FlightAIControl::FlightAIControl() : formation(String("<n/a>")) {
    m_vars.AddMember(formation, "");
}

FlightAIControl::~FlightAIControl() = default;

FlightFormation* FlightAIControl::CreateFormation(const char* name) {
    if (!name || !*name) return nullptr;
    if (std::strcmp(name, "DefaultShipFormation") == 0 || std::strcmp(name, "shipFormation") == 0)
        return new DefaultFlightFormation();
    return new ScriptFlightFormation(name);
}

int32_t FlightAIControl::SetFormation(const char* name, int32_t force) {
    // An unforced call with the current name keeps the present object. LoadState forces it: it
    // passes the name already held, which would otherwise match and leave the object as it was.
    if (!force && name && formation.Get().EqualsText(name)) return 1;
    formationObject.reset();
    FlightFormation* created = CreateFormation(name);
    if (!created) return 0;
    formationObject.reset(created);
    // The name is copied into a new String before Set, which matters because LoadState passes the
    // text of formation itself. A null or empty name has returned above, with the object gone and
    // the old name kept.
    formation.Set(String(name));
    return 1;
}

void FlightAIControl::WhereIsMyPosition(ShipCarcass& ship, Vec3& place, Vec3& leaderVelocity) {
    auto* flight = dynamic_cast<ShipFlight*>(GetOwner());
    ShipCarcass* leader = flight ? flight->GetLeaderShip() : nullptr;
    if (!leader) {
        LogWrite("FlightAIControl(flight=%s)::WhereIsMyPosition(%s) - leader is NULL!\n",
                 flight ? flight->GetNameText() : "", ship.GetNameText());
        leader = &ship;
    }
    int32_t index = -1, n = 0;
    if (flight)
        for (auto walk = flight->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next(), ++n)
            if (walk.GetShip() == &ship) index = n;
    Vec3 heading = Quaternion::GetDirection(leader->GetOrientation());
    // Without its y part the heading lies in the x-z plane. A leader that points along y leaves
    // almost no length to normalize, so the X axis stands in.
    heading.y = 0.0f;
    if (Vec3::Length(heading) < 0.001f) heading = Vec3::AxisX;
    const Quaternion orientation = Quaternion::FromDirection(Vec3::Normalized(heading));
    if (!leader->GetMesh())
        LogWrite("The object %s has no mesh, but we try to get it's position\n", leader->GetNameText());
    const Vec3 origin = leader->GetMesh() ? leader->GetPosition() : Vec3();
    leaderVelocity = leader->GetBodyVelocity();
    // index is -1 when the ship is not in the flight and also when there is no flight, so this
    // return is what lets the code below use flight unchecked.
    if (!formationObject || index < 0) {
        place = origin;
        return;
    }
    // The whole flight's count, the same for every member, so a script formation's cache holds.
    std::vector<Vec3> places;
    FlightFormation::ComputePlaces(*formationObject, orientation, origin, flight->GetShipCount(),
                                   flight->GetLargestShipSize(), places);
    place = index < static_cast<int32_t>(places.size()) ? places[static_cast<size_t>(index)] : origin;
}

// Orders go to the leader's ship alone. The result is 0 when there is no leader or its pilot has
// no ship, and 1 once posted, whatever the ship makes of the command.
int32_t FlightAIControl::PostToLeader(const Command& command) {
    auto* flight = dynamic_cast<ShipFlight*>(GetOwner());
    ShipCarcass* leader = flight ? flight->GetLeaderShip() : nullptr;
    if (!leader) return 0;
    leader->PostCommand(&command);
    return 1;
}

int32_t FlightAIControl::Stop(int32_t engage) {
    return PostToLeader(CommandStop(engage));
}

int32_t FlightAIControl::Dock(GameObject* carrier) {
    if (!carrier) return 0;
    PostToLeader(CommandComeToHangar(carrier));
    return 1;
}

int32_t FlightAIControl::Escort(GameObject* escorted) {
    return escorted ? PostToLeader(CommandEscort(escorted)) : 0;
}

int32_t FlightAIControl::Move(const Vec3& point, int32_t mode) {
    return PostToLeader(CommandManeuver(point, mode));
}

int32_t FlightAIControl::MoveToObject(GameObject* target) {
    auto* flight = dynamic_cast<ShipFlight*>(GetOwner());
    ShipCarcass* leader = flight ? flight->GetLeaderShip() : nullptr;
    auto* carcass = RTTI_cast<BaseCarcass>(target);
    if (!leader || !target) return 0;
    const Vec3 from = leader->GetPosition();
    const Vec3 offset = (carcass ? carcass->GetPosition() : Vec3()) - from;
    const float length = Vec3::Length(offset);
    // Equal positions give no direction to normalize.
    if (length == 0.0f) return 0;
    const float targetSize = carcass ? carcass->GetSize() : 0.0f;
    // Stops short of the target by half its size, half the leader's and a further 0.95 of the
    // leader's. At a length of 1000, a target of 200 and a leader of 40 that is 1000 - 100 - 20 -
    // 38 = 842 along the line. A leader already inside that gap gets distance 0, its own position.
    float distance = length - 0.5f * targetSize - 0.5f * leader->GetSize() - 0.95f * leader->GetSize();
    if (distance < 0.0f) distance = 0.0f;
    const Vec3 point = from + Vec3::Normalized(offset) * distance;
    // Mode 1 needs a ship whose pilot has a group that stands in relation 1 to the player's group;
    // anything else is approached with mode 0.
    int32_t mode = 0;
    if (auto* ship = RTTI_cast<ShipCarcass>(target)) {
        auto* pilot = RTTI_cast<GamePilot>(ship->GetPilot());
        ShipGroup* group = pilot ? pilot->GetGroup() : nullptr;
        DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
        if (group && diplomacy &&
            diplomacy->GetRelation(group->GetName(), ShipFlight::PlayerGroupName()) == 1)
            mode = 1;
    }
    return PostToLeader(CommandManeuver(point, mode));
}

int32_t FlightAIControl::Attack(GameObject* target) {
    return target ? PostToLeader(CommandAttack(target)) : 0;
}

int32_t FlightAIControl::RocketAttack(GameObject* target) {
    return target ? PostToLeader(CommandAttackMissle(target)) : 0;
}

int32_t FlightAIControl::Patrol(const std::vector<Vec3>& points, int32_t value) {
    return PostToLeader(CommandRoundPatrol(points, value));
}

// Calls the given order once per target, in list order, so the leader gets one command for each.
// The purge runs first because it also elects a leader if none is set. The result is 1 for a
// flight with members, even when the single orders returned 0.
int32_t FlightAIControl::AttackEach(EngineList& targets, int32_t (FlightAIControl::*attack)(GameObject*)) {
    auto* flight = dynamic_cast<ShipFlight*>(GetOwner());
    if (!flight) return 0;
    flight->PurgeDeadMembers();
    if (flight->GetMemberCount() == 0) return 0;
    for (int32_t i = 0; i < targets.Count(); ++i) (this->*attack)(static_cast<GameObject*>(targets.GetAt(i)));
    return 1;
}

int32_t FlightAIControl::AttackList(EngineList& targets) {
    return AttackEach(targets, &FlightAIControl::Attack);
}

int32_t FlightAIControl::RocketAttackList(EngineList& targets) {
    return AttackEach(targets, &FlightAIControl::RocketAttack);
}

int32_t FlightAIControl::ComeToPortal(GameObject* portal) {
    if (!portal) return 0;
    auto* flight = dynamic_cast<ShipFlight*>(GetOwner());
    ShipCarcass* leader = flight ? flight->GetLeaderShip() : nullptr;
    if (RTTI_cast<BigShip>(leader)) {
        const CommandComeToPortal command(portal);
        return leader->PostCommand(&command);
    }
    return MoveToObject(portal);
}

int32_t FlightAIControl::ComeToTradeStation(GameObject* station) {
    if (!station) return 0;
    auto* flight = dynamic_cast<ShipFlight*>(GetOwner());
    ShipCarcass* leader = flight ? flight->GetLeaderShip() : nullptr;
    if (RTTI_cast<BigShip>(leader)) {
        const CommandComeToTradeStation command(station);
        return leader->PostCommand(&command);
    }
    return MoveToObject(station);
}

int32_t FlightAIControl::BroadcastCommand(const Command& command, int32_t skipLeader) {
    auto* flight = dynamic_cast<ShipFlight*>(GetOwner());
    if (!flight) return 0;
    // With skipLeader 0 the leader stays null here, so the comparison below excludes nobody.
    ShipCarcass* leader = skipLeader ? flight->GetLeaderShip() : nullptr;
    for (int32_t i = 0; i < flight->GetMemberCount(); ++i) {
        ShipCarcass* ship = flight->GetMember(i)->GetShip();
        if (ship && ship != leader) ship->PostCommand(&command);
    }
    return 1;
}

FlightSelection::FlightSelection() {
    m_vars.AddMember(flags, "");
    m_vars.AddMember(colour, "");
}

ShipFlight* FlightSelection::GetFlight() const {
    return dynamic_cast<ShipFlight*>(GetOwner());
}

int32_t FlightSelection::Select() {
    ShipFlight* flight = GetFlight();
    if (!flight || IsSelected()) return 0;
    // count starts at the flight's ships and loses each one on its way to base: with three ships,
    // all in kRoleToBase, it ends at 0 and the flight is taken out of the selection instead. In
    // the mothership's flight such members are turned to kRoleLeader and still count.
    int32_t count = flight->GetShipCount();
    const bool mothership = flight->GetName() == ShipFlight::MothershipName();
    for (auto walk = flight->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next()) {
        FlightMember* member = walk.GetMember();
        if (member->role != kRoleToBase) continue;
        if (mothership) {
            member->SetRole(kRoleLeader);
            member->role = kRoleLeader;
        } else {
            --count;
        }
    }
    if (count == 0) {
        CrewHooks::Get().RemoveFlightFromSelection(*flight);
        return 0;
    }
    flags.Set(flags.Get() | kSelected | kMarksStale);
    return 1;
}

void FlightSelection::UpdateMarks() {
    ShipFlight* flight = GetFlight();
    if (!flight || !(flags.Get() & kMarksStale)) return;
    for (auto walk = flight->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next()) {
        if (walk.GetMember()->role == kRoleToBase) {
            walk.GetShip()->SetSelectionMark(0, 0);
        } else {
            MarkShip(walk.GetShip());
        }
    }
    ComponentMessage message;
    message.kind = kMessageSelection;
    message.value = IsSelected() ? 1 : 0;
    Post(message);
    flags.Set(flags.Get() & ~kMarksStale);
}

void FlightSelection::MarkShip(ShipCarcass* ship) {
    if (!ship) return;
    const int32_t wanted = IsSelected() ? 1 : 0;
    if (ship->GetSelectionMarkKind() == wanted) return;
    ShipFlight* own = ShipCarcass::GetFlight(*ship);
    FlightMember* member = own ? own->FindMemberByShip(ship) : nullptr;
    ship->SetSelectionMark(wanted && member && member->role != kRoleToBase ? 1 : 0, 0);
}

ShipFlight::ShipFlight(ShipGroup* group, int32_t colourIndex)
    : m_colourIndex(colourIndex), m_control(new FlightAIControl()), m_selection(new FlightSelection()) {
    SetComponents(m_control, m_selection);
    m_group = group;
    if (Layer* layer = GetOrCreateLayer(LAYER_SHIPFLIGHTS)) layer->AddObject(this);
    SetFormation("DefaultShipFormation");
    AddMember(m_colourIndex, "");
    AddMember(m_hasLeader, "");
    AddMember(m_storedFlag, "");
    AddMember(m_changeFlags, "");
    AddMember(m_shipCountCache, "");
    AddMember(m_control->GetVars(), "");
    AddMember(m_selection->GetVars(), "");
    AddMember(m_storedInt, "");
    m_selection->colour.Set(GamePlayer::GetGroupColourName(colourIndex));
}

ShipFlight::~ShipFlight() {
    m_cloakFlag = 0;
    RemoveAllMembers();
    FreeMembers();
}

void ShipFlight::FreeMembers() {
    // Deletes the slots alone: pilots keep their flight pointer and no message goes out. The
    // loaders use this to clear the list before filling it; RemoveAllMembers is the one that lets
    // the pilots go.
    m_members.DeleteAll();
}

void ShipFlight::MarkChanged() {
    m_changeFlags.Set(m_changeFlags.Get() | kChanged);
    m_shipCountCache.Set(-1);
}

void ShipFlight::PostMemberMessage() {
    ComponentMessage message;
    message.kind = kMessageMember;
    message.value = reinterpret_cast<intptr_t>(this);
    HandleMessage(message);
}

void ShipFlight::InsertFront(FlightMember* member) {
    m_members.Prepend(member);
}

void ShipFlight::AssignRole(FlightMember& member, int32_t role) {
    // A member that is now kRoleLeader gets no command for the new role, just the field: SetLeader
    // turns the old leader into kRoleAttack this way.
    if (member.role != kRoleLeader) member.SetRole(role);
    member.role = role;
}

int32_t ShipFlight::AddPilot(GamePilot* pilot) {
    if (!pilot || FindMemberByPilot(pilot)) return 0;
    auto* member = new FlightMember(this);
    member->pilot = pilot;
    AssignRole(*member, kRoleNone);
    pilot->flight = this;
    // A pilot with a ship joins as kRoleAttack behind an existing leader, or takes index 0 as the
    // leader if there is none. One without a ship goes to the end with kRoleNone, a role
    // ElectLeader does not consider.
    if (ShipCarcass* ship = pilot->GetShip()) {
        if (GetLeaderPilot()) {
            AssignRole(*member, kRoleAttack);
            m_members.Append(member);
        } else {
            AssignRole(*member, kRoleLeader);
            InsertFront(member);
            m_hasLeader.Set(1);
        }
        // MarkShip finds the member through the ship's flight, so the pilot's flight and the list
        // entry must be set by now.
        m_selection->MarkShip(ship);
    } else {
        m_members.Append(member);
    }
    // A pilot in base keeps the role just given in savedRole for RestoreRole to bring back; a new
    // leader, for instance, has savedRole kRoleLeader and role kRoleToBase but still holds index
    // 0.
    if (pilot->IsInBase() == 1 && member->role != kRoleToBase) {
        member->savedRole = member->role;
        member->role = kRoleToBase;
    }
    MarkChanged();
    PostMemberMessage();
    return 1;
}

int32_t ShipFlight::RemovePilot(GamePilot* pilot) {
    m_cloakFlag = 0;
    FlightMember* member = FindMemberByPilot(pilot);
    if (!member) return 0;
    // Tested while the member is still in the list, since the leader is read from index 0.
    // Clearing the flag lets the next PurgeDeadMembers elect another; otherwise whoever moved up
    // to index 0 would pass for the leader.
    if (pilot == GetLeaderPilot()) m_hasLeader.Set(0);
    pilot->flight.Release();
    if (ShipCarcass* ship = pilot->GetShip()) ship->SetSelectionMark(0, 0);
    m_members.Remove(member);
    delete member;
    MarkChanged();
    PostMemberMessage();
    return 1;
}

int32_t ShipFlight::AddShip(ShipCarcass* ship) {
    return ship ? AddPilot(RTTI_cast<GamePilot>(ship->GetPilot())) : 0;
}

int32_t ShipFlight::RemoveShip(ShipCarcass* ship) {
    m_cloakFlag = 0;
    return ship ? RemovePilot(RTTI_cast<GamePilot>(ship->GetPilot())) : 0;
}

void ShipFlight::RemoveEveryMember(bool deleteThem) {
    m_cloakFlag = 0;
    m_changeFlags.Set(m_changeFlags.Get() | kBulkRemoval);
    while (!m_members.IsEmpty()) {
        FlightMember* first = m_members.GetAt(0);
        GamePilot* pilot = first->GetPilot();
        // RemovePilot cannot find a slot by a pilot that is gone, so such a slot is deleted
        // directly; otherwise the loop would not end.
        if (!pilot) {
            delete m_members.RemoveAt(0);
            continue;
        }
        ShipCarcass* ship = pilot->GetShip();
        GamePointer hold(pilot);  // the pilot stays readable while its slot goes
        RemovePilot(pilot);
        if (!deleteThem) continue;
        if (ship && !ship->IsDeleted()) ship->DeleteThis();
        if (!pilot->IsDeleted()) pilot->DeleteThis();
    }
    m_changeFlags.Set((m_changeFlags.Get() & ~kBulkRemoval) | kChanged);
    PostMemberMessage();
}

void ShipFlight::RemoveAllMembers() {
    RemoveEveryMember(false);
}

void ShipFlight::DeleteAllMembers() {
    RemoveEveryMember(true);
}

void ShipFlight::PurgeDeadMembers() {
    bool removed = false;
    // Counting down keeps the indices still to visit valid as slots are removed. Index 0 is the
    // leader's slot, so the flag goes with a dead pilot there.
    for (int32_t i = m_members.Count() - 1; i >= 0; --i) {
        FlightMember* member = m_members.GetAt(i);
        if (member->GetPilot()) continue;
        if (i == 0) m_hasLeader.Set(0);
        delete m_members.RemoveAt(i);
        removed = true;
    }
    if (removed) {
        m_changeFlags.Set(m_changeFlags.Get() | kChanged);
        PostMemberMessage();
    }
    // Runs even when nothing was purged: this is where a leader is chosen after RemovePilot or a
    // null SetLeader has left the place empty.
    if (!m_hasLeader.Get()) ElectLeader();
}

void ShipFlight::ElectLeader() {
    if (m_members.IsEmpty()) return;
    // The role decides before the position: a kRoleAttack member at index 3 beats a kRoleDefence
    // member at index 0, and position breaks ties. Members without a ship are passed over; if no
    // one fits, the flag stays 0 and the next purge tries again.
    for (int32_t role : kElectionOrder) {
        for (int32_t i = 0; i < m_members.Count(); ++i) {
            FlightMember* member = m_members.GetAt(i);
            if (member->role == role && member->GetShip()) {
                SetLeader(member->GetPilot());
                return;
            }
        }
    }
}

void ShipFlight::SetLeader(GamePilot* pilot) {
    // The old leader steps down before the new pilot is looked up, so a null pilot or one that is
    // not a member leaves the flight with no leader until the next purge.
    if (GetLeaderPilot()) AssignRole(*m_members.GetAt(0), kRoleAttack);
    m_hasLeader.Set(0);
    if (!pilot) return;
    FlightMember* member = FindMemberByPilot(pilot);
    if (!member) return;
    if (m_members.GetAt(0) != member) {
        m_members.Remove(member);
        InsertFront(member);
    }
    // A member on its way to base keeps kRoleToBase; kRoleLeader goes into savedRole, from where
    // RestoreRole takes it if the docking is cancelled.
    if (member->role == kRoleToBase) {
        member->SetRole(kRoleLeader);
        member->savedRole = kRoleLeader;
    } else {
        AssignRole(*member, kRoleLeader);
    }
    m_hasLeader.Set(1);
    m_changeFlags.Set(m_changeFlags.Get() | kChanged);
}

void ShipFlight::SetLeaderByShip(ShipCarcass* ship) {
    SetLeader(ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr);
}

GamePilot* ShipFlight::GetLeaderPilot() const {
    if (!m_hasLeader.Get() || m_members.IsEmpty()) return nullptr;
    return const_cast<EngineListOf<FlightMember>&>(m_members).GetAt(0)->GetPilot();
}

ShipCarcass* ShipFlight::GetLeaderShip() const {
    GamePilot* leader = GetLeaderPilot();
    return leader ? leader->GetShip() : nullptr;
}

ShipCarcass* ShipFlight::FindFirstShipWithRole(int32_t role) {
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next())
        if (walk.GetMember()->role == role) return walk.GetShip();
    return nullptr;
}

FlightMember* ShipFlight::FindMemberByPilot(const GamePilot* pilot) {
    if (!pilot) return nullptr;
    for (int32_t i = 0; i < m_members.Count(); ++i) {
        FlightMember* member = m_members.GetAt(i);
        if (member->pilot.Peek() == pilot) return member;
    }
    return nullptr;
}

FlightMember* ShipFlight::FindMemberByShip(const ShipCarcass* ship) {
    if (!ship) return nullptr;
    for (int32_t i = 0; i < m_members.Count(); ++i) {
        FlightMember* member = m_members.GetAt(i);
        if (member->GetShip() == ship) return member;
    }
    return nullptr;
}

ShipGroup* ShipFlight::GetGroup() const {
    return RTTI_cast<ShipGroup>(m_group.Get());
}

void ShipFlight::SetGroup(ShipGroup* group) {
    m_group = group;
}

InternedString ShipFlight::GetTeamName() const {
    ShipGroup* group = GetGroup();
    return group ? group->GetOwnerTeamName() : InternedString();
}

ColorValue ShipFlight::GetRelationColour() const {
    ShipGroup* group = GetGroup();
    return group ? group->GetRelationColour() : ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
}

const String& ShipFlight::GetFormationName() const {
    return m_control->formation.Get();
}

int32_t ShipFlight::SetFormation(const char* name) {
    return m_control->SetFormation(name, 0);
}

void ShipFlight::UnselectFlight() {
    // Changes the flags and not the marks, which go out at the next UpdateMarks. An exception on
    // the way is logged and goes no further.
    try {
        const int32_t flags = m_selection->flags.Get();
        if (flags & FlightSelection::kSelected)
            m_selection->flags.Set((flags & ~FlightSelection::kSelected) | FlightSelection::kMarksStale);
    } catch (...) {
        LogWrite("ShipFlight::UnselectFlight() - suppressed exception\n");
    }
}

int32_t ShipFlight::ProcessMessage(ComponentMessage& message) {
    if (!RunComponentsAndObservers(message)) return 0;
    // value holds the ship's unique id. A member found means ship is not null, as FindMemberByShip
    // answers null for null, so the branches may use it.
    if (message.kind == kMessageDockCancel || message.kind == kMessageIntoCarrier) {
        auto* ship = RTTI_cast<ShipCarcass>(FindGameObjectByUID(static_cast<uint32_t>(message.value)));
        FlightMember* member = FindMemberByShip(ship);
        if (!member) {
            LogWrite(
                " ShipFlight::ProcessMessage MSG_CMD_DOCK_CANCEL: flight = %s  shipUID = %d - ship not "
                "found\n",
                GetNameText(), static_cast<int32_t>(message.value));
        } else if (message.kind == kMessageDockCancel) {
            member->RestoreRole();
        } else if (message.flag) {
            // The test keeps a second message from saving kRoleToBase over the role to return to.
            if (member->role != kRoleToBase) {
                member->savedRole = member->role;
                member->role = kRoleToBase;
            }
            ship->SetSelectionMark(0, 0);
        }
    }
    Forward(message);
    return 1;
}

int32_t ShipFlight::Forward(ComponentMessage& message) {
    ShipGroup* group = GetGroup();
    if (!group) return 0;
    message.sender = this;
    group->HandleMessage(message);
    return 1;
}

String ShipFlight::GetPath() const {
    ShipGroup* group = GetGroup();
    String path;
    path.Format("%s/%s", group ? group->GetPath().Text() : "", GetNameText());
    return path;
}

void ShipFlight::Update2(float dt) {
    if (IsDeleted()) return;
    PurgeDeadMembers();
    m_selection->UpdateMarks();
    const int32_t flags = m_changeFlags.Get();
    if (!(flags & kChanged)) return;
    // The flags are written before the pulse goes out, so a change that a handler makes is kept
    // and not overwritten. The tests go by the copy read above.
    m_changeFlags.Set(flags & kChangeSeen ? flags & ~(kChanged | kChangeSeen) : flags | kChangeSeen);
    if (flags & kBulkRemoval) return;
    ComponentMessage message;
    message.kind = kMessageMembershipPulse;
    HandleMessage(message);
    m_shipCountCache.Set(-1);
}

int ShipFlight::GenerateUniqID() {
    m_shipCountCache.Set(-1);
    return GameObject::GenerateUniqID();
}

int ShipFlight::SaveState(OutputStream& stream) {
    int result = GameObject::SaveState(stream);
    result &= m_group.Save(stream);
    PurgeDeadMembers();
    result &= WriteInt32(stream, m_cloakFlag);
    result &= WriteInt32(stream, m_members.Count());
    for (int32_t i = 0; i < m_members.Count(); ++i) result &= m_members.GetAt(i)->Save(stream);
    return result;
}

int ShipFlight::LoadState(InputStream& stream) {
    int result = GameObject::LoadState(stream);
    FreeMembers();
    result &= GamePointer::LoadFromStream(stream, m_group);
    int32_t count = 0;
    if (!ReadInt32(stream, m_cloakFlag) || !ReadInt32(stream, count) || count < 0) return 0;
    // Each slot takes 12 bytes: a damaged count ends where the stream does.
    for (int32_t i = 0; i < count; ++i) {
        auto* member = new FlightMember(this);
        if (!member->Load(stream)) {
            delete member;
            return 0;
        }
        m_members.Append(member);
    }
    m_control->SetFormation(m_control->formation.Get().Text(), 1);
    return result;
}

int ShipFlight::MinimalSaveState(OutputStream& stream) {
    // The selection is dropped and the marks are settled before the base class writes the flight,
    // and the purge has to come before SaveWithPilot, which fails for a dead pilot and would end
    // the save.
    UnselectFlight();
    PurgeDeadMembers();
    m_selection->UpdateMarks();
    int result = GameObject::MinimalSaveState(stream);
    result &= m_group.Save(stream);
    result &= WriteInt32(stream, m_members.Count());
    for (int32_t i = 0; i < m_members.Count(); ++i)
        if (!m_members.GetAt(i)->SaveWithPilot(stream)) return 0;
    return result;
}

int ShipFlight::MinimalLoadState(InputStream& stream) {
    int result = GameObject::MinimalLoadState(stream);
    FreeMembers();
    result &= GamePointer::LoadFromStream(stream, m_group);
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    // Unlike LoadState, this creates each pilot anew from the pilot database, so that must be
    // loaded first.
    for (int32_t i = 0; i < count; ++i) {
        auto* member = new FlightMember(this);
        // The slot holds its pilot from the start, so a pilot whose own form fails goes with the flight.
        m_members.Append(member);
        if (!member->LoadWithPilot(stream)) {
            if (GamePilot* pilot = member->GetPilot()) pilot->DeleteThis();
            return 0;
        }
    }
    return result;
}

void ShipFlight::OnDelete() {
    // Members go while the components are still attached, since each RemovePilot sends a message
    // through the flight.
    RemoveAllMembers();
    DetachComponents();
    GameObject::OnDelete();
}

ShipFlight* ShipFlight::OfPilot(GameObject* pilot) {
    auto* live = RTTI_cast<GamePilot>(pilot);
    return live ? live->GetFlight() : nullptr;
}

void ShipFlight::InitCachedNames() {
    CachedNames& names = Names();
    Create(names.player, "Player");
    Create(names.playerGroup, "PlayerGroup");
    Create(names.mothership, "Mothership");
}

void ShipFlight::ReleaseCachedNames() {
    CachedNames& names = Names();
    names.player.Release();
    names.playerGroup.Release();
    names.mothership.Release();
}

const InternedString& ShipFlight::PlayerName() {
    return Names().player;
}
const InternedString& ShipFlight::PlayerGroupName() {
    return Names().playerGroup;
}
const InternedString& ShipFlight::MothershipName() {
    return Names().mothership;
}
