// The geometry the steering and the collision pass share: projection onto a level, bounce impulses and the
// velocity that turns a body about an axis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/AIGeometry.h"

namespace {

void ExpectNear(const Vec3& expected, const Vec3& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

TEST(AIGeometryTest, AProjectionMovesAPointAlongTheDirectionToTheLevel) {
    Vec3 result;
    ProjectOntoPlane({0, 0, 2}, {1, 1, 1}, result, {5, 5, 7});
    ExpectNear({1, 1, 7}, result, "along z");
    ProjectOntoPlane({1, 1, 0}, {0, 0, 3}, result, {2, 0, 9});
    ExpectNear({1, 1, 3}, result, "along a diagonal");
    ProjectOntoPlane({0, 0, 0.005f}, {1, 1, 1}, result, {5, 5, 7});
    ExpectNear({1, 1, 1}, result, "a direction too short");
}

TEST(AIGeometryTest, BouncesExchangeImpulsesByTheMassesThatCanMove) {
    const float infinite = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float mA, mB;
        Vec3 jB, jA;
    } cases[] = {
        {"equal masses", 1, 1, {-2, 0, 0}, {2, 0, 0}},
        {"A immovable", infinite, 3, {-12, 0, 0}, {0, 0, 0}},
        {"B immovable", 3, infinite, {0, 0, 0}, {12, 0, 0}},
        {"a mass that is no number", nan, 3, {-12, 0, 0}, {0, 0, 0}},
        {"both immovable", infinite, infinite, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 jB{9, 9, 9}, jA{9, 9, 9};
        // A sits on the +x side of B and closes in at 2 units a second.
        ComputeBounceImpulses({-2, 0, 0}, {5, 0, 0}, jB, jA, {3, 0, 0}, c.mB, {0, 0, 0}, c.mA);
        ExpectNear(c.jB, jB, c.name);
        ExpectNear(c.jA, jA, c.name);
    }
}

TEST(AIGeometryTest, TheOrbitVelocityTurnsWithoutOvershooting) {
    Vec3 v{9, 9, 9};
    EXPECT_EQ(0, ComputeOrbitVelocity({0, 0, 5}, {0, 0, 0}, {0, 0, 1}, v, 1, 1, 1.0f));
    ExpectNear({0, 0, 0}, v, "a point on the axis");
    EXPECT_EQ(1, ComputeOrbitVelocity({2, 0, 0}, {0, 0, 0}, {0, 1, 0}, v, 1, 1, 0.0f));
    ExpectNear({0, 0, 0}, v, "no angle left");
    // r = 2 and a quarter radian left: an arc of 0.5. A strong push would reach sqrt(2 x 4 x 0.5) = 2; three
    // arcs a second cap it at 1.5. The velocity is sideways: (towards the axis) x (the axis).
    ComputeOrbitVelocity({2, 0, 0}, {0, 0, 0}, {0, 1, 0}, v, 1, 4, 0.25f);
    ExpectNear({0, 0, -1.5f}, v, "capped at three arcs a second");
    // A weak push: sqrt(2 x 0.01 x 0.5) = 0.1.
    ComputeOrbitVelocity({2, 0, 0}, {0, 0, 0}, {0, 1, 0}, v, 1, 0.01f, 0.25f);
    ExpectNear({0, 0, -0.1f}, v, "from the push");
    EXPECT_FLOAT_EQ(0.1f, Vec3::Length(v));
}

}  // namespace
