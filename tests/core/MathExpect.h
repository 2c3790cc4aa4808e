/*
 * Lets the core tests compare vectors and quaternions within a tolerance and print both values on
 * failure. The two stream operators supply the text that the checks put in their failure messages.
 * Rotations are compared by what they do, not by the sign of their four numbers.
 */
#pragma once
// Comparisons of the maths records for the core tests.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "core/Quaternion.h"
#include "core/Vec3.h"

inline std::ostream& operator<<(std::ostream& os, const Vec3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline ::testing::AssertionResult VecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    if (Vec3::NearlyEqual(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected;
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float tolerance = 1e-5f) {
    // A negative dot product means the two lie on opposite signs, so expected is flipped before
    // comparing: (0, 0, 0, 1) against (0, 0, 0, -1) passes.
    const float s = Quaternion::Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    const Vec3 a{actual.x, actual.y, actual.z}, e{expected.x * s, expected.y * s, expected.z * s};
    if (Vec3::NearlyEqual(a, e, tolerance) && std::fabs(actual.w - expected.w * s) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not the rotation " << expected;
}

inline Vec3 Rotated(const Quaternion& q, Vec3 v) {
    return Quaternion::RotateVector(q, v);
}

constexpr float kHalfPi = 1.57079633f;
constexpr float kPi = 3.14159265f;
