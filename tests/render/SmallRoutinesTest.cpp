/*
 * Checks the small vector, quaternion, node and shot helpers against values that can be worked out
 * by hand. Vector results go through one helper that compares each component within a tolerance,
 * because rotations carry rounding error. The tests build their own inputs and do not depend on
 * each other; the random one seeds the shared generator itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/MathExpect.h"
#include "core/Random.h"
#include "render/SceneNode.h"
#include "render/SmallRoutines.h"

namespace {

void ExpectVec(const Vec3& actual, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(x, actual.x, tolerance);
    EXPECT_NEAR(y, actual.y, tolerance);
    EXPECT_NEAR(z, actual.z, tolerance);
}

TEST(SmallRoutinesTest, RandomVec3FillsZThenYThenX) {
    // With the generator's known first draws, the first goes to z and the third to x.
    Random::Seed(1);
    const int first = Random::Next();
    const int second = Random::Next();
    const int third = Random::Next();
    // Seeding again restarts the sequence, so RandomVec3 consumes the same three draws that were
    // just recorded. A draw of 0 would map to -1 and one of 16383 to 0.
    Random::Seed(1);
    Vec3 v;
    RandomVec3(v);
    ExpectVec(v, third / 16383.0f - 1.0f, second / 16383.0f - 1.0f, first / 16383.0f - 1.0f);
}

TEST(SmallRoutinesTest, QuatToYAxisGivesTheRotatedUpAxis) {
    Vec3 up;
    QuatToYAxis(Quaternion::Identity, up);
    ExpectVec(up, 0.0f, 1.0f, 0.0f);
    QuatToYAxis(Quaternion::FromAxisAngle(Vec3::AxisZ, kPi / 2), up);
    ExpectVec(up, -1.0f, 0.0f, 0.0f);
}

TEST(SmallRoutinesTest, QuatFromForwardTurnsPlusZIntoTheDirection) {
    Quaternion q;
    // The length of 5 shows that the direction need not be a unit vector.
    QuatFromForward({0.0f, 0.0f, 5.0f}, q);
    EXPECT_FLOAT_EQ(0.0f, q.x);
    EXPECT_FLOAT_EQ(1.0f, q.w);

    // Exactly opposite to +Z any perpendicular axis would do, so the test pins the choice: a half
    // turn about X.
    QuatFromForward({0.0f, 0.0f, -1.0f}, q);
    const Quaternion aboutX = Quaternion::FromAxisAngle(Vec3::AxisX, kPi);
    EXPECT_NEAR(aboutX.x, q.x, 1e-6f);
    EXPECT_NEAR(aboutX.w, q.w, 1e-6f);

    for (const Vec3& direction : {Vec3{1, 0, 0}, Vec3{0, 3, 1}, Vec3{-1, -1, 0.5f}}) {
        QuatFromForward(direction, q);
        Vec3 forward = Vec3::AxisZ;
        Quaternion::RotateVector(q, forward);
        const Vec3 expected = Vec3::Normalized(direction);
        ExpectVec(forward, expected.x, expected.y, expected.z);
        EXPECT_NEAR(1.0f, std::sqrt(Quaternion::Dot(q, q)), 1e-6f);
    }
}

TEST(SmallRoutinesTest, RotateNodeAroundLocalYTurnsAboutTheNodesOwnUpAxis) {
    SceneNode node;
    // Rolled by 90 degrees about +Z: the node's up axis is world -X.
    node.SetRotation(Quaternion::FromAxisAngle(Vec3::AxisZ, kPi / 2));
    RotateNodeAroundLocalY(&node, kPi / 2);
    Vec3 up;
    QuatToYAxis(node.GetLocal().rotation, up);
    ExpectVec(up, -1.0f, 0.0f, 0.0f);
    // The forward axis turned about that up axis.
    const Vec3 forward = Quaternion::GetDirection(node.GetLocal().rotation);
    EXPECT_NEAR(0.0f, forward.z, 1e-5f);
    EXPECT_NEAR(1.0f, std::fabs(forward.y), 1e-5f);
    // A null node must be accepted; the check is simply that the call returns.
    RotateNodeAroundLocalY(nullptr, 1.0f);
}

TEST(SmallRoutinesTest, QuatNormalizeAndVec4Scale) {
    // The length is 5, from 3 and 4, so the parts become 3/5 and 4/5.
    Quaternion q{0.0f, 3.0f, 0.0f, 4.0f};
    QuatNormalize(q);
    EXPECT_FLOAT_EQ(0.6f, q.y);
    EXPECT_FLOAT_EQ(0.8f, q.w);
    // A zero length must not be divided by: a NaN in w would fail the comparison with 0.
    Quaternion zero{0.0f, 0.0f, 0.0f, 0.0f};
    QuatNormalize(zero);
    EXPECT_EQ(0.0f, zero.w);

    const float in[4] = {1.0f, 0.5f, -2.0f, 4.0f};
    float out[4];
    Vec4Scale(out, in, 0.5f);
    EXPECT_FLOAT_EQ(0.25f, out[1]);
    EXPECT_FLOAT_EQ(2.0f, out[3]);
}

TEST(SmallRoutinesTest, ShotPlacementHasNoTargetAndTimeZero) {
    ShotPlacement placement;
    // A stale time is set first, so the zero below proves that the call overwrites it.
    placement.time = 9.0f;
    const Quaternion rotation = Quaternion::FromAxisAngle(Vec3::AxisY, 1.0f);
    MakeShotPlacement(placement, {1, 2, 3}, rotation);
    EXPECT_EQ(0.0f, placement.time);
    EXPECT_EQ(nullptr, placement.target);
    EXPECT_EQ(2.0f, placement.position.y);
    EXPECT_EQ(rotation.y, placement.rotation.y);
}

}  // namespace
