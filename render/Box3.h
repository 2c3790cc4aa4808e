#pragma once
// An axis-aligned box as centre and half extents: the local box of a mesh and the bound ellipsoid's record.
#include "core/Vec3.h"

struct Box3 {
    Vec3 centre;
    Vec3 halfExtents;

    // Grows the box, axis by axis, just enough to contain the point; the opposite face stays where it was.
    void AddPoint(const Vec3& p);
    // Adds the other box's corner centre + half extents, then its corner centre - half extents.
    void AddBox(const Box3& b);
    Vec3 Minimum() const { return centre - halfExtents; }
    Vec3 Maximum() const { return centre + halfExtents; }
};
