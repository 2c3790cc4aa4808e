#pragma once
// A bounding sphere: radius and centre.
#include "core/Vec3.h"

struct Transform;

struct Sphere {
    float radius = 0.0f;
    Vec3 centre;

    // 1 when the spheres overlap; touching spheres overlap.
    static int Intersects(const Sphere& a, const Sphere& b);
    // In place: the centre carried by t (Transform::Apply); the radius times the scale component of
    // largest magnitude, sign included, when t has a scale.
    static void Transform(Sphere& s, const ::Transform& t);
};

// Distance along a ray (unit direction) to the sphere's near surface; 0 when the origin is inside
// the sphere with its centre ahead; -1 when the centre lies behind the origin or the ray misses.
float RayIntersectSphere(const Vec3& origin, const Sphere& sphere, const Vec3& direction);
