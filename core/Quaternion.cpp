/*
 * Builds, combines and blends rotations and applies them to vectors. The signs and matrix indices
 * all follow one convention: the left operand of a product acts first, and matrices multiply row
 * vectors. The functions share no state. Rotating a vector assumes unit length, and products do
 * not restore it, so long chains need normalising.
 */
#include "core/Quaternion.h"

#include <cmath>

#include "core/MathUtil.h"
#include "core/Matrix4.h"

Quaternion Quaternion::Mul(const Quaternion& q, const Quaternion& r) {
    return {q.w * r.x + q.x * r.w + q.z * r.y - q.y * r.z,  //
            q.w * r.y + q.y * r.w + q.x * r.z - q.z * r.x,  //
            q.w * r.z + q.z * r.w + q.y * r.x - q.x * r.y,  //
            q.w * r.w - (q.x * r.x + q.y * r.y + q.z * r.z)};
}

Quaternion& Quaternion::MulInPlace(Quaternion& q, const Quaternion& r) {
    // Mul returns a new value before q is written, so q and r may be the same object.
    return q = Mul(q, r);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float length = std::sqrt(Dot(q, q));
    if (length == 0.0f) return q;
    const float inv = 1.0f / length;
    return {-q.x * inv, -q.y * inv, -q.z * inv, q.w * inv};
}

Vec3& Quaternion::RotateVector(const Quaternion& q, Vec3& v) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const Vec3 r{
        (1.0f - 2.0f * (y * y + z * z)) * v.x + 2.0f * (x * y - z * w) * v.y + 2.0f * (x * z + y * w) * v.z,
        2.0f * (x * y + z * w) * v.x + (1.0f - 2.0f * (x * x + z * z)) * v.y + 2.0f * (y * z - x * w) * v.z,
        2.0f * (x * z - y * w) * v.x + 2.0f * (y * z + x * w) * v.y + (1.0f - 2.0f * (x * x + y * y)) * v.z};
    // All three components are computed from the old v before it is overwritten.
    return v = r;
}

Vec3 Quaternion::GetDirection(const Quaternion& q) {
    // This is the third column of the matrix in RotateVector, which is what v = (0, 0, 1) selects.
    return {2.0f * (q.x * q.z + q.y * q.w), 2.0f * (q.y * q.z - q.x * q.w),
            1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

Quaternion Quaternion::FromAxisAngle(const Vec3& axis, float angle) {
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, Cos(half)};
}

Quaternion Quaternion::FromDirection(const Vec3& d) {
    const float yaw = std::atan2(d.x, d.z);
    // A positive turn about X takes +Z towards -Y, hence the minus: d = (0, 1, 0) gives pitch
    // -pi/2.
    const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
    return Mul(FromAxisAngle(Vec3::AxisX, pitch), FromAxisAngle(Vec3::AxisY, yaw));
}

Quaternion Quaternion::FromBasis(const Vec3& forward, const Vec3& up) {
    const Matrix4 mat = Matrix4::FromForwardUp(forward, up);
    auto at = [&mat](int row, int col) { return mat.At(row, col); };
    const float trace = at(0, 0) + at(1, 1) + at(2, 2);
    Quaternion q;
    // Here s is twice w, safely above zero for the division. The identity has trace 3, so s = 2
    // and w = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        const float k = 0.5f / s;
        q.w = s * 0.5f;
        q.x = (at(1, 2) - at(2, 1)) * k;
        q.y = (at(2, 0) - at(0, 2)) * k;
        q.z = (at(0, 1) - at(1, 0)) * k;
        return q;
    }
    static const int next[3] = {1, 2, 0};
    int i = at(0, 0) < at(1, 1) ? 1 : 0;
    // Starting from the largest diagonal element keeps s away from zero. A half turn about Y has
    // diagonal (-1, 1, -1), so i = 1, s = 2, y = 1 and w = 0.
    if (at(2, 2) > at(i, i)) i = 2;
    const int j = next[i];
    const int k = next[j];
    const float s = std::sqrt(at(i, i) - (at(j, j) + at(k, k)) + 1.0f);
    const float m = 0.5f / s;
    float* component[3] = {&q.x, &q.y, &q.z};
    *component[i] = s * 0.5f;
    *component[j] = (at(i, j) + at(j, i)) * m;
    *component[k] = (at(i, k) + at(k, i)) * m;
    q.w = (at(j, k) - at(k, j)) * m;
    return q;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    float c = Dot(a, b);
    float sign = 1.0f;
    if (c < 0.0f) {  // take the shorter arc
        c = -c;
        // q and -q are the same rotation, so negating b's weight changes the path but not the end
        // rotation.
        sign = -1.0f;
    }
    float wa, wb;
    // At this limit theta is about 0.01; below it the division by sinTheta would lose precision
    // and finally be 0 / 0.
    if (1.0f - c > 0.00005f) {
        const float theta = SafeAcos(c);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    } else {  // nearly the same rotation: the arc is a line
        wa = 1.0f - t;
        wb = t;
    }
    wb *= sign;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

void NormalizeQuaternion(Quaternion& out, const Quaternion& in) {
    const float length = std::sqrt(Quaternion::Dot(in, in));
    if (length == 0.0f) {
        out = in;
        return;
    }
    out = {in.x / length, in.y / length, in.z / length, in.w / length};
}
