/*
 * Computes the pose a camera should take, for motions that are fixed, free, aimed at a target,
 * orbiting it or following it. Inputs change a motion's position, angles or pending turns and
 * raise needsUpdate; UpdatePose turns that state into a pose and raises changed, and ApplyToNode
 * copies the result to the node. Following builds on orbiting and orbiting on looking at:
 * FollowCameraMotion sets the angles, OrbitUpdate the position, LookAtUpdate the rotation and the
 * least distance. Angles are in radians, headings count from +z, and a positive focus amount moves
 * the camera backwards.
 */
#include "render/CameraMotion.h"

#include <cmath>

#include "core/Root.h"
#include "core/Seams.h"
#include "render/CameraPath.h"
#include "render/CameraTarget.h"
#include "render/DirectionAngles.h"
#include "render/Engine3D.h"
#include "render/SceneNode.h"
#include "render/SmallRoutines.h"

namespace {

CameraMotion::MapCameraQuery g_mapCameraQuery = nullptr;
[[maybe_unused]] const bool kSeamDeclared =
    Seams::Declare("CameraMotion::SetMapCameraQuery", [] { return g_mapCameraQuery != nullptr; });

constexpr float kPi = 3.14159274f;
constexpr float kCameraMotionHalfPi = 1.57079637f;
constexpr float kCameraMotionTwoPi = 6.28318548f;

// acos of a cosine, with a value outside -1..1 counting as the angle 0.
float PoleAngle(float cosine) {
    return cosine >= -1.0f && cosine <= 1.0f ? std::acos(cosine) : 0.0f;
}

Vec3 XAxisOf(const Quaternion& q) {
    Vec3 axis = Vec3::AxisX;
    return Quaternion::RotateVector(q, axis);
}

// The level direction of an axis's heading.
Vec3 HeadingDirection(const Vec3& axis) {
    // The axis (3, 5, 4) gives (0.6, 0, 0.8). The result has length 1 however steep the axis is,
    // so tilting the camera does not slow a level move.
    const float heading = std::atan2(axis.x, axis.z);
    return {std::sin(heading), 0.0f, std::cos(heading)};
}

Quaternion NormalizedTurn(const Vec3& axis, float angle) {
    Quaternion turn;
    NormalizeQuaternion(turn, Quaternion::FromAxisAngle(axis, angle));
    return turn;
}

}  // namespace

void CameraMotion::SetMapCameraQuery(MapCameraQuery query) {
    g_mapCameraQuery = query;
}

// CameraMotion

CameraMotion::~CameraMotion() = default;

void CameraMotion::LevelRotation() {
    // The pose must be current, because some motions compute their rotation only in the update.
    // Keeping just the direction drops any roll around it.
    UpdateIfNeeded();
    SetRotation(Quaternion::FromDirection(Quaternion::GetDirection(rotation)));
}

void CameraMotion::SetPosition(const Vec3& value) {
    position = value;
    needsUpdate = 1;
}

void CameraMotion::SetRotation(const Quaternion& value) {
    rotation = value;
    needsUpdate = 1;
}

int32_t CameraMotion::NeedsUpdate() {
    return needsUpdate;
}

int32_t CameraMotion::PathStep(float timeStep) {
    return m_path ? m_path->Step(*this, timeStep) : 0;
}

int32_t CameraMotion::UpdatePose() {
    needsUpdate = 0;
    changed = 1;
    return 1;
}

// The numbers are CameraManager's Input values and must keep the same order, since its direct step
// passes the filter index straight through. The result is 0 for an unknown index or a turn the
// motion refuses.
int32_t CameraMotion::ApplyInput(int32_t index, float amount) {
    switch (index) {
        case 0:
            return RotateHorizontal(amount);
        case 1:
            return RotateVertical(amount);
        case 2:
            return MoveForward(amount);
        case 3:
            return MoveSideways(amount);
        case 4:
            return MoveToFocus(amount);
        default:
            return 0;
    }
}

void CameraMotion::UpdateIfNeeded() {
    if (NeedsUpdate()) UpdatePose();
}

// Without replace an existing path is returned whatever its class, so a caller that needs this
// very class must pass replace. Replacing destroys the old path, and pointers to it must no longer
// be used.
template <class Path>
CameraPath* CameraMotion::PathOfClass(int32_t replace) {
    if (!replace && m_path) return m_path.get();
    m_path = std::make_unique<Path>();
    return m_path.get();
}

CameraPath* CameraMotion::GetFixedPosePath(int32_t replace) {
    return PathOfClass<FixedPoseCameraPath>(replace);
}
CameraPath* CameraMotion::GetFreePosePath(int32_t replace) {
    return PathOfClass<FreePoseCameraPath>(replace);
}
CameraPath* CameraMotion::GetPositionPath(int32_t replace) {
    return PathOfClass<PositionCameraPath>(replace);
}
CameraPath* CameraMotion::GetOrbitPath(int32_t replace) {
    return PathOfClass<OrbitCameraPath>(replace);
}

// Goes along the heading only, so the height stays the same.
void CameraMotion::ForwardMove(float amount) {
    SetPosition(position + HeadingDirection(Quaternion::GetDirection(rotation)) * amount);
}

void CameraMotion::SidewaysMove(float amount) {
    SetPosition(position + HeadingDirection(XAxisOf(rotation)) * amount);
}

void CameraMotion::FocusMove(float amount) {
    SetPosition(position - Quaternion::GetDirection(rotation) * amount);
}

void CameraMotion::ApplyRocking(SceneNode& node, float vertical, float horizontal) {
    if (g_mapCameraQuery && g_mapCameraQuery()) return;
    // Both turns build on the node's present rotation, so callers must set that afresh first or
    // the sway would add up.
    node.Pitch(vertical);
    RotateNodeAroundLocalY(&node, horizontal);
}

void CameraMotion::ApplyToNode(SceneNode& node, CameraMotion& motion) {
    motion.UpdateIfNeeded();
    if (motion.changed) {
        node.SetPosition(motion.position);
        motion.changed = 0;
    }
    // Written each time, unlike the position, to wipe out the sway that the previous frame left in
    // the node.
    node.SetRotation(motion.rotation);
    ApplyRocking(node, motion.rockVertical, motion.rockHorizontal);
}

// FixedCameraMotion

int32_t FixedCameraMotion::RotateHorizontal(float amount) {
    Quaternion::MulInPlace(rotation, Quaternion::FromAxisAngle(Vec3::AxisY, amount));
    needsUpdate = 1;
    return 1;
}

int32_t FixedCameraMotion::RotateVertical(float amount) {
    // The axis is the camera's own x axis in world space, while the horizontal turn uses the
    // world's y axis.
    Quaternion::MulInPlace(rotation, Quaternion::FromAxisAngle(Vec3::Normalized(XAxisOf(rotation)), amount));
    needsUpdate = 1;
    return 1;
}

int32_t FixedCameraMotion::MoveForward(float amount) {
    ForwardMove(amount);
    return 1;
}

int32_t FixedCameraMotion::MoveSideways(float amount) {
    SidewaysMove(amount);
    return 1;
}

int32_t FixedCameraMotion::MoveToFocus(float amount) {
    FocusMove(amount);
    return 1;
}

// FreeCameraMotion

void FreeCameraMotion::SetRotation(const Quaternion& value) {
    const Vec3 d = Quaternion::GetDirection(value);
    float heading = std::atan2(d.x, d.z);
    // atan2 gives -pi..pi; a view along -x comes out as -pi/2 and is stored as 3pi/2.
    if (heading < 0.0f) heading += kCameraMotionTwoPi;
    ValueRange::SetValue(yaw, heading);
    // Straight up has the pole angle 0 and becomes pitch -pi/2, level becomes 0, straight down
    // pi/2. The rotation field itself is left for UpdatePose to rebuild, and any roll in the given
    // value is lost.
    ValueRange::SetValue(pitch, PoleAngle(d.y) - kCameraMotionHalfPi);
    needsUpdate = 1;
}

int32_t FreeCameraMotion::RotateHorizontal(float amount) {
    ValueRange::AddValue(yaw, amount);
    needsUpdate = 1;
    return 1;
}

int32_t FreeCameraMotion::RotateVertical(float amount) {
    ValueRange::AddValue(pitch, amount);
    needsUpdate = 1;
    return 1;
}

int32_t FreeCameraMotion::MoveForward(float amount) {
    // Forward input lowers the pitch and backward input raises it. With pitchFromMove set, the
    // camera tilts until the pitch reaches its limit on that side, and only then moves.
    const bool canPitch =
        (amount < 0.0f && pitch.value < pitch.maximum) || (amount > 0.0f && pitch.value > pitch.minimum);
    if (pitchFromMove && canPitch) return RotateVertical(-amount * pitchFromMoveFactor);
    ForwardMove(amount);
    return 1;
}

int32_t FreeCameraMotion::MoveSideways(float amount) {
    SidewaysMove(amount);
    return 1;
}

int32_t FreeCameraMotion::MoveToFocus(float amount) {
    const float dy = -Quaternion::GetDirection(rotation).y * amount;
    const float y = position.y + dy;
    // The move is shortened so that the height stops on the box (a level move cannot leave it).
    if (dy != 0.0f) {
        // From height 10 with a planned dy of -20 and a floor of 0, the amount is halved. Scaling
        // the amount keeps the camera on its line of sight, which clamping the height alone would
        // not.
        if (y < boxMin[1])
            amount *= (boxMin[1] - position.y) / dy;
        else if (y > boxMax[1])
            amount *= (boxMax[1] - position.y) / dy;
    }
    FocusMove(amount);
    return 1;
}

int32_t FreeCameraMotion::UpdatePose() {
    // Pitch comes first and yaw then turns around the world's y axis, so no roll arises.
    rotation = Quaternion::Mul(Quaternion::FromAxisAngle(Vec3::AxisX, pitch.value),
                               Quaternion::FromAxisAngle(Vec3::AxisY, yaw.value));
    float* coordinate[3] = {&position.x, &position.y, &position.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (*coordinate[axis] < boxMin[axis]) *coordinate[axis] = boxMin[axis];
        if (*coordinate[axis] > boxMax[axis]) *coordinate[axis] = boxMax[axis];
    }
    needsUpdate = 0;
    changed = 1;
    return 1;
}

void FreeCameraMotion::SetBox(const Vec3& a, const Vec3& b) {
    const float first[3] = {a.x, a.y, a.z};
    const float second[3] = {b.x, b.y, b.z};
    for (int axis = 0; axis < 3; ++axis) {
        float& low = boxMin[axis];
        float& high = boxMax[axis];
        low = first[axis];
        if (!(low < high)) std::swap(low, high);
        high = second[axis];
        if (!(low < high)) std::swap(low, high);
    }
    needsUpdate = 1;
}

// LookAtCameraMotion

LookAtCameraMotion::LookAtCameraMotion(CameraTarget* target) : m_target(target) {}

LookAtCameraMotion::~LookAtCameraMotion() = default;

int32_t LookAtCameraMotion::NeedsUpdate() {
    // A target that moved makes the pose out of date even when no input came.
    return needsUpdate || (m_target && m_target->HasChanged());
}

int32_t LookAtCameraMotion::RotateHorizontal(float amount) {
    pendingYaw = amount;
    needsUpdate = 1;
    return 1;
}

int32_t LookAtCameraMotion::RotateVertical(float amount) {
    const float angle = PoleAngle(Quaternion::GetDirection(rotation).y) + amount;
    // A turn that would pass a limit is refused whole, not shortened.
    if (angle < pitchLimitLow || angle > pitchLimitHigh) return 0;
    pendingPitch = amount;
    needsUpdate = 1;
    return 1;
}

int32_t LookAtCameraMotion::MoveForward(float amount) {
    ForwardMove(amount);
    needsUpdate = 1;
    return 1;
}

int32_t LookAtCameraMotion::MoveSideways(float amount) {
    SidewaysMove(amount);
    needsUpdate = 1;
    return 1;
}

int32_t LookAtCameraMotion::MoveToFocus(float amount) {
    // FocusMove goes along the rotation, which must point at the target first.
    UpdateIfNeeded();
    if (m_target) {
        // The camera never passes inside the target's radius.
        const float gap = Vec3::Length(m_target->position - position) - m_target->radius.value;
        // At distance 10 with radius 3 the gap is 7, so -9 becomes -7. Inside the radius the gap
        // is negative and the camera is moved back out.
        if (-amount > gap) amount = -gap;
    }
    FocusMove(amount);
    return 1;
}

int32_t LookAtCameraMotion::UpdatePose() {
    return LookAtUpdate();
}

void LookAtCameraMotion::SetPitchLimits(float a, float b) {
    // The caller's limits are angles from straight up to the camera, seen from the target. The
    // view runs the opposite way, so 0.5..1.5 becomes about 1.64..2.64 for the view direction.
    pitchLimitLow = kPi - b;
    pitchLimitHigh = kPi - a;
}

void LookAtCameraMotion::UpdateTargetIfChanged() {
    if (m_target && m_target->HasChanged()) m_target->Update();
}

int32_t LookAtCameraMotion::LookAtUpdate() {
    if (m_target) {
        UpdateTargetIfChanged();
        const Vec3& target = m_target->position;
        rotation = Quaternion::FromDirection(Vec3::Normalized(target - position));
        if (pendingPitch != 0.0f || pendingYaw != 0.0f) {
            // The camera's place is turned around the target, so the distance stays; the new place
            // then needs a new aim.
            Vec3 offset = position - target;
            Quaternion turn = Quaternion::Identity;
            if (pendingPitch != 0.0f) {
                Quaternion::MulInPlace(turn, NormalizedTurn(XAxisOf(rotation), pendingPitch));
                pendingPitch = 0.0f;
            }
            if (pendingYaw != 0.0f) {
                Quaternion::MulInPlace(turn, NormalizedTurn(Vec3::AxisY, pendingYaw));
                pendingYaw = 0.0f;
            }
            Quaternion::RotateVector(turn, offset);
            position = target + offset;
            rotation = Quaternion::FromDirection(Vec3::Normalized(target - position));
        }
        const float limit = FocusLimit(0.0f);
        if (limit != 0.0f) position = target - Quaternion::GetDirection(rotation) * limit;
    }
    needsUpdate = 0;
    changed = 1;
    return 1;
}

float LookAtCameraMotion::FocusLimit(float extra) {
    if (!m_target) return 0.0f;
    UpdateTargetIfChanged();
    const Engine3D* engine = Root::GetEngine3D();
    const float slope = engine ? std::tan(engine->GetHalfFovX()) : 0.0f;
    // Without a projection there is no framing to keep.
    if (!(slope > 0.0f)) return 0.0f;
    // The distance after a move by extra. With radius 2 and a half angle of 45 degrees the framing
    // distance is 3: nearer than that the result is 3, otherwise 0 for no correction.
    const float distance = Vec3::Length(m_target->position - position) + extra;
    const float framing = 1.5f * m_target->radius.value / slope;
    return framing > distance ? framing : 0.0f;
}

// OrbitCameraMotion

int32_t OrbitCameraMotion::RotateHorizontal(float amount) {
    ValueRange::AddValue(azimuth, amount);
    needsUpdate = 1;
    return 1;
}

int32_t OrbitCameraMotion::RotateVertical(float amount) {
    // Elevation is 0 straight above the target, while vertical input counts the view's angle from
    // straight up, which grows as the camera climbs. Hence the minus sign.
    ValueRange::AddValue(elevation, -amount);
    needsUpdate = 1;
    return 1;
}

int32_t OrbitCameraMotion::MoveToFocus(float amount) {
    const float limit = FocusLimit(amount);
    // A move that would end too near sets the framing distance instead.
    if (limit == 0.0f)
        ValueRange::AddValue(distance, amount);
    else
        ValueRange::SetValue(distance, limit);
    needsUpdate = 1;
    return 1;
}

int32_t OrbitCameraMotion::UpdatePose() {
    return OrbitUpdate();
}

int32_t OrbitCameraMotion::OrbitUpdate() {
    Vec3 offset{0.0f, 0.0f, distance.value};
    Quaternion::RotateVector(QuatFromAzimuthElevation(azimuth.value, elevation.value), offset);
    UpdateTargetIfChanged();
    // Rebuilt from angles and distance each time, so a position set from outside does not last.
    // The target is brought up to date first; without one the centre is the origin.
    position = (GetTarget() ? GetTarget()->position : Vec3::Zero) + offset;
    return LookAtUpdate();
}

void OrbitCameraMotion::SetPitchLimits(float first, float second) {
    ValueRange::SetMax(elevation, first);
    ValueRange::SetMin(elevation, second);
    needsUpdate = 1;
}

void OrbitCameraMotion::SetAzimuth(float value) {
    ValueRange::SetValue(azimuth, value);
    needsUpdate = 1;
}

void OrbitCameraMotion::SetElevation(float value) {
    ValueRange::SetValue(elevation, value);
    needsUpdate = 1;
}

void OrbitCameraMotion::SetDistance(float value) {
    ValueRange::SetValue(distance, value);
    needsUpdate = 1;
}

int32_t OrbitCameraMotion::SetDistanceRange(float minimum, float maximum) {
    ValueRange::SetMin(distance, minimum);
    needsUpdate = 1;
    // A refused pair has already changed the minimum; only the maximum keeps its old value.
    if (minimum >= maximum) return 0;
    ValueRange::SetMax(distance, maximum);
    return 1;
}

// FollowCameraMotion

int32_t FollowCameraMotion::RotateHorizontal(float amount) {
    return freeLook ? OrbitCameraMotion::RotateHorizontal(amount) : 0;
}

int32_t FollowCameraMotion::RotateVertical(float amount) {
    return freeLook ? OrbitCameraMotion::RotateVertical(amount) : 0;
}

int32_t FollowCameraMotion::UpdatePose() {
    Quaternion heading;
    if (GetTarget() && GetTarget()->GetRotation(heading)) {
        float a, e;
        DirectionToAzimuthElevation(Quaternion::GetDirection(heading), e, a);
        a = ValueRange::Fit(azimuth, a + azimuthOffset);
        float diff = a - azimuth.value;
        // Takes the short way round: from 6.2 to 0.1 the difference -6.1 becomes about 0.18.
        if (diff > kPi)
            diff -= kCameraMotionTwoPi;
        else if (diff < -kPi)
            diff += kCameraMotionTwoPi;
        // With an offset near half a turn the camera sits opposite the heading, where the angle
        // from straight up is mirrored: 1.2 becomes about 1.94.
        float station =
            azimuthOffset > kCameraMotionHalfPi && azimuthOffset < 3.0f * kCameraMotionHalfPi ? kPi - e : e;
        station = ValueRange::Fit(elevation, station - elevationOffset);
        // The first update jumps to the station instead of swinging in from the starting angles.
        if (firstUpdate) {
            ValueRange::SetValue(azimuth, a);
            ValueRange::SetValue(elevation, station);
            firstUpdate = 0;
        } else {
            // Each update covers the share stiffness of what is left: 0.25 closes a gap of 0.4 by
            // 0.1. The time step plays no part.
            ValueRange::SetValue(elevation, elevation.value + (station - elevation.value) * stiffness);
            ValueRange::SetValue(azimuth, azimuth.value + diff * stiffness);
        }
        needsUpdate = 1;
    }
    return OrbitUpdate();
}

// Elevation pi/2 gives no tilt and leaves an offset along +z level; 0 tilts by -pi/2 and lifts it
// straight up. The azimuth then turns it around y.
Quaternion QuatFromAzimuthElevation(float azimuth, float elevation) {
    return Quaternion::Mul(Quaternion::FromAxisAngle(Vec3::AxisX, elevation - kCameraMotionHalfPi),
                           Quaternion::FromAxisAngle(Vec3::AxisY, azimuth));
}
