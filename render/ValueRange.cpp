/*
 * Keeps a float between two bounds by clamping or wrapping. A new value or bound set through the
 * methods ends in SetValue, which stores what Fit returns.
 */
#include "render/ValueRange.h"

#include <cmath>

ValueRange ValueRange::Make(float minimum, float maximum, float value, int32_t wrap) {
    ValueRange range;
    range.wrap = wrap;
    range.minimum = minimum;
    range.maximum = maximum;
    // Puts bounds given in reverse into order, which Fit relies on; the start value can only be
    // fitted after that.
    SetMax(range, maximum);
    SetValue(range, value);
    return range;
}

float ValueRange::Fit(const ValueRange& range, float value) {
    if (!range.wrap) {
        if (value < range.minimum) return range.minimum;
        if (value > range.maximum) return range.maximum;
        return value;
    }
    const float span = range.maximum - range.minimum;
    if (!(span > 0.0f)) return range.minimum;
    // Whole spans at once, so a far-off value costs no more than a near one.
    if (value > range.maximum) value -= span * std::ceil((value - range.maximum) / span);
    // In a wrapping range of 0 to 360, -730 is 730 too low, 3 spans when rounded up, and becomes
    // 350.
    if (value < range.minimum) value += span * std::ceil((range.minimum - value) / span);
    return value;
}

float ValueRange::SetValue(ValueRange& range, float value) {
    range.value = Fit(range, value);
    return range.value;
}

float ValueRange::AddValue(ValueRange& range, float amount) {
    return SetValue(range, range.value + amount);
}

void ValueRange::SetMin(ValueRange& range, float minimum) {
    range.minimum = minimum;
    // Raising the minimum of a range 0 to 10 to 15 gives 10 to 15.
    if (!(range.maximum > range.minimum)) {
        const float t = range.minimum;
        range.minimum = range.maximum;
        range.maximum = t;
    }
    SetValue(range, range.value);
}

void ValueRange::SetMax(ValueRange& range, float maximum) {
    range.maximum = maximum;
    if (!(range.minimum < range.maximum)) {
        const float t = range.minimum;
        range.minimum = range.maximum;
        range.maximum = t;
    }
    SetValue(range, range.value);
}
