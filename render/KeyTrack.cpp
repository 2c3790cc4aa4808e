/*
 * Interpolates values over time from keys kept in time order. Evaluate asks FindSegment for the
 * two keys around a time and the fraction between them, then blends their values by the requested
 * kind; Catmull-Rom also needs the outer keys from OuterNeighbours. On a looping track the last
 * key is followed by the first, and Evaluate treats that closing segment as ending at time 1.
 */
#include "render/KeyTrack.h"

#include <cmath>

namespace {

constexpr float kKeyTrackHalfPi = 1.57079637f;

// A zero-length segment (keys sharing a time, or a looping segment that starts at t = 1) has no inside: it
// reads as its start instead of dividing by zero.
float SegmentParameter(float numerator, float denominator) {
    return denominator == 0.0f ? 0.0f : numerator / denominator;
}

}  // namespace

// Keys are not sorted again, so the factor must not be negative: that would reverse the order the
// searches rely on.
void KeyArrayTrack::ScaleKeyTimes(float factor) {
    for (int32_t i = 0; i < m_keys.Count(); ++i) m_keys[i]->time *= factor;
}

void KeyArrayTrack::InsertKey(TrackKey* key) {
    int32_t at = 0;
    for (int32_t i = m_keys.Count() - 1; i >= 0; --i) {
        // The strict comparison puts a new key ahead of existing keys with the same time. If no
        // key is earlier, it goes to the front.
        if (m_keys[i]->time < key->time) {
            at = i + 1;
            break;
        }
    }
    m_keys.Resize(m_keys.Count() + 1);
    // Shifts from the end so that no pointer is overwritten before it is copied.
    for (int32_t i = m_keys.Count() - 1; i > at; --i) m_keys[i] = m_keys[i - 1];
    m_keys[at] = key;
}

int32_t KeyArrayTrack::FindSegment(int32_t loop, float t, int32_t wrapFromKeyTime, int32_t& i, int32_t& j,
                                   float& u) const {
    i = KeyTrack::FindKeyIndex(*this, t);
    // For an empty track j and u stay unset, so callers must check the result first.
    if (i < 0) return 0;
    const int32_t last = m_keys.Count() - 1;
    j = i < last ? i + 1 : (loop ? 0 : last);
    if (j == i) {
        u = 0.0f;
    } else if (j < i) {
        // The closing segment is measured either from 0 to the first key's time or from the last
        // key to 1. In the second form, a last key at 0.8 and t = 0.9 give u = 0.5.
        if (wrapFromKeyTime)
            u = GetKeyTime(j) == 0.0f ? 0.0f : t / GetKeyTime(j);
        else
            u = t == 1.0f ? 0.0f : SegmentParameter(t - GetKeyTime(i), 1.0f - GetKeyTime(i));
    } else {
        u = SegmentParameter(t - GetKeyTime(i), GetKeyTime(j) - GetKeyTime(i));
    }
    return 1;
}

void KeyArrayTrack::OuterNeighbours(int32_t loop, int32_t i, int32_t j, int32_t& h, int32_t& k) const {
    const int32_t last = m_keys.Count() - 1;
    // With four keys, segment 0 to 1 takes keys 3 and 2 when looping, but 0 and 2 otherwise,
    // repeating the end key.
    h = i >= 1 ? i - 1 : (loop ? last : 0);
    k = j < last ? j + 1 : (loop ? 0 : last);
}

KeyTrack::~KeyTrack() {
    RemoveAllKeys();
}

void KeyTrack::AddKey(float value, float x) {
    auto* key = new FloatKey;
    key->time = x;
    key->value = value;
    InsertKey(key);
}

void KeyTrack::RemoveAllKeys() {
    // AddKey allocates FloatKey objects, so they are deleted as that type rather than through the
    // base pointer.
    for (int32_t i = 0; i < m_keys.Count(); ++i) delete static_cast<FloatKey*>(m_keys[i]);
    m_keys.Clear();
}

int32_t KeyTrack::FindKeyIndex(const KeyArrayTrack& track, float x) {
    const int32_t count = track.GetKeyCount();
    if (count == 0) return -1;
    if (count == 1) return 0;
    // A time equal to a key's belongs to the segment starting there. For keys at 0.2 and 0.6, 0.2
    // returns 0 and 0.1 returns 1.
    for (int32_t i = 0; i < count; ++i) {
        // Before the first key the track is in the interval that wraps from the last key.
        if (track.GetKeyTime(i) > x) return i == 0 ? count - 1 : i - 1;
    }
    return count - 1;
}

float KeyTrack::Evaluate(int32_t loop, const KeyTrack& track, float x, int32_t kind) {
    int32_t i, j;
    float u;
    if (!track.FindSegment(loop, x, 0, i, j, u)) return 0.0f;
    const float a = track.GetKeyValue(i);
    const float b = track.GetKeyValue(j);
    if (kind == kInterpolateCatmullRom) {
        int32_t h, k;
        track.OuterNeighbours(loop, i, j, h, k);
        return CatmullRom(track.GetKeyValue(h), a, b, track.GetKeyValue(k), u);
    }
    // An unknown kind holds the start key's value, making a step.
    if (kind < kInterpolateLinear || kind > kInterpolateEaseOut) return a;
    return a + InterpolationWeight(kind, u) * (b - a);
}

float InterpolationWeight(int32_t kind, float u) {
    switch (kind) {
        case kInterpolateLinear:
        case kInterpolateCatmullRom:
            return u;
        case kInterpolateEaseIn:
            // Starts slowly and speeds up: u = 0.5 gives about 0.29, against 0.71 for ease-out.
            return 1.0f - std::cos(u * kKeyTrackHalfPi);
        case kInterpolateEaseOut:
            return std::sin(u * kKeyTrackHalfPi);
        default:
            return 0.0f;
    }
}

// The curve passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only shape the slopes. Points 0,
// 0, 1, 1 at u = 0.5 give 0.5.
float CatmullRom(float p0, float p1, float p2, float p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}
