/*
 * Runs a turret through its life on a ship: finding its meshes, choosing a target, turning toward
 * the lead point and firing from its barrels in turn. Update2 drives it all. It sets the meshes up
 * once after each reset, lets ChooseTarget pick when auto targeting is on, solves the lead into
 * m_solutions and m_chosen, turns by one step and then runs the fire cycle, whose aim tests read
 * that same solution. Angles are in radians, measured from the rest poses SetupMeshes stored, so
 * nothing may turn the meshes before it has run. The commanded target is kept apart from m_target,
 * and only ChooseTarget carries it over.
 */
#include "modules/TurretModule.h"

#include <cmath>
#include <cstdlib>

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/OptionList.h"
#include "core/Random.h"
#include "core/SphereSet.h"
#include "core/Stream.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/AIParameters.h"
#include "world/ModuleArray.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

constexpr float kTurretModuleDegree = 0.017453292f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBarrelProbeRadius = 0.2f;

// A number option in degrees as radians; the fallback when the option is absent, 0 when it is no number.
float AngleOption(const OptionList& options, const char* name, float fallback) {
    // Present but empty counts as absent.
    if (!options.Has(name) || options.GetValue(name).IsEmpty()) return fallback;
    return static_cast<float>(std::atof(options.GetValue(name).Text())) * kTurretModuleDegree;
}

// Holds x between -limit and limit, so limit must not be negative.
float Clamp(float x, float limit) {
    return x > limit ? limit : (x < -limit ? -limit : x);
}

}  // namespace

TurretModule::TurretModule() {
    AddMember(m_lowestElevation, "");
    m_highestElevation.Set(0.0f);
    AddMember(m_highestElevation, "");
    AddMember(azimuth_rotation_speed, "azimuth_rotation_speed");
    AddMember(rise_angle_rotation_speed, "rise_angle_rotation_speed");
    AddMember(m_barrelsMeshName, "");
    AddMember(bulletParams, "BulletParams");
    AddMember(m_barrelIndex, "");
    AddMember(m_autoTargeting, "");
    AddMember(m_switchTimer, "");
}

// The commanded target follows the weapon's fields and is skipped once those have failed;
// LoadState has to read in the same order.
int TurretModule::SaveState(OutputStream& stream) {
    const int result = WeaponModule::SaveState(stream);
    return result && m_commanded.Save(stream);
}

// The setup is dropped even when the read failed, so that no mesh pointer or gun point from before
// the load stays in use.
int TurretModule::LoadState(InputStream& stream) {
    const int result = WeaponModule::LoadState(stream);
    ResetSetup();
    return result && GamePointer::LoadFromStream(stream, m_commanded);
}

// Forgets the meshes without deleting them. The barrel index keeps its old value, which does no
// harm: with m_gunPoints empty, GetAttachPoint finds it out of range and falls back to the
// weapon's own point.
void TurretModule::ResetSetup() {
    m_setUp = 0;
    m_body = nullptr;
    m_barrels = nullptr;
    m_gunPoints.clear();
}

void TurretModule::OnAttach() {
    GunModule::OnAttach();
    ResetSetup();
}

int TurretModule::OnAfterMinimalLoad() {
    GunModule::OnAfterMinimalLoad();
    ResetSetup();
    return 1;
}

void TurretModule::SetupMeshes() {
    // Set before anything can fail, so a missing mesh or reference point is logged once and not at
    // every update; only ResetSetup allows another try.
    m_setUp = 1;
    ModuleAttachInfo* record = GetAttachInfo();
    m_body = record ? record->GetMesh() : nullptr;
    if (!m_body) {
        LogError("%s('%s')::SetupMeshes(): No turret mesh loaded!\n", GetLogName(), GetNameText());
        return;
    }
    // The pose all azimuths are measured from and ApplyAngles builds on, so it is read before the
    // body is first turned.
    m_bodyRest = m_body->GetLocal();
    RefPoint* point = m_body->FindRefPointByType(RefPointType::Get(RefPointType::TURRETGUNS));
    if (!point) {
        LogError("%s('%s')::SetupMeshes(): No refpoints found for barrels on turret mesh '%s'!\n",
                 GetLogName(), GetNameText(), m_body->GetMeshName().Text());
        return;
    }
    // The reference point's name is itself an option list with the limits and the barrels mesh. A
    // MaxRiseAngle of 45 becomes about 0.785 rad; without the option the barrels may rise to a
    // quarter turn, and without MinRiseAngle they stop at level.
    OptionList options;
    options.Parse(point->m_name.Text());
    m_lowestElevation.Set(AngleOption(options, "MinRiseAngle", 0.0f));
    m_highestElevation.Set(AngleOption(options, "MaxRiseAngle", kHalfPi));
    m_barrelsMeshName.Set(options.GetValue("BarrelsMeshName"));
    m_barrelsBase = point->GetTransform();
    auto* barrels = new MeshObject(m_barrelsMeshName.Get().Text());
    if (barrels->GetLoadResult()) {
        MeshObject::AttachAtRefPoint(barrels, point, m_body);
        barrels->SetPosition(m_barrelsBase.position);
        barrels->SetRotation(m_barrelsBase.rotation);
        if (m_barrelsBase.hasScale) barrels->SetScale(m_barrelsBase.scale);
        barrels->Invalidate(SceneNode::kInvalidateMoved);
        m_barrels = barrels;
    } else {
        // The mesh was never attached and m_barrels is not set, so after a reset the loop below
        // finds nothing, the barrel index becomes -1 and shots leave from the weapon's own point.
        barrels->SetTag(1);
        LogError("%s('%s')::SetupMeshes(): No barrels mesh loaded!\n", GetLogName(), GetNameText());
    }
    const InternedString& gunPoint = RefPointType::Get(RefPointType::GUNPOINT);
    // The order of the reference points becomes the firing order. Each point hangs on the barrels
    // mesh, so its world position follows the turning without being stored again.
    for (int32_t i = 0; m_barrels && i < m_barrels->GetRefPointCount(); ++i) {
        RefPoint* candidate = m_barrels->GetRefPoint(i);
        if (candidate->m_type != gunPoint) continue;
        const Transform local = candidate->GetTransform();
        AttachPoint attach;
        attach.node = m_barrels;
        attach.offset = local.position;
        attach.rotation = local.rotation;
        m_gunPoints.push_back(attach);
    }
    if (m_gunPoints.empty()) LogError("%sOn mesh for burrels not found GunPoints!\n", GetGunPointLogPrefix());
    m_barrelIndex.Set(m_gunPoints.empty() ? -1 : 0);
}

ShipCarcass* TurretModule::GetLiveShip() const {
    ShipCarcass* ship = GetCarcass();
    return ship && !ship->IsDeleted() ? ship : nullptr;
}

// The index is checked against the current points because it can outlive them: a reset empties the
// list but leaves the index.
AttachPoint TurretModule::GetAttachPoint() const {
    const int32_t index = m_barrelIndex.Get();
    if (index >= 0 && index < GetGunPointCount()) return m_gunPoints[static_cast<size_t>(index)];
    return m_attachPoint;
}

Vec3 TurretModule::GetTurretOrigin() const {
    if (!GetLiveShip() || !m_barrels) return Vec3::Zero;
    return m_barrels->GetWorldPosition();
}

// Undoes the hull's world transform, then the body's and the barrels' rest poses, from the outside
// in. The rest poses are used instead of the current ones so that the wanted angles do not depend
// on where the turret points now. Without a live ship or its mesh the first step is left out.
Vec3 TurretModule::ToBarrelsFrame(const Vec3& point) {
    Vec3 p = point;
    ShipCarcass* ship = GetLiveShip();
    if (MeshObject* hull = ship ? ship->GetMesh() : nullptr)
        Transform::InverseApply(p, hull->UpdateWorldTransform());
    Transform::InverseApply(p, m_bodyRest);
    Transform::InverseApply(p, m_barrelsBase);
    return p;
}

// Elevation is a quarter turn less the angle from +Y; azimuth runs from +Z toward +X in the range
// 0 to below a full turn. For p = (-1, 0, 1) the angle to +Z is 45 degrees, negative as x is below
// 0, which gives 315 degrees, with elevation 0. A point nearly on the vertical axis has no usable
// heading and gets azimuth 0.
void TurretModule::DesiredAngles(const Vec3& p, float& azimuth, float& elevation) {
    elevation = Vec3::LengthSquared(p) <= 0.001f ? 0.0f : kHalfPi - Vec3::AngleBetween(Vec3::AxisY, p);
    const Vec3 flat{p.x, 0.0f, p.z};
    azimuth = 0.0f;
    if (Vec3::LengthSquared(flat) <= 0.001f) return;
    azimuth = (p.x < 0.0f ? -1.0f : 1.0f) * Vec3::AngleBetween(flat, Vec3::AxisZ);
    if (azimuth < 0.0f) azimuth += kTwoPi;
    // Adding a full turn to a tiny negative angle can round to exactly a full turn; this brings it
    // back to 0.
    if (azimuth >= kTwoPi) azimuth -= kTwoPi;
}

// Only the elevation limits count, both inclusive; the body can turn to any azimuth.
int TurretModule::WithinElevation(const Vec3& point) {
    float azimuth = 0.0f, elevation = 0.0f;
    DesiredAngles(ToBarrelsFrame(point), azimuth, elevation);
    return elevation >= m_lowestElevation.Get() && elevation <= m_highestElevation.Get() ? 1 : 0;
}

// One usable solution is enough. The range is measured to the meeting point less half the target's
// size: with an offset of 1040, a size of 100 and a maximum distance of 1000, 990 passes.
int TurretModule::CanReach(GameObject* object) {
    auto* hull = RTTI_cast<BaseCarcass>(object);
    if (!hull) return 0;
    const Vec3 origin = GetTurretOrigin();
    InterceptionInput in;
    in.targetPosition = hull->GetPosition();
    in.targetVelocity = hull->GetBodyVelocity();
    in.shooterPosition = origin;
    if (ShipCarcass* ship = GetLiveShip()) in.shooterVelocity = ship->GetBodyVelocity();
    in.projectileSpeed = bulletParams.speed.Get();
    AimSolution solutions[2];
    SolveInterception(in, solutions[0], solutions[1]);
    for (const AimSolution& s : solutions) {
        // SolveInterception can mark a solution valid with a negative time, so the flag alone is
        // not enough.
        if (!s.valid || s.time < 0.0f) continue;
        if (!WithinElevation(origin + s.offset)) continue;
        if (Vec3::Length(s.offset) - hull->GetSize() * 0.5f < GetMaxDistance()) return 1;
    }
    return 0;
}

void TurretModule::CalcPredictedPointToShoot() {
    LeadFrom(GetTurretOrigin(), Vec3::Zero, bulletParams.speed.Get());
}

// Inverse of ApplyAngles: takes the rest rotation off the body's current one and reads the angle
// from what remains, with the sign given by the side of the up axis it lies on. Axis and
// multiplication order must match ApplyAngles. The result may exceed half a turn either way, which
// TurnStep allows for.
float TurretModule::GetAzimuth() const {
    if (!GetLiveShip() || !m_body) return 0.0f;
    const Quaternion relative =
        Quaternion::Mul(Quaternion::Inverse(m_bodyRest.rotation), m_body->GetLocal().rotation);
    const Vec3 axis{relative.x, relative.y, relative.z};
    const float angle = 2.0f * std::atan2(Vec3::Length(axis), relative.w);
    Vec3 up = Vec3::AxisY;
    Quaternion::RotateVector(m_bodyRest.rotation, up);
    return Vec3::Dot(axis, up) < 0.0f ? -angle : angle;
}

// A quarter turn less the angle between the rest pose's up axis and the barrels' direction: 0 when
// level, positive when raised.
float TurretModule::GetElevation() const {
    if (!GetLiveShip() || !m_barrels) return 0.0f;
    Vec3 up = Vec3::AxisY;
    Quaternion::RotateVector(m_barrelsBase.rotation, up);
    return kHalfPi - Vec3::AngleBetween(up, Quaternion::GetDirection(m_barrels->GetLocal().rotation));
}

void TurretModule::TurnStep(float azimuth, float elevation, float dt) {
    // Should the limits cross, the lowest one wins.
    elevation = std::fmax(m_lowestElevation.Get(), std::fmin(elevation, m_highestElevation.Get()));
    const float currentElevation = GetElevation();
    const float currentAzimuth = GetAzimuth();
    float de = elevation - currentElevation;
    float da = azimuth - currentAzimuth;
    // Goes round the other way when the difference is over half a turn. From 10 to 350 degrees it
    // is 340, which becomes -20; at 30 degrees per second and a dt of 0.1 the step is then held to
    // -3, ending at 7.
    if (std::fabs(da) > kPi) da += da > 0.0f ? -kTwoPi : kTwoPi;
    de = Clamp(de, dt * rise_angle_rotation_speed.Get() * kTurretModuleDegree);
    da = Clamp(da, dt * azimuth_rotation_speed.Get() * kTurretModuleDegree);
    ApplyAngles(currentAzimuth + da, currentElevation + de);
}

void TurretModule::TurnTowards(const Vec3& point, float dt) {
    float azimuth = 0.0f, elevation = 0.0f;
    DesiredAngles(ToBarrelsFrame(point), azimuth, elevation);
    TurnStep(azimuth, elevation, dt);
}

// Both rotations are rebuilt from the rest poses, so rounding does not build up over many steps.
// The barrels are a child of the body and take its azimuth along; they only add the elevation.
void TurretModule::ApplyAngles(float azimuth, float elevation) {
    if (!GetLiveShip() || !m_body) return;
    Vec3 up = Vec3::AxisY;
    Quaternion::RotateVector(m_bodyRest.rotation, up);
    m_body->SetRotation(Quaternion::Mul(m_bodyRest.rotation, Quaternion::FromAxisAngle(up, azimuth)));
    if (!m_barrels) return;
    Vec3 side = Vec3::AxisX;
    Quaternion::RotateVector(m_barrelsBase.rotation, side);
    // The side axis is negated so that a positive elevation raises the barrels.
    m_barrels->SetRotation(
        Quaternion::Mul(m_barrelsBase.rotation, Quaternion::FromAxisAngle(side * -1.0f, elevation)));
}

// The zeroed timer makes the next Update2 choose again at once, but only with auto targeting on;
// otherwise the command just waits.
GameObject* TurretModule::SetTarget(GameObject* target, int32_t, int32_t) {
    m_commanded.Set(target);
    m_switchTimer.Set(0.0f);
    return target;
}

// Drops the command too. Code that should keep it calls WeaponModule::ClearTarget or releases
// m_target directly.
void TurretModule::ClearTarget() {
    WeaponModule::ClearTarget();
    m_commanded.Release();
}

void TurretModule::EnableAutoTargeting() {
    m_autoTargeting.Set(1);
    ChooseTarget();
}

void TurretModule::DisableAutoTargeting() {
    m_autoTargeting.Set(0);
    ClearTarget();
}

// Targets are set through WeaponModule::SetTarget by name, because this class's own SetTarget
// would only store a command. Mode 1 marks a commanded target, mode 0 one picked here.
int TurretModule::ChooseTarget() {
    ShipCarcass* ship = GetCarcass();
    if (!ship) return 0;
    WorldHooks& hooks = WorldHooks::Get();
    GameObject* commanded = m_commanded.Get();
    auto* commandedHull = RTTI_cast<BaseCarcass>(commanded);
    if (commandedHull && CanReach(commandedHull) && !commandedHull->IsExplosionRunning()) {
        WeaponModule::SetTarget(commandedHull, 1, 0);
        hooks.DeclareHostile(*ship, *commandedHull);
        return 0;
    }
    EngineList candidates;
    if (hooks.CollectHostileShipsInRange(*ship, candidates, GetMaxDistance())) {
        // Runs backward so that a removal does not shift entries still to be checked.
        for (int32_t i = candidates.Count() - 1; i >= 0; --i) {
            auto* hull = static_cast<BaseCarcass*>(candidates.GetAt(i));
            if (!CanReach(hull) || hull->IsExplosionRunning()) candidates.RemoveAt(i);
        }
    }
    // Leaves m_target as it was, so a target out of reach is kept until something better turns up.
    // It also keeps the modulo below from dividing by zero.
    if (candidates.Count() == 0) return 0;
    auto* chosen = static_cast<BaseCarcass*>(candidates.GetAt(Random::Next() % candidates.Count()));
    WeaponModule::SetTarget(chosen, 0, 0);
    return 1;
}

// Does nothing unless both ships have pilots and both groups are known. Clearing through
// WeaponModule keeps the commanded target.
void TurretModule::DropFriendlyTarget() {
    auto* target = RTTI_cast<ShipCarcass>(m_target.Get());
    ShipCarcass* ship = GetCarcass();
    if (!target || !ship || !target->GetPilot() || !ship->GetPilot()) return;
    WorldHooks& hooks = WorldHooks::Get();
    const InternedString own = hooks.GetAttackerGroup(ship);
    const InternedString theirs = hooks.GetAttackerGroup(target);
    if (own.IsNull() || theirs.IsNull()) return;
    if (own != theirs && hooks.GetRelation(own, theirs) != 1) WeaponModule::ClearTarget();
}

// Sweeps a small sphere from the gun point along the barrel, over a length equal to the ship's
// size, against the own hull. RayIntersect's -1 is taken as no hit; without a hull the barrel
// counts as clear.
int TurretModule::IsBarrelClear() const {
    ShipCarcass* ship = GetLiveShip();
    MeshObject* hull = ship ? ship->GetMesh() : nullptr;
    if (!hull) return 1;
    const AttachPoint gun = GetAttachPoint();
    SphereSet probe;
    probe.bound.centre = gun.GetWorldPosition();
    probe.bound.radius = kBarrelProbeRadius;
    const Vec3 ray = Quaternion::GetDirection(gun.GetWorldRotation()) * ship->GetSize();
    MeshObject* hit = nullptr;
    Vec3 contact;
    return hull->RayIntersect(probe, ray, &hit, contact, -1.0f) != -1.0f && hit ? 0 : 1;
}

void TurretModule::Shoot(const AttachPoint& point, const Vec3& aimOffset, int32_t) {
    FireShot(point, aimOffset, bulletParams.damage.Get(), bulletParams.damageType, bulletParams.graphType,
             bulletParams.sfx_index.Get(), bulletParams.speed.Get(), 1.0f, 1.0f);
    if (!GetLiveShip() || m_barrelIndex.Get() < 0) return;
    // Advanced after the shot, so this one used the current barrel: three gun points go 0, 1, 2,
    // 0.
    const int32_t next = m_barrelIndex.Get() + 1;
    m_barrelIndex.Set(next >= GetGunPointCount() ? 0 : next);
}

void TurretModule::Update2(float dt) {
    if (dt == 0.0f || !GetCarcass() || IsDeleted()) return;
    if (!m_setUp) SetupMeshes();
    WeaponModule::Update2(dt);
    m_timer.Set(m_timer.Get() + dt);
    m_switchTimer.Set(m_switchTimer.Get() - dt);
    ShipCarcass* ship = GetCarcass();
    if (IsDeleted() || !ship) return;
    WorldHooks& hooks = WorldHooks::Get();
    if (m_autoTargeting.Get()) {
        auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
        if (auto* other = RTTI_cast<ShipCarcass>(target)) {
            const InternedString own = hooks.GetAttackerGroup(ship);
            const InternedString theirs = hooks.GetAttackerGroup(other);
            // The same group, or relation 2 between the groups, rules the target out; an unknown
            // group on either side leaves it alone.
            if (!own.IsNull() && !theirs.IsNull() && (own == theirs || hooks.GetRelation(own, theirs) == 2))
                target = nullptr;
        }
        if (target && target->IsExplosionRunning()) target = nullptr;
        if (!target) m_target.Release();
        // With no target or one out of reach, the choice is repeated at every update; the timer
        // only matters while the present target stays reachable.
        if (!target || !CanReach(target) || m_switchTimer.Get() <= 0.0f) {
            ChooseTarget();
            m_switchTimer.Set(AIParameters::Current().m_turretTargetSwitchPeriod);
        }
    }
    // WeaponModule::ClearTarget switches targeting off and the turret then holds its pose, whereas
    // a target that was merely released leaves it on and the turret swings back to rest below.
    if (!m_targetingActive.Get()) return;
    if (!m_target.Get()) {
        TurnStep(0.0f, 0.0f, dt);
        return;
    }
    const Vec3 gun = GetAttachPoint().GetWorldPosition();
    CalcPredictedPointToShoot();
    // The offset is a displacement, so it is added to the gun's position to give a world point.
    // Without a solution the turret does not turn, and AimFirstShot refuses the shot.
    if (m_chosen.Get() >= 0) TurnTowards(gun + m_solutions[m_chosen.Get()].offset, dt);
    Fire(dt);
}

void TurretModule::Fire(float) {
    ShipCarcass* ship = GetCarcass();
    if (!ship || burst_count.Get() == 0) return;
    auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
    if (!target || target->IsExplosionRunning()) return;
    RunFireCycle(*ship);
}

// Uses the solution Update2 has just computed; offset is written only on success.
bool TurretModule::AimFirstShot(Vec3& offset) {
    const int32_t chosen = m_chosen.Get();
    if (chosen < 0) return false;
    const Vec3 aimPoint = GetAttachPoint().GetWorldPosition() + m_solutions[chosen].offset;
    if (!CanShootAt(aimPoint) || !IsBarrelClear()) return false;
    offset = m_solutions[chosen].offset;
    return true;
}

// Solves the lead again, as barrel and positions may have changed since the last shot. Here offset
// can be written even when the result is false.
bool TurretModule::AimNextShot(Vec3& offset) {
    CalcPredictedPointToShoot();
    const int32_t chosen = m_chosen.Get();
    if (chosen < 0) return false;
    offset = m_solutions[chosen].offset;
    return CanShootAt(GetAttachPoint().GetWorldPosition() + offset) && IsBarrelClear();
}
