#pragma once
// 3x3 row-major matrix for rotations in the plane and 2D texture work; rows act on row vectors
// from the right (v' = v x M). Default-constructed to the identity.

struct Matrix3 {
    float m[9] = {1.0f, 0.0f, 0.0f,  //
                  0.0f, 1.0f, 0.0f,  //
                  0.0f, 0.0f, 1.0f};

    float& At(int row, int col) { return m[row * 3 + col]; }
    float At(int row, int col) const { return m[row * 3 + col]; }

    // out := out x M.
    static Matrix3& Multiply(Matrix3& out, const Matrix3& mat);
    // Rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1).
    static Matrix3 RotationZ(float angle);
    // out := out x RotationZ(angle).
    static Matrix3& RotateZ(Matrix3& out, float angle);
};
