/*
 * Tests spheres against each other and against rays by squared distances, so a square root is
 * taken only for a ray that hits, and carries a sphere through a transform.
 */
#include "core/Sphere.h"

#include <cmath>

#include "core/Transform.h"

int Sphere::Intersects(const Sphere& a, const Sphere& b) {
    const float reach = a.radius + b.radius;
    return Vec3::LengthSquared(b.centre - a.centre) <= reach * reach;
}

void Sphere::Transform(Sphere& s, const ::Transform& t) {
    ::Transform::Apply(s.centre, t);
    if (t.hasScale) s.radius *= Vec3Component(t.scale, Vec3MaxAbsAxis(t.scale));
}

float RayIntersectSphere(const Vec3& origin, const Sphere& sphere, const Vec3& direction) {
    const Vec3 toCentre = sphere.centre - origin;
    const float along = Vec3::Dot(toCentre, direction);
    if (along < 0.0f) return -1.0f;
    // Pythagoras, which holds only for a unit direction.
    const float offAxisSquared = Vec3::LengthSquared(toCentre) - along * along;
    const float radiusSquared = sphere.radius * sphere.radius;
    if (offAxisSquared > radiusSquared) return -1.0f;
    // With the centre 10 ahead and 3 aside and a radius of 5, the hit is at 10 - sqrt(25 - 9) = 6.
    const float distance = along - std::sqrt(radiusSquared - offAxisSquared);
    // From inside the sphere the near surface is behind the origin: the ray starts in contact.
    return distance < 0.0f ? 0.0f : distance;
}
