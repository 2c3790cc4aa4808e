/*
 * Moves ships to points, round obstacles and into formation by feeding goals to steering devices.
 * ComeTo flies straight in mode 0 and hands over to AvoidCollision in mode 1 until the way is
 * clear; MissileResponse is a ComeTo with a goal of its own making. FollowLeader and KeepLevel
 * each drive a device directly. SetOwner has to reach the nested devices and tactics before Start,
 * and the updates report the end through IsOver, not through their result.
 */
#include "ai/tactics/MovementTactics.h"

#include <cmath>

#include "ai/commands/CommandQueue.h"
#include "ai/pilot/AIOwner.h"
#include "core/Random.h"
#include "core/Sphere.h"
#include "core/Stream.h"
#include "core/String.h"
#include "render/MeshObject.h"
#include "world/AIParameters.h"
#include "world/BaseCarcass.h"

namespace {

constexpr float kMovementTenDegrees = 0.17453292f;

// The obstacle's bounding sphere centre; its position when it has no mesh.
Vec3 BoundCentre(BaseCarcass& obstacle) {
    MeshObject* mesh = obstacle.GetMesh();
    if (!mesh) return obstacle.GetPosition();
    Sphere sphere;
    mesh->GetWorldBoundingSphere(sphere);
    return sphere.centre;
}

// The second axis is chosen so as not to run along v: (100,0,0) is crossed with AxisY and gives
// (0,0,100). The result is not of unit length, so the caller normalizes it.
Vec3 AnyPerpendicular(const Vec3& v) {
    const Vec3 other = std::fabs(v.x) < 0.9f ? Vec3::AxisX : Vec3::AxisY;
    return Vec3::Cross(v, other);
}

}  // namespace

AvoidCollision::AvoidCollision() : m_turning(3.0f, kMovementTenDegrees), m_bigShip(5.0f, 0.08726646f) {}

void AvoidCollision::Start(const Vec3& goal, uint32_t goalHull) {
    m_goal = goal;
    m_goalHull = goalHull;
    // A zero countdown makes the first update with a nonzero dt look for a way point at once.
    m_countdown = 0.0f;
    m_done = 0;
}

void AvoidCollision::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_turning.SetOwner(owner);
    m_bigShip.SetOwner(owner);
}

void AvoidCollision::GetPath(String& path) const {
    path = "AvoidCollision";
}

// Looks for the smallest turn away from the goal that clears the obstacle. The turn goes towards
// the side on which the straight line already passes the hull, as that side needs the least
// deviation.
void AvoidCollision::FindWayPoint() {
    // Despite its name the parameter serves as a period: at 1 with dt 0.25, the search is repeated
    // on every fourth update.
    m_countdown = AIParameters::Current().m_wayCheckFrequency;
    if (m_owner->HasCollided()) m_owner->ClearCollided();
    BaseCarcass* obstacle = m_owner->FindObstacleAt(m_goal, m_goalHull);
    if (!obstacle) {
        m_done = 1;
        return;
    }
    const Vec3 position = m_owner->GetPosition();
    const Vec3 f = m_goal - position;
    const Vec3 unitF = Vec3::Normalized(f);
    const Vec3 centre = BoundCentre(*obstacle);
    // The point on the line of flight closest to the centre of the obstacle's bounds.
    const Vec3 nearest = position + unitF * Vec3::Dot(centre - position, unitF);
    Vec3 h = nearest - obstacle->GetPosition();
    // The line runs through the obstacle's position, so no side is nearer and any perpendicular
    // will do.
    if (Vec3::Length(h) < 0.001f) h = AnyPerpendicular(f);
    // The minus sign makes positive angles turn towards h. For a flight along X and h along Y the
    // axis is +Z, and a right-handed turn about it swings X towards Y.
    Vec3 axis = -Vec3::Cross(Vec3::Normalized(h), unitF);
    if (Vec3::Length(axis) < 0.0001f)
        axis = Vec3::AxisZ;
    else
        Vec3::Normalize(axis);
    // Tries 0 to 100 degrees in steps of ten and keeps the first clear direction. The way point
    // stays as far off as the goal: with the goal 100 ahead, a turn of 30 degrees puts it about 87
    // ahead and 50 aside.
    for (int k = 0; k <= 10; ++k) {
        Vec3 rotated = f;
        Quaternion::RotateVector(Quaternion::FromAxisAngle(axis, static_cast<float>(k) * kMovementTenDegrees),
                                 rotated);
        m_wayPoint = position + rotated;
        if (!m_owner->FindObstacleAt(m_wayPoint, m_goalHull)) return;
    }
    // All eleven directions were blocked, so the ship goes straight sideways; this point is not
    // checked for obstacles.
    m_wayPoint = position + Vec3::Normalized(h) * Vec3::Length(f);
}

int AvoidCollision::Update(float dt) {
    if (!m_owner || dt == 0.0f || m_done) return 0;
    m_countdown -= dt;
    if (m_countdown > 0.0f) {
        // A ship that has reached its way point, to within its own size, is not steered again
        // until the next search.
        if (Vec3::Length(m_wayPoint - m_owner->GetPosition()) <= m_owner->GetSize()) return 0;
    } else {
        FindWayPoint();
        if (m_done) return 0;
    }
    if (m_owner->IsBigShip())
        m_bigShip.Process(m_wayPoint, dt);
    else
        m_turning.Process(m_wayPoint, dt);
    return 0;
}

int AvoidCollision::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_turning.SaveState(stream) &&
           m_bigShip.SaveState(stream) && WriteVec3(stream, m_goal) && WriteVec3(stream, m_wayPoint) &&
           WriteFloat(stream, m_countdown) && WriteInt32(stream, m_done);
}

int AvoidCollision::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_turning.LoadState(stream) &&
           m_bigShip.LoadState(stream) && ReadVec3(stream, m_goal) && ReadVec3(stream, m_wayPoint) &&
           ReadFloat(stream, m_countdown) && ReadInt32(stream, m_done);
}

// The devices get half the accuracy that IsOver tests against. They take it once, at construction,
// while IsOver reads the current parameters each time.
ComeTo::ComeTo()
    : m_turning(AIParameters::Current().m_smallShipPositioningAccuracy * 0.5f, kMovementTenDegrees),
      m_bigShip(AIParameters::Current().m_bigShipPositioningAccuracy * 0.5f, kMovementTenDegrees) {
    m_wayCheck.period = 0.99f;
}

void ComeTo::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_turning.SetOwner(owner);
    m_bigShip.SetOwner(owner);
    m_avoid.SetOwner(owner);
}

void ComeTo::SetGoal(const Vec3& goal) {
    m_goal = goal;
    // The detour keeps a goal of its own, so a moved goal has to be passed on while it runs.
    if (m_mode == 1) m_avoid.SetGoal(goal);
}

void ComeTo::Start(const Vec3& goal) {
    if (m_owner) m_goal = goal;
    m_mode = 0;
}

// Needs an owner. A big ship of size 6 or less is steered and judged as a small one, while
// AvoidCollision goes by IsBigShip alone.
bool ComeTo::UsesBigShipDevice() const {
    return m_owner->IsBigShip() && m_owner->GetSize() > 6.0f;
}

// Nothing is remembered here: a ship that drifts out of range, or whose goal moves away, is under
// way again.
int ComeTo::IsOver() {
    if (!m_owner) return 0;
    const AIParameters& parameters = AIParameters::Current();
    const float accuracy = UsesBigShipDevice() ? parameters.m_bigShipPositioningAccuracy
                                               : parameters.m_smallShipPositioningAccuracy;
    return accuracy >= Vec3::Length(m_goal - m_owner->GetPosition()) ? 1 : 0;
}

int ComeTo::Update(float dt) {
    if (!m_owner || dt == 0.0f || IsOver()) return 0;
    // The detour only begins here; its steering starts with the next update.
    if (m_mode == 0 && FindObstacleAlongVelocity(m_goal, *m_owner)) {
        m_mode = 1;
        m_avoid.Start(m_goal);
        return 0;
    }
    if (m_mode == 1) {
        m_avoid.Update(dt);
        // When the detour ends, the mode falls back to 0 and the direct steering below takes over
        // in the same update.
        if (m_avoid.IsOver()) {
            m_avoid.Stop();
            m_mode = 0;
        }
    }
    if (m_mode != 0) return 0;
    if (UsesBigShipDevice())
        m_bigShip.Process(m_goal, dt);
    else
        m_turning.Process(m_goal, dt);
    return 0;
}

void ComeTo::GetPath(String& path) const {
    if (m_mode != 1) {
        path = "ComeTo";
        return;
    }
    String avoid;
    m_avoid.GetPath(avoid);
    path.Format("ComeTo%s", avoid.Text());
}

int ComeTo::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_turning.SaveState(stream) &&
           m_bigShip.SaveState(stream) && WriteInt32(stream, m_mode) && m_wayCheck.SaveState(stream) &&
           m_avoid.SaveState(stream) && WriteVec3(stream, m_goal) && WriteInt32(stream, m_spare);
}

int ComeTo::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_turning.LoadState(stream) &&
           m_bigShip.LoadState(stream) && ReadInt32(stream, m_mode) && m_wayCheck.LoadState(stream) &&
           m_avoid.LoadState(stream) && ReadVec3(stream, m_goal) && ReadInt32(stream, m_spare);
}

void FollowLeader::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_keeping.SetOwner(owner);
}

int FollowLeader::Update(float dt) {
    if (!m_owner || dt == 0.0f) return 0;
    // Starting from the ship's own position makes staying put the fallback should
    // GetFormationPlace write nothing.
    Vec3 place = m_owner->GetPosition();
    Vec3 leaderVelocity;
    m_owner->GetFormationPlace(place, leaderVelocity);
    m_keeping.Process(place, leaderVelocity, dt);
    return 0;
}

void FollowLeader::GetPath(String& path) const {
    path = "FollowLeader";
}

int FollowLeader::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_keeping.SaveState(stream);
}

int FollowLeader::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_keeping.LoadState(stream);
}

// Stop releases the collector too, so Release has to bear a second call.
KeepLevel::~KeepLevel() {
    m_collector.Release();
}

void KeepLevel::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_level.SetOwner(owner);
    m_collector.SetOwner(owner);
}

void KeepLevel::Start() {
    if (m_owner) m_owner->SetBodyFlagOn();
}

void KeepLevel::Stop() {
    m_collector.Release();
    if (m_owner) m_owner->SetBodyFlagOff();
}

// The collector runs even when dt is zero; only the levelling waits for time to pass.
int KeepLevel::Update(float dt) {
    m_collector.Update(dt);
    if (dt != 0.0f) m_level.Process(dt);
    return 0;
}

void KeepLevel::GetPath(String& path) const {
    path = "KeepLevel";
}

int KeepLevel::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_level.SaveState(stream);
}

int KeepLevel::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_level.LoadState(stream);
}

void MissileResponse::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_comeTo.SetOwner(owner);
}

// The goal lies towards the given position at a fixed distance, whatever the real gap. With the
// ship at the origin, the enemy at (300,0,0), a distance of 100 and a radius of 20, x ends up
// between 80 and 120, and y and z within 20 of zero.
void MissileResponse::Start(const Vec3& enemyPosition) {
    if (!m_owner) return;
    const AIParameters& parameters = AIParameters::Current();
    const Vec3 position = m_owner->GetPosition();
    Vec3 direction = enemyPosition - position;
    // Closer than 0.01 there is no usable direction, so the Z axis stands in.
    if (Vec3::LengthSquared(direction) <= 0.0001f)
        direction = Vec3::AxisZ;
    else
        Vec3::Normalize(direction);
    const float radius = parameters.m_enemyDistortionRadius;
    auto scatter = [radius]() {
        // A draw of 0 gives minus the radius and 32767 gives plus the radius. Each axis is drawn
        // separately, so the scatter fills a cube and can reach beyond the radius at its corners.
        return (static_cast<float>(Random::Next()) / 32767.0f * 2.0f - 1.0f) * radius;
    };
    m_escapePoint = position + direction * parameters.m_possibleDistanceToEnemy;
    m_escapePoint.x += scatter();
    m_escapePoint.y += scatter();
    m_escapePoint.z += scatter();
    m_comeTo.Start(m_escapePoint);
}

int MissileResponse::Update(float dt) {
    if (!m_owner) return 0;
    const int result = m_comeTo.Update(dt);
    // Clearing after each move drops whatever orders have gathered, so none waits in the queue
    // while the response runs.
    m_owner->GetCommandQueue().Clear();
    return result;
}

void MissileResponse::GetPath(String& path) const {
    String sub;
    m_comeTo.GetPath(sub);
    path.Format("MissileResponse\\%s", sub.Text());
}

int MissileResponse::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && WriteVec3(stream, m_escapePoint) &&
           m_comeTo.SaveState(stream);
}

int MissileResponse::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && ReadVec3(stream, m_escapePoint) &&
           m_comeTo.LoadState(stream);
}
