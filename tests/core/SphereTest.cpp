/*
 * Tests the single sphere: overlap of two, the distance along a ray to the first hit, and moving
 * one by a transform. Misses on the ray give -1, and a negative scale carries into the radius.
 */
#include "MathExpect.h"
#include "core/Sphere.h"
#include "core/Transform.h"

TEST(Sphere, IntersectsWhenTouching) {
    struct Case {
        Sphere a, b;
        int expected;
    };
    // Touching counts as meeting: distance 2 equals 1 + 1 in the first row, while 2.001 does not.
    // In the last row the centres are about 5.66 apart, beyond 3 + 1.
    const Case cases[] = {
        {{1, {0, 0, 0}}, {1, {2, 0, 0}}, 1},    {{1, {0, 0, 0}}, {1, {2.001f, 0, 0}}, 0},
        {{1, {0, 0, 0}}, {0.5f, {0, 0, 0}}, 1}, {{3, {1, 1, 1}}, {1, {1, 1, -3}}, 1},
        {{3, {1, 1, 1}}, {1, {1, 5, -3}}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sphere::Intersects(c.a, c.b), c.expected) << c.b.centre;
        EXPECT_EQ(Sphere::Intersects(c.b, c.a), c.expected) << c.b.centre;
    }
}

TEST(Sphere, RayIntersectSphere) {
    const Sphere s{1, {0, 0, 5}};
    struct Case {
        Vec3 origin, direction;
        float expected;
    };
    // At 0.6 off the axis half the chord is sqrt(1 - 0.36) = 0.8, so the hit is at 5 - 0.8 = 4.2.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 4.0f},      {{0.6f, 0, 0}, {0, 0, 1}, 4.2f},
        {{0, 0, 0}, {0, 1, 0}, -1.0f},      // passes beside it
        {{0, 0, 0}, {0, 0, -1}, -1.0f},     // centre behind the origin
        {{0, 0, 4.5f}, {0, 0, -1}, -1.0f},  // inside, centre behind
        {{0, 0, 4.5f}, {0, 0, 1}, 0.0f},    // starts inside, centre ahead
        {{0, 2, 0}, {0, 0, 1}, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RayIntersectSphere(c.origin, s, c.direction), c.expected, 1e-5f)
            << c.origin << c.direction;
}

TEST(Sphere, TransformUsesTheSignedLargestScale) {
    Transform t = Transform::Make({1, 0, 0}, Quaternion::FromAxisAngle(Vec3::AxisY, kHalfPi));
    Sphere s{2, {0, 0, 1}};
    Sphere::Transform(s, t);
    EXPECT_EQ(s.radius, 2.0f);
    EXPECT_TRUE(VecNear(s.centre, {2, 0, 0}));
    t.SetScale({1, -3, 2});
    Sphere scaled{2, {1, 1, 1}};
    Sphere::Transform(scaled, t);
    EXPECT_EQ(scaled.radius, -6.0f);
    // Scale comes first, giving (1, -3, 2); the quarter turn makes it (2, -3, -1), and the move
    // adds 1 to x.
    EXPECT_TRUE(VecNear(scaled.centre, {3, -3, -1}));
}
