#pragma once
// 4x4 row-major matrix in the graphics device's convention: row vectors on the left (v' = v x M),
// the translation in the fourth row (elements 12, 13, 14). Default-constructed to the identity.

struct Matrix3;
struct Quaternion;
struct Vec3;

struct Matrix4 {
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f,  //
                   0.0f, 1.0f, 0.0f, 0.0f,  //
                   0.0f, 0.0f, 1.0f, 0.0f,  //
                   0.0f, 0.0f, 0.0f, 1.0f};

    float& At(int row, int col) { return m[row * 4 + col]; }
    float At(int row, int col) const { return m[row * 4 + col]; }

    // Identity with the upper-left 3x3 taken from mat.
    static Matrix4 FromMatrix3(const Matrix3& mat);
    // The rotation matrix of a unit quaternion (applies the same rotation as Quaternion::RotateVector).
    static Matrix4 FromQuaternion(const Quaternion& q);
    // dst := dst x src.
    static Matrix4& MulInPlace(Matrix4& dst, const Matrix4& src);
    // a x b.
    static Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
    // Inverse of a rotation-and-translation matrix (no scale): transposed 3x3, translation -t.R^T.
    static Matrix4 InverseRigid(const Matrix4& mat);
    // In place: rows 0, 1, 2 of the 3x3 times s.x, s.y, s.z (a scale applied before the rotation).
    static Matrix4& ScaleRows(Matrix4& mat, const Vec3& s);
    // Rotation whose rows are side, up and forward, built from a forward and an approximate up vector.
    static Matrix4 FromForwardUp(const Vec3& forward, const Vec3& up);
};
