/*
 * Computes random vectors, quaternion rotations and scaled float quadruples, and fills in the
 * start values of a shot. Turning a node derives its Y axis from its current rotation first, then
 * stores the combined rotation back. Results go to the caller's reference, array or node.
 */
#include "render/SmallRoutines.h"

#include <cmath>
#include <cstring>

#include "core/MathUtil.h"
#include "core/Random.h"
#include "render/SceneNode.h"

namespace {

float RandomUnit() {
    // A draw of 0 gives -1 and a draw of 16383 gives 0.
    return static_cast<float>(Random::Next()) / 16383.0f - 1.0f;
}

}  // namespace

Vec3& RandomVec3(Vec3& out) {
    // Separate statements: the draws go to z, y, x in this order.
    out.z = RandomUnit();
    out.y = RandomUnit();
    out.x = RandomUnit();
    return out;
}

void QuatToYAxis(const Quaternion& q, Vec3& out) {
    out.x = 2.0f * q.x * q.y - 2.0f * q.z * q.w;
    out.y = 1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z;
    out.z = 2.0f * q.y * q.z + 2.0f * q.x * q.w;
}

void QuatNormalize(Quaternion& q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length == 0.0f) return;
    q.x /= length;
    q.y /= length;
    q.z /= length;
    q.w /= length;
}

void Vec4Scale(float out[4], const float in[4], float factor) {
    for (int i = 0; i < 4; ++i) out[i] = in[i] * factor;
}

void RotateNodeAroundLocalY(SceneNode* node, float angle) {
    if (!node) return;
    Quaternion rotation = node->GetLocal().rotation;
    Vec3 axis;
    QuatToYAxis(rotation, axis);
    const float s = std::sin(angle * 0.5f);
    const Quaternion turn{axis.x * s, axis.y * s, axis.z * s, Cos(angle * 0.5f)};
    Quaternion::MulInPlace(rotation, turn);
    node->SetRotation(rotation);
}

void QuatFromForward(const Vec3& direction, Quaternion& out) {
    const Vec3 d = Vec3::Normalized(direction);
    Vec3 c = Vec3::Cross(d, Vec3::AxisZ);
    // The squared length is the squared sine of the angle to the Z axis, so 0.001 is about 1.8
    // degrees. Closer than that the axis is poorly defined, and a fixed rotation is used.
    if (Vec3::LengthSquared(c) >= 0.001f) {
        // The axis d x Z turns d towards Z, so the angle is negated to turn Z towards d.
        const float angle = -SafeAcos(Vec3::Dot(d, Vec3::AxisZ));
        out = Quaternion::FromAxisAngle(Vec3::Normalize(c), angle);
        QuatNormalize(out);
    } else if (d.z > 0.0f) {
        out = Quaternion::Identity;
    } else {
        out = Quaternion::FromAxisAngle(Vec3::AxisX, 3.14159265f);
    }
}

ShotPlacement& MakeShotPlacement(ShotPlacement& out, const Vec3& position, const Quaternion& rotation) {
    out.time = 0.0f;
    out.target = nullptr;
    out.position = position;
    out.rotation = rotation;
    return out;
}
