/*
 * Places points, directions and child nodes by a scale, a rotation and a position, applied in that
 * order and undone in the reverse order. Compose builds a child's world transform from three
 * independent parts, each choosing by the inherit kind what it takes from the parent. Results that
 * carry a new scale go through SetScale, which keeps the scale and its flag in step.
 */
#include "core/Transform.h"

namespace {

Vec3 MultiplyComponents(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

}  // namespace

Transform Transform::Make(const Vec3& position, const Quaternion& rotation) {
    Transform t;
    t.position = position;
    t.rotation = rotation;
    return t;
}

void Transform::Copy(Transform& dst, const Transform& src) {
    dst.position = src.position;
    dst.rotation = src.rotation;
    dst.hasScale = src.hasScale;
    // The fields are public, so a source without hasScale may still hold another scale; the copy
    // does not take it over.
    dst.scale = src.hasScale ? src.scale : Vec3::One;
}

void Transform::SetScale(const Vec3& s) {
    if (Vec3::NearlyEqual(s, Vec3::One, 1e-6f)) {
        scale = Vec3::One;
        hasScale = 0;
    } else {
        scale = s;
        hasScale = 1;
    }
}

Vec3& Transform::Apply(Vec3& p, const Transform& t) {
    if (t.hasScale) p = MultiplyComponents(p, t.scale);
    Quaternion::RotateVector(t.rotation, p);
    return p += t.position;
}

Vec3& Transform::InverseApply(Vec3& p, const Transform& t) {
    p -= t.position;
    Quaternion::RotateVector(Quaternion::Inverse(t.rotation), p);
    // Undoes the scale last. With scale 2 and position (1, 0, 0), Apply takes (3, 0, 0) to (7, 0,
    // 0), and here 7 - 1 = 6, then 6 / 2 = 3. A set scale needs nonzero components.
    if (t.hasScale) p = MultiplyComponents(p, {1.0f / t.scale.x, 1.0f / t.scale.y, 1.0f / t.scale.z});
    return p;
}

Vec3& Transform::InverseRotate(Vec3& d, const Transform& t) {
    Quaternion::RotateVector(Quaternion::Inverse(t.rotation), d);
    if (t.hasScale) {
        d = MultiplyComponents(d, {1.0f / t.scale.x, 1.0f / t.scale.y, 1.0f / t.scale.z});
        // Dividing by the scale changes the length, so the direction is brought back to length 1.
        // Without a scale the length of d is left as it was.
        Vec3::Normalize(d);
    }
    return d;
}

Matrix4 Transform::ToMatrix(const Transform& t) {
    Matrix4 m = Matrix4::FromQuaternion(t.rotation);
    if (t.hasScale) Matrix4::ScaleRows(m, t.scale);
    m.m[12] = t.position.x;
    m.m[13] = t.position.y;
    m.m[14] = t.position.z;
    return m;
}

Transform Transform::Interpolate(const Transform& a, const Transform& b, float t) {
    Transform r;
    r.position = a.position + (b.position - a.position) * t;
    r.rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    const Vec3& sa = a.EffectiveScale();
    // A side without scale counts as 1: halfway from no scale to 3 gives 2. t is not clamped, so
    // values outside 0..1 extrapolate.
    r.SetScale(sa + (b.EffectiveScale() - sa) * t);
    return r;
}

Vec3 Transform::ComposePosition(const Transform& parent, const Transform& child, int32_t kind, float factor) {
    switch (kind) {
        case InheritFull:
        case InheritFullOwnScale: {
            // Apply works in place, so it gets a copy of the child's position. The parent's scale
            // acts on it for InheritFullOwnScale as well.
            Vec3 p = child.position;
            return Apply(p, parent);
        }
        case InheritPosition:
            return parent.position + child.position;
        case InheritNegatedPosition:
            return -parent.position;
        case InheritScaledPosition:
            return parent.position * factor + child.position;
        default:
            return Vec3::Zero;
    }
}

Quaternion Transform::ComposeRotation(const Transform& parent, const Transform& child, int32_t kind) {
    switch (kind) {
        case InheritFull:
        case InheritRotation:
        case InheritFullOwnScale:
            // The order of the operands matters, since quaternion products do not commute.
            return Quaternion::Mul(child.rotation, parent.rotation);
        case InheritPosition:
        case InheritScaledPosition:
            return child.rotation;
        case InheritInverseRotation:
            return Quaternion::Inverse(parent.rotation);
        default:
            return Quaternion::Identity;
    }
}

Vec3 Transform::ComposeScale(const Transform& parent, const Transform& child, int32_t kind) {
    if (kind == InheritFullOwnScale) return child.EffectiveScale();
    // Every other kind multiplies the scales, InheritNone included: child 2 under parent 3 gives 6
    // even though position and rotation are not inherited.
    return MultiplyComponents(child.EffectiveScale(), parent.EffectiveScale());
}

Transform Transform::Compose(const Transform& parent, const Transform& child, int32_t kind, float factor) {
    Transform r;
    r.position = ComposePosition(parent, child, kind, factor);
    r.rotation = ComposeRotation(parent, child, kind);
    r.SetScale(ComposeScale(parent, child, kind));
    return r;
}
