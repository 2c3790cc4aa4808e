/*
 * Runs a team as the owner of its groups, which it holds through GamePointer slots, and reaches
 * flights and pilots through them. A group can go while its slot remains, so the walks here check
 * for null and both ways of saving purge dead slots first. Whether a ship is neutral or hostile is
 * worked out group by group from the diplomacy records. Deletion runs in a fixed order: groups,
 * then components, then the game object itself.
 */
#include "crew/teams/GameTeam.h"

#include "core/Console.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/PointerList.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "render/LayerManager.h"
#include "world/BigCarcass.h"

namespace {

// The group of a ship's pilot, or null.
ShipGroup* GroupOfShip(const ShipCarcass* ship) {
    auto* pilot = ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr;
    return pilot ? pilot->GetGroup() : nullptr;
}

// The relation from the ship's group towards the group; -1 when the ship has no group.
int32_t RelationOfShipTo(const ShipCarcass* ship, const ShipGroup& group) {
    ShipGroup* own = GroupOfShip(ship);
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    // The -1 equals none of the relations, so a ship without a group counts as neither neutral nor
    // hostile to a team that has groups.
    if (!own || !diplomacy) return -1;
    return diplomacy->GetRelation(own->GetName(), group.GetName());
}

}  // namespace

TeamColourComponent::TeamColourComponent() {
    m_vars.AddMember(colour, "color");
}

GameTeam::GameTeam() : m_colour(new TeamColourComponent()), m_aux(new TeamAuxComponent()) {
    // The host owns both components from here on; m_colour and m_aux stay as typed pointers to the
    // same objects.
    SetComponents(m_colour, m_aux);
    if (Layer* layer = GetOrCreateLayer(LAYER_GAMETEAMS)) layer->AddObject(this);
    AddMember(m_colour->GetVars(), "");
    AddMember(m_aux->GetVars(), "");
}

GameTeam::~GameTeam() {
    // After OnDelete the list is already empty and this does nothing; it matters for a team
    // destroyed without it.
    DeleteAllGroups();
}

void GameTeam::FreeSlots() {
    // Drops the slots without touching the groups, whereas DeleteAllGroups also calls DeleteThis
    // on each live group.
    m_groups.DeleteAll();
}

ColorValue GameTeam::GetColour() const {
    return m_colour->colour.Get();
}

String GameTeam::MakeUniqueChildName(const char* format, int32_t first) {
    TeamManager* teams = Root::GetTeamManager();
    String name;
    // The loop has no upper limit, so the format must contain the number, or a taken name would
    // repeat forever. With "Group1" in this team and "Group2" in another, "Group%d" from 1 gives
    // "Group3".
    for (int32_t n = first;; ++n) {
        name.Format(format, n);
        const InternedString handle(name.Text());
        // This team is searched on its own first, so its names stay unique even without a team
        // manager.
        bool taken = FindGroup(handle) != nullptr;
        if (teams)
            for (auto walk = teams->TeamsBegin(); !taken && !walk.Equals(TeamManager::TeamsEnd());
                 walk.Next())
                if (GameTeam* team = walk.Get()) taken = team->FindGroup(handle) != nullptr;
        if (!taken) return name;
    }
}

ShipGroup* GameTeam::CreateGroup(const char* name) {
    String chosen(name ? name : "");
    if (chosen.IsEmpty()) chosen = MakeUniqueChildName("Group%d", 1);
    // Asking for a name this team already has returns that group instead of a duplicate. Other
    // teams are searched only when the name is generated.
    if (ShipGroup* existing = FindGroup(InternedString(chosen.Text()))) return existing;
    auto* group = new ShipGroup(this);
    group->GenerateUniqID();
    group->SetName(chosen.Text());
    m_groups.Append(new GamePointer(group));
    return group;
}

ShipGroup* GameTeam::FindGroup(const InternedString& name) {
    // Without this check a null name would match a group that has no name.
    if (name.IsNull()) return nullptr;
    return FindLiveMember<ShipGroup>(m_groups,
                                     [&name](const ShipGroup& group) { return group.GetName() == name; });
}

ShipGroup* GameTeam::FindGroupByUID(uint32_t uid) {
    if (uid == 0) return nullptr;
    return FindLiveMember<ShipGroup>(
        m_groups, [uid](const ShipGroup& group) { return group.GetObjectUniqID() == uid; });
}

bool GameTeam::HasPilotWithPerk(const InternedString& perk) {
    return FindLiveMember<ShipGroup>(m_groups,
                                     [&perk](ShipGroup& group) { return group.HavePerk(perk) != 0; });
}

int32_t GameTeam::AddPilot(GamePilot* pilot) {
    if (!pilot || GamePilot::IsInTeam(pilot, *this)) return 0;
    // New pilots go to the first group only, each through a CreateFlight call; a team without a
    // group refuses them.
    ShipGroup* group = GroupsBegin().Get();
    if (!group) return 0;
    ShipFlight* flight = group->CreateFlight("");
    return flight ? flight->AddPilot(pilot) : 0;
}

int32_t GameTeam::RemovePilot(GamePilot* pilot) {
    if (!pilot) return 0;
    ShipFlight* flight = pilot->GetFlight();
    if (!flight || !GamePilot::IsInTeam(pilot, *this)) return 0;
    return flight->RemovePilot(pilot);
}

bool GameTeam::CollectPilots(EngineList& out) {
    out.Clear();
    // False means only that the team has no slots. A first slot whose group is gone gives true
    // with an empty list, and later groups are not looked at.
    if (m_groups.IsEmpty()) return false;
    ShipGroup* group = GroupsBegin().Get();
    if (!group) return true;
    for (auto flights = group->FlightsBegin(); !flights.Equals(ShipGroup::FlightsEnd()); flights.Next()) {
        ShipFlight* flight = flights.Get();
        if (!flight) continue;
        // Purged before the count is read, so a flight with only dead members is skipped as empty.
        flight->PurgeDeadMembers();
        if (flight->GetMemberCount() == 0) continue;
        for (auto slots = flight->LivePilotsBegin(); !slots.Equals(ShipFlight::ShipsEnd()); slots.Next()) {
            GamePilot* pilot = slots.GetPilot();
            // The first nine letters are compared in upper case, so "BasePilot7" is left out just
            // as "BASEPILOT" is.
            String prefix = pilot->GetName().ToString().Left(9);
            if (prefix.MakeUpper().Equals("BASEPILOT")) continue;
            ShipCarcass* ship = pilot->GetShip();
            if (ship && ship->Is_A(BigShip::kClassID)) {
                // Collecting is not a pure query: a pilot found aboard a big ship has its base
                // state changed on the way.
                pilot->SetInBase(kPilotAboardBigShip);
            }
            out.Append(pilot);
        }
    }
    return true;
}

bool GameTeam::IsShipOfTeam(const ShipCarcass* ship) const {
    if (!ship) return false;
    auto* pilot = RTTI_cast<GamePilot>(ship->GetPilot());
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    return (flight ? flight->GetTeamName() : InternedString()) == GetName();
}

bool GameTeam::IsNeutralToTeam(const ShipCarcass* ship) {
    if (!ship || IsShipOfTeam(ship)) return false;
    for (GroupIterator walk = GroupsBegin(); !walk.Equals(GroupsEnd()); walk.Next()) {
        ShipGroup* group = walk.Get();
        // A single group that is not neutral settles it, even an allied one. Relations 0 and 2
        // make the ship neither neutral nor hostile to the team, while 0 and 1 make it hostile.
        if (group && RelationOfShipTo(ship, *group) != kRelationNeutral) return false;
    }
    return true;
}

bool GameTeam::IsHostileToTeam(const ShipCarcass* ship) {
    if (!ship || IsShipOfTeam(ship)) return false;
    for (GroupIterator walk = GroupsBegin(); !walk.Equals(GroupsEnd()); walk.Next()) {
        ShipGroup* group = walk.Get();
        if (group && RelationOfShipTo(ship, *group) == kRelationHostile) return true;
    }
    return false;
}

void GameTeam::Dump() {
    Console* console = Root::GetConsole();
    if (!console) return;
    const int32_t uid = static_cast<int32_t>(GetObjectUniqID());
    console->Print("@tab@</color: 1 1 .1/>* team '</color: 1 1 1/>%s</color: 1 1 .1/>' UID(%d) *",
                   GetNameText(), uid);
    int32_t items = 0;
    for (GroupIterator walk = GroupsBegin(); !walk.Equals(GroupsEnd()); walk.Next()) {
        if (ShipGroup* group = walk.Get()) {
            group->Dump();
            ++items;
        }
    }
    console->Print(
        "@tab@</color: 1 1 .1/>* team '</color: 1 1 1/>%s</color: 1 1 .1/>' UID(%d) finished (%d items) *||",
        GetNameText(), uid, items);
}

void GameTeam::PurgeDeadGroups() {
    PurgeDeadPointers(m_groups);
}

void GameTeam::DeleteAllGroups() {
    while (!m_groups.IsEmpty()) {
        GamePointer* slot = m_groups.GetAt(0);
        if (ShipGroup* group = slot->GetAs<ShipGroup>()) {
            // The owner is cleared before DeleteThis, so a group on its way out no longer refers
            // to this team. The slot is removed in every round, with or without a live group,
            // which is what ends the loop.
            group->SetOwner(nullptr);
            group->DeleteThis();
        }
        delete m_groups.RemoveAt(0);
    }
}

int32_t GameTeam::Forward(ComponentMessage& message) {
    Root::GetTeamManager();  // only reports a missing manager
    // The team is the last stop on the way up, so the message goes no further.
    // GameObjectHost::HandleMessage ignores this 1, but VarComponent::Post returns it to its
    // caller.
    return 1;
}

int GameTeam::SaveState(OutputStream& stream) {
    int result = GameObject::SaveState(stream);
    PurgeDeadGroups();
    // The single & still writes the list when the game object part has failed, and the result
    // reports either failure.
    return result & SavePointerList(stream, m_groups);
}

int GameTeam::LoadState(InputStream& stream) {
    int result = GameObject::LoadState(stream);
    // The old slots go before the list is read, so loaded groups do not mix with earlier ones.
    FreeSlots();
    return LoadPointerList(stream, m_groups) ? result : 0;
}

int GameTeam::MinimalSaveState(OutputStream& stream) {
    int result = GameObject::MinimalSaveState(stream);
    PurgeDeadGroups();
    return result & SaveMembersInline(stream, m_groups);
}

int GameTeam::MinimalLoadState(InputStream& stream) {
    // A game object part that did not read leaves the stream out of step: nothing after it can be trusted.
    if (!GameObject::MinimalLoadState(stream)) return 0;
    FreeSlots();
    // The loader gets a factory because each group must be built with this team as its owner.
    return LoadMembersInline(stream, m_groups, [this] { return new ShipGroup(this); });
}

void GameTeam::OnDelete() {
    // The groups go while the components still take messages. The components are detached before
    // the base class finishes the deletion.
    DeleteAllGroups();
    DetachComponents();
    GameObject::OnDelete();
}
