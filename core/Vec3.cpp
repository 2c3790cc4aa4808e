/*
 * Implements the vector operations that the header leaves out of line: lengths, directions, angles
 * and products with row-major matrices. The in-place forms return their argument so calls can be
 * chained, and the angle and up-vector functions normalise copies, leaving the caller's vectors
 * alone.
 */
#include "core/Vec3.h"

#include <cmath>

#include "core/MathUtil.h"
#include "core/Matrix4.h"

Vec3 Vec3::Divide(const Vec3& v, float s) {
    return Scale(v, 1.0f / s);
}

Vec3& Vec3::DivideInPlace(Vec3& v, float s) {
    return v = Scale(v, 1.0f / s);
}

Vec3 Vec3::Cross(const Vec3& a, const Vec3& b) {
    // AxisX cross AxisY gives AxisZ.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3::Length(const Vec3& v) {
    return std::sqrt(LengthSquared(v));
}

Vec3& Vec3::Normalize(Vec3& v) {
    const float length = Length(v);
    // Scaling the zero vector by 1 / 0 would make its components NaN.
    if (length == 1.0f || length == 0.0f) return v;
    return v = Scale(v, 1.0f / length);
}

Vec3 Vec3::Normalized(const Vec3& v) {
    Vec3 copy = v;
    return Normalize(copy);
}

int Vec3::NearlyEqual(const Vec3& a, const Vec3& b, float tolerance) {
    return Fabs(a.x - b.x) <= tolerance && Fabs(a.y - b.y) <= tolerance && Fabs(a.z - b.z) <= tolerance;
}

float Vec3::AngleBetween(const Vec3& a, const Vec3& b) {
    // A zero vector gives a dot product of 0, the same as a right angle.
    return SafeAcos(Dot(Normalized(a), Normalized(b)));
}

Vec3 Vec3::UpVectorFor(const Vec3& direction) {
    const Vec3 n = Normalized(direction);
    const float a = Fabs(n.y);
    // Near level, the divisions below would be by almost zero; near vertical, their result would
    // shrink to almost nothing.
    if (a < 0.00001f) return AxisY;
    if (a > 0.99999f) return AxisZ;
    const float horizontal = n.x * n.x + n.z * n.z;
    // For (0, 0.6, 0.8) this is (0, 0.64 / 0.6, -0.8), whose dot product with the direction is
    // 0.64 - 0.64 = 0.
    if (n.y > 0.0f) return {-n.x, horizontal / n.y, -n.z};
    return {n.x, horizontal / -n.y, n.z};
}

Vec3& Vec3::MulMatrix4Rotation(Vec3& v, const Matrix4& mat) {
    const float* m = mat.m;
    const Vec3 r{v.x * m[0] + v.y * m[4] + v.z * m[8],  //
                 v.x * m[1] + v.y * m[5] + v.z * m[9],  //
                 v.x * m[2] + v.y * m[6] + v.z * m[10]};
    return v = r;
}

int Vec3MaxAbsAxis(const Vec3& v) {
    const float ax = Fabs(v.x), ay = Fabs(v.y), az = Fabs(v.z);
    if (ax >= ay && ax >= az) return 0;
    return ay >= az ? 1 : 2;
}

Vec4 Vec4::MulMatrix4(const Vec4& v, const Matrix4& mat) {
    const float* m = mat.m;
    // Elements 12 to 14 are added in proportion to w, so w = 1 applies the translation and w = 0
    // leaves it out.
    return {v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
            v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
            v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
            v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]};
}
