/*
 * Answers overlap, ray and sweep questions about a shape given as a bound and a list of smaller
 * spheres. FindOverlap and IntersectRay reject on the bounds and then walk the list, so a sphere
 * that sticks out of its bound can be missed. The two sweeps look at the bound alone.
 * TransformSpheres moves only the list, so a caller that moves a shape has to carry the bound
 * itself.
 */
#include "core/SphereSet.h"

#include <cmath>

#include "core/Transform.h"

void SphereSet::SetCount(int count) {
    spheres_.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

int SphereSet::FindOverlap(const SphereSet& a, const SphereSet& b, int& i, int& j) {
    if (!Sphere::Intersects(a.bound, b.bound)) return 0;
    for (int ai = 0; ai < a.GetCount(); ++ai) {
        for (int bj = 0; bj < b.GetCount(); ++bj) {
            if (Sphere::Intersects(a.spheres_[ai], b.spheres_[bj])) {
                i = ai;
                j = bj;
                return 1;
            }
        }
    }
    return 0;
}

float SphereSet::IntersectRay(const Vec3& origin, const Vec3& direction, const SphereSet& s) {
    // The exact comparison with -1 works because a miss returns that very value and a hit is 0 or
    // more.
    if (RayIntersectSphere(origin, s.bound, direction) == -1.0f) return -1.0f;
    float nearest = -1.0f;
    for (const Sphere& sphere : s.spheres_) {
        const float distance = RayIntersectSphere(origin, sphere, direction);
        if (distance == -1.0f) continue;
        if (nearest == -1.0f || distance < nearest) nearest = distance;
    }
    return nearest;
}

namespace {

// The summed radius and the sweep's unit direction and length; false for a zero sweep.
struct Sweep {
    float reach;
    Vec3 direction;
    float length;
};

bool MakeSweep(const Vec3& d, const Sphere& k, const Sphere& bound, Sweep& sweep) {
    sweep.length = Vec3::Length(d);
    if (sweep.length == 0.0f) return false;
    // Adding the moving bound's radius to k's lets the sweeps treat the bound as a point
    // travelling towards a larger sphere.
    sweep.reach = k.radius + bound.radius;
    sweep.direction = d * (1.0f / sweep.length);
    return true;
}

}  // namespace

int SphereSet::SweepTest(const Vec3& d, const Sphere& k, const SphereSet& m, int allowBehind) {
    Sweep sweep;
    if (!MakeSweep(d, k, m.bound, sweep)) return 0;
    const Vec3& c = m.bound.centre;
    const float ahead = Vec3::Dot(sweep.direction, k.centre - c);
    if (ahead < (allowBehind ? -sweep.reach : 0.0f)) return 0;
    // A move of 4 towards a sphere 10 ahead with a reach of 5 ends 1 short of touching.
    if (sweep.length < ahead - sweep.reach) return 0;
    const Vec3 nearest = c + sweep.direction * ahead;
    // A negative reach (mirrored scale) never touches; squaring would turn it positive.
    return sweep.reach > 0.0f && Vec3::LengthSquared(k.centre - nearest) < sweep.reach * sweep.reach;
}

float SphereSet::SweepContact(const Vec3& d, const Sphere& k, const SphereSet& m, Vec3& contact) {
    Sweep sweep;
    if (!MakeSweep(d, k, m.bound, sweep)) return -1.0f;
    const Vec3& c = m.bound.centre;
    const float reachSquared = sweep.reach * sweep.reach;
    if (reachSquared > Vec3::LengthSquared(k.centre - c)) return -1.0f;  // already overlapping
    const float ahead = Vec3::Dot(sweep.direction, k.centre - c);
    if (ahead < 0.0f) return -1.0f;
    if (ahead - sweep.reach > sweep.length) return -1.0f;
    const Vec3 nearest = c + sweep.direction * ahead;
    const float offPath = Vec3::Length(k.centre - nearest);
    if (sweep.reach <= offPath) return -1.0f;
    // With k 10 ahead and 3 off the path and a reach of 5, the bound's centre stops at 10 -
    // sqrt(25 - 9) = 6. Overlap was ruled out above, so this point is not behind the start and its
    // squared distance loses no sign.
    const Vec3 atContact = nearest - sweep.direction * std::sqrt(reachSquared - offPath * offPath);
    contact = atContact + Vec3::Normalized(k.centre - atContact) * m.bound.radius;
    const float travelledSquared = Vec3::LengthSquared(atContact - c);
    // The earlier length check ignores the sideways offset: in the same example a move of 5.5
    // passes it (10 - 5 = 5) but ends before the contact at 6. contact has been written by then
    // even though -1 is returned.
    if (sweep.length * sweep.length < travelledSquared) return -1.0f;  // contact beyond the move
    return std::sqrt(travelledSquared);
}

void SphereSet::Assign(SphereSet& dst, const SphereSet& src) {
    dst.bound = src.bound;
    dst.spheres_ = src.spheres_;
}

void SphereSet::TransformSpheres(const Transform& t, SphereSet& s) {
    for (Sphere& sphere : s.spheres_) Sphere::Transform(sphere, t);
}

const Sphere& SphereSet::GetSphere(const SphereSet& s, int i) {
    // The reference points into s, so resizing or reassigning the list can end it.
    if (i >= 0 && i < s.GetCount()) return s.spheres_[i];
    return s.bound;
}
