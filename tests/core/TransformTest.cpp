/*
 * Checks how Transform combines, interpolates, applies, inverts and copies a position, a rotation
 * and an optional scale. Expected values are worked out by hand from quarter turns, or two routes
 * to the same result are compared, such as Apply against the matrix. A rule running through the
 * tests is that hasScale decides whether the scale counts: where it is 0 the stored scale is
 * ignored, and results come out with a scale of one.
 */
#include "MathExpect.h"
#include "core/Transform.h"

namespace {

// Goes through SetScale so that hasScale is set along with the values; writing the scale field
// directly leaves the flag alone.
Transform Scaled(const Vec3& position, const Quaternion& rotation, const Vec3& scale) {
    Transform t = Transform::Make(position, rotation);
    t.SetScale(scale);
    return t;
}

}  // namespace

TEST(Transform, ComposeFollowsTheInheritKind) {
    // Parent: at (1, 2, 3), a quarter turn about Y (+Z to +X, +X to -Z), scale 2.
    const Transform parent = Scaled({1, 2, 3}, Quaternion::FromAxisAngle(Vec3::AxisY, kHalfPi), {2, 2, 2});
    // Child: at (1, 0, 0) locally, a quarter turn about X (+Z to -Y, +Y to +Z), scale (1, 1, 0.5).
    const Transform child = Scaled({1, 0, 0}, Quaternion::FromAxisAngle(Vec3::AxisX, kHalfPi), {1, 1, 0.5f});

    // Where the composed rotation sends +Z (forward) and +Y (up).
    struct Case {
        int kind;
        Vec3 position, forward, up, scale;
    };
    const Vec3 kBothForward{0, -1, 0}, kBothUp{1, 0, 0};    // child's turn, then the parent's
    const Vec3 kChildForward{0, -1, 0}, kChildUp{0, 0, 1};  // child's turn only
    // Kind 1 is the full chain: the child's (1, 0, 0) is doubled, turned to (0, 0, -2) and added
    // to (1, 2, 3), giving (1, 2, 1). Kind 2 adds the positions unturned and unscaled, and kind 6
    // does so with the parent's position times the factor. Kinds 4 and 5 give the parent's
    // position negated and its rotation reversed. Kind 7 alone leaves the parent's scale out, and
    // the unknown kinds 8 and -1 behave like 0.
    const Case cases[] = {
        {0, {0, 0, 0}, Vec3::AxisZ, Vec3::AxisY, {2, 2, 1}},
        {1, {1, 2, 1}, kBothForward, kBothUp, {2, 2, 1}},
        {2, {2, 2, 3}, kChildForward, kChildUp, {2, 2, 1}},
        {3, {0, 0, 0}, kBothForward, kBothUp, {2, 2, 1}},
        {4, {-1, -2, -3}, Vec3::AxisZ, Vec3::AxisY, {2, 2, 1}},
        {5, {0, 0, 0}, {-1, 0, 0}, Vec3::AxisY, {2, 2, 1}},
        {6, {1.5f, 1, 1.5f}, kChildForward, kChildUp, {2, 2, 1}},  // factor 0.5
        {7, {1, 2, 1}, kBothForward, kBothUp, {1, 1, 0.5f}},
        {8, {0, 0, 0}, Vec3::AxisZ, Vec3::AxisY, {2, 2, 1}},
        {-1, {0, 0, 0}, Vec3::AxisZ, Vec3::AxisY, {2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Transform world = Transform::Compose(parent, child, c.kind, 0.5f);
        EXPECT_TRUE(VecNear(world.position, c.position));
        EXPECT_TRUE(VecNear(Rotated(world.rotation, Vec3::AxisZ), c.forward));
        EXPECT_TRUE(VecNear(Rotated(world.rotation, Vec3::AxisY), c.up));
        EXPECT_TRUE(VecNear(world.scale, c.scale));
        EXPECT_EQ(world.hasScale, 1);
        // The columns on their own give the same values.
        EXPECT_TRUE(VecNear(Transform::ComposePosition(parent, child, c.kind, 0.5f), world.position, 0.0f));
        // Zero tolerance: the separate functions must match Compose exactly, not just closely.
        EXPECT_TRUE(SameRotation(Transform::ComposeRotation(parent, child, c.kind), world.rotation, 0.0f));
        EXPECT_TRUE(VecNear(Transform::ComposeScale(parent, child, c.kind), world.scale, 0.0f));
    }
}

// The test is on the product, not on the inputs: 2 * 0.5 is 1 and 1.0000005 is close enough, so
// the flag is cleared and the scale becomes exactly one.
TEST(Transform, ComposedScaleNearOneCountsAsNoScale) {
    const Transform parent = Scaled({}, Quaternion::Identity, {2, 1, 1.0000005f});
    const Transform child = Scaled({}, Quaternion::Identity, {0.5f, 1, 1});
    const Transform world = Transform::Compose(parent, child, 1, 1.0f);
    EXPECT_EQ(world.hasScale, 0);
    EXPECT_TRUE(VecNear(world.scale, Vec3::One, 0.0f));
    // Kind 7 keeps only the child's scale.
    EXPECT_EQ(Transform::Compose(parent, Transform::Identity, 7, 1.0f).hasScale, 0);
    EXPECT_EQ(Transform::Compose(parent, Transform::Identity, 1, 1.0f).hasScale, 1);
}

// A transform without scale enters the blend as scale one, so halfway to 3 is 2. A scale within
// the tolerance of one stays unflagged even at t = 1, where the result is the second transform.
TEST(Transform, InterpolateAppliesTheUnitScaleRule) {
    const Transform a = Transform::Make({0, 0, 0}, Quaternion::Identity);
    const Transform b = Transform::Make({2, 4, -6}, Quaternion::FromAxisAngle(Vec3::AxisY, 1.0f));
    const Transform nearlyUnit = Scaled({}, Quaternion::Identity, {1, 1, 1.000001f});
    const Transform doubled = Scaled({}, Quaternion::Identity, {3, 3, 3});
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        const Transform r = Transform::Interpolate(a, b, t);
        EXPECT_EQ(r.hasScale, 0);
        EXPECT_TRUE(VecNear(r.position, Vec3{2, 4, -6} * t));
        EXPECT_TRUE(SameRotation(r.rotation, Quaternion::FromAxisAngle(Vec3::AxisY, t)));
        EXPECT_EQ(Transform::Interpolate(a, nearlyUnit, t).hasScale, 0);
    }
    const Transform half = Transform::Interpolate(a, doubled, 0.5f);
    EXPECT_EQ(half.hasScale, 1);
    EXPECT_TRUE(VecNear(half.scale, {2, 2, 2}));
}

TEST(Transform, ApplyInverseApplyAndMatrixAgree) {
    const Transform t =
        Scaled({3, -1, 2}, Quaternion::FromAxisAngle(Vec3::Normalized({1, -2, 0.5f}), 2.2f), {2, 0.5f, -3});
    const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
    for (const Vec3& p : points) {
        Vec3 world = p;
        Transform::Apply(world, t);
        // The fourth component is 1 so that the matrix adds its translation too.
        const Vec4 byMatrix = Vec4::MulMatrix4({p.x, p.y, p.z, 1}, Transform::ToMatrix(t));
        EXPECT_TRUE(VecNear(world, {byMatrix.x, byMatrix.y, byMatrix.z}, 1e-4f)) << p;
        EXPECT_TRUE(VecNear(Transform::InverseApply(world, t), p, 1e-4f)) << p;
    }
    // Without hasScale a stale scale value is ignored.
    Transform unscaled = Transform::Make({1, 0, 0}, Quaternion::Identity);
    // If this were used, the point would land at (6, 5, 5) instead of (2, 1, 1).
    unscaled.scale = {5, 5, 5};
    Vec3 p{1, 1, 1};
    EXPECT_TRUE(VecNear(Transform::Apply(p, unscaled), {2, 1, 1}, 0.0f));
}

// The position plays no part, as the (9, 9, 9) shows. With scale, (1, 0, 1) turns back to (-1, 0,
// 1), is divided by (1, 1, 4) to (-1, 0, 0.25) and is then brought to length one by dividing by
// about 1.0308.
TEST(Transform, InverseRotateTurnsBackAndNormalisesWithScale) {
    const Quaternion q = Quaternion::FromAxisAngle(Vec3::AxisY, kHalfPi);
    Vec3 d{1, 0, 0};
    EXPECT_TRUE(VecNear(Transform::InverseRotate(d, Transform::Make({9, 9, 9}, q)), {0, 0, 1}));
    Vec3 e{1, 0, 1};
    EXPECT_TRUE(VecNear(Transform::InverseRotate(e, Scaled({}, q, {1, 1, 4})), {-0.9701425f, 0, 0.2425356f}));
}

// The target starts with a scale of 2, so Copy must overwrite it with one when the source has no
// scale, not merely clear the flag.
TEST(Transform, CopyAndMakeResetTheScaleWithoutHasScale) {
    Transform src = Transform::Make({1, 2, 3}, Quaternion::FromAxisAngle(Vec3::AxisZ, 0.3f));
    src.scale = {7, 7, 7};  // ignored: hasScale is 0
    Transform dst = Scaled({}, Quaternion::Identity, {2, 2, 2});
    Transform::Copy(dst, src);
    EXPECT_EQ(dst.hasScale, 0);
    EXPECT_TRUE(VecNear(dst.scale, Vec3::One, 0.0f));
    EXPECT_TRUE(VecNear(dst.position, {1, 2, 3}, 0.0f));
    // One axis different from one is enough to set the flag.
    src.SetScale({1, 2, 1});
    Transform::Copy(dst, src);
    EXPECT_EQ(dst.hasScale, 1);
    EXPECT_TRUE(VecNear(dst.scale, {1, 2, 1}, 0.0f));

    EXPECT_EQ(Transform::Identity.hasScale, 0);
    EXPECT_TRUE(VecNear(Transform::Identity.scale, Vec3::One, 0.0f));
    EXPECT_TRUE(SameRotation(Transform::Identity.rotation, Quaternion::Identity, 0.0f));
}
