/*
 * Plays key tracks into a camera motion. Step advances the path's time, turns it into a fraction
 * of the duration and hands that to the concrete path's Apply, which evaluates its tracks and
 * writes the values through the motion's setters. Time -1 marks a stopped path, so a user must set
 * the time to 0 before Step does anything. The tracks own the keys that AddKey allocates.
 */
#include "render/CameraPath.h"

#include "render/CameraMotion.h"

// Key tracks

VectorKeyTrack::~VectorKeyTrack() {
    for (int32_t i = 0; i < m_keys.Count(); ++i) delete static_cast<PositionKey*>(m_keys[i]);
}

void VectorKeyTrack::AddKey(float time, const Vec3& position) {
    auto* key = new PositionKey;
    key->time = time;
    key->position = position;
    InsertKey(key);
}

Vec3 VectorKeyTrack::Evaluate(int32_t loop, const VectorKeyTrack& track, float t, int32_t kind) {
    int32_t i, j;
    float u;
    if (!track.FindSegment(loop, t, 0, i, j, u)) return Vec3::Zero;
    const Vec3& a = track.GetKeyPosition(i);
    const Vec3& b = track.GetKeyPosition(j);
    // The curve needs the keys on both sides of the segment as well as its ends, so it is handled
    // before the two-key kinds below.
    if (kind == kInterpolateCatmullRom) {
        int32_t h, k;
        track.OuterNeighbours(loop, i, j, h, k);
        return CatmullRomPoint(track.GetKeyPosition(h), a, b, track.GetKeyPosition(k), u);
    }
    // An unknown kind holds the segment's first key, so the position jumps from key to key instead
    // of blending.
    if (kind < kInterpolateLinear || kind > kInterpolateEaseOut) return a;
    return a + (b - a) * InterpolationWeight(kind, u);
}

RotationKeyTrack::~RotationKeyTrack() {
    for (int32_t i = 0; i < m_keys.Count(); ++i) delete static_cast<RotationKey*>(m_keys[i]);
}

void RotationKeyTrack::AddKey(float time, const Quaternion& rotation) {
    auto* key = new RotationKey;
    key->time = time;
    key->rotation = rotation;
    InsertKey(key);
}

Quaternion RotationKeyTrack::Evaluate(int32_t loop, const RotationKeyTrack& track, float t, int32_t kind) {
    int32_t i, j;
    float u;
    if (!track.FindSegment(loop, t, 1, i, j, u)) return Quaternion::Identity;
    if (kind < kInterpolateLinear || kind > kInterpolateCatmullRom) return track.GetKeyRotation(i);
    return Quaternion::Slerp(track.GetKeyRotation(i), track.GetKeyRotation(j), InterpolationWeight(kind, u));
}

Vec3 CatmullRomPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u) {
    return {CatmullRom(p0.x, p1.x, p2.x, p3.x, u), CatmullRom(p0.y, p1.y, p2.y, p3.y, u),
            CatmullRom(p0.z, p1.z, p2.z, p3.z, u)};
}

// Paths

int32_t CameraPath::Step(CameraMotion& motion, float timeStep) {
    // A motion of another kind leaves the time untouched, so the path resumes where it was once a
    // matching motion steps it.
    if (time == -1.0f || motion.GetKind() != motionKind) return 0;
    time += timeStep;
    if (time > duration) {
        // With duration 2, time 1.9 and step 0.3, time becomes 2.2: if repeatCount drops from 2 to
        // 1, the path carries on at time 0.2 and progress 0.1. A count that starts at 0 goes
        // negative and does not meet this test, which gives the endless repeat.
        if (--repeatCount == 0) {
            Stop();
            Apply(motion, 1.0f);
            return 0;
        }
        time -= duration;
    }
    progress = time / duration;
    Apply(motion, progress);
    return 1;
}

void CameraPath::Stop() {
    time = -1.0f;
    progress = 1.0f;
}

int32_t PoseCameraPath::Apply(CameraMotion& motion, float t) {
    int32_t applied = 0;
    // An empty track is skipped because its evaluation would give the zero vector, or identity for
    // rotations, and overwrite the pose the motion already has.
    if (positions.GetKeyCount() > 0) {
        motion.SetPosition(VectorKeyTrack::Evaluate(loop, positions, t, interpolation));
        applied = 1;
    }
    if (rotations.GetKeyCount() > 0) {
        motion.SetRotation(RotationKeyTrack::Evaluate(loop, rotations, t, interpolation));
        applied = 1;
    }
    return applied;
}

void PoseCameraPath::ScaleKeyTimes(float factor) {
    positions.ScaleKeyTimes(factor);
    rotations.ScaleKeyTimes(factor);
}

FixedPoseCameraPath::FixedPoseCameraPath() : PoseCameraPath(CameraMotion::kFixed) {}

FreePoseCameraPath::FreePoseCameraPath() : PoseCameraPath(CameraMotion::kFree) {}

PositionCameraPath::PositionCameraPath() : CameraPath(CameraMotion::kLookAt) {}

int32_t PositionCameraPath::Apply(CameraMotion& motion, float t) {
    if (positions.GetKeyCount() == 0) return 0;
    motion.SetPosition(VectorKeyTrack::Evaluate(loop, positions, t, interpolation));
    return 1;
}

void PositionCameraPath::ScaleKeyTimes(float factor) {
    positions.ScaleKeyTimes(factor);
}

OrbitCameraPath::OrbitCameraPath() : CameraPath(CameraMotion::kOrbit) {}

int32_t OrbitCameraPath::Apply(CameraMotion& motion, float t) {
    // Follow motions are orbits too; the step itself plays the path only on plain orbits.
    if (motion.GetKind() != CameraMotion::kOrbit && motion.GetKind() != CameraMotion::kFollow) return 0;
    // The kind test above is what makes this cast valid, since both kinds are OrbitCameraMotion
    // objects.
    auto& orbit = static_cast<OrbitCameraMotion&>(motion);
    int32_t applied = 0;
    if (azimuth.GetKeyCount() > 0) {
        orbit.SetAzimuth(KeyTrack::Evaluate(loop, azimuth, t, interpolation));
        applied = 1;
    }
    if (elevation.GetKeyCount() > 0) {
        orbit.SetElevation(KeyTrack::Evaluate(loop, elevation, t, interpolation));
        applied = 1;
    }
    if (distance.GetKeyCount() > 0) {
        orbit.SetDistance(KeyTrack::Evaluate(loop, distance, t, interpolation));
        applied = 1;
    }
    return applied;
}

void OrbitCameraPath::ScaleKeyTimes(float factor) {
    azimuth.ScaleKeyTimes(factor);
    elevation.ScaleKeyTimes(factor);
    distance.ScaleKeyTimes(factor);
}
