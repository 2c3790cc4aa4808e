/*
 * Converts a direction to azimuth and polar angle in radians and back, with +Y as the pole and
 * azimuth turning from +Z towards +X.
 */
#include "render/DirectionAngles.h"

#include <cmath>

namespace {
constexpr float kDirectionAnglesTwoPi = 6.2831855f;
}

float DirectionElevation(const Vec3& direction) {
    if (direction.y < -1.0f || direction.y > 1.0f) return 0.0f;
    return std::acos(direction.y);
}

float DirectionAzimuth(const Vec3& direction) {
    float azimuth = std::atan2(direction.x, direction.z);
    // atan2 gives -pi to pi: direction (-1, 0, 0) yields -pi/2, raised to 3pi/2.
    if (azimuth < 0.0f) azimuth += kDirectionAnglesTwoPi;
    return azimuth;
}

void DirectionToAzimuthElevation(const Vec3& direction, float& elevation, float& azimuth) {
    elevation = DirectionElevation(direction);
    azimuth = DirectionAzimuth(direction);
}

Vec3 DirectionFromAngles(float azimuth, float polar) {
    const float sinPolar = std::sin(polar);
    return {std::sin(azimuth) * sinPolar, std::cos(polar), std::cos(azimuth) * sinPolar};
}
