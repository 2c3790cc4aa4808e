/*
 * Gives weapons their common aiming: it solves where a projectile meets a moving target, keeps the
 * target and the chosen solution, and tests angle, range and line of fire. SetTarget stores the
 * target, and LeadFrom fills m_solutions and sets m_chosen to the earlier usable one, or to -1.
 * GetAimPoint and the derived weapons add that solution's offset to the gun's position, so
 * m_chosen has to be checked before a solution is read. The gun point itself is found at the first
 * Update2 after an attach or a load.
 */
#include "modules/WeaponModule.h"

#include <cmath>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/Transform.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/BaseCarcass.h"
#include "world/CollisionManager.h"
#include "world/ModuleArray.h"
#include "world/ShipCarcass.h"

namespace {

constexpr float kWeaponModuleDegree = 0.017453292f;

constexpr Cp1251Literal kNoGunPointMessage(
    "ModuleAttachInfo::UpdateModulePoint() - module=%s - куда подевали gunpoint?\n");

}  // namespace

// Without a node the offset is already the world position.
Vec3 AttachPoint::GetWorldPosition() const {
    Vec3 p = offset;
    if (node) Transform::Apply(p, node->UpdateWorldTransform());
    return p;
}

Quaternion AttachPoint::GetWorldRotation() const {
    if (!node) return rotation;
    // Brings the node's world rotation up to date before it is read on the next line.
    node->UpdateWorldTransform();
    return Quaternion::Mul(node->GetWorldRotation(), rotation);
}

int AimSolution::Save(OutputStream& stream) const {
    // The flag is written as four bytes, three of them zero; Load reads all four and uses the
    // first.
    const uint8_t bytes[4] = {valid, 0, 0, 0};
    int result = WriteVec3(stream, offset);
    result &= WriteFloat(stream, time);
    result &= stream.Write(bytes, 4);
    return result;
}

// Stops at the first failed read. The old valid flag then stays, though offset and time may
// already be replaced.
int AimSolution::Load(InputStream& stream) {
    uint8_t bytes[4] = {};
    if (!ReadVec3(stream, offset) || !ReadFloat(stream, time) || !stream.Read(bytes, 4)) return 0;
    valid = bytes[0];
    return 1;
}

// Works in the shooter's frame, where the target moves along a line at speed v and passes the
// shooter at distance d. With the shooter at the origin, the target at (0, 0, 100), a relative
// velocity of (30, 0, 0) and s = 50, a is 0, d is 100 and the roots are 3 and 1/3. The first gives
// -2.5 seconds and is skipped, the second 2.5 with offset (75, 0, 100), whose length 125 is 50
// times 2.5. Only the second result is valid here, so callers must look at both.
void SolveInterception(const InterceptionInput& in, AimSolution& first, AimSolution& second) {
    const Vec3& T = in.targetPosition;
    const Vec3& S = in.shooterPosition;
    const float s = in.projectileSpeed;
    first = AimSolution();
    second = AimSolution();
    const Vec3 vr = in.targetVelocity - in.shooterVelocity;
    const float vrLength = Vec3::Length(vr);
    // With next to no relative motion the shot goes straight at the target and only the first
    // result is filled; a projectile speed of 0.01 or less leaves both invalid.
    if (vrLength < 0.01f) {
        if (s > 0.01f) {
            first.offset = T - S;
            first.time = Vec3::Length(T - S) / s;
            first.valid = 1;
        }
        return;
    }
    // The foot of the perpendicular from the shooter to the target's line of motion.
    const float vr2 = Vec3::LengthSquared(vr);
    const float k = (Vec3::Dot(vr, S) - Vec3::Dot(vr, T)) / vr2;
    const Vec3 P = T + vr * k;
    // A frame at P: X along the relative motion, Y towards P from the shooter.
    const Vec3 X = vr2 < 0.001f ? Vec3::AxisX : Vec3::Normalized(vr);
    const Vec3 toFoot = P - S;
    // A shooter standing on the line of motion has no direction to the foot, and normalizing a
    // zero vector would fail, so a fixed axis stands in.
    const Vec3 Y =
        (toFoot.x == 0.0f && toFoot.y == 0.0f && toFoot.z == 0.0f) ? Vec3::AxisY : Vec3::Normalized(toFoot);
    const float a = Vec3::Dot(T - P, X);
    const float d = -Vec3::Dot(S - P, Y);
    const float v = Vec3::Dot(vr, X);

    // The unknown is u, the tangent of half the firing angle measured from Y. It turns s * d * sin
    // = s * a * cos + d * v into A * u * u + B * u + C = 0.
    const float A = s * a - d * v;
    const float B = 2.0f * d * s;
    const float C = -s * a - d * v;
    // The roots divide by A, so near zero both results stay invalid.
    if (std::fabs(A) < 0.001f) return;
    const float D = B * B - 4.0f * A * C;
    float times[2] = {0.0f, 0.0f};
    if (D >= 0.0f) {
        const float root = std::sqrt(D);
        const float u[2] = {(-B - root) / (2.0f * A), (root - B) / (2.0f * A)};
        AimSolution* out[2] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            const float sinTheta = 2.0f * u[i] / (1.0f + u[i] * u[i]);
            const float cosTheta = (1.0f - u[i] * u[i]) / (1.0f + u[i] * u[i]);
            // A sine near 1 or -1 means a cosine near 0, which the flight time divides by.
            if (std::fabs(std::fabs(sinTheta) - 1.0f) <= 0.001f) continue;
            const float t = d / (s * cosTheta);
            if (t < 0.0f) continue;
            times[i] = t;
            out[i]->valid = 1;
        }
    } else if (std::fabs(v - s) < 0.001f) {
        times[0] = a / (-v - s);
        first.valid = times[0] >= 0.0f;
    } else {
        times[0] = a / (-v - s);
        times[1] = a / (v - s);
        if (times[1] < 0.0f) {
            // Marked valid with a negative time: no caller takes it.
            second.valid = 1;
        } else {
            first.valid = times[0] >= 0.0f;
            second.valid = 1;
        }
    }
    AimSolution* out[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        if (!out[i]->valid) continue;
        const float t = times[i];
        out[i]->time = t;
        // Both sides are moved on by the flight time, so the offset runs from the shooter's later
        // position to the target's.
        out[i]->offset = (T + in.targetVelocity * t) - (S + in.shooterVelocity * t);
    }
}

WeaponModule::WeaponModule() {
    AddMember(recharge_time, "recharge_time");
    AddMember(viewing_angle, "viewing_angle");
    AddMember(dispersion, "dispersion");
    AddMember(min_distance, "min_distance");
    AddMember(max_distance, "max_distance");
    AddMember(m_aimOffset, "");
    // No solution is chosen until LeadFrom has run.
    m_chosen.Set(-1);
    AddMember(m_chosen, "");
    AddMember(m_targetingActive, "");
    AddMember(m_timer, "");
}

// Each step runs even after a failure, and the results are combined. LoadState must keep this
// order, and derived weapons append their own data after it.
int WeaponModule::SaveState(OutputStream& stream) {
    int result = BaseModule::SaveState(stream);
    result &= m_target.Save(stream);
    result &= m_solutions[0].Save(stream);
    result &= m_solutions[1].Save(stream);
    result &= WriteInt32(stream, m_fireState);
    result &= WriteInt32(stream, m_targetMode);
    return result;
}

int WeaponModule::LoadState(InputStream& stream) {
    int result = BaseModule::LoadState(stream);
    result &= GamePointer::LoadFromStream(stream, m_target);
    result &= m_solutions[0].Load(stream);
    result &= m_solutions[1].Load(stream);
    result &= ReadInt32(stream, m_fireState);
    result &= ReadInt32(stream, m_targetMode);
    // Makes the next Update2 find the gun point again, since m_attachPoint refers to a mesh and is
    // not read here.
    m_gunPointResolved = 0;
    return result;
}

int WeaponModule::OnAfterMinimalLoad() {
    m_gunPointResolved = 0;
    return 1;
}

void WeaponModule::OnAttach() {
    m_gunPointResolved = 0;
}

void WeaponModule::OnDetach() {
    // A virtual call, so a turret also drops its commanded target.
    ClearTarget();
}

GameObject* WeaponModule::SetTarget(GameObject* target, int32_t mode, int32_t) {
    m_target.Set(target);
    m_targetMode = mode;
    m_targetingActive.Set(1);
    // Keeps a solution computed for the previous target from being used on the new one.
    m_chosen.Set(-1);
    return target;
}

void WeaponModule::ClearTarget() {
    m_targetingActive.Set(0);
    m_target.Release();
}

BaseCarcass* WeaponModule::GetLiveTarget() const {
    auto* target = RTTI_cast<BaseCarcass>(m_target.Read());
    return target && !target->IsExplosionRunning() ? target : nullptr;
}

// Takes the valid solution with the smallest time that is not negative: of 4 and 2.5 seconds the
// second, and the first on a tie. Without a target the old solutions stay in place, and only
// m_chosen at -1 shows that they do not count.
void WeaponModule::LeadFrom(const Vec3& shooter, const Vec3& shooterVelocity, float projectileSpeed) {
    m_chosen.Set(-1);
    auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
    if (!target) return;
    InterceptionInput in;
    in.shooterPosition = shooter;
    in.shooterVelocity = shooterVelocity;
    in.targetPosition = target->GetPosition();
    in.targetVelocity = target->GetBodyVelocity();
    in.projectileSpeed = projectileSpeed;
    SolveInterception(in, m_solutions[0], m_solutions[1]);
    float best = 3.4028235e38f;
    for (int32_t i = 0; i < 2; ++i) {
        if (m_solutions[i].valid && m_solutions[i].time >= 0.0f && m_solutions[i].time < best) {
            best = m_solutions[i].time;
            m_chosen.Set(i);
        }
    }
    if (m_chosen.Get() >= 0) m_targetingActive.Set(1);
}

// The gap between the hulls, taking half of each size as a radius: centres 500 apart with sizes 40
// and 60 give 450. Overlapping hulls give a negative gap; -1 is also the answer without a ship or
// target.
float WeaponModule::GetDistanceToTarget() const {
    ShipCarcass* ship = GetCarcass();
    auto* target = RTTI_cast<BaseCarcass>(m_target.Read());
    if (!ship || !target) return -1.0f;
    return Vec3::Length(target->GetPosition() - ship->GetPosition()) -
           (target->GetSize() + ship->GetSize()) * 0.5f;
}

int WeaponModule::IsTargetInRange() const {
    const float distance = GetDistanceToTarget();
    // With a min_distance of 0 or more, the -1 of a missing target fails the lower bound.
    return min_distance.Get() < distance && distance < GetMaxDistance() && IsReady() ? 1 : 0;
}

// Solves afresh through the weapon's own CalcPredictedPointToShoot; out is left untouched when the
// result is 0.
float WeaponModule::GetAimPoint(Vec3& out) {
    if (!m_targetingActive.Get() || !m_target.Get() || !IsReady()) return 0.0f;
    CalcPredictedPointToShoot();
    const int32_t chosen = m_chosen.Get();
    if (chosen < 0 || chosen > 1 || !RTTI_cast<ShipCarcass>(GetOwnerCarcass())) return 0.0f;
    out = GetAttachPoint().GetWorldPosition() + m_solutions[chosen].offset;
    return 1.0f;
}

float WeaponModule::GetRechargeTime() const {
    ShipCarcass* ship = GetCarcass();
    if (!ship) return recharge_time.Get();
    // The factor divides: a recharge time of 3 at a factor of 2 gives 1.5 before the perk is
    // applied.
    return ship->ApplyReloadPerk(recharge_time.Get() / ship->GetRateOfFireFactor());
}

// viewing_angle is the allowed deviation to each side, so 5 means a cone 10 degrees wide. The
// range test uses the distance to the target, not to the point.
int WeaponModule::CanShootAt(const Vec3& point) {
    const AttachPoint gun = GetAttachPoint();
    const Vec3 forward = Quaternion::GetDirection(gun.GetWorldRotation());
    const float angle = Vec3::AngleBetween(point - gun.GetWorldPosition(), forward);
    if (angle > viewing_angle.Get() * kWeaponModuleDegree) return 0;
    return GetDistanceToTarget() <= GetMaxDistance() ? 1 : 0;
}

// The nearest hull along the shot must be the target itself. An empty line, a zero offset or no
// collision manager counts as free; a ship that is exploding does not shoot.
int WeaponModule::CheckLineOfFire(const Vec3& aimOffset, const Vec3& gunPosition) {
    if (ShipCarcass* ship = GetCarcass(); ship && ship->IsExplosionRunning()) return 0;
    CollisionManager* collisions = Root::GetCollisionManager();
    if (!collisions || Vec3::LengthSquared(aimOffset) == 0.0f) return 1;
    BaseCarcass* hit = collisions->PickNearest(gunPosition, Vec3::Normalized(aimOffset));
    if (!hit) return 1;
    return hit == m_target.Get() ? 1 : 0;
}

// The point is reset first and hung on the hull's mesh, so a result of 0 leaves it at that mesh's
// origin, or without a node when there is no hull. A small gun takes the place of its reference
// point on the hull; big guns, rockets and GK guns take the gun point on their own mesh.
int WeaponModule::UpdateModulePoint(WeaponModule& weapon) {
    AttachPoint& point = weapon.m_attachPoint;
    point = AttachPoint();
    ModuleAttachInfo* record = weapon.GetAttachInfo();
    BaseCarcass* hull = record ? record->GetCarcass() : nullptr;
    if (hull) point.node = hull->GetMesh();
    RefPoint* place = record ? record->GetRefPoint() : nullptr;
    if (!record || !place) return 0;
    const InternedString& kind = place->m_type;
    if (kind == RefPointType::Get(RefPointType::SMALLGUN)) {
        const Transform local = place->GetTransform();
        point.offset = local.position;
        point.rotation = local.rotation;
        return 1;
    }
    if (kind != RefPointType::Get(RefPointType::BIGGUN) && kind != RefPointType::Get(RefPointType::ROCKETS) &&
        kind != RefPointType::Get(RefPointType::GKGUN))
        return 0;
    MeshObject* own = record->GetMesh();
    if (!own) return 0;
    RefPoint* gunPoint = own->FindRefPointByType(RefPointType::Get(RefPointType::GUNPOINT));
    if (!gunPoint) {
        LogError(kNoGunPointMessage.Text(), weapon.GetNameText());
        return 0;
    }
    const Transform local = gunPoint->GetTransform();
    point.node = own;
    point.offset = local.position;
    point.rotation = local.rotation;
    return 1;
}

void WeaponModule::Update2(float) {
    if (!m_gunPointResolved) {
        UpdateModulePoint(*this);
        // Set whatever the result, so a missing gun point is logged once and not at every update.
        m_gunPointResolved = 1;
    }
    if (m_targetingActive.Get() && GetLiveTarget()) return;
    // Losing the target stops only a weapon that is firing; its other states are left to run.
    if (m_fireState == kFiring) m_fireState = kIdle;
}
