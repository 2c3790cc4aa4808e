/*
 * Tests ships against spheres, or two groups against a distance, and sends an event when the
 * condition is met. The single-ship and flight kinds measure their objects directly; the side and
 * group kinds read one shared ShipTable, through TriggerMembersInVolume::Evaluate or the pair
 * search. ShipTable::Current rebuilds that table when it is stale, so lists and grids taken from
 * it must not be used after a report or another call of Current. The table is reused between
 * questions only inside BeginTick and EndTick. Each LoadState reads its fields in the order the
 * matching SaveState writes them.
 */
#include "mission/TriggerVolume.h"

#include <limits>

#include "core/Root.h"
#include "core/Stream.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "render/LayerManager.h"
#include "render/SceneNode.h"
#include "world/ShipCarcass.h"

using namespace TriggerSupport;

namespace {

int SaveId(OutputStream& stream, GamePointer& pointer) {
    return pointer.Save(stream);
}

int LoadId(InputStream& stream, GamePointer& pointer) {
    return GamePointer::LoadFromStream(stream, pointer);
}

// The pilot's side or group name; the empty text without a pilot, a side (group) or a name.
std::string_view MembershipOf(const ShipCarcass& ship, bool bySide) {
    auto* pilot = RTTI_cast<GamePilot>(ship.GetPilot());
    if (!pilot) return {};
    const InternedString* name = nullptr;
    if (bySide) {
        if (GameTeam* team = pilot->GetTeam()) name = &team->GetName();
    } else if (ShipGroup* group = pilot->GetGroup()) {
        name = &group->GetName();
    }
    // The view points into the name's own text and copies nothing, so it is good only as long as
    // that text lives.
    return name && !name->IsNull() ? std::string_view(name->Text()) : std::string_view();
}

// Gives Members something to return by reference when no ship carries the name.
const std::vector<int32_t> kNoMembers;
// Two groups with no more pairs than this are compared pair by pair: making the grid costs more.
constexpr size_t kPairsWithoutGrid = 64;

ShipTable g_table;
// A depth rather than a flag, so that a tick begun inside another does not end the outer one.
int g_tickDepth = 0;
bool g_tableFresh = false;

}  // namespace

namespace TriggerSupport {

GameObject* Live(GamePointer& pointer) {
    GameObject* object = pointer.Get();
    if (!object) pointer.Release();
    return object;
}

Vec3 PositionOf(GameObject* object) {
    // An object that is not a BaseCarcass counts as standing at the origin, so a sphere carried by
    // one is centred there.
    auto* carcass = RTTI_cast<BaseCarcass>(object);
    return carcass ? carcass->GetPosition() : Vec3::Zero;
}

// The list belongs to the table and is lost at the next Rebuild. Asking for the empty name gives
// the ships that have no pilot, or no side (group), which is why some callers refuse an empty name
// first.
const std::vector<int32_t>& ShipTable::Members(const String& name, bool bySide) const {
    const auto& names = bySide ? m_sides : m_groups;
    auto found = names.find(std::string_view(name.Text()));
    return found == names.end() ? kNoMembers : found->second;
}

int32_t ShipTable::IsInside(int32_t index, const Sphere& volume) {
    Entry& entry = m_entries[index];
    // The first question about a ship fixes its bound for the life of the table: a ship without a
    // scene node gets 0 and stays outside whichever volume is asked about later.
    if (entry.bound < 0) {
        SceneNode* node = entry.ship->GetSceneNode();
        entry.bound = node ? 1 : 0;
        if (node) node->GetWorldBoundingSphere(entry.sphere);
    }
    return entry.bound && Sphere::Intersects(entry.sphere, volume) ? 1 : 0;
}

const Vec3& ShipTable::Position(int32_t index) {
    Entry& entry = m_entries[index];
    if (!entry.hasPosition) {
        entry.position = entry.ship->GetPosition();
        entry.hasPosition = true;
    }
    return entry.position;
}

const PointGrid& ShipTable::GroupGrid(const String& name) {
    auto found = m_groups.find(std::string_view(name.Text()));
    if (found == m_groups.end()) {
        static const PointGrid kEmpty;
        return kEmpty;
    }
    // The key is the one already in m_groups, not the caller's text, which may not live as long as
    // the table. The made flag is true only for the first request, so later ones skip the filling.
    auto [grid, made] = m_groupGrids.try_emplace(found->first);
    if (made) {
        std::vector<Vec3> points;
        points.reserve(found->second.size());
        // Points go in by member order, which lets a searcher turn a point's rank back into a ship
        // through Members.
        for (int32_t index : found->second) points.push_back(Position(index));
        grid->second.Build(points);
    }
    return grid->second;
}

ShipTable& ShipTable::Current() {
    // At depth 0 the fresh flag is never set, so two questions in a row outside a tick build the
    // table twice. Inside a tick the first builds it and the second reuses it, unless MakeStale
    // came between them.
    if (g_tickDepth == 0 || !g_tableFresh) {
        g_table.Rebuild();
        g_tableFresh = g_tickDepth > 0;
    }
    return g_table;
}

void ShipTable::BeginTick() {
    ++g_tickDepth;
    g_tableFresh = false;
}

void ShipTable::EndTick() {
    // An EndTick without its BeginTick leaves the depth at 0 rather than below it. The end of an
    // inner tick also makes the outer one rebuild at its next question.
    if (g_tickDepth > 0) --g_tickDepth;
    g_tableFresh = false;
}

void ShipTable::MakeStale() {
    g_tableFresh = false;
}

void ShipTable::Rebuild() {
    m_entries.clear();
    // The keys point into the names' interned text, which may be gone by now.
    m_sides.clear();
    m_groups.clear();
    m_groupGrids.clear();
    LayerManager* layers = Root::GetLayerManager();
    Layer* carcasses = layers ? layers->GetLayer(LAYER_GAMECARCAS) : nullptr;
    // Everything was cleared above, so without the layer the table is empty rather than left over
    // from the last build.
    if (!carcasses) return;
    LayerIterator walk(carcasses);
    while (LayerObject* member = walk.Next()) {
        auto* ship = RTTI_cast<ShipCarcass>(dynamic_cast<GameObject*>(member));
        if (!ship || ship->IsDeleted() || !ship->IsEnabled()) continue;
        // Taken before the entry is added, so it equals the entry's place in m_entries. Indices
        // therefore grow in layer order, and so does each member list.
        const auto index = static_cast<int32_t>(m_entries.size());
        Entry& entry = m_entries.emplace_back();
        entry.ship = ship;
        m_sides[MembershipOf(*ship, true)].push_back(index);
        m_groups[MembershipOf(*ship, false)].push_back(index);
    }
}

}  // namespace TriggerSupport

int WriteVolume(OutputStream& stream, const Sphere& volume) {
    return WriteFloat(stream, volume.radius) && WriteVec3(stream, volume.centre);
}

int ReadVolume(InputStream& stream, Sphere& volume) {
    return ReadFloat(stream, volume.radius) && ReadVec3(stream, volume.centre);
}

int32_t IsInsideVolume(GameObject* object, const Sphere& volume) {
    SceneNode* node = object ? object->GetSceneNode() : nullptr;
    if (!node) return 0;
    Sphere bound;
    node->GetWorldBoundingSphere(bound);
    return Sphere::Intersects(bound, volume) ? 1 : 0;
}

// One ship against a fixed sphere.

int32_t TriggerInsideVolume::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    GameObject* watched = Live(target);
    if (!watched) return 0;
    int32_t v = IsInsideVolume(watched, volume);
    // With insideFlag 0 the condition is being outside: a ship outside gives 0, turned into 1,
    // which differs from the starting state 0 and reports on the first tick.
    if (insideFlag == 0) v = v ? 0 : 1;
    // Only a change goes further. A ship that stays inside reports once, and the change back to 0
    // is stored without an event, which arms the next entry.
    if (v == m_state) return 0;
    // Stored before Report, so a handler that calls SetInactive(0) has its reset to 0 kept instead
    // of overwritten.
    m_state = v;
    if (v == 0) return 1;
    if (Report(kEventInsideVolume) == 1) SetInactive(1);
    return 1;
}

void TriggerInsideVolume::SetInactive(int32_t flag) {
    m_inactive = flag;
    // With the state back at 0, a ship that already meets the condition reports again on the next
    // update.
    if (flag == 0) m_state = 0;
}

void TriggerInsideVolume::OnDelete() {
    target.Release();
    Trigger::OnDelete();
}

int TriggerInsideVolume::SaveState(OutputStream& stream) {
    // In the save methods ok comes last in each &&, so the later fields are still tried after a
    // failed write; loading stops at the first failed read.
    int ok = Trigger::SaveState(stream);
    ok = SaveId(stream, target) && ok;
    ok = WriteVolume(stream, volume) && ok;
    return WriteInt32(stream, insideFlag) && ok;
}

int TriggerInsideVolume::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && LoadId(stream, target) && ReadVolume(stream, volume) &&
           ReadInt32(stream, insideFlag);
}

// One ship against a sphere carried by another object.

int32_t TriggerInsideObjectVolume::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    GameObject* watched = Live(target);
    GameObject* centre = Live(centreObject);
    // Losing either object switches the trigger off, while the fixed-sphere kind merely returns 0
    // and stays active.
    if (!watched || !centre) {
        m_inactive = 1;
        return 0;
    }
    // Has to come before the test, since the sphere follows its carrier. The saved volume
    // therefore holds the centre of the last update.
    volume.centre = PositionOf(centre);
    int32_t v = IsInsideVolume(watched, volume);
    if (insideFlag == 0) v = v ? 0 : 1;
    if (v == m_state) return 0;
    m_state = v;
    if (v == 0) return 1;
    if (Report(kEventInsideObjectVolume) == 1) SetInactive(1);
    return 1;
}

void TriggerInsideObjectVolume::OnDelete() {
    target.Release();
    centreObject.Release();
    Trigger::OnDelete();
}

int TriggerInsideObjectVolume::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = SaveId(stream, target) && ok;
    ok = SaveId(stream, centreObject) && ok;
    ok = WriteVolume(stream, volume) && ok;
    return WriteInt32(stream, insideFlag) && ok;
}

int TriggerInsideObjectVolume::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && LoadId(stream, target) && LoadId(stream, centreObject) &&
           ReadVolume(stream, volume) && ReadInt32(stream, insideFlag);
}

// A flight against a fixed sphere.

int32_t TriggerFlightInsideVolume::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    auto* watched = RTTI_cast<ShipFlight>(Live(flight));
    if (!watched) return 0;
    int32_t hit = 0;
    for (auto walk = watched->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next())
        if (IsInsideVolume(walk.GetShip(), volume)) {
            hit = 1;
            break;
        }
    // One ship inside is enough for a hit, so insideFlag 0 asks for no ship inside at all. With
    // three ships and one inside, hit is 1 and v is 0; a flight without ships gives hit 0 and v 1.
    const int32_t v = insideFlag ? hit : (hit ? 0 : 1);
    if (v == m_state) return 0;
    m_state = v;
    if (v == 0) return 1;
    if (Report(kEventFlightInsideVolume) == 1) SetInactive(1);
    return 1;
}

void TriggerFlightInsideVolume::OnDelete() {
    flight.Release();
    Trigger::OnDelete();
}

int TriggerFlightInsideVolume::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = SaveId(stream, flight) && ok;
    ok = WriteVolume(stream, volume) && ok;
    ok = WriteInt32(stream, insideFlag) && ok;
    return WriteInt32(stream, reserved) && ok;
}

int TriggerFlightInsideVolume::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && LoadId(stream, flight) && ReadVolume(stream, volume) &&
           ReadInt32(stream, insideFlag) && ReadInt32(stream, reserved);
}

// A flight against a sphere carried by another object: no memory of the state, so the event repeats every
// tick until a script handles it.

int32_t TriggerFlightInsideObjectVolume::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    auto* watched = RTTI_cast<ShipFlight>(Live(flight));
    GameObject* centre = Live(centreObject);
    if (!watched || !centre) {
        m_inactive = 1;
        return 0;
    }
    // Only the centre follows the carrier; the radius stays as it was set or loaded.
    volume.centre = PositionOf(centre);
    int32_t hit = 0;
    for (auto walk = watched->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next())
        if (IsInsideVolume(walk.GetShip(), volume)) {
            hit = 1;
            break;
        }
    m_state = hit;
    if (hit && Report(kEventFlightInsideObjectVolume) == 1) SetInactive(1);
    return 1;
}

void TriggerFlightInsideObjectVolume::OnDelete() {
    flight.Release();
    centreObject.Release();
    Trigger::OnDelete();
}

int TriggerFlightInsideObjectVolume::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = SaveId(stream, flight) && ok;
    ok = SaveId(stream, centreObject) && ok;
    return WriteVolume(stream, volume) && ok;
}

int TriggerFlightInsideObjectVolume::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && LoadId(stream, flight) && LoadId(stream, centreObject) &&
           ReadVolume(stream, volume);
}

// Every ship of a side or a group.

void TriggerMembersInVolume::OnDelete() {
    foundShip.Release();
    centreObject.Release();
    Trigger::OnDelete();
}

// Runs one mode over the members of a side or group and returns 1 when the state changed or the
// event was sent. Each path that reports returns at once, because a handler may change the ships
// the member list refers to.
int32_t TriggerMembersInVolume::Evaluate(const String& name, bool bySide, int32_t mode, int32_t negate,
                                         int32_t eventKind, bool keepFoundShip) {
    GameObject* centre = nullptr;
    if (centreObject.Peek()) centre = centreObject.Get();
    ShipTable& ships = ShipTable::Current();
    bool centreTaken = false;
    auto test = [&](int32_t index) {
        // The centre is read at the first test and kept for the rest of the walk, so all members
        // meet the same sphere. Without a centre object the volume keeps the centre it was given.
        if (centre && !centreTaken) {
            volume.centre = PositionOf(centre);
            centreTaken = true;
        }
        const int32_t hit = ships.IsInside(index, volume);
        return negate ? (hit ? 0 : 1) : hit;
    };
    auto report = [&](ShipCarcass* found) {
        m_state = 1;
        if (keepFoundShip) foundShip.Set(found);
        // The trigger is switched off before the event goes out, so a handler that activates it
        // again is not overruled afterwards. The result of Report plays no part here, unlike in
        // the single-ship kinds.
        SetInactive(1);
        Report(eventKind);
        return 1;
    };
    const std::vector<int32_t>& members = ships.Members(name, bySide);
    if (mode == kModeEnters) {
        for (int32_t index : members) {
            ShipCarcass* ship = ships.Ship(index);
            // The carrier of the sphere is not tested against its own sphere, even when it belongs
            // to the side or group.
            if (ship == centre) continue;
            const int32_t hit = test(index);
            // Looks for the first member whose result differs from m_state. From state 0, results
            // 0, 0, 1 report the third ship. From state 1, a first result of 0 sets the state to 0
            // and ends the walk without an event.
            if (hit == m_state) continue;
            m_state = hit;
            if (hit == 1) return report(ship);
            return 1;
        }
        return 0;
    }
    if (mode < kModeAllInside || mode > kModeAllOutside) return 0;
    ShipCarcass* outside = nullptr;
    // All-inside and all-outside give up at the first member that breaks the rule. With no member
    // to test neither is broken, so both report; some-outside needs a ship and returns 0.
    for (int32_t index : members) {
        ShipCarcass* ship = ships.Ship(index);
        if (ship == centre) continue;
        const int32_t inside = test(index);
        if (mode == kModeAllInside && !inside) return 0;
        if (mode == kModeAllOutside && inside) return 0;
        // Later ships overwrite earlier ones, so with members 1 and 4 outside, foundShip becomes
        // ship 4. The other two modes leave this null and so report without a ship.
        if (mode == kModeSomeOutside && !inside) outside = ship;
    }
    if (mode == kModeSomeOutside && !outside) return 0;
    return report(outside);
}

int32_t TriggerSideInsideVolume::UpdateTriggerState(float) {
    if (side.IsEmpty() || m_inactive) return 0;
    // With insideFlag 0 each result is negated, so the first ship found outside the sphere
    // reports.
    return Evaluate(side, true, kModeEnters, insideFlag == 0, kEventSideInsideVolume, true);
}

int TriggerSideInsideVolume::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = SaveId(stream, foundShip) && ok;
    ok = side.WriteToStream(stream) && ok;
    ok = WriteVolume(stream, volume) && ok;
    return WriteInt32(stream, insideFlag) && ok;
}

int TriggerSideInsideVolume::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && LoadId(stream, foundShip) && side.ReadFromStream(stream) &&
           ReadVolume(stream, volume) && ReadInt32(stream, insideFlag);
}

int32_t TriggerSideInsideObjectVolume::UpdateTriggerState(float) {
    // A missing centre object only skips the update and does not switch the trigger off. The check
    // also keeps Evaluate from falling back on a centre left from an earlier update.
    if (!Live(centreObject) || m_inactive) return 0;
    return Evaluate(side, true, kModeEnters, 0, kEventSideInsideObjectVolume, false);
}

int TriggerSideInsideObjectVolume::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = SaveId(stream, centreObject) && ok;
    ok = side.WriteToStream(stream) && ok;
    return WriteVolume(stream, volume) && ok;
}

int TriggerSideInsideObjectVolume::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && LoadId(stream, centreObject) && side.ReadFromStream(stream) &&
           ReadVolume(stream, volume);
}

int32_t TriggerGroupInsideVolume::UpdateTriggerState(float) {
    if (group.IsEmpty() || m_inactive) return 0;
    // The mode goes through unchecked; Evaluate returns 0 for a value outside 1 to 4.
    return Evaluate(group, false, mode, 0, kEventGroupInsideVolume, true);
}

int TriggerGroupInsideVolume::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = SaveId(stream, foundShip) && ok;
    ok = group.WriteToStream(stream) && ok;
    ok = WriteVolume(stream, volume) && ok;
    return WriteInt32(stream, mode) && ok;
}

int TriggerGroupInsideVolume::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && LoadId(stream, foundShip) && group.ReadFromStream(stream) &&
           ReadVolume(stream, volume) && ReadInt32(stream, mode);
}

int32_t TriggerGroupInsideObjectVolume::UpdateTriggerState(float) {
    if (!Live(centreObject) || m_inactive) return 0;
    // Unlike the side kind with a carried sphere, this one keeps the ship found, so foundShip is
    // also part of its saved record.
    return Evaluate(group, false, mode, 0, kEventGroupInsideObjectVolume, true);
}

int TriggerGroupInsideObjectVolume::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = SaveId(stream, centreObject) && ok;
    ok = SaveId(stream, foundShip) && ok;
    ok = group.WriteToStream(stream) && ok;
    ok = WriteVolume(stream, volume) && ok;
    return WriteInt32(stream, mode) && ok;
}

int TriggerGroupInsideObjectVolume::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && LoadId(stream, centreObject) && LoadId(stream, foundShip) &&
           group.ReadFromStream(stream) && ReadVolume(stream, volume) && ReadInt32(stream, mode);
}

// Two groups closer (or farther) than a distance.

int32_t TriggerGroupInsideGroupVolume::UpdateTriggerState(float) {
    if (group1.IsEmpty() || group2.IsEmpty() || m_inactive) return 0;
    ShipTable& ships = ShipTable::Current();
    const std::vector<int32_t>& first = ships.Members(group1, false);
    const std::vector<int32_t>& second = ships.Members(group2, false);
    // Distances are compared squared, which spares the roots and keeps the order. The starting
    // value stands for no pair found yet.
    float best = std::numeric_limits<float>::max();
    ShipCarcass* nearest1 = nullptr;
    ShipCarcass* nearest2 = nullptr;
    const auto distance = [](const Vec3& from, const Vec3& to) {
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const float dz = to.z - from.z;
        return dx * dx + dy * dy + dz * dz;
    };
    // Two groups of 8 make 64 pairs and are compared directly; 8 against 9 make 72 and use the
    // grid.
    if (first.size() * second.size() <= kPairsWithoutGrid) {
        for (int32_t i : first) {
            const Vec3 from = ships.Position(i);
            for (int32_t j : second) {
                // The same ship turns up in both lists when the two names are equal, and would
                // otherwise be its own nearest at distance 0.
                if (i == j) continue;
                const float d = distance(from, ships.Position(j));
                if (d < best) {
                    best = d;
                    nearest1 = ships.Ship(i);
                    nearest2 = ships.Ship(j);
                }
            }
        }
    } else {
        // Each ship of the first group asks the grid of the second for its nearest member that is nearer
        // than the best pair so far, the earliest member among equals, so the pair is the one the walk over
        // every pair in order would keep.
        const PointGrid& grid = ships.GroupGrid(group2);
        for (int32_t i : first) {
            const Vec3 from = ships.Position(i);
            // Starting from the best pair so far means a ship can win only by being strictly
            // nearer than the pairs of the ships before it. The search asks for this value through
            // a callback, so it can shrink as candidates are accepted.
            float own = best;
            int32_t rank = -1;
            grid.Search(
                from, [&] { return own; },
                [&](int32_t candidate, const Vec3& to) {
                    const int32_t j = second[static_cast<size_t>(candidate)];
                    if (j == i) return;
                    const float d = distance(from, to);
                    // A tie counts only against a candidate this same ship has accepted. With best
                    // at 25, a candidate at 25 is refused while rank is -1; after one at 16 with
                    // rank 7, another at 16 with rank 3 replaces it.
                    if (d < own || (rank >= 0 && d == own && candidate < rank)) {
                        own = d;
                        rank = candidate;
                    }
                });
            if (rank < 0) continue;
            best = own;
            nearest1 = ships.Ship(i);
            nearest2 = ships.Ship(second[static_cast<size_t>(rank)]);
        }
    }
    // Done before the mode is checked, so ship1 and ship2 follow the nearest pair even on updates
    // that report nothing. When no pair exists they keep their earlier values.
    if (nearest1) {
        ship1.Set(nearest1);
        ship2.Set(nearest2);
    }
    // Squared to match best: a length of 10 gives 100, and a pair at exactly 100 satisfies neither
    // mode. With no pair best is still the largest float, so closer fails and farther holds for
    // any smaller limit.
    const float limit = length * length;
    if (mode == kModeCloser) {
        if (!(best < limit)) return 0;
    } else if (mode == kModeFarther) {
        if (!(best > limit)) return 0;
    } else {
        return 0;
    }
    m_state = 1;
    // Switched off before the event, as in Evaluate, so that a handler's activation lasts.
    SetInactive(1);
    Report(kEventGroupInsideGroupVolume);
    return 1;
}

void TriggerGroupInsideGroupVolume::OnDelete() {
    ship1.Release();
    ship2.Release();
    Trigger::OnDelete();
}

int TriggerGroupInsideGroupVolume::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = SaveId(stream, ship1) && ok;
    ok = SaveId(stream, ship2) && ok;
    ok = group1.WriteToStream(stream) && ok;
    ok = group2.WriteToStream(stream) && ok;
    ok = WriteFloat(stream, length) && ok;
    return WriteInt32(stream, mode) && ok;
}

int TriggerGroupInsideGroupVolume::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && LoadId(stream, ship1) && LoadId(stream, ship2) &&
           group1.ReadFromStream(stream) && group2.ReadFromStream(stream) && ReadFloat(stream, length) &&
           ReadInt32(stream, mode);
}
