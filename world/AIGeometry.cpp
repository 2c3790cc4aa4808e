/*
 * Solves three small vector problems from their arguments alone and hands the results back through
 * references. ComputeOrbitVelocity builds on ProjectOntoPlane, which gives it the point of the
 * axis nearest to x; ComputeBounceImpulses stands alone. Very short vectors and immovable masses
 * are sorted out before the formulas that cannot take them.
 */
#include "world/AIGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsFinite(float mass) {
    return std::isfinite(mass);
}

}  // namespace

void ProjectOntoPlane(const Vec3& a, const Vec3& p, Vec3& result, const Vec3& q) {
    const float length = Vec3::Length(a);
    if (length <= 0.01f) {
        result = p;
        return;
    }
    // Along the unit direction: the turning device's figures, which whole runs replay, come out of this.
    const Vec3 unit = Vec3::Scale(a, 1.0f / length);
    result = p + unit * Vec3::Dot(q - p, unit);
}

void ComputeBounceImpulses(const Vec3& vA, const Vec3& pA, Vec3& jB, Vec3& jA, const Vec3& pB, float mB,
                           const Vec3& vB, float mA) {
    const Vec3 n = Vec3::Normalized(pA - pB);
    const float d = Vec3::Dot(n, vA - vB);
    const bool finiteA = IsFinite(mA);
    const bool finiteB = IsFinite(mB);
    jA = Vec3();
    jB = Vec3();
    if (finiteA && finiteB) {
        // An elastic exchange: the speed along n is reversed. With d -3 and both masses 2, jB is
        // -6 n and jA 6 n, so each velocity changes by 3 and d becomes 3.
        jB = n * (2.0f * d * mB * mA / (mB + mA));
        jA = jB * -1.0f;
    } else if (finiteB) {
        jB = n * (2.0f * d * mB);
    } else if (finiteA) {
        jA = n * (-2.0f * d * mA);
    }
}

int ComputeOrbitVelocity(const Vec3& x, const Vec3& c, const Vec3& w, Vec3& v, float m, float f,
                         float angle) {
    Vec3 foot;
    ProjectOntoPlane(w, c, foot, x);
    const Vec3 towardsAxis = foot - x;
    const float r = Vec3::Length(towardsAxis);
    v = Vec3();
    if (r < 0.001f) return 0;
    const float arc = r * angle;
    if (arc <= 0.0f) return 1;
    // The cap wins for a small arc, where the root falls more slowly than the arc itself.
    const float speed = std::min(std::sqrt(2.0f * (f / m) * arc), 3.0f * arc);
    v = Vec3::Normalized(Vec3::Cross(towardsAxis, w)) * speed;
    return 1;
}
