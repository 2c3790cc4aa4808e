/*
 * Pins down the vector helpers on small cases that can be worked out by hand, with tolerances
 * where rounding matters and exact comparison elsewhere. The edge cases are the ones callers lean
 * on: zero vectors, vertical directions, ties and rounding near the limits of acos.
 */
#include <cmath>

#include "MathExpect.h"
#include "core/Matrix4.h"
#include "core/Vec3.h"

TEST(Vec3, UpVectorForLevelAndVerticalDirections) {
    struct Case {
        Vec3 direction, expected;
    };
    // A level direction gives world up whatever its length. Straight up or down has no such
    // answer, so the z axis is taken for both.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}}, {{3, 0, -4}, {0, 1, 0}}, {{0, -1, 0}, {0, 0, 1}},
        {{0, 5, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 1, 0}},  // no direction: world up
    };
    for (const Case& c : cases)
        EXPECT_TRUE(VecNear(Vec3::UpVectorFor(c.direction), c.expected)) << c.direction;
}

TEST(Vec3, UpVectorForSlopedDirectionsPointsUpAndIsPerpendicular) {
    const Vec3 directions[] = {{1, 1, 0}, {1, -1, 0}, {0.3f, 0.2f, -0.9f}, {-2, -7, 1}};
    for (const Vec3& d : directions) {
        const Vec3 up = Vec3::UpVectorFor(d);
        EXPECT_GT(up.y, 0.0f) << d;
        EXPECT_NEAR(Vec3::Dot(up, d), 0.0f, 1e-5f) << d;
    }
    // Not normalised: for 45 degrees up the horizontal part stays that of the unit direction.
    EXPECT_TRUE(VecNear(Vec3::UpVectorFor({1, 1, 0}), {-0.70710678f, 0.70710678f, 0}));
}

TEST(Vec3, NormalizeAndLength) {
    Vec3 v{3, 4, 0};
    // Normalize changes its argument in place and returns a reference to it.
    EXPECT_EQ(&Vec3::Normalize(v), &v);
    EXPECT_TRUE(VecNear(v, {0.6f, 0.8f, 0}, 1e-7f));
    // A zero vector stays zero; dividing by its length would give NaN.
    Vec3 zero{};
    EXPECT_TRUE(VecNear(Vec3::Normalize(zero), Vec3::Zero, 0.0f));
    EXPECT_FLOAT_EQ(Vec3::Length({2, 3, 6}), 7.0f);
    EXPECT_TRUE(VecNear(Vec3::Divide({2, 4, 8}, 2), {1, 2, 4}));
}

TEST(Vec3, CrossIsLeftHanded) {
    EXPECT_TRUE(VecNear(Vec3::Cross(Vec3::AxisY, Vec3::AxisZ), Vec3::AxisX, 0.0f));
    EXPECT_TRUE(VecNear(Vec3::Cross(Vec3::AxisZ, Vec3::AxisX), Vec3::AxisY, 0.0f));
}

TEST(Vec3, NearlyEqualToleranceIsInclusive) {
    EXPECT_EQ(Vec3::NearlyEqual({1, 1, 1}, {1, 1, 1.5f}, 0.5f), 1);
    EXPECT_EQ(Vec3::NearlyEqual({1, 1, 1}, {1, 1, 1.5f}, 0.49f), 0);
    // The difference of 0.6 is negative here, so the sign must be dropped before comparing.
    EXPECT_EQ(Vec3::NearlyEqual({1, 1, 1}, {0.4f, 1, 1}, 0.5f), 0);
}

TEST(Vec3, AngleBetween) {
    struct Case {
        Vec3 a, b;
        float angle;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 5, 0}, kHalfPi},
        {{1, 0, 0}, {-3, 0, 0}, kPi},
        {{1, 2, 3}, {2, 4, 6}, 0.0f},  // a dot product rounded past 1 must not give NaN
        {{0.1f, 0.7f, -0.3f}, {0.1f, 0.7f, -0.3f}, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Vec3::AngleBetween(c.a, c.b), c.angle, 1e-3f) << c.a << c.b;
}

TEST(Vec3, MaxAbsAxis) {
    struct Case {
        Vec3 v;
        int axis;
    };
    // Signs are ignored, and a tie goes to the lower axis: {2, -2, 0} gives 0.
    const Case cases[] = {{{1, -3, 2}, 1}, {{-5, 1, 1}, 0}, {{0, 0, -1}, 2}, {{2, -2, 0}, 0}, {{0, 0, 0}, 0}};
    for (const Case& c : cases) EXPECT_EQ(Vec3MaxAbsAxis(c.v), c.axis) << c.v;
}

TEST(Vec3, MatrixProductsOfRowVectors) {
    Matrix4 m;
    // Rows are stored one after another, with the translation in elements 12 to 14. {1, 2, 3}
    // turns into {-2, 1, 6}, and adding {10, 20, 30} for w = 1 gives {8, 21, 36}.
    const float values[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
    for (int i = 0; i < 16; ++i) m.m[i] = values[i];
    Vec3 v{1, 2, 3};
    EXPECT_TRUE(VecNear(Vec3::MulMatrix4Rotation(v, m), {-2, 1, 6}, 0.0f));  // no translation
    const Vec4 p = Vec4::MulMatrix4({1, 2, 3, 1}, m);
    EXPECT_TRUE(VecNear({p.x, p.y, p.z}, {8, 21, 36}, 0.0f));
    EXPECT_EQ(p.w, 1.0f);
    const Vec4 zero;
    EXPECT_EQ(zero.x + zero.y + zero.z + zero.w, 0.0f);
}
