/*
 * Fixes the conventions of the quaternion code: left-handed turns, products that apply the left
 * factor first, and agreement with the row-vector matrices. Most checks rotate a vector or build a
 * matrix and compare the effect, because one rotation has two quaternions of opposite sign. Slerp
 * is the exception: its components are compared directly, so the sign of its result is tested too.
 */
#include "MathExpect.h"
#include "core/Matrix4.h"
#include "core/Quaternion.h"

namespace {

const Quaternion kQuarterY = Quaternion::FromAxisAngle(Vec3::AxisY, kHalfPi);
const Quaternion kQuarterX = Quaternion::FromAxisAngle(Vec3::AxisX, kHalfPi);

// Globals of one source file are initialised from top to bottom, so the two quarter turns must
// stay above this array, which copies them.
const Quaternion kSamples[] = {
    kQuarterY,
    kQuarterX,
    Quaternion::FromAxisAngle(Vec3::Normalized({1, 2, -3}), 0.7f),
    Quaternion::FromAxisAngle(Vec3::Normalized({-0.5f, 0.1f, 0.9f}), 2.9f),
};

Vec3 RowTimesMatrix(const Vec3& v, const Matrix4& m) {
    const Vec4 r = Vec4::MulMatrix4({v.x, v.y, v.z, 1}, m);
    return {r.x, r.y, r.z};
}

}  // namespace

TEST(Quaternion, QuarterTurnsAreLeftHanded) {
    EXPECT_TRUE(VecNear(Rotated(kQuarterY, Vec3::AxisZ), Vec3::AxisX));  // +Z turns right
    EXPECT_TRUE(VecNear(Rotated(kQuarterX, Vec3::AxisZ), {0, -1, 0}));   // +Z pitches down
}

TEST(Quaternion, ProductRotatesByTheFirstThenTheSecond) {
    // The turn about Y takes +Z to +X, and the turn about X then leaves +X alone. In the opposite
    // order +Z would end at -Y, so the two orders cannot be confused.
    const Vec3 stepwise = Rotated(kQuarterX, Rotated(kQuarterY, Vec3::AxisZ));
    EXPECT_TRUE(VecNear(Rotated(Quaternion::Mul(kQuarterY, kQuarterX), Vec3::AxisZ), stepwise));
    EXPECT_TRUE(VecNear(stepwise, Vec3::AxisX));
    Quaternion q = kQuarterX;
    // The reversed product: the X turn takes +Z to -Y, which the Y turn does not move.
    EXPECT_TRUE(VecNear(Rotated(Quaternion::MulInPlace(q, kQuarterY), Vec3::AxisZ), {0, -1, 0}));
    // The same order as the matrices of row vectors: M(a.b) = M(a) x M(b).
    for (const Quaternion& a : kSamples)
        for (const Quaternion& b : kSamples) {
            // Quaternion and matrix products take their factors in the same order, so code can
            // switch between the two forms without swapping operands.
            const Matrix4 product = Matrix4::Multiply(Matrix4::FromQuaternion(a), Matrix4::FromQuaternion(b));
            const Matrix4 direct = Matrix4::FromQuaternion(Quaternion::Mul(a, b));
            for (int i = 0; i < 16; ++i) EXPECT_NEAR(direct.m[i], product.m[i], 1e-5f) << a << b << i;
        }
}

TEST(Quaternion, MatrixDirectionAndInverseAgreeWithRotateVector) {
    const Vec3 v{0.3f, -1.2f, 2.0f};
    for (const Quaternion& q : kSamples) {
        // Three independent routes to one result: the matrix, the direction shortcut and the
        // inverse must all agree with RotateVector, the reference here.
        EXPECT_TRUE(VecNear(RowTimesMatrix(v, Matrix4::FromQuaternion(q)), Rotated(q, v))) << q;
        EXPECT_TRUE(VecNear(Quaternion::GetDirection(q), Rotated(q, Vec3::AxisZ))) << q;
        EXPECT_TRUE(VecNear(Rotated(Quaternion::Inverse(q), Rotated(q, v)), v)) << q;
    }
    // Divided by the length, not its square.
    EXPECT_TRUE(SameRotation(Quaternion::Inverse({0, 0, 0, 2}), Quaternion::Identity, 0.0f));
    // For a unit quaternion (0.36 + 0.64 = 1) the divisor has no effect, and this checks only the
    // signs: the vector part flips and w stays.
    EXPECT_TRUE(SameRotation(Quaternion::Inverse({0, 0.6f, 0, 0.8f}), {0, -0.6f, 0, 0.8f}));
}

TEST(Quaternion, FromDirection) {
    struct Case {
        Vec3 direction;
        Quaternion expected;
    };
    // Lengths 5 and 2 show that only the direction counts. For the exact opposite of +Z any axis
    // perpendicular to Z would do; the half turn about Y is the one expected.
    const Case cases[] = {
        {{0, 0, 5}, Quaternion::Identity},
        {{1, 0, 0}, kQuarterY},
        {{0, 1, 0}, Quaternion::FromAxisAngle(Vec3::AxisX, -kHalfPi)},  // raises +Z to +Y
        {{0, 0, -2}, Quaternion::FromAxisAngle(Vec3::AxisY, kPi)},
    };
    for (const Case& c : cases) EXPECT_TRUE(SameRotation(Quaternion::FromDirection(c.direction), c.expected));
    EXPECT_TRUE(VecNear(Rotated(Quaternion::FromDirection({0, 1, 0}), Vec3::AxisZ), Vec3::AxisY));

    // Only the direction is compared for these, which leaves the roll about it unchecked.
    const Vec3 directions[] = {{1, 2, 3}, {-4, -1, 0.5f}, {0.2f, -0.9f, -0.1f}};
    for (const Vec3& d : directions)
        EXPECT_TRUE(VecNear(Quaternion::GetDirection(Quaternion::FromDirection(d)), Vec3::Normalized(d)))
            << d;
}

TEST(Quaternion, FromBasisMatchesTheForwardUpMatrixOnEveryBranch) {
    struct Case {
        Vec3 forward, up;
    };
    // The branch depends on the diagonal of the basis matrix. Forward -Z with up +Y gives side -X,
    // so the diagonal is (-1, 1, -1): the trace is negative and element 1 the largest. Turning up
    // over as well gives (1, -1, -1), and forward +Z with up -Y gives (-1, -1, 1).
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}},      // positive trace
        {{0, 0, -1}, {0, 1, 0}},     // largest diagonal element 1
        {{0, 0, -1}, {0, -1, 0}},    // element 0
        {{0, 0, 1}, {0, -1, 0}},     // element 2
        {{3, 1, -2}, {0.2f, 1, 0}},  // general
        {{-1, 0.1f, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Matrix4 basis = Matrix4::FromForwardUp(c.forward, c.up);
        const Matrix4 fromQuaternion = Matrix4::FromQuaternion(Quaternion::FromBasis(c.forward, c.up));
        // Comparing matrices avoids the sign question, as q and -q produce the same one.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(fromQuaternion.m[i], basis.m[i], 1e-5f) << c.forward << i;
    }
}

TEST(Quaternion, Slerp) {
    const Quaternion a = Quaternion::FromAxisAngle(Vec3::AxisY, 0.2f);
    const Quaternion b = Quaternion::FromAxisAngle(Vec3::AxisY, 1.2f);
    struct Case {
        Quaternion from, to;
        float t;
        Quaternion expected;
    };
    // About a shared axis the angle is interpolated evenly: from 0.2 to 1.2, t = 0.25 gives 0.2 +
    // 0.25 x 1.0 = 0.45.
    const Case cases[] = {
        {a, b, 0.0f, a},
        {a, b, 1.0f, b},
        {a, b, 0.5f, Quaternion::FromAxisAngle(Vec3::AxisY, 0.7f)},
        {a, b, 0.25f, Quaternion::FromAxisAngle(Vec3::AxisY, 0.45f)},
        {Quaternion::Identity, kQuarterY, 0.5f, Quaternion::FromAxisAngle(Vec3::AxisY, kHalfPi / 2)},
        // q and -q: the short way, which stays at q.
        {a, {-a.x, -a.y, -a.z, -a.w}, 0.5f, a},
    };
    for (const Case& c : cases) {
        const Quaternion r = Quaternion::Slerp(c.from, c.to, c.t);
        // SameRotation would also accept the negated result; comparing the parts demands the sign
        // of the start quaternion.
        EXPECT_TRUE(VecNear({r.x, r.y, r.z}, {c.expected.x, c.expected.y, c.expected.z})) << c.t << r;
        EXPECT_NEAR(r.w, c.expected.w, 1e-5f) << c.t;
    }
    // The shorter arc: from a towards -b goes the same way as towards b.
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(a, {-b.x, -b.y, -b.z, -b.w}, 0.5f), Quaternion::Slerp(a, b, 0.5f)));
}

TEST(Quaternion, SlerpOfNearlyEqualRotationsUsesLinearWeights) {
    // Dot product 0.99996: below the threshold, so the weights are 1 - t and t exactly.
    const Quaternion a = Quaternion::Identity;
    // The parts are chosen to keep unit length: 0.008944 squared plus 0.99996 squared is 1 to
    // within rounding.
    const Quaternion b{0.0f, 0.0f, 0.0089440f, 0.99996f};
    ASSERT_NEAR(Quaternion::Dot(a, b), 0.99996f, 1e-7f);
    const float t = 0.3f;
    const Quaternion r = Quaternion::Slerp(a, b, t);
    EXPECT_FLOAT_EQ(r.z, b.z * t);
    // The blend is expected as it comes, without normalising: 0.7 + 0.3 x 0.99996 = 0.999988.
    EXPECT_FLOAT_EQ(r.w, a.w * (1.0f - t) + b.w * t);
    // Just past the threshold the weights are spherical: they differ measurably from the linear ones.
    const Quaternion c{0.0f, 0.0f, 0.0141418f, 0.9999f};
    const Quaternion s = Quaternion::Slerp(a, c, t);
    // Here the angle is about 0.01414, and sin(0.3 x angle) / (0.3 x sin(angle)) is about 1.00003.
    // That is three times the margin, while linear weights would give 1 up to rounding.
    EXPECT_GT(std::fabs(s.z / (c.z * t) - 1.0f), 1e-5f);
}
