#pragma once
// A float value kept inside a range: clamped to [minimum, maximum], or, for a wrapping range (angles),
// brought back into it by whole spans. Camera motions keep their angles and distances in ranges; effects use
// them too.
#include <cstdint>

struct ValueRange {
    float minimum = 0.0f;
    float maximum = 0.0f;
    float value = 0.0f;
    int32_t wrap = 0;

    // A range with its bounds in order and the start value fitted into it.
    static ValueRange Make(float minimum, float maximum, float value, int32_t wrap);

    // Stores the value fitted into the range; returns it.
    static float SetValue(ValueRange& range, float value);
    // Adds the amount, then fits as SetValue; returns the new value.
    static float AddValue(ValueRange& range, float amount);
    // A new bound; the bounds are swapped when they end up out of order, then the value is fitted again.
    static void SetMin(ValueRange& range, float minimum);
    static void SetMax(ValueRange& range, float maximum);
    // The value fitted into the range: clamped, or for a wrapping range moved by whole spans (a value on a
    // bound is left as it is). A range without span gives its minimum.
    static float Fit(const ValueRange& range, float value);
};
