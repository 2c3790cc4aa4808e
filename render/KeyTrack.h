#pragma once
// Keyframed tracks: keys kept in ascending time order, each a separate record owned by its track and
// beginning with its time, evaluated by one of the interpolation kinds below (optionally looping from the
// last key back to the first). KeyTrack holds floats; the camera's position and rotation tracks share the key
// array and its search (CameraPath.h). Main thread only.
#include <cstdint>

#include "core/Arrays.h"
#include "core/String.h"

// Interpolation kinds; any other value steps.
enum InterpolationKind : int32_t {
    kInterpolateStep = 0,
    kInterpolateLinear = 1,
    kInterpolateEaseIn = 2,
    kInterpolateEaseOut = 3,
    kInterpolateCatmullRom = 4,
};

// The time every key begins with.
struct TrackKey {
    float time = 0.0f;
};

// The named base of keyframed tracks.
class TrackBase {
public:
    TrackBase() = default;
    virtual ~TrackBase() = default;
    TrackBase(const TrackBase&) = delete;
    TrackBase& operator=(const TrackBase&) = delete;

    int32_t id = -1;
    String name;
    int32_t extra = 0;
};

// The key array every track shares: pointers to key records in time order. The array's capacity grows past
// the next multiple of 16 above the count and never shrinks until the keys are removed.
class KeyArrayTrack : public TrackBase {
public:
    int32_t GetKeyCount() const { return m_keys.Count(); }
    float GetKeyTime(int32_t i) const { return m_keys[i]->time; }
    int32_t GetKeyCapacity() const { return m_keys.Capacity(); }
    // Multiplies every key's time by the factor.
    void ScaleKeyTimes(float factor);

    // The neighbour keys around t and the local parameter between them: i the key interval
    // (KeyTrack::FindKeyIndex), j the next key (i + 1, or at the end key 0 when looping, else i itself) and u
    // from 0 at key i towards 1 at key j. wrapFromKeyTime selects how the segment from the last key back to
    // the first measures u: from that last key to t = 1 (0), or from t = 0 to the first key's time (1).
    // 0 for a track without keys.
    int32_t FindSegment(int32_t loop, float t, int32_t wrapFromKeyTime, int32_t& i, int32_t& j,
                        float& u) const;
    // The outer neighbours of a segment for cubic interpolation: the key before i and the key after j, each
    // wrapping round when looping, else held at the first and the last key.
    void OuterNeighbours(int32_t loop, int32_t i, int32_t j, int32_t& h, int32_t& k) const;

protected:
    KeyArrayTrack() = default;
    // Takes the key into the array in time order: after the last key whose time is strictly less, or first;
    // so a new key goes before existing keys of the same time.
    void InsertKey(TrackKey* key);
    TrackKey* KeyAt(int32_t i) const { return m_keys[i]; }

    EngineArray<TrackKey*> m_keys;
};

struct FloatKey : TrackKey {
    float value = 0.0f;
};

// A curve of one float.
class KeyTrack : public KeyArrayTrack {
public:
    KeyTrack() = default;
    ~KeyTrack() override;  // frees the keys

    // A new key at x with the value, in time order.
    void AddKey(float value, float x);
    // Deletes every key and frees the array.
    void RemoveAllKeys();
    float GetKeyValue(int32_t i) const { return static_cast<const FloatKey*>(KeyAt(i))->value; }

    // The key interval of x in any track with this key array: -1 for no keys, 0 for one key; else the index
    // of the key just before the first key whose time is greater than x (0 when x lies before the first
    // key), or the last index when no key's time is greater.
    static int32_t FindKeyIndex(const KeyArrayTrack& track, float x);
    // The track's value at x by the interpolation kind. A track without keys gives 0.
    static float Evaluate(int32_t loop, const KeyTrack& track, float x, int32_t kind);
};

// The interpolation weight of a kind at the local parameter u: linear u, ease-in 1 - cos(u pi/2), ease-out
// sin(u pi/2). Catmull-Rom uses u; step gives 0.
float InterpolationWeight(int32_t kind, float u);
// One coordinate of the Catmull-Rom curve through p1 (u = 0) and p2 (u = 1) with the outer neighbours p0, p3.
float CatmullRom(float p0, float p1, float p2, float p3, float u);
