#pragma once
// The placement of a scene node: position, rotation and scale. A scale within 1e-6 of (1, 1, 1)
// is stored as exactly (1, 1, 1) with hasScale 0 and then ignored by every operation.
#include <cstdint>

#include "core/Matrix4.h"
#include "core/Quaternion.h"
#include "core/Vec3.h"

struct Transform {
    Vec3 position;
    Quaternion rotation;
    Vec3 scale = Vec3::One;
    int32_t hasScale = 0;

    // How a child's world transform follows its parent (the scene node's inherit mode).
    enum InheritKind : int32_t {
        InheritNone = 0,             // origin, identity rotation
        InheritFull = 1,             // parent applied to position, rotations composed
        InheritPosition = 2,         // parent position added, own rotation
        InheritRotation = 3,         // at the origin, rotations composed
        InheritNegatedPosition = 4,  // at the negated parent position, identity rotation
        InheritInverseRotation = 5,  // at the origin, inverse of the parent rotation
        InheritScaledPosition = 6,   // parent position times the factor added, own rotation
        InheritFullOwnScale = 7,     // as InheritFull, but the parent scale is not inherited
    };

    // Scale (1, 1, 1), no scale.
    static Transform Make(const Vec3& position, const Quaternion& rotation);
    // Position, rotation and hasScale; the scale only when hasScale is set, else (1, 1, 1).
    static void Copy(Transform& dst, const Transform& src);
    // In place: p scaled (with hasScale), rotated, then moved; returns p.
    static Vec3& Apply(Vec3& p, const Transform& t);
    // In place: the inverse of Apply; returns p.
    static Vec3& InverseApply(Vec3& p, const Transform& t);
    // In place: d turned by the inverse rotation; with hasScale divided by the scale and normalised.
    static Vec3& InverseRotate(Vec3& d, const Transform& t);
    // Rotation matrix with rows scaled by the scale (with hasScale) and the position as translation.
    static Matrix4 ToMatrix(const Transform& t);
    // Positions and scales linearly, rotations by Slerp; the unit-scale rule applies to the result.
    static Transform Interpolate(const Transform& a, const Transform& b, float t);
    // World transform of a child (local transform child) under a parent's world transform.
    static Transform Compose(const Transform& parent, const Transform& child, int32_t kind, float factor);
    static Vec3 ComposePosition(const Transform& parent, const Transform& child, int32_t kind, float factor);
    static Quaternion ComposeRotation(const Transform& parent, const Transform& child, int32_t kind);
    // The world scale before the unit-scale rule; store it with SetScale.
    static Vec3 ComposeScale(const Transform& parent, const Transform& child, int32_t kind);

    // Stores s under the unit-scale rule.
    void SetScale(const Vec3& s);
    // The scale every operation uses: (1, 1, 1) without hasScale.
    const Vec3& EffectiveScale() const { return hasScale ? scale : Vec3::One; }

    static const Transform Identity;
};

inline constexpr Transform Transform::Identity{};
