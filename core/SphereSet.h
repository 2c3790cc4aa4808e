#pragma once
// A bounding sphere around a list of smaller spheres that approximate a shape (a hull, a mesh's
// parts), with the overlap, ray and sweep tests of the collision code. Every test checks the
// bound first and walks the sub-spheres only when the bounds meet.
#include <vector>

#include "core/Sphere.h"

struct Transform;

class SphereSet {
public:
    Sphere bound;

    int GetCount() const { return static_cast<int>(spheres_.size()); }
    // Resizes the list; new spheres are zero.
    void SetCount(int count);
    Sphere& At(int i) { return spheres_[i]; }
    const Sphere& At(int i) const { return spheres_[i]; }

    // 0 when the bounds do not overlap; else the first overlapping pair (i over a's spheres, outer;
    // j over b's, inner): i and j are stored and 1 returned; 0 when no pair overlaps.
    static int FindOverlap(const SphereSet& a, const SphereSet& b, int& i, int& j);
    // Nearest RayIntersectSphere distance over the sub-spheres (unit direction); -1 when the ray
    // misses the bound or every sub-sphere.
    static float IntersectRay(const Vec3& origin, const Vec3& direction, const SphereSet& s);
    // 1 when m's bound, moving along d, comes within touching distance of the fixed sphere k.
    // With allowBehind, k may lie up to the summed radius behind the start.
    static int SweepTest(const Vec3& d, const Sphere& k, const SphereSet& m, int allowBehind);
    // Distance m's bound travels along d until it touches k, with the point of m's bound facing k;
    // -1 when the spheres already overlap or they do not meet within the length of d.
    static float SweepContact(const Vec3& d, const Sphere& k, const SphereSet& m, Vec3& contact);
    // dst becomes a copy of src.
    static void Assign(SphereSet& dst, const SphereSet& src);
    // Every sub-sphere (not the bound) carried by t as Sphere::Transform does.
    static void TransformSpheres(const Transform& t, SphereSet& s);
    // Sub-sphere i, or the bound when i is not a sub-sphere index.
    static const Sphere& GetSphere(const SphereSet& s, int i);

private:
    std::vector<Sphere> spheres_;
};
