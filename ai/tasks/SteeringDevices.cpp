/*
 * Turns wished points, directions and velocities into limited impulses on the owner's body. A
 * skipper compares the nose with the way to its point, then uses an arrive device for thrust and a
 * heading device for turning; the heading device builds a target orientation, and the turn device
 * spreads the impulses over the tracked points. Station keeping chooses among the same parts by
 * the place's speed and distance. SetOwner must be called on the outer device, which hands the
 * owner to its inner ones; without it nothing is steered. Two free functions look for a hull in
 * the way.
 */
#include "ai/tasks/SteeringDevices.h"

#include <cmath>

#include "ai/pilot/AIOwner.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Stream.h"
#include "crew/ShipFlight.h"
#include "world/AIGeometry.h"
#include "world/AIParameters.h"
#include "world/BaseCarcass.h"
#include "world/ShipCarcass.h"

namespace {

constexpr float kPi = 3.1415927f;
// Closer than this the turn is done (just under a degree), and the last degree is not pushed for.
constexpr float kTurnDone = 0.017278759f;
constexpr float kOneDegree = 0.017453292f;
// Four degrees; below it HeadingDevice aims at a complete orientation, up vector included.
constexpr float kHeadingSnap = 0.06981317f;

float RandomSigned() {
    return static_cast<float>(Random::Next()) / 16383.0f - 1.0f;
}

bool IsNumber(float value) {
    return !std::isnan(value);
}

}  // namespace

// Reads an axis and angle off the rotation still missing, gives points 1, 4 and 6 the velocity of
// an orbit about that axis, and pushes them toward it. Points 2, 3 and 5 get the opposite
// impulses, so the pairs turn the body without adding to its overall motion.
int TurnDevice::Process(const Quaternion& target, float dt) {
    if (!m_owner) return 0;
    Quaternion error;
    NormalizeQuaternion(error, Quaternion::Mul(Quaternion::Inverse(m_owner->GetOrientation()), target));
    if (Quaternion::Dot(error, error) > 1.0f) NormalizeQuaternion(error, error);
    // Rounding can leave w just past 1, where acos has no answer.
    const float w = std::fmax(-1.0f, std::fmin(1.0f, error.w));
    float angle = 2.0f * std::acos(w);
    float divisor = std::sqrt(1.0f - w * w);
    // For a tiny rotation the axis is poorly defined; dividing by 1 leaves it nearly zero, and the
    // length test below ends the turn.
    if (divisor < 0.0005f) divisor = 1.0f;
    Vec3 axis{error.x / divisor, error.y / divisor, error.z / divisor};
    // The angle runs from 0 to a full turn; past half, the short way round is taken, so 270
    // degrees becomes 90 about the opposite axis.
    if (angle > kPi) {
        angle = 2.0f * kPi - angle;
        axis = -axis;
    }
    if (angle < kTurnDone || Vec3::LengthSquared(axis) < 0.001f) return 0;

    const float k = m_owner->GetMass() * 0.12f;
    const float power = m_owner->GetSteeringPower();
    const float remaining = angle < kOneDegree ? 0.0f : angle - kOneDegree;
    const Vec3 centre = m_owner->GetPointPosition(0);
    const Vec3 centreVelocity = m_owner->GetPointVelocity(0);
    Vec3 impulses[7];
    for (int point : {1, 4, 6}) {
        // A point on the axis is wished still; the others orbit it while the whole body drifts on.
        Vec3 wish;
        if (k > 0.0f &&
            ComputeOrbitVelocity(m_owner->GetPointPosition(point), centre, axis, wish, k, power, remaining))
            wish += centreVelocity;
        impulses[point] = (wish - m_owner->GetPointVelocity(point)) * k;
    }
    impulses[2] = -impulses[1];
    impulses[3] = -impulses[4];
    impulses[5] = -impulses[6];
    // The limit holds for each point. Partners have equal lengths and are cut alike, so the pairs
    // still cancel; a negative dt gives zero impulses, not reversed ones.
    const float limit = dt * power;
    for (int point = 1; point <= 6; ++point) {
        Vec3 impulse = impulses[point];
        const float length = Vec3::Length(impulse);
        if (length > limit) impulse = length > 0.0f ? impulse * (std::fmax(limit, 0.0f) / length) : Vec3();
        m_owner->AddImpulse(impulse, point);
    }
    return 1;
}

void HeadingDevice::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_turn.SetOwner(owner);
}

void HeadingDevice::Process(const Vec3& direction, float dt) {
    if (!m_owner || Vec3::Length(direction) < 0.001f) return;
    const Quaternion current = m_owner->GetOrientation();
    const Vec3 forward = Quaternion::GetDirection(current);
    const float angle = Vec3::AngleBetween(forward, direction);
    Quaternion target;
    // Roll is settled only here, once the nose is nearly on the direction; a larger turn goes
    // about the axis across both directions and carries the present roll along.
    if (angle < kHeadingSnap) {
        target = Quaternion::FromBasis(direction, Vec3::UpVectorFor(direction));
    } else {
        Vec3 axis = Vec3::Cross(forward, direction);
        Quaternion rotation;
        if (Vec3::LengthSquared(axis) < 0.001f) {
            // Straight ahead or behind: no axis to turn about, so any will do.
            const float turn = RandomSigned() * 2.0f * kPi;
            axis.z = RandomSigned();
            axis.y = RandomSigned();
            axis.x = RandomSigned();
            rotation = Quaternion::FromAxisAngle(Vec3::Normalized(axis), turn);
        } else {
            rotation = Quaternion::FromAxisAngle(Vec3::Normalized(axis), angle);
        }
        // World-frame rotation applied after the current orientation.
        target = Quaternion::Mul(current, rotation);
    }
    NormalizeQuaternion(target, target);
    m_turn.Process(target, dt);
}

// The impulse is mass times the missing velocity, so it cancels sideways drift as well as building
// speed. With mass 10 and 5 missing it is 50; if dt times the maximum is 20, the ship needs three
// frames. Callers must have checked the owner and dt.
void ArriveDevice::Push(const Vec3& toPoint, float dt, float speed, bool always) {
    const Vec3 want = Vec3::Normalized(toPoint) * speed;
    Vec3 impulse = (want - m_owner->GetVelocity()) * m_owner->GetMass();
    const float limit = dt * m_owner->GetMaxImpulse();
    const float length = Vec3::Length(impulse);
    if ((always || Vec3::LengthSquared(impulse) > 0.001f) && length > limit)
        impulse = Vec3::Normalized(impulse) * limit;
    m_owner->AddSteering(impulse);
}

void ArriveDevice::Process(const Vec3& point, float dt, float speed) {
    if (!m_owner || dt <= 0.0f) return;
    // Comparing with a radius that is not a number is false, so the ship would never count as
    // arrived.
    if (!IsNumber(m_radius)) m_radius = 1.0f;
    const Vec3 d = point - m_owner->GetPosition();
    // Inside the radius there is no braking either: the ship keeps the velocity it has.
    if (Vec3::Length(d) <= m_radius) return;
    Push(d, dt, speed, true);
}

void ArriveDevice::Process(const Vec3& point, float dt) {
    if (!m_owner || dt <= 0.0f) return;
    if (!IsNumber(m_radius)) m_radius = 1.0f;
    const Vec3 d = point - m_owner->GetPosition();
    const float distance = Vec3::Length(d);
    if (distance <= m_radius) return;
    // Measured to the edge of the radius, not to the point itself, since thrust ends there.
    float speed = m_owner->SpeedToAcceleration(distance - m_radius);
    float limit = m_owner->GetMaxSpeed();
    if (ShipFlight* flight = m_owner->GetFlight()) {
        const int32_t ships = flight->GetShipCount();
        // The slowest ship sets the pace: if its top speed is 100, wingmen may fly at 100 and the
        // leader at 70.
        if (ships > 0) limit = flight->GetSlowestMaxSpeed();
        // The leader holds back so that its wingmen can keep up.
        if (ships > 1 && m_owner->IsLeader()) limit *= 0.7f;
    }
    Push(d, dt, std::fmin(speed, limit), false);
}

int ArriveDevice::SaveState(OutputStream& stream) {
    return WriteFloat(stream, m_radius);
}

int ArriveDevice::LoadState(InputStream& stream) {
    return ReadFloat(stream, m_radius);
}

SkipperDevice::SkipperDevice(float radius, float alignment)
    : m_radius(radius), m_alignment(alignment), m_arrive(radius) {}

void SkipperDevice::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_heading.SetOwner(owner);
    m_arrive.SetOwner(owner);
}

// A null speed selects the arrive device's computed one. Outside the alignment angle the ship
// turns first, since thrust toward the point would push it sideways or backwards.
void SkipperDevice::Steer(const Vec3& point, float dt, const float* speed, bool pushWhileTurning) {
    if (!m_owner) return;
    const Vec3 d = point - m_owner->GetPosition();
    if (Vec3::Length(d) <= m_radius) return;
    const Vec3 forward = Quaternion::GetDirection(m_owner->GetOrientation());
    if (Vec3::AngleBetween(forward, d) < m_alignment) {
        if (speed)
            m_arrive.Process(point, dt, *speed);
        else
            m_arrive.Process(point, dt);
        m_heading.Process(d, dt);
        return;
    }
    m_heading.Process(d, dt);
    // This push goes along the nose, not toward the point, so it is weak and is left out within
    // three ship sizes, where it could carry the ship past.
    if (pushWhileTurning && Vec3::Length(d) > 3.0f * m_owner->GetSize())
        m_owner->AddSteering(forward * (dt * m_owner->GetMaxImpulse() * 0.3f));
}

void SkipperDevice::Process(const Vec3& point, float dt, float speed) {
    Steer(point, dt, &speed, false);
}

void SkipperDevice::Process(const Vec3& point, float dt) {
    Steer(point, dt, nullptr, false);
}

int SkipperDevice::SaveState(OutputStream& stream) {
    return WriteFloat(stream, m_radius) && WriteFloat(stream, m_alignment) && m_heading.SaveState(stream) &&
           m_arrive.SaveState(stream);
}

// Fields must be read in the order SaveState writes them; a failed read stops the chain, and what
// was read before it stays changed.
int SkipperDevice::LoadState(InputStream& stream) {
    return ReadFloat(stream, m_radius) && ReadFloat(stream, m_alignment) && m_heading.LoadState(stream) &&
           m_arrive.LoadState(stream);
}

// Process is not virtual: a call through a SkipperDevice reference runs the base version, without
// the push while turning.
void SmallShipSkipperDevice::Process(const Vec3& point, float dt, float speed) {
    if (!IsNumber(point.x) || !IsNumber(point.y) || !IsNumber(point.z))
        LogWrite("SmallShipSkipperDevice::Process desiredPos bad\n");
    if (!IsNumber(speed)) LogWrite("SmallShipSkipperDevice::Process desiredSpeed bad\n");
    // A speed that is no number would put no number into the body; the computed speed stands in.
    Steer(point, dt, IsNumber(speed) ? &speed : nullptr, true);
}

void SmallShipSkipperDevice::Process(const Vec3& point, float dt) {
    Steer(point, dt, nullptr, true);
}

void StationKeepingDevice::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_arrive.SetOwner(owner);
    m_heading.SetOwner(owner);
    m_turn.SetOwner(owner);
}

// The cases are tried in order, with speeds as shares of the owner's top speed. At a top speed of
// 100, a wingman near a place moving at 35 copies its leader's attitude, but farther off it treats
// that place as fast, since the slow approach ends at 30. A leader skips the first case.
void StationKeepingDevice::Process(const Vec3& place, const Vec3& placeVelocity, float dt) {
    if (!m_owner || dt <= 0.0f) return;
    const float maxSpeed = m_owner->GetMaxSpeed();
    const float placeSpeed = Vec3::Length(placeVelocity);
    const Vec3 toPlace = place - m_owner->GetPosition();
    const float distance = Vec3::Length(toPlace);
    const Vec3 forward = Quaternion::GetDirection(m_owner->GetOrientation());
    if (maxSpeed * 0.4f >= placeSpeed && distance < m_nearDistance && !m_owner->IsLeader()) {
        ShipFlight* flight = m_owner->GetFlight();
        if (ShipCarcass* leader = flight ? flight->GetLeaderShip() : nullptr)
            m_turn.Process(leader->GetOrientation(), dt);
        return;
    }
    if (maxSpeed * 0.3f >= placeSpeed) {
        // Fifteen degrees. Right on the place the direction to it means nothing, so the angle is
        // not asked for.
        if (distance > 0.001f && Vec3::AngleBetween(forward, toPlace) >= 0.2617994f) {
            m_heading.Process(toPlace, dt);
            return;
        }
        m_arrive.Process(place, dt);
        m_heading.Process(toPlace, dt);
        return;
    }
    if (distance < m_nearDistance) {
        // The aim is the ship's own position plus the place's velocity, so the push matches that
        // velocity and leaves the small remaining offset alone. The aim lies placeSpeed away, so a
        // speed within the arrive radius gives no push.
        if (placeSpeed <= 0.001f || Vec3::AngleBetween(placeVelocity, forward) < 0.5235988f)
            m_arrive.Process(m_owner->GetPosition() + placeVelocity, dt, placeSpeed);
        m_heading.Process(placeVelocity, dt);
        return;
    }
    if (Vec3::AngleBetween(forward, toPlace) < 0.5235988f) {
        // Giving the speed outright bypasses the flight's limit, so a straggler can catch up at
        // its own top speed.
        m_arrive.Process(place, dt, maxSpeed);
        m_heading.Process(toPlace, dt);
        return;
    }
    m_heading.Process(toPlace, dt);
}

int StationKeepingDevice::SaveState(OutputStream& stream) {
    return WriteFloat(stream, m_nearDistance) && m_arrive.SaveState(stream) && m_heading.SaveState(stream) &&
           m_turn.SaveState(stream);
}

int StationKeepingDevice::LoadState(InputStream& stream) {
    return ReadFloat(stream, m_nearDistance) && m_arrive.LoadState(stream) && m_heading.LoadState(stream) &&
           m_turn.LoadState(stream);
}

void LevelDevice::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_turn.SetOwner(owner);
}

// Answers 0 only when the turn device finds nothing left to turn; a step without time or owner
// answers 1.
int LevelDevice::Process(float dt) {
    if (dt <= 0.0f || !m_owner) return 1;
    const Quaternion current = m_owner->GetOrientation();
    Vec3 level = Quaternion::GetDirection(current);
    level.y = 0.0f;
    // With the nose vertical no heading is left to keep. A ship pitched straight up from north has
    // its up pointing south, so the reverse of up gives north again.
    if (std::fabs(level.x) + std::fabs(level.z) < 0.001f) {
        Vec3 up = Vec3::AxisY;
        Quaternion::RotateVector(current, up);
        level = -up;
        level.y = 0.0f;
    }
    return m_turn.Process(Quaternion::FromBasis(Vec3::Normalized(level), Vec3::AxisY), dt);
}

int LevelDevice::SaveState(OutputStream& stream) {
    return WriteFloat(stream, value) && m_turn.SaveState(stream);
}

int LevelDevice::LoadState(InputStream& stream) {
    return ReadFloat(stream, value) && m_turn.LoadState(stream);
}

int WayCheckTimer::SaveState(OutputStream& stream) {
    return WriteInt32(stream, value) && WriteFloat(stream, period);
}

int WayCheckTimer::LoadState(InputStream& stream) {
    return ReadInt32(stream, value) && ReadFloat(stream, period);
}

namespace {

BaseCarcass* FindObstacle(const Vec3& goal, AIOwner& owner, Vec3 lookAhead) {
    const Vec3 toGoal = goal - owner.GetPosition();
    if (Vec3::Length(toGoal) < 1.0f) return nullptr;
    // A hull beyond the goal is no obstacle: with the goal 120 away, a look-ahead of 300 becomes
    // the way to the goal itself, direction included.
    if (Vec3::Length(toGoal) < Vec3::Length(lookAhead)) lookAhead = toGoal;
    BaseCarcass* obstacle = owner.FindObstacleAt(owner.GetPosition() + lookAhead);
    if (!obstacle || obstacle->GetMass() < 0.1f * owner.GetMass()) return nullptr;
    return obstacle;
}

}  // namespace

// The parameter multiplies a velocity, so it acts as a time: at speed 50 a value of 4 looks 200
// ahead, and a ship at rest looks no farther than itself.
BaseCarcass* FindObstacleAlongVelocity(const Vec3& goal, AIOwner& owner) {
    return FindObstacle(goal, owner,
                        owner.GetVelocity() * AIParameters::Current().m_collisionAvoidanceDistance);
}

// Does not depend on the present velocity, so it also serves a ship at rest or drifting elsewhere.
BaseCarcass* FindObstacleTowardPoint(const Vec3& goal, AIOwner& owner) {
    const Vec3 direction = Vec3::Normalized(goal - owner.GetPosition());
    return FindObstacle(
        goal, owner,
        direction * (owner.GetMaxSpeed() * 0.75f * AIParameters::Current().m_collisionAvoidanceDistance));
}
