#include "crew/ShipFlight.h"

#include "core/Stream.h"
#include "core/String.h"
#include "crew/GamePilot.h"
#include "crew/teams/ShipGroup.h"
#include "render/LayerManager.h"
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

void Create(InternedString& handle, const char* text) {
    if (handle.IsNull()) handle = InternedString(text);
}

constexpr int32_t kChanged = 1;
constexpr int32_t kChangeSeen = 2;
constexpr int32_t kBulkRemoval = 4;

// The roles a leader is elected from, in order of preference.
constexpr int32_t kElectionOrder[] = {kRoleAttack,         kRoleDefence, kRoleStealth,
                                      kRoleMissileDefence, kRoleRepair,  kRoleToBase};

}  // namespace

GamePilot* FlightMember::GetPilot() const {
    return const_cast<GamePointer&>(pilot).GetAs<GamePilot>();
}

ShipCarcass* FlightMember::GetShip() const {
    GamePilot* live = GetPilot();
    return live ? live->GetShip() : nullptr;
}

FlightAIControl::FlightAIControl() : formation(String("<n/a>")) {
    m_vars.AddMember(formation, "");
}

FlightSelection::FlightSelection() {
    m_vars.AddMember(flags, "");
    m_vars.AddMember(colour, "");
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
}

ShipFlight::~ShipFlight() {
    m_cloakFlag = 0;
    RemoveAllMembers();
    FreeMembers();
}

void ShipFlight::FreeMembers() {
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

int32_t ShipFlight::AddPilot(GamePilot* pilot) {
    if (!pilot || FindMemberByPilot(pilot)) return 0;
    auto* member = new FlightMember(this);
    member->pilot = pilot;
    if (member->role != kRoleLeader) member->SetRole(kRoleNone);
    pilot->flight = this;
    if (pilot->GetShip()) {
        if (GetLeaderPilot()) {
            member->SetRole(kRoleAttack);
            m_members.Append(member);
        } else {
            member->SetRole(kRoleLeader);
            InsertFront(member);
            m_hasLeader.Set(1);
        }
    } else {
        m_members.Append(member);
    }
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
    if (pilot == GetLeaderPilot()) m_hasLeader.Set(0);
    pilot->flight.Release();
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

void ShipFlight::RemoveAllMembers() {
    m_cloakFlag = 0;
    m_changeFlags.Set(m_changeFlags.Get() | kBulkRemoval);
    while (!m_members.IsEmpty()) {
        FlightMember* first = m_members.GetAt(0);
        if (GamePilot* pilot = first->GetPilot()) {
            RemovePilot(pilot);
        } else {
            delete m_members.RemoveAt(0);
        }
    }
    m_changeFlags.Set((m_changeFlags.Get() & ~kBulkRemoval) | kChanged);
    PostMemberMessage();
}

void ShipFlight::PurgeDeadMembers() {
    bool removed = false;
    for (int32_t i = m_members.Count() - 1; i >= 0; --i) {
        FlightMember* member = m_members.GetAt(i);
        if (member->GetPilot()) continue;
        if (i == 0) m_hasLeader.Set(0);
        delete m_members.RemoveAt(i);
        removed = true;
    }
    if (removed) {
        MarkChanged();
        PostMemberMessage();
    }
    if (!m_hasLeader.Get()) ElectLeader();
}

void ShipFlight::ElectLeader() {
    if (m_members.IsEmpty()) return;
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
    if (GetLeaderPilot()) {
        FlightMember* leader = m_members.GetAt(0);
        leader->SetRole(kRoleAttack);
    }
    m_hasLeader.Set(0);
    if (!pilot) return;
    FlightMember* member = FindMemberByPilot(pilot);
    if (!member) return;
    if (m_members.GetAt(0) != member) {
        m_members.Remove(member);
        InsertFront(member);
    }
    if (member->role == kRoleToBase) {
        member->savedRole = kRoleLeader;
    } else {
        member->SetRole(kRoleLeader);
    }
    m_hasLeader.Set(1);
    m_changeFlags.Set(m_changeFlags.Get() | kChanged);
}

GamePilot* ShipFlight::GetLeaderPilot() const {
    if (!m_hasLeader.Get() || m_members.IsEmpty()) return nullptr;
    return const_cast<EngineListOf<FlightMember>&>(m_members).GetAt(0)->GetPilot();
}

ShipCarcass* ShipFlight::GetLeaderShip() const {
    GamePilot* leader = GetLeaderPilot();
    return leader ? leader->GetShip() : nullptr;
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
    if (!name || !*name) return 0;
    m_control->formation.Set(String(name));
    return 1;
}

int32_t ShipFlight::ProcessMessage(ComponentMessage& message) {
    if (!RunComponentsAndObservers(message)) return 0;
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

String ShipFlight::GetPath() {
    ShipGroup* group = GetGroup();
    String path;
    path.Format("%s/%s", group ? group->GetPath().Text() : "", GetNameText());
    return path;
}

void ShipFlight::Update2(float dt) {
    if (IsDeleted()) return;
    PurgeDeadMembers();
    const int32_t flags = m_changeFlags.Get();
    if (!(flags & kChanged)) return;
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
    for (int32_t i = 0; i < m_members.Count(); ++i) {
        FlightMember* member = m_members.GetAt(i);
        result &= WriteInt32(stream, member->role);
        result &= WriteInt32(stream, member->savedRole);
        result &= member->pilot.Save(stream);
    }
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
        if (!ReadInt32(stream, member->role) || !ReadInt32(stream, member->savedRole) ||
            !GamePointer::LoadFromStream(stream, member->pilot)) {
            delete member;
            return 0;
        }
        m_members.Append(member);
    }
    return result;
}

int ShipFlight::MinimalSaveState(OutputStream& stream) {
    PurgeDeadMembers();
    int result = GameObject::MinimalSaveState(stream);
    result &= m_group.Save(stream);
    result &= WriteInt32(stream, m_members.Count());
    for (int32_t i = 0; i < m_members.Count(); ++i) {
        FlightMember* member = m_members.GetAt(i);
        GamePilot* pilot = member->GetPilot();
        result &= WriteInt32(stream, member->role);
        result &= WriteInt32(stream, member->savedRole);
        if (!pilot) return 0;
        result &= pilot->GetName().ToString().WriteToStream(stream);
        result &= pilot->MinimalSaveState(stream);
    }
    return result;
}

int ShipFlight::MinimalLoadState(InputStream& stream) {
    int result = GameObject::MinimalLoadState(stream);
    FreeMembers();
    result &= GamePointer::LoadFromStream(stream, m_group);
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t role = 0;
        int32_t savedRole = 0;
        String name;
        if (!ReadInt32(stream, role) || !ReadInt32(stream, savedRole) || !name.ReadFromStream(stream) ||
            name.IsEmpty())
            return 0;
        // Until the pilot database exists every name makes a pilot.
        auto* pilot = new GamePilot();
        pilot->SetName(name.Text());
        auto* member = new FlightMember(this);
        member->role = role;
        member->savedRole = savedRole;
        member->pilot = pilot;
        pilot->flight = this;
        m_members.Append(member);
        // The pilot is held by its slot now; the world keeps it until the slot lets go.
        if (!pilot->MinimalLoadState(stream)) {
            pilot->DeleteThis();
            return 0;
        }
    }
    return result;
}

void ShipFlight::OnDelete() {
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
