/*
 * Keeps a group's flights in a list of counted slots, and marks changes to that list in m_flags
 * until Update clears the mark. Messages pass the group's components and observers first, then go
 * up to the owning team with the group as sender. Relations are looked up by group name in the
 * diplomacy manager. Both save forms purge the list first, so what they write holds only flights
 * that still have members.
 */
#include "crew/teams/ShipGroup.h"

#include "core/Console.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/PointerList.h"
#include "render/LayerManager.h"
#include "world/ShipCarcass.h"

ShipGroup::ShipGroup(GameTeam* owner) : m_sight(new GroupVisibility()), m_aux(new GroupAuxComponent()) {
    SetComponents(m_sight, m_aux);
    AddMember(m_sight->GetSavedVars(), "");
    AddMember(m_aux->GetVars(), "");
    AddMember(m_flags, "");
    m_owner = owner;
    if (Layer* layer = GetOrCreateLayer(LAYER_SHIPGROUPS)) layer->AddObject(this);
}

ShipGroup::~ShipGroup() {
    FreeSlots();
}

// Frees the slots but marks no flight deleted, unlike ClearFlights. Both loads call it first
// because the list readers append.
void ShipGroup::FreeSlots() {
    m_flights.DeleteAll();
}

GameTeam* ShipGroup::GetOwner() const {
    return RTTI_cast<GameTeam>(m_owner.Get());
}

void ShipGroup::SetOwner(GameTeam* owner) {
    m_owner = owner;
}

InternedString ShipGroup::GetOwnerTeamName() const {
    GameTeam* owner = GetOwner();
    return owner ? owner->GetName() : InternedString();
}

String ShipGroup::GetFullName() const {
    GameTeam* owner = GetOwner();
    String name;
    name.Format("%s/%s", owner ? owner->GetPath().Text() : "", GetNameText());
    return name;
}

ColorValue ShipGroup::GetTeamColour() const {
    GameTeam* owner = GetOwner();
    return owner ? owner->GetColour() : ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
}

ColorValue ShipGroup::GetRelationColour() const {
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    return diplomacy ? diplomacy->GetRelationColour(GetName()) : DiplomacyManager::ColourOfRelation(-1);
}

// Counts up from first until no live flight has the name: with "Flight1" and "Flight3" present,
// "Flight%d" from 1 gives "Flight2". The format must vary with the number, otherwise a taken name
// would repeat without end.
String ShipGroup::MakeChildName(const char* format, int32_t first) {
    String name;
    for (int32_t n = first;; ++n) {
        name.Format(format, n);
        if (!FindFlight(InternedString(name.Text()))) return name;
    }
}

// Each number is tested against the whole list, so gaps are refilled: flights numbered 0, 1 and 3
// give 2.
int32_t ShipGroup::NextFlightNumber() {
    for (int32_t number = 0;; ++number) {
        auto uses = [number](const ShipFlight& flight) { return flight.GetFlightNumber() == number; };
        if (!FindLiveMember<ShipFlight>(m_flights, uses)) return number;
    }
}

ShipFlight* ShipGroup::CreateFlight(const char* name) {
    String chosen(name ? name : "");
    if (chosen.IsEmpty()) chosen = MakeChildName("Flight%d", 1);
    if (ShipFlight* existing = FindFlight(InternedString(chosen.Text()))) return existing;
    auto* flight = new ShipFlight(this, m_nextColourIndex++);
    flight->SetFlightNumber(NextFlightNumber());
    flight->GenerateUniqID();
    flight->SetName(chosen.Text());
    m_flights.Append(new GamePointer(flight));
    MarkChanged();
    return flight;
}

// The number is chosen while the flight is still outside the list; were it appended first, its old
// number would count as used.
int32_t ShipGroup::AddFlight(ShipFlight* flight) {
    if (!flight || flight->GetGroup() == this) return 0;
    flight->SetFlightNumber(NextFlightNumber());
    flight->SetGroup(this);
    m_flights.Append(new GamePointer(flight));
    MarkChanged();
    return 1;
}

// Frees the slot without marking the flight deleted, so a caller can hand the flight to another
// group. A flight missing from the list still loses its group and gives 1.
int32_t ShipGroup::RemoveFlight(ShipFlight* flight) {
    if (!flight || flight->GetGroup() != this) return 0;
    flight->SetGroup(nullptr);
    const int32_t index = IndexOfFlight(flight);
    if (index >= 0) delete m_flights.RemoveAt(index);
    MarkChanged();
    return 1;
}

// The flight stays where it is until the new group exists, so without an owner or a new group
// nothing has moved.
ShipGroup* ShipGroup::DetachFlightToNewGroup(ShipFlight* flight) {
    if (!flight || flight->GetGroup() != this) return nullptr;
    GameTeam* owner = GetOwner();
    ShipGroup* created = owner ? owner->CreateGroup("") : nullptr;
    if (!created) return nullptr;
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    // Relations are kept under the group's name, so the new group needs a record of its own; it
    // gets a clone, not this group's record.
    if (RelationRecord* record = diplomacy ? diplomacy->FindRelationRecord(GetName()) : nullptr)
        diplomacy->AddRecord(created->GetName(), record->Clone());
    // Removal must come before joining: AddFlight points the flight at the new group, after which
    // RemoveFlight would refuse it here and leave the old slot behind.
    RemoveFlight(flight);
    if (created->AddFlight(flight)) return created;
    LogWrite(
        "ShipGroup(%s)::DetachFlightToNewGroup(flight=%s new_group=%s) - cannot add flight to new group!\n",
        GetNameText(), flight->GetNameText(), created->GetNameText());
    flight->DeleteThis();
    return nullptr;
}

ShipFlight* ShipGroup::FindFlight(const InternedString& name) {
    if (name.IsNull()) return nullptr;
    return FindLiveMember<ShipFlight>(m_flights,
                                      [&name](const ShipFlight& flight) { return flight.GetName() == name; });
}

void ShipGroup::GetFlights(EngineList& out) {
    PurgeFlights();
    for (FlightIterator walk = FlightsBegin(); !walk.Equals(FlightsEnd()); walk.Next())
        if (ShipFlight* flight = walk.Get()) out.Append(flight);
}

// Each pass takes out the first slot, live or not, so the loop ends. A flight has already lost its
// group when it is marked deleted.
void ShipGroup::ClearFlights() {
    while (!m_flights.IsEmpty()) {
        GamePointer* slot = m_flights.RemoveAt(0);
        if (ShipFlight* flight = slot->GetAs<ShipFlight>()) {
            flight->SetGroup(nullptr);
            flight->DeleteThis();
        }
        delete slot;
    }
    MarkChanged();
}

// Compares through Peek, which also returns a target marked deleted, so such a flight can still be
// found. The null test keeps a null argument from matching an empty slot.
int32_t ShipGroup::IndexOfFlight(const ShipFlight* flight) {
    for (int32_t i = 0; i < m_flights.Count(); ++i)
        if (flight && m_flights.GetAt(i)->Peek() == flight) return i;
    return -1;
}

// The index advances only past a kept flight, because a removal shifts the next slot into its
// place. With slots A, empty, B the empty one goes at index 1, and B is then examined at index 1.
void ShipGroup::PurgeFlights() {
    for (int32_t i = 0; i < m_flights.Count();) {
        ShipFlight* flight = m_flights.GetAt(i)->GetAs<ShipFlight>();
        if (flight) {
            flight->PurgeDeadMembers();
            if (flight->GetMemberCount() > 0) {
                ++i;
                continue;
            }
            flight->SetGroup(nullptr);
            flight->DeleteThis();
        }
        delete m_flights.RemoveAt(i);
        MarkChanged();
    }
}

EngineList& ShipGroup::GetFlightsInSight() {
    m_sight->Rebuild();
    return m_sight->GetVisibleList();
}

// Asks how the seen flight's group stands towards this group, not the reverse. Without a diplomacy
// manager no flight is tested and the answer is null.
ShipFlight* ShipGroup::FirstHostileInSight() {
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    EngineList& seen = GetFlightsInSight();
    for (int32_t i = 0; diplomacy && i < seen.Count(); ++i) {
        // The sight list is untyped, so this cast relies on its entries being GamePointer slots.
        auto* flight = static_cast<GamePointer*>(seen.GetAt(i))->GetAs<ShipFlight>();
        ShipGroup* group = flight ? flight->GetGroup() : nullptr;
        if (group && diplomacy->GetRelation(group->GetName(), GetName()) == kRelationHostile) return flight;
    }
    return nullptr;
}

int32_t ShipGroup::SeesHostile() {
    return FirstHostileInSight() ? 1 : 0;
}

namespace {

// Gives 0 whenever the relation cannot be looked up, so a 0 from the neutral test does not mean
// hostile: a ship without a pilot fails both tests.
int32_t RelationOfShip(const ShipCarcass* ship, const ShipGroup& group, int32_t wanted) {
    auto* pilot = ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr;
    ShipGroup* own = pilot ? pilot->GetGroup() : nullptr;
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    if (!own || !diplomacy) return 0;
    return diplomacy->GetRelation(own->GetName(), group.GetName()) == wanted ? 1 : 0;
}

}  // namespace

int32_t ShipGroup::IsShipNeutralTo(const ShipCarcass* ship, const ShipGroup& group) {
    return RelationOfShip(ship, group, kRelationNeutral);
}

int32_t ShipGroup::IsShipHostileTo(const ShipCarcass* ship, const ShipGroup& group) {
    return RelationOfShip(ship, group, kRelationHostile);
}

int32_t ShipGroup::HavePerk(const InternedString& perk) {
    for (FlightIterator walk = FlightsBegin(); !walk.Equals(FlightsEnd()); walk.Next()) {
        ShipFlight* flight = walk.Get();
        if (!flight) continue;
        for (auto slots = flight->LivePilotsBegin(); !slots.Equals(ShipFlight::ShipsEnd()); slots.Next())
            if (slots.GetPilot()->HasPerk(perk)) return 1;
    }
    return 0;
}

// One lookup serves all the flights; without a diplomacy manager the relation is 0, the neutral
// value.
void ShipGroup::RefreshRelationToPlayer() {
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    const int32_t relation = diplomacy ? diplomacy->GetRelation(GetName(), InternedString("PlayerGroup")) : 0;
    for (FlightIterator walk = FlightsBegin(); !walk.Equals(FlightsEnd()); walk.Next()) {
        ShipFlight* flight = walk.Get();
        if (!flight) continue;
        // Each ship's markers take the relation's colour at once.
        for (auto ships = flight->ShipsBegin(); !ships.Equals(ShipFlight::ShipsEnd()); ships.Next())
            if (ShipCarcass* ship = ships.GetShip()) ship->RefreshMarkers();
        ComponentMessage message;
        message.kind = kMessageRelation;
        message.value = relation;
        flight->HandleMessage(message);
    }
}

// Only live flights are counted, so the closing number can be lower than GetFlightCount.
void ShipGroup::Dump() {
    Console* console = Root::GetConsole();
    if (!console) return;
    const int32_t uid = static_cast<int32_t>(GetObjectUniqID());
    console->Print("@tab@@tab@</color: 1 1 .1/>** group '</color: 1 1 1/>%s</color: 1 1 .1/>' UID(%d) **",
                   GetNameText(), uid);
    int32_t items = 0;
    for (FlightIterator walk = FlightsBegin(); !walk.Equals(FlightsEnd()); walk.Next()) {
        if (ShipFlight* flight = walk.Get()) {
            flight->Dump();
            ++items;
        }
    }
    console->Print(
        "@tab@@tab@</color: 1 1 .1/>** group '</color: 1 1 1/>%s</color: 1 1 .1/>' UID(%d) finished (%d "
        "items) **\n",
        GetNameText(), uid, items);
}

// A component that answers 0 stops the message before the pulse and the team. Past that point the
// answer is 1, even when Forward finds no team.
int32_t ShipGroup::ProcessMessage(ComponentMessage& message) {
    if (!RunComponentsAndObservers(message)) return 0;
    // Clearing the seen bit restarts a pulse that is half shown: flags 3 become 1, not 0 at the
    // next update.
    if (message.kind == kMessageMembershipPulse) m_flags.Set((m_flags.Get() | kChanged) & ~kChangeSeen);
    message.sender = this;
    Forward(message);
    return 1;
}

int32_t ShipGroup::Forward(ComponentMessage& message) {
    GameTeam* owner = GetOwner();
    if (!owner) return 0;
    message.sender = this;
    owner->HandleMessage(message);
    return 1;
}

void ShipGroup::Update(float dt) {
    if (IsDeleted()) return;
    m_effects.Update(dt);
    PurgeFlights();
    m_sight->Update(dt);
    const int32_t flags = m_flags.Get();
    // A change lasts over two passes: flags 1 become 3 in the first, and 3 become 0 in the second.
    // Code that runs between the two passes therefore sees kChanged, wherever in the frame the
    // change was made.
    if (flags & kChanged)
        m_flags.Set(flags & kChangeSeen ? flags & ~(kChanged | kChangeSeen) : flags | kChangeSeen);
}

int ShipGroup::SaveState(OutputStream& stream) {
    int result = GameObject::SaveState(stream);
    result &= m_owner.Save(stream);
    PurgeFlights();
    return result & SavePointerList(stream, m_flights);
}

int ShipGroup::LoadState(InputStream& stream) {
    int result = GameObject::LoadState(stream);
    result &= GamePointer::LoadFromStream(stream, m_owner);
    FreeSlots();
    return LoadPointerList(stream, m_flights) ? result : 0;
}

int ShipGroup::StoreForTeam(OutputStream& stream) {
    int result = GameObject::MinimalSaveState(stream);
    PurgeFlights();
    return result & SaveMembersInline(stream, m_flights);
}

// Flights restored before a failure stay in the list: with a count of 3 and an unreadable third
// flight, two remain and the answer is 0.
int ShipGroup::RestoreForTeam(InputStream& stream) {
    if (!GameObject::MinimalLoadState(stream)) return 0;
    FreeSlots();
    return LoadMembersInline(stream, m_flights, [this] { return new ShipFlight(this, 0); });
}

// ClearFlights is needed here because the destructor only frees the slots and would not mark the
// flights deleted.
void ShipGroup::OnDelete() {
    ClearFlights();
    DetachComponents();
    GameObject::OnDelete();
}

// A refusal does not undo what earlier flights have already taken. A group without live flights
// gives 1.
int32_t ShipGroup::ApplyToShips(const char* file, float lifetime, GamePilot* user) {
    if (!file || !*file) return 0;
    for (auto flight = FlightsBegin(); !flight.Equals(FlightsEnd()); flight.Next()) {
        ShipFlight* members = flight.Get();
        if (members && !members->ApplyAuraToShips(file, lifetime, user)) return 0;
    }
    return 1;
}
