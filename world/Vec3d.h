#pragma once
// Three doubles: the positions, velocities and impulses of physics bodies, which need more precision than
// the scene's float vectors over long flights.
#include <cmath>

#include "core/Vec3.h"

class InputStream;
class OutputStream;

struct Vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    static Vec3d FromFloat(const Vec3& v) { return {v.x, v.y, v.z}; }
    Vec3 ToFloat() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }

    static double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static double Length(const Vec3d& v) { return std::sqrt(Dot(v, v)); }
    // v / |v|; the zero vector stays zero.
    static Vec3d Normalized(const Vec3d& v);
    bool HasNaN() const { return std::isnan(x) || std::isnan(y) || std::isnan(z); }
};

inline Vec3d operator+(const Vec3d& a, const Vec3d& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3d operator-(const Vec3d& a, const Vec3d& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3d operator*(const Vec3d& v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}
inline Vec3d& operator+=(Vec3d& a, const Vec3d& b) {
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
    return a;
}
inline Vec3d& operator-=(Vec3d& a, const Vec3d& b) {
    a.x -= b.x;
    a.y -= b.y;
    a.z -= b.z;
    return a;
}
inline bool operator==(const Vec3d& a, const Vec3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Little-endian IEEE doubles, one after another; 1 when every transfer succeeded.
int WriteDouble(OutputStream& stream, double value);
int ReadDouble(InputStream& stream, double& value);
int WriteVec3d(OutputStream& stream, const Vec3d& value);
int ReadVec3d(InputStream& stream, Vec3d& value);
