/*
 * Builds and combines rotation and rigid matrices for row vectors, so in a product a x b the left
 * matrix acts first. The builders start from the identity that a default-constructed matrix holds
 * and write only the elements they own, which leaves the fourth row and column of a pure rotation
 * as they should be. Angles are in radians.
 */
#include "core/Matrix4.h"

#include "core/MathUtil.h"
#include "core/Matrix3.h"
#include "core/Quaternion.h"
#include "core/Vec3.h"

Matrix3& Matrix3::Multiply(Matrix3& out, const Matrix3& mat) {
    // The product is gathered in a separate matrix because out is still being read; this also lets
    // out and mat be the same object.
    Matrix3 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.At(row, col) = out.At(row, 0) * mat.At(0, col) + out.At(row, 1) * mat.At(1, col) +
                             out.At(row, 2) * mat.At(2, col);
    return out = r;
}

Matrix3 Matrix3::RotationZ(float angle) {
    const float c = Cos(angle), s = std::sin(angle);
    Matrix3 r;
    r.At(0, 0) = c;
    r.At(0, 1) = s;
    r.At(1, 0) = -s;
    r.At(1, 1) = c;
    return r;
}

Matrix3& Matrix3::RotateZ(Matrix3& out, float angle) {
    return Multiply(out, RotationZ(angle));
}

Matrix4 Matrix4::FromMatrix3(const Matrix3& mat) {
    Matrix4 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r.At(row, col) = mat.At(row, col);
    return r;
}

Matrix4 Matrix4::FromQuaternion(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    Matrix4 r;
    // A quarter turn about z has z = w = 0.7071, so zz = zw = 0.5: m[0] = 0, m[1] = 1 and m[4] =
    // -1, the same rows as RotationZ gives.
    r.m[0] = 1.0f - 2.0f * (yy + zz);
    r.m[1] = 2.0f * (xy + zw);
    r.m[2] = 2.0f * (xz - yw);
    r.m[4] = 2.0f * (xy - zw);
    r.m[5] = 1.0f - 2.0f * (xx + zz);
    r.m[6] = 2.0f * (yz + xw);
    r.m[8] = 2.0f * (xz + yw);
    r.m[9] = 2.0f * (yz - xw);
    r.m[10] = 1.0f - 2.0f * (xx + yy);
    return r;
}

Matrix4 Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.At(row, col) = a.At(row, 0) * b.At(0, col) + a.At(row, 1) * b.At(1, col) +
                             a.At(row, 2) * b.At(2, col) + a.At(row, 3) * b.At(3, col);
    return r;
}

Matrix4& Matrix4::MulInPlace(Matrix4& dst, const Matrix4& src) {
    return dst = Multiply(dst, src);
}

Matrix4 Matrix4::InverseRigid(const Matrix4& mat) {
    Matrix4 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r.At(row, col) = mat.At(col, row);
    const float tx = mat.m[12], ty = mat.m[13], tz = mat.m[14];
    // The translation has to be turned back as well as negated. With a quarter turn about z and
    // the translation (5, 0, 0), the inverse's translation is (0, 5, 0).
    for (int i = 0; i < 3; ++i) r.At(3, i) = -(tx * mat.At(i, 0) + ty * mat.At(i, 1) + tz * mat.At(i, 2));
    return r;
}

Matrix4& Matrix4::ScaleRows(Matrix4& mat, const Vec3& s) {
    const float factor[3] = {s.x, s.y, s.z};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) mat.At(row, col) *= factor[row];
    return mat;
}

Matrix4 Matrix4::FromForwardUp(const Vec3& forward, const Vec3& up) {
    const Vec3 f = Vec3::Normalized(forward);
    const Vec3 u = Vec3::Normalized(up);
    const Vec3 s = Vec3::Normalized(Vec3::Cross(u, f));
    // The given up need not be perpendicular to forward, so it is rebuilt from the two axes that
    // are. It needs no normalizing, as f and s are perpendicular unit vectors. Forward and up must
    // not be parallel, since their cross product then gives no side.
    const Vec3 u2 = Vec3::Cross(f, s);
    const Vec3 rows[3] = {s, u2, f};
    Matrix4 r;
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) = rows[row].x;
        r.At(row, 1) = rows[row].y;
        r.At(row, 2) = rows[row].z;
    }
    return r;
}
