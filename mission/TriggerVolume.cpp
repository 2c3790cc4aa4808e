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

bool SameName(const InternedString& name, const String& wanted) {
    const char* text = name.IsNull() ? "" : name.Text();
    return wanted.EqualsText(text) != 0;
}

bool Belongs(const ShipCarcass& ship, const String& name, bool bySide) {
    auto* pilot = RTTI_cast<GamePilot>(ship.GetPilot());
    if (!pilot) return name.IsEmpty();
    if (bySide) {
        GameTeam* team = pilot->GetTeam();
        return team ? SameName(team->GetName(), name) : name.IsEmpty();
    }
    ShipGroup* group = pilot->GetGroup();
    return group ? SameName(group->GetName(), name) : name.IsEmpty();
}

}  // namespace

namespace TriggerSupport {

GameObject* Live(GamePointer& pointer) {
    GameObject* object = pointer.Get();
    if (!object) pointer.Release();
    return object;
}

Vec3 PositionOf(GameObject* object) {
    auto* carcass = RTTI_cast<BaseCarcass>(object);
    return carcass ? carcass->GetPosition() : Vec3::Zero;
}

void CollectCandidateShips(std::vector<ShipCarcass*>& out) {
    out.clear();
    LayerManager* layers = Root::GetLayerManager(Root::kOptional);
    Layer* carcasses = layers ? layers->GetLayer(LAYER_GAMECARCAS) : nullptr;
    if (!carcasses) return;
    LayerIterator walk(carcasses);
    while (LayerObject* member = walk.Next()) {
        auto* ship = RTTI_cast<ShipCarcass>(dynamic_cast<GameObject*>(member));
        if (ship && !ship->IsDeleted() && ship->IsEnabled()) out.push_back(ship);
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
    if (insideFlag == 0) v = v ? 0 : 1;
    if (v == m_state) return 0;
    m_state = v;
    if (v == 0) return 1;
    if (Report(kEventInsideVolume) == 1) SetInactive(1);
    return 1;
}

void TriggerInsideVolume::SetInactive(int32_t flag) {
    m_inactive = flag;
    if (flag == 0) m_state = 0;
}

void TriggerInsideVolume::OnDelete() {
    target.Release();
    Trigger::OnDelete();
}

int TriggerInsideVolume::SaveState(OutputStream& stream) {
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
    if (!watched || !centre) {
        m_inactive = 1;
        return 0;
    }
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

int32_t TriggerMembersInVolume::Evaluate(const String& name, bool bySide, int32_t mode, int32_t negate,
                                         int32_t eventKind, bool keepFoundShip) {
    GameObject* centre = nullptr;
    if (centreObject.Peek()) centre = centreObject.Get();
    std::vector<ShipCarcass*> ships;
    CollectCandidateShips(ships);
    auto test = [&](ShipCarcass* ship) {
        if (centre) volume.centre = PositionOf(centre);
        int32_t hit = IsInsideVolume(ship, volume);
        return negate ? (hit ? 0 : 1) : hit;
    };
    auto report = [&](ShipCarcass* found) {
        m_state = 1;
        if (keepFoundShip) foundShip.Set(found);
        SetInactive(1);
        Report(eventKind);
        return 1;
    };
    if (mode == kModeEnters) {
        for (ShipCarcass* ship : ships) {
            if (ship == centre || !Belongs(*ship, name, bySide)) continue;
            const int32_t hit = test(ship);
            if (hit == m_state) continue;
            m_state = hit;
            if (hit == 1) return report(ship);
            return 1;
        }
        return 0;
    }
    if (mode < kModeAllInside || mode > kModeAllOutside) return 0;
    ShipCarcass* outside = nullptr;
    for (ShipCarcass* ship : ships) {
        if (ship == centre || !Belongs(*ship, name, bySide)) continue;
        const int32_t inside = test(ship);
        if (mode == kModeAllInside && !inside) return 0;
        if (mode == kModeAllOutside && inside) return 0;
        if (mode == kModeSomeOutside && !inside) outside = ship;
    }
    if (mode == kModeSomeOutside && !outside) return 0;
    return report(outside);
}

int32_t TriggerSideInsideVolume::UpdateTriggerState(float) {
    if (side.IsEmpty() || m_inactive) return 0;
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
    std::vector<ShipCarcass*> ships;
    CollectCandidateShips(ships);
    // Each side's members are sorted out once: asking every pair for its group made a tick grow with the
    // square of all the ships, not with the two groups' sizes.
    std::vector<ShipCarcass*> first;
    std::vector<std::pair<ShipCarcass*, Vec3>> second;
    for (ShipCarcass* ship : ships)
        if (Belongs(*ship, group1, false)) first.push_back(ship);
    if (!first.empty())
        for (ShipCarcass* ship : ships)
            if (Belongs(*ship, group2, false)) second.emplace_back(ship, ship->GetPosition());
    float best = std::numeric_limits<float>::max();
    ShipCarcass* nearest1 = nullptr;
    ShipCarcass* nearest2 = nullptr;
    for (ShipCarcass* s : first) {
        const Vec3 from = s->GetPosition();
        for (const auto& [a, to] : second) {
            if (a == s) continue;
            const float dx = to.x - from.x;
            const float dy = to.y - from.y;
            const float dz = to.z - from.z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (d < best) {
                best = d;
                nearest1 = s;
                nearest2 = a;
            }
        }
    }
    if (nearest1) {
        ship1.Set(nearest1);
        ship2.Set(nearest2);
    }
    const float limit = length * length;
    if (mode == kModeCloser) {
        if (!(best < limit)) return 0;
    } else if (mode == kModeFarther) {
        if (!(best > limit)) return 0;
    } else {
        return 0;
    }
    m_state = 1;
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
