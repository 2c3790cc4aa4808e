/*
 * Keeps, for one group, the flights it currently sees, gathered from its ships' sensors and from
 * added radars. Update runs the timers and marks the list stale; the costly rebuild waits until
 * IsVisible, GetVisibleFlights or ForEachVisibleFlight asks for the list. Rebuild turns sighted
 * ships into flights through AddFlightsOf, which extends the list of counted pointers and the id
 * set together. A purge or a load changes the list alone, so it clears m_idsValid and VisibleIds
 * fills the set again. Radars belong to the map that holds them and are deleted with their entry.
 */
#include "crew/teams/GroupVisibility.h"

#include <cmath>

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/UniqID.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "world/AIParameters.h"
#include "world/CollisionManager.h"
#include "world/ShipCarcass.h"

namespace {

constexpr float kDegrees = 0.017453292f;

// A flight's live flight pointer from a counted entry of the list.
ShipFlight* FlightAt(EngineList& list, int32_t index) {
    return static_cast<GamePointer*>(list.GetAt(index))->GetAs<ShipFlight>();
}

// The flight of the live pilot of a ship, or null.
ShipFlight* FlightOfShip(GameObject* object) {
    auto* ship = RTTI_cast<ShipCarcass>(object);
    return ship ? ShipFlight::OfPilot(ship->GetPilot()) : nullptr;
}

}  // namespace

// The range is inclusive: an offset of (300, 400, 0) gives a distance of 500, which passes with a
// range of 500. The angle stays in degrees until it is turned into radians here, so 180 becomes
// about 3.14.
bool MapRadar::Detects(ShipCarcass* ship) const {
    if (!ship) return false;
    const Vec3 offset = ship->GetPosition() - position;
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    return distance <= range && IsWithinApparentSize(angle * kDegrees, distance, ship->GetEPR());
}

int32_t MapRadar::Collect(EngineList& out) {
    CollisionManager* collisions = Root::GetCollisionManager();
    if (!collisions) return 1;
    EngineList found;
    collisions->GetObjectsInSphere(found, position, range);
    // Ships are first reduced to distinct flights, so a flight with three detected ships is
    // reported once rather than three times; the second loop then brings in its undetected ships
    // too.
    EngineList flights;
    for (int32_t i = 0; i < found.Count(); ++i) {
        auto* ship = RTTI_cast<ShipCarcass>(static_cast<GameObject*>(found.GetAt(i)));
        if (!Detects(ship)) continue;
        auto* pilot = RTTI_cast<GamePilot>(ship->GetPilot());
        if (ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr) flights.AddUnique(flight);
    }
    for (int32_t i = 0; i < flights.Count(); ++i) {
        auto* flight = static_cast<ShipFlight*>(flights.GetAt(i));
        for (auto walk = flight->PilotsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next())
            out.Append(walk.GetShip());
    }
    return 1;
}

int MapRadar::SaveState(OutputStream& stream) {
    int result = WriteVec3(stream, position);
    result &= WriteFloat(stream, range);
    result &= WriteFloat(stream, angle);
    return result;
}

int MapRadar::LoadState(InputStream& stream) {
    // Reading stops at the first failure, so the fields after it keep their old values, whereas
    // SaveState attempts every write and only combines the results.
    return ReadVec3(stream, position) && ReadFloat(stream, range) && ReadFloat(stream, angle) ? 1 : 0;
}

ShipAttachedRadar::ShipAttachedRadar(BaseCarcass* bound) {
    ship = bound;
}

int32_t ShipAttachedRadar::Collect(EngineList& out) {
    GameObject* live = ship.Get();
    return live ? out.Append(live) : 0;
}

int ShipAttachedRadar::SaveState(OutputStream& stream) {
    return ship.Save(stream);
}

int ShipAttachedRadar::LoadState(InputStream& stream) {
    return GamePointer::LoadFromStream(stream, ship);
}

GroupVisibility::GroupVisibility() {
    m_saved.AddMember(sinceRefresh, "");
    m_saved.AddMember(dirty, "");
    m_saved.AddMember(sinceCheck, "");
}

GroupVisibility::~GroupVisibility() {
    m_visibleFlights.DeleteAll();
    // Radars still kept here would otherwise be lost with the map.
    ClearRadars();
}

ShipGroup* GroupVisibility::GetGroup() const {
    return dynamic_cast<ShipGroup*>(GetOwner());
}

void GroupVisibility::Update(float seconds) {
    // sinceRefresh stands still while the list is stale, so a new period starts only once Rebuild
    // has cleared the mark, and the group gets one message per stale mark however long nobody
    // asks.
    if (!dirty.Get()) {
        sinceRefresh.Set(sinceRefresh.Get() + seconds);
        if (sinceRefresh.Get() >= AIParameters::Current().m_groupVisibleUpdatePeriod) {
            sinceRefresh.Set(0.0f);
            // The mark is set before the message goes out, so a handler that asks for the sight at
            // once gets a rebuilt list.
            dirty.Set(1);
            ComponentMessage message;
            message.kind = kMessageVisibility;
            if (ComponentHost* host = GetOwner()) host->HandleMessage(message);
        }
    }
    sinceCheck.Set(sinceCheck.Get() + seconds);
    if (sinceCheck.Get() >= AIParameters::Current().m_groupVisibleListCheckTime) {
        sinceCheck.Set(0.0f);
        PurgeDeleted();
    }
}

void GroupVisibility::PurgeDeleted() {
    PurgeDeadPointers(m_visibleFlights);
    m_idsValid = false;
}

const std::unordered_set<uint32_t>& GroupVisibility::VisibleIds() {
    if (m_idsValid) return m_visibleIds;
    m_visibleIds.clear();
    // Pointers a load has not bound yet name no flight so far: the set is made again once they do.
    bool bound = true;
    for (int32_t i = 0; i < m_visibleFlights.Count(); ++i) {
        auto* pointer = static_cast<GamePointer*>(m_visibleFlights.GetAt(i));
        if (pointer->IsPending()) bound = false;
        if (GameObject* flight = pointer->Peek()) m_visibleIds.insert(flight->GetObjectUniqID());
    }
    m_idsValid = bound;
    return m_visibleIds;
}

void GroupVisibility::AddFlightsOf(EngineList& found) {
    for (int32_t i = 0; i < found.Count(); ++i) {
        ShipFlight* flight = FlightOfShip(static_cast<GameObject*>(found.GetAt(i)));
        // insert reports true only for an id not yet in the set, so a flight enters the list once
        // even if several of its ships are found. This relies on the set matching the list, which
        // Rebuild ensures by emptying both beforehand.
        if (flight && m_visibleIds.insert(flight->GetObjectUniqID()).second)
            m_visibleFlights.Append(new GamePointer(flight));
    }
}

void GroupVisibility::Rebuild() {
    if (!dirty.Get()) return;
    // Clearing the mark first makes a nested call return at once instead of starting over. The set
    // counts as valid during the rebuild because AddFlightsOf fills it in step with the list.
    dirty.Set(0);
    sinceCheck.Set(0.0f);
    m_visibleFlights.DeleteAll();
    m_visibleIds.clear();
    m_idsValid = true;
    // A ship of a flight already in sight adds nothing, so it is spared the sight check: in a big fight most
    // of what each ship's sensor covers belongs to flights that the group's other ships have already seen.
    const auto unseen = [this](ShipCarcass& ship) {
        ShipFlight* flight = FlightOfShip(&ship);
        return flight && !m_visibleIds.count(flight->GetObjectUniqID());
    };
    if (ShipGroup* group = GetGroup()) {
        EngineList seen;
        for (auto flights = group->FlightsBegin(); !flights.Equals(ShipGroup::FlightsEnd()); flights.Next()) {
            ShipFlight* flight = flights.Get();
            if (!flight) continue;
            for (auto walk = flight->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next()) {
                seen.Clear();
                ShipCarcass::CollectVisibleShips(seen, *walk.GetShip(), unseen);
                // Flights are added after every ship, not after the whole walk, so that the filter
                // already knows them when the next ship looks.
                AddFlightsOf(seen);
            }
        }
    }
    for (auto& [key, radar] : m_radars) {
        EngineList reported;
        radar->Collect(reported);
        AddFlightsOf(reported);
    }
}

bool GroupVisibility::IsVisible(const ShipFlight* flight) {
    if (!flight) return false;
    Rebuild();
    return VisibleIds().count(flight->GetObjectUniqID()) > 0;
}

int32_t GroupVisibility::GetVisibleFlights(EngineList& out) {
    out.Clear();
    ForEachVisibleFlight([&out](ShipFlight& flight) { out.Append(&flight); });
    return 1;
}

void GroupVisibility::ForEachVisibleFlight(const std::function<void(ShipFlight&)>& visit) {
    Rebuild();
    for (int32_t i = 0; i < m_visibleFlights.Count(); ++i)
        if (ShipFlight* flight = FlightAt(m_visibleFlights, i)) visit(*flight);
}

uint32_t GroupVisibility::AddRadar(MapRadarInterface* radar) {
    UniqID key;
    key.Generate();
    // Should the key already be taken, the radar under it is deleted first; plain assignment would
    // overwrite the pointer and leak it.
    DeleteRadar(key.Get());
    m_radars[key.Get()] = radar;
    return key.Get();
}

void GroupVisibility::DeleteRadar(uint32_t key) {
    const auto found = m_radars.find(key);
    if (found == m_radars.end()) return;
    delete found->second;
    m_radars.erase(found);
}

void GroupVisibility::ClearRadars() {
    for (auto& [key, radar] : m_radars) delete radar;
    m_radars.clear();
}

MapRadarInterface* GroupVisibility::FindRadar(uint32_t key) const {
    const auto found = m_radars.find(key);
    return found == m_radars.end() ? nullptr : found->second;
}

int GroupVisibility::SaveAll(OutputStream& stream) {
    int result = Serializable::WriteSeparator(stream);
    result &= m_saved.SaveMembers(stream);
    result &= Serializable::WriteSeparator(stream);
    // Purging must come before the list is written, so that the saved count leaves out deleted
    // flights.
    PurgeDeleted();
    result &= SavePointerList(stream, m_visibleFlights);
    result &= Serializable::WriteSeparator(stream);
    result &= WriteInt32(stream, static_cast<int32_t>(m_radars.size()));
    for (auto& [key, radar] : m_radars) {
        result &= WriteInt32(stream, static_cast<int32_t>(key));
        result &= Serializable::SaveObject(stream, radar);
    }
    return result & Serializable::WriteSeparator(stream);
}

int GroupVisibility::LoadAll(InputStream& stream) {
    if (!Serializable::ReadSeparator(stream, nullptr) || !m_saved.LoadMembers(stream) ||
        !Serializable::ReadSeparator(stream, nullptr))
        return 0;
    // From here a failed load does not restore the old state: the flights are gone already, while
    // the old radars last until the new count has been read and found not negative.
    m_visibleFlights.DeleteAll();
    m_idsValid = false;
    int32_t count = 0;
    if (!LoadPointerList(stream, m_visibleFlights)) return 0;
    if (!Serializable::ReadSeparator(stream, nullptr) || !ReadInt32(stream, count) || count < 0) return 0;
    ClearRadars();
    int result = 1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t key = 0;
        if (!ReadInt32(stream, key)) return 0;
        Serializable* loaded = Serializable::LoadObject(stream);
        // Without its class a radar's own form cannot be stepped over: the rest of the stream is lost.
        if (!loaded) return 0;
        if (!loaded->Is_A(MapRadarInterface::kClassID)) {
            LogError("GroupVisibility: a saved radar of class %d is not a radar\n", *loaded->GetClassID());
            delete loaded;
            result = 0;
            continue;
        }
        auto* radar = static_cast<MapRadarInterface*>(loaded);
        // The key travels as int32 and is cast back unchanged, so 4294967295 is stored as -1 and
        // becomes 4294967295 again. If the stream repeats a key, the later radar replaces the
        // earlier one.
        DeleteRadar(static_cast<uint32_t>(key));
        m_radars[static_cast<uint32_t>(key)] = radar;
    }
    return Serializable::ReadSeparator(stream, nullptr) ? result : 0;
}
