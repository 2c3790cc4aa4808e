/*
 * Checks the 4x4 and 3x3 matrices against the row-vector convention: a point stands left of the
 * matrix, so in a product the left factor acts first. Expected values come from quaternions, from
 * small cases worked by hand, or from properties such as orthogonality. A default-built matrix
 * serves as the identity throughout.
 */
#include "MathExpect.h"
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/Transform.h"

namespace {

void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

Vec3 Point(const Vec3& p, const Matrix4& m) {
    // With w = 1 the translation row takes part. The resulting w is dropped without a divide,
    // which suits the affine matrices used here.
    const Vec4 r = Vec4::MulMatrix4({p.x, p.y, p.z, 1}, m);
    return {r.x, r.y, r.z};
}

}  // namespace

TEST(Matrix4, InverseRigidTimesTheMatrixIsTheIdentity) {
    const Transform t =
        Transform::Make({4, -2, 7}, Quaternion::FromAxisAngle(Vec3::Normalized({1, 1, 0}), 0.8f));
    const Matrix4 m = Transform::ToMatrix(t);
    // Both orders are tried, since a wrongly rotated translation in the inverse shows up in either
    // product.
    ExpectMatrixNear(Matrix4::Multiply(Matrix4::InverseRigid(m), m), Matrix4{});
    ExpectMatrixNear(Matrix4::Multiply(m, Matrix4::InverseRigid(m)), Matrix4{});
    EXPECT_TRUE(VecNear(Point({4, -2, 7}, Matrix4::InverseRigid(m)), Vec3::Zero));
}

TEST(Matrix4, ProductsApplyTheLeftMatrixFirst) {
    Matrix4 move;
    // Element 12 starts the fourth row, where row vectors keep the x translation.
    move.m[12] = 5;
    const Matrix4 turn = Matrix4::FromQuaternion(Quaternion::FromAxisAngle(Vec3::AxisY, kHalfPi));
    // Move along +X, then turn +X towards -Z.
    EXPECT_TRUE(VecNear(Point(Vec3::Zero, Matrix4::Multiply(move, turn)), {0, 0, -5}));
    Matrix4 m = move;
    EXPECT_TRUE(VecNear(Point(Vec3::Zero, Matrix4::MulInPlace(m, turn)), {0, 0, -5}));
}

TEST(Matrix4, ScaleRowsScalesBeforeTheRotation) {
    const Quaternion q = Quaternion::FromAxisAngle(Vec3::Normalized({0, 1, 1}), 1.1f);
    Matrix4 m = Matrix4::FromQuaternion(q);
    Matrix4::ScaleRows(m, {2, 3, -1});
    // Scaled first, (0.5, -1, 4) becomes (1, -3, -4), and only then is it rotated in place.
    Vec3 expected{2 * 0.5f, 3 * -1.0f, -1 * 4.0f};
    Quaternion::RotateVector(q, expected);
    EXPECT_TRUE(VecNear(Point({0.5f, -1, 4}, m), expected));
}

TEST(Matrix4, FromForwardUpRowsAreSideUpForward) {
    const Matrix4 m = Matrix4::FromForwardUp({0, 0, 3}, {0, 2, 0});
    // Inputs of length 3 and 2 must give the exact identity, so both are normalised.
    ExpectMatrixNear(m, Matrix4{}, 0.0f);
    const Vec3 forward{1, 2, -2};
    const Vec3 up{0, 1, 0};
    const Matrix4 b = Matrix4::FromForwardUp(forward, up);
    const Vec3 rows[3] = {{b.At(0, 0), b.At(0, 1), b.At(0, 2)},
                          {b.At(1, 0), b.At(1, 1), b.At(1, 2)},
                          {b.At(2, 0), b.At(2, 1), b.At(2, 2)}};
    EXPECT_TRUE(VecNear(rows[2], Vec3::Normalized(forward)));
    EXPECT_TRUE(VecNear(Vec3::Cross(rows[1], rows[2]), rows[0]));  // a left-handed, orthonormal basis
    // This up is not perpendicular to forward (their dot product is 2), so row 1 cannot equal it.
    // Forward keeps its direction, side is perpendicular to up, and row 1 only has to lean towards
    // up.
    EXPECT_NEAR(Vec3::Dot(rows[0], up), 0.0f, 1e-6f);
    EXPECT_GT(Vec3::Dot(rows[1], up), 0.0f);
    EXPECT_EQ(b.At(3, 3), 1.0f);
}

TEST(Matrix3, RotationZAndProducts) {
    const Matrix3 quarter = Matrix3::RotationZ(kHalfPi);
    EXPECT_NEAR(quarter.At(0, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(quarter.At(1, 0), -1.0f, 1e-6f);
    Matrix3 m = Matrix3::RotationZ(0.3f);
    Matrix3::RotateZ(m, 0.5f);
    // Turns about one axis add up: 0.3 + 0.5 = 0.8.
    const Matrix3 expected = Matrix3::RotationZ(0.8f);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], expected.m[i], 1e-6f) << i;

    Matrix3 scale;
    scale.At(0, 0) = 2;
    Matrix3 product = scale;
    Matrix3::Multiply(product, quarter);  // scale x first, then turn: row 0 becomes 2 x (0, 1, 0)
    EXPECT_NEAR(product.At(0, 1), 2.0f, 1e-6f);

    const Matrix4 lifted = Matrix4::FromMatrix3(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(lifted.At(r, c), r < 3 && c < 3 ? m.At(r, c) : (r == c ? 1.0f : 0.0f)) << r << c;
}
