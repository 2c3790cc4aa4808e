#pragma once
// Row vectors of the engine maths: left-handed (+X right, +Y up, +Z forward), 32-bit floats,
// multiplied on the left of row-major matrices (v' = v x M).
struct Matrix4;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static Vec3 Subtract(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static Vec3 Scale(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    // v times (1 / s).
    static Vec3 Divide(const Vec3& v, float s);
    static Vec3& DivideInPlace(Vec3& v, float s);
    static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(const Vec3& a, const Vec3& b);
    static float Length(const Vec3& v);
    static float LengthSquared(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    // In place to unit length and returns v. A vector of length exactly 1 is left as it is;
    // the zero vector stays zero (it has no direction to keep).
    static Vec3& Normalize(Vec3& v);
    static Vec3 Normalized(const Vec3& v);
    // 1 when every component differs by at most the tolerance.
    static int NearlyEqual(const Vec3& a, const Vec3& b, float tolerance);
    // Angle in radians between the two directions.
    static float AngleBetween(const Vec3& a, const Vec3& b);
    // An up vector for a viewing direction: world up for a level direction, +Z for a vertical one,
    // else the upward perpendicular in the direction's vertical plane (not normalised).
    static Vec3 UpVectorFor(const Vec3& direction);
    // In place: v times the upper-left 3x3 of M (a direction; the translation is ignored).
    static Vec3& MulMatrix4Rotation(Vec3& v, const Matrix4& m);

    static const Vec3 Zero;
    static const Vec3 One;  // the unit scale
    static const Vec3 AxisX;
    static const Vec3 AxisY;
    static const Vec3 AxisZ;
};

inline constexpr Vec3 Vec3::Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::One{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Vec3::AxisX{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::AxisY{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Vec3::AxisZ{0.0f, 0.0f, 1.0f};

inline Vec3 operator+(const Vec3& a, const Vec3& b) {
    return Vec3::Add(a, b);
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
    return Vec3::Subtract(a, b);
}
inline Vec3 operator-(const Vec3& v) {
    return {-v.x, -v.y, -v.z};
}
inline Vec3 operator*(const Vec3& v, float s) {
    return Vec3::Scale(v, s);
}
inline Vec3& operator+=(Vec3& a, const Vec3& b) {
    return a = a + b;
}
inline Vec3& operator-=(Vec3& a, const Vec3& b) {
    return a = a - b;
}
inline Vec3& operator*=(Vec3& v, float s) {
    return v = v * s;
}

// Index (0 x, 1 y, 2 z) of the component with the largest magnitude; the first one wins a tie.
int Vec3MaxAbsAxis(const Vec3& v);
inline float Vec3Component(const Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// A 4-component row vector; default-constructed all zero (the element constructor of 4-float arrays).
struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // v x M.
    static Vec4 MulMatrix4(const Vec4& v, const Matrix4& m);
};
