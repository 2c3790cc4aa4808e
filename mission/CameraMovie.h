#pragma once
// A scripted camera movie: the keys a mission script gives (camera positions, orientations, orbit angles
// around targets, script calls at set times), its length, interpolation and repeat settings, and the names
// of the script functions to call when it ends or is skipped. The MovieManager owns every movie and turns the
// one it plays into a camera motion with a key path. Movies are never saved. Main thread only.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Quaternion.h"
#include "core/String.h"
#include "core/Vec3.h"

// Camera kinds of a movie; the mothership-dead movie is an azimuth movie with a flag of its own.
enum MovieCameraType : int32_t {
    kMovieFreeCamera = 0,
    kMovieMapCamera = 1,
    kMovieTargetCamera = 2,
    kMovieAsimuthCamera = 3,
    kMovieHermit = 4,
    kMovieMothershipDead = 5,
};

// A growable array of key records in the order they were added: its block grows in steps of 32 records and
// shrinks only once 128 or more stand free; the records are copied into every new block.
template <class T>
class KeyArray {
public:
    static constexpr int32_t kGrowStep = 32;
    static constexpr int32_t kShrinkThreshold = 128;

    int32_t Count() const { return static_cast<int32_t>(m_keys.size()); }
    int32_t Capacity() const { return m_capacity; }
    const T& operator[](int32_t i) const { return m_keys[static_cast<size_t>(i)]; }
    T& operator[](int32_t i) { return m_keys[static_cast<size_t>(i)]; }
    // One more record at the end.
    void Add(const T& key) { SetCount(Count() + 1, key); }
    void Clear() { SetCount(0, T()); }

private:
    void SetCount(int32_t count, const T& fill);

    std::vector<T> m_keys;
    int32_t m_capacity = 0;
};

template <class T>
void KeyArray<T>::SetCount(int32_t count, const T& fill) {
    int32_t capacity = m_capacity;
    if (count > capacity)
        capacity += ((count - capacity) / kGrowStep + 1) * kGrowStep;
    else if (capacity - count >= kShrinkThreshold)
        capacity = count == 0 ? 0 : count + kGrowStep - count % kGrowStep;
    if (capacity != m_capacity) {
        std::vector<T> block;
        block.reserve(static_cast<size_t>(capacity));
        block.assign(m_keys.begin(),
                     m_keys.begin() + std::min<size_t>(m_keys.size(), static_cast<size_t>(count)));
        m_keys.swap(block);
        m_capacity = capacity;
    }
    m_keys.resize(static_cast<size_t>(count), fill);
}

class CameraMovie {
public:
    struct PositionKey {
        Vec3 position;
        float time = 0.0f;  // seconds from the start of the movie
    };

    struct OrientationKey {
        Quaternion orientation;  // normalised
        float time = 0.0f;
    };

    struct AsimuthKey {
        float azimuth = 0.0f;    // radians
        float elevation = 0.0f;  // radians
        float distance = 0.0f;
        float time = 0.0f;
    };

    struct ScriptKey {
        String script;  // the function's name followed by "();"
        float time = 0.0f;
        int32_t fired = 0;  // set once it ran, never cleared
    };

    // A movie of the camera type with the next id of the movies' own counter.
    explicit CameraMovie(int32_t cameraType);

    // Store the function's name followed by "();"; a null name leaves the script as it is.
    void SetActionScript(const char* name);
    void SetEscapeScript(const char* name);
    String GetActionScript() const { return actionScript; }
    String GetEscapeScript() const { return escapeScript; }
    // Whether the UniqID is among the targets.
    int32_t HasTarget(uint32_t id) const;
    // The key from the arguments the scripts give.
    void AddScriptKey(const char* name, float time);

    // The id the next movie gets (the counter is never reset while the program runs).
    static int32_t PeekNextId();

    KeyArray<PositionKey> positionKeys;
    KeyArray<OrientationKey> orientationKeys;
    KeyArray<AsimuthKey> asimuthKeys;
    KeyArray<ScriptKey> scriptKeys;
    KeyArray<uint32_t> targets;  // UniqIDs
    float length = 0.0f;
    int32_t interpolation = 4;
    int32_t passes = 0;  // 0 repeats the path without end
    int32_t cyclic = 1;
    int32_t cameraType;
    float blendTime = 0.0f;
    int32_t followRockets = 0;
    int32_t rocketFollowed = 0;
    float followAzimuth = 0.0f;    // radians
    float followElevation = 0.0f;  // radians
    float followDistance = 5.0f;
    float lostRocketWait = 0.5f;
    float followBlendTime = 0.3f;
    float followThirdValue = 1.0f;
    int32_t mothershipDead = 0;
    int32_t id;
    CameraMovie* nextMovie = nullptr;  // not owned
    String actionScript;
    String escapeScript;
};
