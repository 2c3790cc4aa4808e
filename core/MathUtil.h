#pragma once
// Float scalar helpers of the engine maths. Everything stays in 32-bit float so results match
// between the renderer, physics and saved state.
#include <cmath>

inline float Cos(float x) {
    return std::cos(x);
}
inline float Tan(float x) {
    return std::tan(x);
}
inline float Fabs(float x) {
    return std::fabs(x);
}

// Arc cosine of x clamped to [-1, 1], so a dot product that rounding pushed past 1 still gives an angle.
inline float SafeAcos(float x) {
    return std::acos(x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x);
}
