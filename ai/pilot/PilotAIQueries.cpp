// The AI's questions and actions about its ship, the ship's weapons and modules, the flight and the world:
// each resolves the ship through the pilot again.
#include <algorithm>
#include <cmath>

#include "ai/pilot/PilotAI.h"
#include "core/EngineList.h"
#include "core/Root.h"
#include "core/Sphere.h"
#include "core/Transform.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GroupVisibility.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "modules/SystemModule.h"
#include "modules/WeaponModule.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/AIParameters.h"
#include "world/BigCarcass.h"
#include "world/CollisionInfo.h"
#include "world/CollisionManager.h"
#include "world/Hangar.h"
#include "world/KinematicCarcass.h"
#include "world/SpaceCarcass.h"
#include "world/WorldHooks.h"

namespace {

// The weapon classes the queries sort by: guns, rocket launchers, the big guns and the turrets.
constexpr int32_t kGunModuleClassID = 16;
// HasBigGun and GetBigGunRanges take this class together with 23 and 24, while HasTurret and
// GetTurretRanges take 21 and 25. A weapon belongs to a set as soon as Is_A answers for one of its
// ids.
constexpr int32_t kBigGunClassID = 17;
constexpr int32_t kTurretModuleClassID = 21;
constexpr int32_t kCommonGKClassID = 23;
constexpr int32_t kLaserGKClassID = 24;
constexpr int32_t kTurretGKClassID = 25;
constexpr int32_t kRocketModuleClassID = 26;

// The divisor of an impulse from a speed, and of an acceleration.
constexpr float kImpulsePerSpeed = 2.81f;
// The mass plays no part in this one. A speed of 10 gives an acceleration of 10 / 2.8188, about
// 3.55, while on a body of mass 100 the same speed gives an impulse of 100 * 10 / 2.81, about
// 355.9.
constexpr float kAccelerationPerSpeed = 2.8188f;

// The impulse conversions weigh the ship by its body's total mass. PilotAI::GetMass asks the ship
// instead, so do not swap one for the other.
float BodyMass(const ShipCarcass& ship) {
    return static_cast<float>(ship.GetBody().GetTotalMass());
}

// The modules of the ship of any of the classes, in the ship's order.
std::vector<BaseModule*> ModulesOf(ShipCarcass& ship, int32_t classId) {
    EngineList found;
    ShipCarcass::GetModulesOfClass(ship, found, classId);
    std::vector<BaseModule*> modules;
    // The cast is unchecked and relies on the list holding modules, which is what
    // GetModulesOfClass was asked for. The vector holds plain pointers and owns none of the
    // modules.
    for (int32_t i = 0; i < found.Count(); ++i) modules.push_back(static_cast<BaseModule*>(found.GetAt(i)));
    return modules;
}

// Without a class id this asks for the weapon class as a whole. The dynamic_cast drops a module
// that answers to the id but is no WeaponModule, so callers can use the entries without a null
// check.
std::vector<WeaponModule*> WeaponsOf(ShipCarcass& ship, int32_t classId = WeaponModule::kClassID) {
    std::vector<WeaponModule*> weapons;
    for (BaseModule* module : ModulesOf(ship, classId))
        if (auto* weapon = dynamic_cast<WeaponModule*>(module)) weapons.push_back(weapon);
    return weapons;
}

// An empty set gives false, which is why CollectRanges tests for the empty set itself before it
// asks here.
bool IsOfAny(const BaseModule& module, std::initializer_list<int32_t> classIds) {
    for (int32_t id : classIds)
        if (module.Is_A(id)) return true;
    return false;
}

// A ship's own sight: the other ship within range (0: any) and its flight among those the ship's group sees,
// or a ship without flight; never for a ship without flight, a ship not live or a pilot at base.
int ShipCanSee(ShipCarcass& ship, GamePilot& pilot, ShipCarcass& other, float range) {
    ShipFlight* flight = ShipCarcass::GetFlight(ship);
    ShipGroup* group = flight ? flight->GetGroup() : nullptr;
    if (!group || !ship.IsEnabled() || !other.IsEnabled() || other.IsDeleted() || pilot.IsInBase()) return 0;
    // Squares are compared to spare the root. With a range of 50, a ship 60 away gives 3600
    // against 2500 and stays unseen, while one exactly 50 away still passes.
    if (range != 0.0f && Vec3::LengthSquared(other.GetPosition() - ship.GetPosition()) > range * range)
        return 0;
    ShipFlight* theirs = ShipCarcass::GetFlight(other);
    // This comes after the range and live checks, so a ship without flight still goes unseen when
    // it is deleted or too far off.
    if (!theirs) return 1;
    // The sight keeps counted pointers to the flights, so the flight is looked up through it.
    return group->GetSight().IsVisible(theirs) ? 1 : 0;
}

}  // namespace

// A carrier whose hangar gate is busy reports zero. GetMaxImpulse reads the speed through this
// method, so its answer drops to zero at the same time.
float PilotAI::GetMaxSpeed() const {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0.0f;
    if (auto* carrier = RTTI_cast<BigShip>(ship)) {
        HangarImplementation* hangar = carrier->GetHangar().GetImplementation();
        if (hangar && hangar->IsGateBusy()) return 0.0f;
    }
    return ship->GetMaxSpeed();
}

float PilotAI::GetManeuverability() const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetManeuverability() : 0.0f;
}

uint32_t PilotAI::GetShipID() const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetObjectUniqID() : 0;
}

// The answer is 0 without a pilot, so a caller that compares ids has to make sure that there is
// somebody on the other side too.
uint32_t PilotAI::GetPilotID() const {
    GamePilot* pilot = GetPilot();
    return pilot ? pilot->GetObjectUniqID() : 0;
}

// The identity is the neutral fallback: without a ship LocalToWorldDirection hands the direction
// back unturned.
Quaternion PilotAI::GetOrientation() const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetOrientation() : Quaternion::Identity;
}

Vec3 PilotAI::GetPointVelocity(int point) const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetPointVelocity(point) : Vec3();
}

Vec3 PilotAI::GetVelocity() const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetBodyVelocity() : Vec3();
}

Vec3 PilotAI::GetPointPosition(int point) const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetPointPosition(point) : Vec3();
}

// Without a ship the answer is a default vector, which the caller cannot tell from a real
// position. Where that matters, ask for the ship first.
Vec3 PilotAI::GetPosition() const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetPosition() : Vec3();
}

// Undoes the transform that UpdateWorldTransform returns, asked for anew on each call. Without a
// ship or mesh the point comes back unchanged, which means still in world space.
Vec3 PilotAI::WorldToLocalPoint(const Vec3& point) const {
    ShipCarcass* ship = GetShip();
    MeshObject* mesh = ship ? ship->GetMesh() : nullptr;
    Vec3 local = point;
    if (mesh) Transform::InverseApply(local, mesh->UpdateWorldTransform());
    return local;
}

// Undoes the rotation alone, because a direction must not be shifted by where the ship stands.
// Without a mesh it comes back unchanged, as in WorldToLocalPoint.
Vec3 PilotAI::WorldToLocalDirection(const Vec3& direction) const {
    ShipCarcass* ship = GetShip();
    MeshObject* mesh = ship ? ship->GetMesh() : nullptr;
    Vec3 local = direction;
    if (mesh) Transform::InverseRotate(local, mesh->UpdateWorldTransform());
    return local;
}

Vec3 PilotAI::LocalToWorldDirection(const Vec3& direction) const {
    // RotateVector turns the vector it is given in place, as GetTractorBeamPointToward relies on,
    // so it gets a copy of the const parameter. The turn goes by the ship's orientation and needs
    // no mesh.
    Vec3 world = direction;
    return Quaternion::RotateVector(GetOrientation(), world);
}

// The impulse grows with both mass and speed: a body of mass 281 and a speed of 10 give 281 * 10 /
// 2.81 = 1000.
float PilotAI::SpeedToImpulse(float speed) const {
    ShipCarcass* ship = GetShip();
    return ship ? BodyMass(*ship) * speed / kImpulsePerSpeed : 0.0f;
}

// The ship is asked for just to answer 0 when there is none; its mass does not enter the result.
float PilotAI::SpeedToAcceleration(float speed) const {
    return GetShip() ? speed / kAccelerationPerSpeed : 0.0f;
}

float PilotAI::GetMaxImpulse() const {
    ShipCarcass* ship = GetShip();
    return ship ? BodyMass(*ship) * GetMaxSpeed() / kImpulsePerSpeed : 0.0f;
}

float PilotAI::GetMass() const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetMass() : 0.0f;
}

float PilotAI::GetSize() const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetSize() : 0.0f;
}

float PilotAI::GetSteeringPower() const {
    ShipCarcass* ship = GetShip();
    return ship ? ship->GetSteeringPower() : 0.0f;
}

// The result has three meanings: 0 without a pilot or ship, the pilot's own non-zero state when
// IsJinxedOrHacked holds it back, and 1 when the impulse was applied. A non-zero answer alone
// therefore does not prove that the ship was pushed.
int PilotAI::AddImpulse(const Vec3& impulse, int point) {
    GamePilot* pilot = GetPilot();
    if (!pilot) return 0;
    if (const int32_t held = pilot->IsJinxedOrHacked()) return held;
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    ship->AddImpulseToPoint(impulse, point);
    return 1;
}

int PilotAI::AddSteering(const Vec3& steering) {
    GamePilot* pilot = GetPilot();
    if (!pilot) return 0;
    if (const int32_t held = pilot->IsJinxedOrHacked()) return held;
    // The member keeps the sum over the calls while the ship receives just the new part: steering
    // by 1 and then by 2 on an axis leaves 3 here. A pilot who is held back has returned above and
    // adds nothing.
    m_steering.Set(m_steering.Get() + steering);
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    ship->ApplyThrust(steering);
    return 1;
}

// The answer 1 says that there was a ship, not that a weapon took the target; a ship without
// weapons gives 1 as well. The gun and rocket variants below follow the same rule.
int PilotAI::SetWeaponsTarget(GameObject* target, int32_t value) {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    for (WeaponModule* weapon : WeaponsOf(*ship)) weapon->SetTarget(target, value, 0);
    return 1;
}

int PilotAI::SetGunsTarget(GameObject* target, int32_t value) {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    for (WeaponModule* weapon : WeaponsOf(*ship, kGunModuleClassID)) weapon->SetTarget(target, value, 0);
    return 1;
}

// Just the launchers are aimed, so weapons of other classes keep whatever target they had.
int PilotAI::SetRocketsTarget(GameObject* target, int32_t value) {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    for (WeaponModule* weapon : WeaponsOf(*ship, kRocketModuleClassID)) weapon->SetTarget(target, value, 0);
    return 1;
}

// Goes through the weapon class as a whole, so targets given by SetGunsTarget or SetRocketsTarget
// are cleared along with the rest.
int PilotAI::ClearWeaponsTarget() {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    for (WeaponModule* weapon : WeaponsOf(*ship)) weapon->ClearTarget();
    return 1;
}

float PilotAI::GetBestWeaponValue(Vec3& aimPoint) {
    ShipCarcass* ship = GetShip();
    float best = 0.0f;
    if (!ship) return best;
    for (WeaponModule* weapon : WeaponsOf(*ship)) best = std::max(best, weapon->GetAimPoint(aimPoint));
    return best;
}

// The id stored is the weapon's own class, not the class that the query asked for.
WeaponRange PilotAI::MakeWeaponRange(WeaponModule& weapon) const {
    return {weapon.GetMaxDistance(), *weapon.GetClassID()};
}

// The caller's value is the mark to beat, so it must come in with a meaningful range. With 500
// passed in and weapons reaching 300 and 800 the result is 800; with nothing beyond 500 it stays
// as it was and the answer is still 1. Among equal reaches the first weapon stays.
int PilotAI::GetLongestWeapon(WeaponRange& longest) {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    for (WeaponModule* weapon : WeaponsOf(*ship))
        if (weapon->GetMaxDistance() > longest.range) longest = MakeWeaponRange(*weapon);
    return 1;
}

// Adds to whatever the list already holds, and the sort and the removal of duplicates then cover
// the old entries too. An empty class set lets each weapon through.
int PilotAI::CollectRanges(std::vector<WeaponRange>& ranges, std::initializer_list<int32_t> classIds) {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    for (WeaponModule* weapon : WeaponsOf(*ship))
        if (classIds.size() == 0 || IsOfAny(*weapon, classIds)) ranges.push_back(MakeWeaponRange(*weapon));
    // Sorting has to come before unique, which drops equal entries just when they are neighbours.
    // Ranges of 300, 100 and 300 become 100, 300, 300, and then 100, 300 if the last two entries
    // compare equal.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const WeaponRange& a, const WeaponRange& b) { return a.range < b.range; });
    ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
    return 1;
}

int PilotAI::GetWeaponRanges(std::vector<WeaponRange>& ranges) {
    return CollectRanges(ranges, {});
}

// The class set must stay the same as the one in HasBigGun, or the two answers would contradict
// each other.
int PilotAI::GetBigGunRanges(std::vector<WeaponRange>& ranges) {
    return CollectRanges(ranges, {kCommonGKClassID, kLaserGKClassID, kBigGunClassID});
}

int PilotAI::GetTurretRanges(std::vector<WeaponRange>& ranges) {
    return CollectRanges(ranges, {kTurretGKClassID, kTurretModuleClassID});
}

// Stops at the first match. Unlike in CollectRanges, an empty set finds nothing here.
int PilotAI::HasWeaponOf(std::initializer_list<int32_t> classIds) {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    for (WeaponModule* weapon : WeaponsOf(*ship))
        if (IsOfAny(*weapon, classIds)) return 1;
    return 0;
}

int PilotAI::HasBigGun() {
    return HasWeaponOf({kCommonGKClassID, kLaserGKClassID, kBigGunClassID});
}

int PilotAI::HasTurret() {
    return HasWeaponOf({kTurretGKClassID, kTurretModuleClassID});
}

// Searches in two steps: first for a hull inside a sphere around the point, then, if there is
// none, along the line between the point and the ship. Null stands for a clear way, but also for a
// missing ship or collision manager. The hull with the id goalHull is where the ship wants to go,
// so it does not count as an obstacle; 0 means no such hull.
BaseCarcass* PilotAI::FindObstacleAt(const Vec3& point, uint32_t goalHull) {
    ShipCarcass* ship = GetShip();
    CollisionManager* collisions = Root::GetCollisionManager();
    if (!ship || !collisions) return nullptr;
    const Vec3 offset = point - ship->GetPosition();
    const float distance = Vec3::Length(offset);
    // A point this close to the ship leaves no usable direction for the ray, and there is no way
    // left to be blocked.
    if (distance < 0.01f) return nullptr;
    ShipFlight* flight = GetFlight();
    const AIParameters& parameters = AIParameters::Current();
    // The room a flight takes: a lone ship's own size grown by a margin, else a fixed flight size.
    float radius = parameters.m_assumedFlightSize;
    // Half the leader's size is taken as its radius and grown by a percentage. With a margin of 20
    // and a size of 100 the room is (1 + 0.2) * 50 = 60.
    if (flight && flight->GetShipCount() == 1 && flight->GetLeaderShip())
        radius = (1.0f + parameters.m_assumedAdditionalRadius * 0.01f) *
                 (flight->GetLeaderShip()->GetSize() * 0.5f);
    EngineList near;
    Sphere sphere;
    sphere.centre = point;
    sphere.radius = radius;
    collisions->GetObjectsInVolume(near, sphere);
    BaseCarcass* candidate = nullptr;
    // Takes the first hull that is not the goal, in the order of the list, so it need not be the
    // nearest one.
    for (int32_t i = 0; i < near.Count() && !candidate; ++i) {
        auto* hull = static_cast<BaseCarcass*>(near.GetAt(i));
        if (goalHull == 0 || hull->GetObjectUniqID() != goalHull) candidate = hull;
    }
    if (!candidate) {
        CollisionInfo hit;
        // The ray starts at the point and runs back toward the ship. A true result is taken as a
        // free line; otherwise the hull is read from the hit.
        if (collisions->RayCastNearest(hit, point, offset * -1.0f, ship->GetObjectUniqID(), goalHull))
            return nullptr;
        candidate = hit.hitHull;
    }
    if (!candidate || !flight) return candidate;
    // A ship of the own flight is never in the way.
    for (int32_t i = 0; i < flight->GetMemberCount(); ++i)
        if (flight->GetMember(i)->GetShip() == candidate) return nullptr;
    return candidate;
}

InternedString PilotAI::GetTeamName() const {
    GamePilot* pilot = GetShip() ? GetPilot() : nullptr;
    return pilot ? pilot->GetSideName() : InternedString::Null();
}

// Without a ship the list is left untouched and the answer is 0.
int PilotAI::GetHostilesInRange(EngineList& list, float range) {
    ShipCarcass* ship = GetShip();
    return ship ? WorldHooks::Get().CollectHostileShipsInRange(*ship, list, range) : 0;
}

// Looks up the relation between the names of the two pilots' groups, and just the value 1 counts
// as hostile. An object that is no ship, a ship without a GamePilot or a pilot without group is
// not hostile.
int PilotAI::IsHostile(GameObject* object) {
    GamePilot* own = GetPilot();
    auto* other = RTTI_cast<ShipCarcass>(object);
    auto* theirs = other ? RTTI_cast<GamePilot>(other->GetPilot()) : nullptr;
    ShipGroup* ownGroup = own ? own->GetGroup() : nullptr;
    ShipGroup* theirGroup = theirs ? theirs->GetGroup() : nullptr;
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    if (!ownGroup || !theirGroup || !diplomacy) return 0;
    return diplomacy->GetRelation(ownGroup->GetName(), theirGroup->GetName()) == 1 ? 1 : 0;
}

int PilotAI::CanSee(GameObject* object, float range) {
    if (!object) return 0;
    // Tested before the own ship is looked up, so an object of this class is seen at any distance,
    // whatever the range says, even by a pilot without a ship.
    if (object->Is_A(SpaceCarcass::kClassID)) return 1;
    ShipCarcass* ship = GetShip();
    GamePilot* pilot = GetPilot();
    auto* other = RTTI_cast<ShipCarcass>(object);
    return ship && pilot && other ? ShipCanSee(*ship, *pilot, *other, range) : 0;
}

// The ambush flag goes before the flight's own setting. After that a setting of 400 gives 400, -1
// gives 0, and 0 or another negative number falls back to the chase distance.
float PilotAI::GetEngageDistance() const {
    const AIParameters& parameters = AIParameters::Current();
    const float chase = parameters.m_chaseDistance;
    ShipFlight* flight = GetFlight();
    if (!flight) return chase;
    if (flight->GetAmbushFlag()) return parameters.m_distanceAmbush;
    const int32_t engage = flight->GetEngageDistance();
    if (engage > 0) return static_cast<float>(engage);
    return engage == -1 ? 0.0f : chase;
}

float PilotAI::GetCloseCombatDistance() const {
    return AIParameters::Current().m_closeCombatDistance;
}

int PilotAI::IsPilotFearless() {
    GamePilot* pilot = GetPilot();
    return pilot ? pilot->IsFearless() : 0;
}

ShipFlight* PilotAI::GetFlight() const {
    ShipCarcass* ship = GetShip();
    return ship ? ShipCarcass::GetFlight(*ship) : nullptr;
}

// Without a ship or flight both outputs keep what the caller put in, so set them before the call.
void PilotAI::GetFormationPlace(Vec3& place, Vec3& leaderVelocity) {
    ShipCarcass* ship = GetShip();
    ShipFlight* flight = GetFlight();
    if (ship && flight) flight->GetAIControl().WhereIsMyPosition(*ship, place, leaderVelocity);
}

int PilotAI::IsLeader() const {
    ShipCarcass* ship = GetShip();
    ShipFlight* flight = GetFlight();
    return ship && flight && flight->GetLeaderShip() == ship ? 1 : 0;
}

// The value lands in the flight's cloak flag, which belongs to the flight and not to this ship
// alone.
int PilotAI::SetFlightFlag(int32_t value) {
    ShipFlight* flight = GetFlight();
    if (!flight) return 0;
    flight->SetCloakFlag(value);
    return 1;
}

// The flight leaves the selection first, and it does so even if the docking is then refused. Just
// an Interceptor can dock, and the player must have a mothership; the hangar's own answer is
// passed on.
int PilotAI::DockIntoMothership() {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    if (ShipFlight* flight = GetFlight()) CrewHooks::Get().RemoveFlightFromSelection(*flight);
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    if (!ship->Is_A(Interceptor::kClassID) || !mothership) return 0;
    return mothership->GetHangar().ReplacePilotlessShip(ship, 0);
}

int PilotAI::IsPlayerMothership() const {
    auto* carrier = RTTI_cast<BigShip>(GetShip());
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = carrier && teams ? teams->GetPlayer() : nullptr;
    return player && player->GetMothership() == carrier ? 1 : 0;
}

// This and the three class questions below also answer 0 without a ship, so a 0 does not prove
// that a ship of another class is there.
int PilotAI::IsInterceptor() const {
    ShipCarcass* ship = GetShip();
    return ship && ship->Is_A(Interceptor::kClassID) ? 1 : 0;
}

int PilotAI::IsCorvette() const {
    ShipCarcass* ship = GetShip();
    return ship && ship->Is_A(Corvette::kClassID) ? 1 : 0;
}

int PilotAI::IsBigShip() const {
    ShipCarcass* ship = GetShip();
    return ship && ship->Is_A(BigShip::kClassID) ? 1 : 0;
}

int PilotAI::IsStation() const {
    ShipCarcass* ship = GetShip();
    return ship && ship->Is_A(Station::kClassID) ? 1 : 0;
}

// Of the mothership's beam points this picks the one whose axis points most nearly at the given
// point, and returns its place in the world. A ship other than the player's mothership answers
// with its own position.
Vec3 PilotAI::GetTractorBeamPointToward(const Vec3& point) const {
    ShipCarcass* ship = GetShip();
    if (!ship) return Vec3();
    if (!IsPlayerMothership()) return ship->GetPosition();
    MeshObject* mesh = ship->GetMesh();
    std::vector<RefPoint*> beams;
    ship->GetRefpoints(InternedString("TRACTORBEAM"), beams);
    if (!mesh) return Vec3();
    const Vec3 origin = mesh->GetWorldPosition();
    const Quaternion rotation = mesh->GetWorldRotation();
    // Pi is the widest angle two directions can form, so a beam that does not point exactly away
    // beats it. Of beams at 1.2 and 0.4 radians the second is taken.
    float bestAngle = 3.14159265f;
    Vec3 best;
    for (RefPoint* beam : beams) {
        Vec3 offset = beam->GetPosition();
        const Vec3 position = origin + Quaternion::RotateVector(rotation, offset);
        // The beam's axis is its local Z. It is turned by the reference point's matrix first and
        // by the mesh's rotation second, because the matrix is relative to the mesh.
        Vec3 direction = Vec3::AxisZ;
        Vec3::MulMatrix4Rotation(direction, beam->m_matrix);
        Quaternion::RotateVector(rotation, direction);
        const float angle = Vec3::AngleBetween(point - position, direction);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = position;
        }
    }
    return best;
}

// With a ship the answer is -1 even if no module was found or switched; 0 means that there was no
// ship. A module that matches the class but offers no FlightModeSwitch is passed over.
int PilotAI::SwitchModules(int32_t classId, bool on) {
    ShipCarcass* ship = GetShip();
    if (!ship) return 0;
    for (BaseModule* module : ModulesOf(*ship, classId)) {
        auto* mode = dynamic_cast<FlightModeSwitch*>(module);
        if (!mode) continue;
        if (on) {
            mode->EnableFlightMode();
        } else {
            mode->DisableFlightMode();
        }
    }
    return -1;
}

int PilotAI::SwitchAMSOn() {
    return SwitchModules(FlightAMSModule::kClassID, true);
}

int PilotAI::SwitchAMSOff() {
    return SwitchModules(FlightAMSModule::kClassID, false);
}

int PilotAI::SwitchCloakOn() {
    return SwitchModules(FlightCloakingModule::kClassID, true);
}

int PilotAI::SwitchCloakOff() {
    return SwitchModules(FlightCloakingModule::kClassID, false);
}

int PilotAI::SwitchRepairersOn() {
    return SwitchModules(FlightRepairerModule::kClassID, true);
}

int PilotAI::SwitchRepairersOff() {
    return SwitchModules(FlightRepairerModule::kClassID, false);
}

// The speeds add up, so modules of 3 and 5 give 8. Whether a module is switched on is not asked
// here.
float PilotAI::GetRepairPower() {
    ShipCarcass* ship = GetShip();
    float power = 0.0f;
    if (!ship) return power;
    for (BaseModule* module : ModulesOf(*ship, FlightRepairerModule::kClassID))
        power += static_cast<FlightRepairerModule*>(module)->GetRepairmentSpeed();
    return power;
}

// The bounds run between 0 and the limit, whichever sign the limit has. A value of 90 with limit
// 100 and x 25 ends at 100; a value of -5 with limit -10 and x -8 ends at -10.
void PilotAI::AddClampedValue(ClampedValue& object, float x) {
    const float low = std::min(0.0f, object.limit);
    const float high = std::max(0.0f, object.limit);
    object.value = std::min(high, std::max(low, object.value + x));
}

void PilotAI::SetBodyFlagOn() {
    if (ShipCarcass* ship = GetShip()) ship->GetBody().m_aiFlag.Set(1);
}

void PilotAI::SetBodyFlagOff() {
    if (ShipCarcass* ship = GetShip()) ship->GetBody().m_aiFlag.Set(0);
}

// This switches the ship's collidable setting, while the body flag above is m_aiFlag on the ship's
// body; the two are independent calls.
void PilotAI::SetShipFlagOn() {
    if (ShipCarcass* ship = GetShip()) ship->SetCollidable(1);
}

void PilotAI::SetShipFlagOff() {
    if (ShipCarcass* ship = GetShip()) ship->SetCollidable(0);
}
