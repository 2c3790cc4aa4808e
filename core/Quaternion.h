#pragma once
// Rotations as unit quaternions (x, y, z, w). The product a.b is the rotation a followed by b
// (the Hamilton product b (x) a), matching the device's row-vector matrices.
#include "core/Vec3.h"

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // q := q.r (q, then r); returns q.
    static Quaternion& MulInPlace(Quaternion& q, const Quaternion& r);
    static Quaternion Mul(const Quaternion& q, const Quaternion& r);
    // (-x, -y, -z, w) divided by the length of q: the inverse of a unit quaternion.
    // The zero quaternion is returned unchanged.
    static Quaternion Inverse(const Quaternion& q);
    // In place: v rotated by q; returns v.
    static Vec3& RotateVector(const Quaternion& q, Vec3& v);
    // The forward direction: the rotated +Z axis.
    static Vec3 GetDirection(const Quaternion& q);
    // Rotation by angle (radians) about a unit axis.
    static Quaternion FromAxisAngle(const Vec3& axis, float angle);
    // The rotation that turns +Z towards d (a pitch about X, then a yaw about Y); d need not be unit.
    static Quaternion FromDirection(const Vec3& d);
    // The rotation of Matrix4::FromForwardUp(forward, up).
    static Quaternion FromBasis(const Vec3& forward, const Vec3& up);
    // Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc; not renormalised.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    static const Quaternion Identity;
};

inline constexpr Quaternion Quaternion::Identity{0.0f, 0.0f, 0.0f, 1.0f};

// The quaternion divided by its length (single precision); the zero quaternion is written unchanged.
void NormalizeQuaternion(Quaternion& out, const Quaternion& in);
