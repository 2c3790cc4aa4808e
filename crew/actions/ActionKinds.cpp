/*
 * Carries out the pilots' concrete actions and the timed effects some of them leave behind.
 * InitParams fills a template from its XML element, base fields first, since several durations are
 * copied from the recharge time. Use runs the common part of the base class, which spends the
 * charge, and then the kind's own part: an effect put in a pilot's or group's set, a direct change
 * to a ship or flight, or a script call. Effects act later, through Update and Modify, until their
 * time runs out. The template bodies live here, so the instantiations near the end are what other
 * sources link against, and RegisterSpecialClasses makes the classes creatable by class id.
 */
#include "crew/actions/ActionKinds.h"

#include <cmath>
#include <cstring>

#include "core/ClassRegistry.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/actions/ActionSets.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "fx/BoundEllipseFX.h"
#include "modules/GunModule.h"
#include "render/MeshObject.h"
#include "world/AIParameters.h"
#include "world/CollisionManager.h"
#include "world/CommandPort.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"

namespace {

// Prefix("Boost") gives "Boost::InitParams(XML::XMLElement*)". The text is returned by value, so a
// caller that passes Text() on must keep the String alive for that call.
String Prefix(const char* kind) {
    String prefix;
    prefix.Format("%s::InitParams(XML::XMLElement*)", kind);
    return prefix;
}

ShipCarcass* AsShip(GameObject* object) {
    return RTTI_cast<ShipCarcass>(object);
}

// Accepts null, so the result of AsShip can be passed on untested. A non-null pilot therefore also
// proves that the ship was non-null, which Jinxed and HackShip rely on.
GamePilot* PilotOf(ShipCarcass* ship) {
    return ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr;
}

// Every gun of the ship fires its next shot stronger by the percent.
void ArmGunsForOneShot(ShipCarcass& ship, float percent) {
    EngineList guns;
    ShipCarcass::GetModulesOfClass(ship, guns, GunModule::kClassID);
    for (int i = 0; i < guns.Count(); ++i) static_cast<GunModule*>(guns.GetAt(i))->ArmNextShotBonus(percent);
}

// The target's energy set, and an ellipsoid of the effect around its mesh.
void Polarize(ShipCarcass& target, float energy, const String& effectName) {
    // The energy changes before the mesh is looked at, so a ship without a mesh still gets the
    // effect and only lacks the visual.
    target.energy.Set(energy);
    MeshObject* mesh = target.GetMesh();
    if (!mesh) return;
    String file;
    file.Format("%s.bfx", effectName.Text());
    BoundEllipseFXProperties properties;
    BoundEllipseFXProperties::Load(properties, file.Text());
    // The box must be valid before its corner is read, or the ellipsoid would be sized from
    // outdated bounds.
    if (!mesh->IsLocalBoxValid()) mesh->ResetSubMeshBounds();
    const Vec3 corner = mesh->GetLocalBox().Maximum();
    auto* ellipse = new BoundEllipseFX();
    // Doubling the maximum corner gives the full extents of a box centred on the mesh origin: a
    // corner of (3, 1, 5) gives a size of (6, 2, 10).
    BoundEllipseFX::Init(ellipse, properties, corner * 2.0f);
    ellipse->AttachTo(mesh, Transform::InheritFull);
}

// Every live ship of every flight of every group of the team is told that group relations changed.
void TellTeamRelationsChanged(GameTeam* team) {
    // Null is accepted because HackBerserk passes the results of FindTeam straight in.
    if (!team) return;
    for (auto group = team->GroupsBegin(); !group.Equals(GameTeam::GroupsEnd()); group.Next()) {
        ShipGroup* live = group.Get();
        if (!live) continue;
        for (auto flight = live->FlightsBegin(); !flight.Equals(ShipGroup::FlightsEnd()); flight.Next()) {
            ShipFlight* members = flight.Get();
            if (!members) continue;
            EngineList ships;
            members->GetShips(ships);
            for (int i = 0; i < ships.Count(); ++i) {
                const CommandGroupRelationUpdated command;
                static_cast<ShipCarcass*>(ships.GetAt(i))->PostCommand(&command);
            }
        }
    }
}

template <class T>
void RegisterCreator() {
    ClassRegistry::RegisterCreator(T::kClassID, []() -> Serializable* { return new T(); });
}

}  // namespace

// The values follow the base fields without a count, because N is fixed by the class. Changing N
// or the order of the values changes the saved form, and LoadState must match it.
template <int32_t ClassID, int32_t Type, int N>
int BonusImplementation<ClassID, Type, N>::SaveState(OutputStream& stream) {
    int result = BaseSpecialImplementation::SaveState(stream);
    for (float value : m_values) result &= WriteFloat(stream, value);
    return result;
}

template <int32_t ClassID, int32_t Type, int N>
int BonusImplementation<ClassID, Type, N>::LoadState(InputStream& stream) {
    int result = BaseSpecialImplementation::LoadState(stream);
    for (float& value : m_values) result &= ReadFloat(stream, value);
    return result;
}

// The second value is a percentage added to the damage: with 25, a damage of 40 becomes 50; with
// -25 it becomes 30. An expired effect that is still held changes nothing.
float FinesseImplementation::Modify(float damage) {
    return IsExpired() ? damage : damage * (1.0f + m_values[1] * 0.01f);
}

// The value is a fraction, not a percentage as in Finesse. With 0.25, a draw of 0.2 cancels the
// damage completely, while a draw of 0.25 lets it through whole, because the comparison is strict.
// Each call draws anew.
float LuckyImplementation::Modify(float damage) {
    if (IsExpired()) return damage;
    const float draw = static_cast<float>(Random::Next()) / static_cast<float>(Random::kMax);
    return m_values[0] > draw ? 0.0f : damage;
}

// The object's lifetime is the hack: construction gives the target's pilot the "Disabled" perk and
// swaps the engine effect, and destruction undoes both. An empty effect name leaves the engines as
// they are but still disables the pilot.
HackShipImplementation::HackShipImplementation(ShipCarcass* target, float duration, const String& engineFX)
    : BaseSpecialImplementation(duration), m_target(target) {
    if (!target) return;
    if (GamePilot* pilot = PilotOf(target)) pilot->AddPerk("Disabled");
    MeshObject* mesh = target->GetMesh();
    if (!mesh || engineFX.IsEmpty()) return;
    String file;
    file.Format("%s.efx", engineFX.Text());
    mesh->SetEngineFX(file.Text());
    // The mesh's own flag is applied again after the swap, so that the new engine effect follows
    // the mesh's current state.
    mesh->SetEffectsEnabled(mesh->m_enabled);
}

// The ship may be gone by the time the hack ends; then there is nothing left to restore. The perk
// is removed by name, so two hacks on one pilot must not overlap.
HackShipImplementation::~HackShipImplementation() {
    ShipCarcass* ship = GetTarget();
    if (!ship) return;
    if (GamePilot* pilot = PilotOf(ship)) pilot->GetPerks().RemovePerk(InternedString("Disabled"));
    if (MeshObject* mesh = ship->GetMesh()) {
        mesh->InitEngineFX();
        mesh->SetEffectsEnabled(mesh->m_enabled);
    }
    m_target.Release();
}

ShipCarcass* HackShipImplementation::GetTarget() const {
    return AsShip(m_target.Get());
}

void HackShipImplementation::Update(float dt) {
    m_remaining -= dt;
    if (IsExpired()) return;
    if (ShipCarcass* ship = GetTarget()) ship->energy.Set(0.0f);
}

int HackShipImplementation::SaveState(OutputStream& stream) {
    int result = BaseSpecialImplementation::SaveState(stream);
    return result & m_target.Save(stream);
}

int HackShipImplementation::LoadState(InputStream& stream) {
    const int result = BaseSpecialImplementation::LoadState(stream);
    return result & GamePointer::LoadFromStream(stream, m_target);
}

// A timed kind lasts exactly as long as its recharge, which is why the base must have read the
// recharge time first.
template <class Kind>
int32_t BonusAction<Kind>::InitParams(XML::XMLElement* element) {
    if (!BaseSpecialAction::InitParams(element)) return 0;
    if constexpr (kTimed) m_duration = this->GetRechargeTime();
    const String prefix = Prefix(Kind::kName);
    int ok = 1;
    // The order of kValues fixes each value's index, and the effects read them by index, as
    // Finesse does with its second. Reading stops at the first failure and keeps the earlier
    // values.
    for (size_t i = 0; i < kValueCount && ok; ++i)
        m_values[i] = SpecialParams::ReadFloat(element, Kind::kValues[i], prefix.Text(), ok);
    return ok;
}

// The group is tested before the common part because that part spends the charge. A use that
// passes it has an owner, so the code below reads m_owner without another test.
template <class Kind>
int32_t BonusAction<Kind>::Use() {
    if constexpr (Kind::kHolder == BonusHolder::kGroup || Kind::kHolder == BonusHolder::kGroupWithAura) {
        // The group's effect needs a group: without one nothing is spent.
        if (!this->m_owner || !this->m_owner->GetGroup()) return 0;
    }
    if (!SimpleSpecialAction::Use()) return 0;
    if constexpr (Kind::kHolder == BonusHolder::kGuns) {
        // A pilot without a live ship still spends the charge here, and the use counts as done.
        if (ShipCarcass* ship = this->GetUserShip()) ArmGunsForOneShot(*ship, m_values[0]);
    } else {
        auto* effect = new typename Kind::Effect(m_duration, m_values);
        if constexpr (Kind::kHolder == BonusHolder::kUser) {
            this->m_owner->GetEffects().Add(effect);
        } else {
            ShipGroup* group = this->m_owner->GetGroup();
            group->GetEffects().Add(effect);
            if constexpr (Kind::kHolder == BonusHolder::kGroupWithAura) {
                // The common part has already shown the aura on the user's ship; this brings it to
                // the group for the same recharge time. An aura named "Glow" is loaded as
                // "Glow.afx".
                String aura;
                aura.Format("%s.afx", this->GetAuraFX().Text());
                group->ApplyToShips(aura.Text(), this->GetRechargeTime(), this->m_owner);
            }
        }
    }
    return 1;
}

// The duration is written only for timed kinds. LoadState must branch on the same constant, or
// each value after it would be read from the wrong place.
template <class Kind>
int BonusAction<Kind>::SaveState(OutputStream& stream) {
    int result = SimpleSpecialAction::SaveState(stream);
    if constexpr (kTimed) result &= WriteFloat(stream, m_duration);
    for (float value : m_values) result &= WriteFloat(stream, value);
    return result;
}

template <class Kind>
int BonusAction<Kind>::LoadState(InputStream& stream) {
    int result = SimpleSpecialAction::LoadState(stream);
    if constexpr (kTimed) result &= ReadFloat(stream, m_duration);
    for (float& value : m_values) result &= ReadFloat(stream, value);
    return result;
}

template <class Derived, int32_t ClassID, int32_t Type, int32_t Specialization, bool Timed>
int32_t TargetedAction<Derived, ClassID, Type, Specialization, Timed>::InitParams(XML::XMLElement* element) {
    if (!ComplexSpecialAction::InitParams(element)) return 0;
    if constexpr (Timed) m_duration = this->GetRechargeTime();
    int ok = 1;
    // The child must exist but may be empty, since the text is not required. The temporary prefix
    // lives until the end of this statement, so its pointer stays valid during the read.
    m_effectName = SpecialParams::ReadText(element, Derived::kField, Prefix(Derived::kName).Text(), ok);
    return ok;
}

template <class Derived, int32_t ClassID, int32_t Type, int32_t Specialization, bool Timed>
int TargetedAction<Derived, ClassID, Type, Specialization, Timed>::SaveState(OutputStream& stream) {
    int result = ComplexSpecialAction::SaveState(stream);
    if constexpr (Timed) result &= WriteFloat(stream, m_duration);
    return result & m_effectName.WriteToStream(stream);
}

template <class Derived, int32_t ClassID, int32_t Type, int32_t Specialization, bool Timed>
int TargetedAction<Derived, ClassID, Type, Specialization, Timed>::LoadState(InputStream& stream) {
    int result = ComplexSpecialAction::LoadState(stream);
    if constexpr (Timed) result &= ReadFloat(stream, m_duration);
    return result & m_effectName.ReadFromStream(stream);
}

// The common part comes first, so a target that is not a ship yields 0 with the charge already
// spent and the user's aura shown. The same holds for the later exits with 0 in Jinxed and
// HackShip. With Fill the energy goes to the ship's maximum, without it to 0.
template <class Derived, int32_t ClassID, int32_t Type, bool Fill>
int32_t EnergyFieldAction<Derived, ClassID, Type, Fill>::Use(GameObject* target) {
    if (!ComplexSpecialAction::Use(target)) return 0;
    ShipCarcass* ship = AsShip(target);
    if (!ship) return 0;
    Polarize(*ship, Fill ? ship->GetMaxEnergy() : 0.0f, this->m_effectName);
    return 1;
}

int32_t Jinxed::Use(GameObject* target) {
    if (!ComplexSpecialAction::Use(target)) return 0;
    ShipCarcass* ship = AsShip(target);
    GamePilot* pilot = PilotOf(ship);
    if (!pilot) return 0;
    // The effect is held by the target's pilot, not by the user, so a ship without a GamePilot
    // cannot be jinxed.
    pilot->GetEffects().Add(new JinxedImplementation(m_duration, {}));
    ShipCarcass::ApplyFireParticles(m_effectName.Text(), *ship, m_duration);
    return 1;
}

int32_t HackShip::Use(GameObject* target) {
    if (!ComplexSpecialAction::Use(target)) return 0;
    ShipCarcass* ship = AsShip(target);
    GamePilot* pilot = PilotOf(ship);
    if (!pilot) return 0;
    String aura;
    aura.Format("%s.afx", GetAuraFX().Text());
    ShipCarcass::ApplyAuraFX(*ship, aura.Text(), GetRechargeTime());
    // A running hack ends first, so that its end does not take the new hack's perk away.
    pilot->GetEffects().Remove(GetType());
    pilot->GetEffects().Add(new HackShipImplementation(ship, m_duration, m_effectName));
    return 1;
}

// Turns a whole flight rather than a single ship: the flight is split off into a group of its own,
// so that changing that group's relation leaves the rest of the old group alone. Only flights
// whose leader has the "AI" perk qualify.
int32_t HackBerserk::Use(GameObject* target) {
    if (!ComplexSpecialAction::Use(target)) return 0;
    ShipCarcass* ship = AsShip(target);
    ShipFlight* flight = ship ? ShipCarcass::GetFlight(*ship) : nullptr;
    GamePilot* leader = flight ? flight->GetLeaderPilot() : nullptr;
    if (!leader || !leader->GetPerks().FindPerk(InternedString("AI"))) return 0;
    ShipGroup* group = flight->GetGroup();
    ShipGroup* detached = group ? group->DetachFlightToNewGroup(flight) : nullptr;
    // When no new group comes out of the split, the use still counts as done, but no relation
    // changes and nobody is told.
    if (!detached) return 1;
    if (DiplomacyManager* diplomacy = Root::GetDiplomacyManager())
        diplomacy->SetRelation(detached->GetName(), InternedString("PlayerGroup"), 2, 1, 0);
    if (TeamManager* teams = Root::GetTeamManager()) {
        // The ships are told only after the relation is set, so that those reacting to the command
        // find the new one. Both sides need it: the team owning the detached group and the
        // "Player" team.
        TellTeamRelationsChanged(teams->FindTeam(detached->GetOwnerTeamName()));
        TellTeamRelationsChanged(teams->FindTeam(InternedString("Player")));
    }
    return 1;
}

// Searches rings around the centre at its own height, starting at the given distance and widening
// by one radius each time, and returns the first point whose sphere of that radius holds no
// objects.
Vec3 FindFreeSummonPoint(const Vec3& centre, float radius, float distance) {
    constexpr float kPi = 3.14159265f;
    // Enough rings for any sensible spacing; past them the first probe is taken, as for a spacing with no
    // whole-degree step, so that the search always ends.
    constexpr int kMaxRings = 1000;
    const Vec3 fallback{centre.x + distance, centre.y, centre.z};
    // A radius of 0 would divide by zero below and would never widen the ring. With a distance of
    // 0 the fallback is the centre itself.
    if (radius <= 0.0f || distance <= 0.0f) return fallback;
    CollisionManager* collisions = Root::GetCollisionManager();
    EngineList found;
    float ring = distance;
    for (int rings = 0; rings < kMaxRings; ++rings, ring += radius) {
        // The step puts neighbouring probes about two radii apart along the ring, so their spheres
        // roughly touch. With a ring of 100 and a radius of 50, 360 / 6.28 is 57.3, cut to 57,
        // which gives seven probes from 0 to 342 degrees.
        const int step = static_cast<int>(360.0f / (ring * kPi / radius));
        // The step reaches 0 once the ring exceeds about 114 radii, and a step of 0 would keep the
        // angle loop at 0 forever.
        if (step < 1) return fallback;
        for (int angle = 0; angle < 360; angle += step) {
            const float radians = static_cast<float>(angle) * kPi / 180.0f;
            const Vec3 point{centre.x + ring * std::cos(radians), centre.y,
                             centre.z + ring * std::sin(radians)};
            if (!collisions) return point;
            collisions->GetObjectsInSphere(found, point, radius);
            if (found.Count() == 0) return point;
        }
    }
    return fallback;
}

template <class Kind>
int32_t SummonAction<Kind>::InitParams(XML::XMLElement* element) {
    if (!BaseSpecialAction::InitParams(element)) return 0;
    m_duration = this->GetRechargeTime();
    int ok = 1;
    m_function = SpecialParams::ReadText(element, Kind::kField, Prefix(Kind::kName).Text(), ok);
    return ok;
}

// The charge is spent before the ship is looked up, so a pilot without a live ship gets 0 and has
// still used the action.
template <class Kind>
int32_t SummonAction<Kind>::Use() {
    if (!SimpleSpecialAction::Use()) return 0;
    ShipCarcass* ship = this->GetUserShip();
    if (!ship) return 0;
    float radius = 0.0f, distance = 0.0f;
    // The loop does not stop at a match, so the last placement with the kind's section wins.
    // Without a match both numbers stay 0 and the point is the ship's own position.
    for (const AIParameters::SummonPlacement& placement : AIParameters::Current().m_summonPlacements)
        if (std::strcmp(placement.section, Kind::kSection) == 0) {
            radius = placement.radius;
            distance = placement.distance;
        }
    const Vec3 point = FindFreeSummonPoint(ship->GetPosition(), radius, distance);
    // The script function receives five arguments by position: x, y, z, the user's ship and the
    // duration. Their order is a contract with the scripts. The outcome of the call is not looked
    // at, so the use returns 1 regardless.
    ScriptParam call(0, m_function.Text(), 5);
    call.PushNumber(point.x);
    call.PushNumber(point.y);
    call.PushNumber(point.z);
    call.PushObject(ScriptParam::kCarcassClass, ship->GetObjectUniqID());
    call.PushNumber(m_duration);
    call.Execute();
    return 1;
}

template <class Kind>
int SummonAction<Kind>::SaveState(OutputStream& stream) {
    int result = SimpleSpecialAction::SaveState(stream);
    result &= WriteFloat(stream, m_duration);
    return result & m_function.WriteToStream(stream);
}

template <class Kind>
int SummonAction<Kind>::LoadState(InputStream& stream) {
    int result = SimpleSpecialAction::LoadState(stream);
    result &= ReadFloat(stream, m_duration);
    return result & m_function.ReadFromStream(stream);
}

// The arguments are class id, type id and number of values: <194, 6, 3> is class 194 of type 6
// with three values. A new kind needs its instantiation here as well as a creator below.
template class BonusImplementation<191, 3, 0>;
template class BonusImplementation<187, 4, 1>;
template class BonusImplementation<194, 6, 3>;
template class BonusImplementation<188, 7, 1>;
template class BonusImplementation<193, 8, 2>;
template class BonusImplementation<195, 9, 2>;
template class BonusImplementation<189, 10, 1>;
template class BonusImplementation<196, 13, 0>;
template class BonusImplementation<190, 2, 2>;
template class BonusImplementation<192, 1, 1>;
template class EnergyFieldAction<Depolarization, 174, 11, false>;
template class EnergyFieldAction<Polarization, 175, 12, true>;
template class BonusAction<LuckyKind>;
template class BonusAction<FinesseKind>;
template class BonusAction<InspireKind>;
template class BonusAction<BoostKind>;
template class BonusAction<SnakeAttackKind>;
template class BonusAction<BurstKind>;
template class BonusAction<MissleSalvoKind>;
template class BonusAction<WeakSpotKind>;
template class BonusAction<CoupDeGraceKind>;
template class BonusAction<SnipeOutKind>;
template class SummonAction<SummonNAVYKind>;
template class SummonAction<SummonBerserkKind>;
template class SummonAction<SummonPRECKind>;
template class SummonAction<SummonKFNIKind>;

// Each creator makes a default-constructed object that LoadState then fills, so this must run
// before saved actions or effects are loaded.
void RegisterSpecialClasses() {
    RegisterCreator<CoupDeGrace>();
    RegisterCreator<Boost>();
    RegisterCreator<Burst>();
    RegisterCreator<Finesse>();
    RegisterCreator<Inspire>();
    RegisterCreator<Lucky>();
    RegisterCreator<MissleSalvo>();
    RegisterCreator<SnakeAttack>();
    RegisterCreator<WeakSpot>();
    RegisterCreator<SnipeOut>();
    RegisterCreator<Depolarization>();
    RegisterCreator<Polarization>();
    RegisterCreator<Jinxed>();
    RegisterCreator<HackShip>();
    RegisterCreator<HackBerserk>();
    RegisterCreator<SummonNAVY>();
    RegisterCreator<SummonBerserk>();
    RegisterCreator<SummonPREC>();
    RegisterCreator<SummonKFNI>();
    // The group effect of Inspire is never saved, so it has no creator.
    RegisterCreator<BoostImplementation>();
    RegisterCreator<BurstImplementation>();
    RegisterCreator<CoupDeGraceImplementation>();
    RegisterCreator<FinesseImplementation>();
    RegisterCreator<LuckyImplementation>();
    RegisterCreator<MissleSalvoImplementation>();
    RegisterCreator<SnakeAttackImplementation>();
    RegisterCreator<WeakSpotImplementation>();
    RegisterCreator<JinxedImplementation>();
    RegisterCreator<HackShipImplementation>();
    // Conditions are saved under their class ids, so loading an action with prerequisites depends
    // on these three too.
    RegisterCreator<AtLeast>();
    RegisterCreator<AtMost>();
    RegisterCreator<Parent>();
}
