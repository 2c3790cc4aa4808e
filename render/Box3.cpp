/*
 * Grows a box along each axis on its own, taking in another box through two of its opposite
 * corners.
 */
#include "render/Box3.h"

namespace {

void GrowAxis(float& centre, float& half, float p) {
    const float d = p - centre;
    if (d > half) {
        // With centre 0, half 1 and p 3, the span -1..1 becomes -1..3.
        centre += (d - half) / 2.0f;
        half = (d + half) / 2.0f;
    } else if (-d > half) {
        centre -= (-d - half) / 2.0f;
        half = (-d + half) / 2.0f;
    }
}

}  // namespace

void Box3::AddPoint(const Vec3& p) {
    GrowAxis(centre.x, halfExtents.x, p.x);
    GrowAxis(centre.y, halfExtents.y, p.y);
    GrowAxis(centre.z, halfExtents.z, p.z);
}

void Box3::AddBox(const Box3& b) {
    AddPoint(b.centre + b.halfExtents);
    AddPoint(b.centre - b.halfExtents);
}
