#pragma once
// Directions on the sky as two angles: the azimuth atan2(x, z) in [0, 2pi) and the polar angle acos(y) from
// +Y, called elevation by the sky code (0 straight up). Files give both in degrees; these work in radians.
#include "core/Vec3.h"

// Both angles of a direction (need not be unit length).
void DirectionToAzimuthElevation(const Vec3& direction, float& elevation, float& azimuth);
// The polar angle: acos(y) of the direction as given, 0 when y lies outside [-1, 1].
float DirectionElevation(const Vec3& direction);
// atan2(x, z), a negative result raised by 2pi.
float DirectionAzimuth(const Vec3& direction);
// The unit direction (sin a * sin p, cos p, cos a * sin p) of an azimuth and a polar angle.
Vec3 DirectionFromAngles(float azimuth, float polar);
