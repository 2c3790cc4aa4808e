/*
 * Tilts a vector off its line, then spins it around the original direction, which spreads results
 * over a cone and keeps their length.
 */
#include "core/ScatterDirection.h"

#include <cmath>

#include "core/Quaternion.h"
#include "core/Random.h"

Vec3 ScatterDirection(const Vec3& vector, float angle) {
    if (Vec3::LengthSquared(vector) < 0.01f) return vector;
    Vec3 axis = Vec3::Normalized(vector);
    // Any axis across the vector serves: crossed with whichever world axis is furthest from it.
    Vec3 across =
        Vec3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f});
    // The cross product is shorter than 1 unless its inputs are perpendicular, and FromAxisAngle
    // needs a unit axis.
    Vec3::Normalize(across);
    const float tilt = -angle + 2.0f * angle * static_cast<float>(Random::Next()) / Random::kMax;
    const float spin = 6.2831855f * static_cast<float>(Random::Next()) / Random::kMax;
    Vec3 turned = vector;
    Quaternion::RotateVector(Quaternion::FromAxisAngle(across, tilt), turned);
    Quaternion::RotateVector(Quaternion::FromAxisAngle(axis, spin), turned);
    return turned;
}
