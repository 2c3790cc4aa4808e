#pragma once
// Key paths that animate a camera motion over time: key tracks of positions, rotations or orbit parameters,
// played with a duration, a repeat count and an interpolation kind, written into the motion through its own
// setters. Key times are fractions of the path (0..1). The camera manager plays a motion's path in its path
// mode; camera movies and the game interface build them. Main thread only.
#include <cstdint>

#include "core/Quaternion.h"
#include "core/Vec3.h"
#include "render/KeyTrack.h"

class CameraMotion;

struct PositionKey : TrackKey {
    Vec3 position;
};

struct RotationKey : TrackKey {
    Quaternion rotation;
};

class VectorKeyTrack : public KeyArrayTrack {
public:
    VectorKeyTrack() = default;
    ~VectorKeyTrack() override;

    // A new key, in time order (before keys of the same time).
    void AddKey(float time, const Vec3& position);
    const Vec3& GetKeyPosition(int32_t i) const {
        return static_cast<const PositionKey*>(KeyAt(i))->position;
    }
    // The position at t (linear, eased or Catmull-Rom); the zero vector without keys.
    static Vec3 Evaluate(int32_t loop, const VectorKeyTrack& track, float t, int32_t kind);
};

class RotationKeyTrack : public KeyArrayTrack {
public:
    RotationKeyTrack() = default;
    ~RotationKeyTrack() override;

    void AddKey(float time, const Quaternion& rotation);
    const Quaternion& GetKeyRotation(int32_t i) const {
        return static_cast<const RotationKey*>(KeyAt(i))->rotation;
    }
    // The rotation at t by spherical interpolation (Catmull-Rom interpolates linearly); identity without
    // keys.
    static Quaternion Evaluate(int32_t loop, const RotationKeyTrack& track, float t, int32_t kind);
};

// The base of the paths. A path runs while its time is not -1; its user starts it by setting the time to 0.
class CameraPath {
public:
    enum PathType : int32_t { kFixedPose = 0, kPosition = 1, kOrbit = 2, kFreePose = 3 };

    virtual ~CameraPath() = default;
    CameraPath(const CameraPath&) = delete;
    CameraPath& operator=(const CameraPath&) = delete;

    virtual int32_t GetPathType() const = 0;
    // Writes the tracks' values at t into the motion; 1 when at least one track had a key.
    virtual int32_t Apply(CameraMotion& motion, float t) = 0;
    // Multiplies the time of every key of every track.
    virtual void ScaleKeyTimes(float factor) = 0;

    // Advances the path by the time step and applies it: 1 while it runs, 0 when it ended at this step (after
    // a final apply at 1), was not running, or the motion is not of the path's kind.
    int32_t Step(CameraMotion& motion, float timeStep);
    int32_t IsRunning() const { return time != -1.0f; }
    // Ends the path: time -1, progress 1.
    void Stop();

    int32_t loop = 0;
    int32_t motionKind;
    float progress = 1.0f;
    float duration = 1.0f;
    float time = -1.0f;
    // Passes left; 0 repeats without end.
    int32_t repeatCount = 0;
    int32_t interpolation = kInterpolateLinear;

protected:
    explicit CameraPath(int32_t kind) : motionKind(kind) {}
};

// Positions and rotations, for fixed (path type 0) and free motions (path type 3).
class PoseCameraPath : public CameraPath {
public:
    int32_t Apply(CameraMotion& motion, float t) override;
    void ScaleKeyTimes(float factor) override;

    VectorKeyTrack positions;
    RotationKeyTrack rotations;

protected:
    using CameraPath::CameraPath;
};

class FixedPoseCameraPath : public PoseCameraPath {
public:
    FixedPoseCameraPath();
    int32_t GetPathType() const override { return kFixedPose; }
};

class FreePoseCameraPath : public PoseCameraPath {
public:
    FreePoseCameraPath();
    int32_t GetPathType() const override { return kFreePose; }
};

// Positions of a look-at motion.
class PositionCameraPath : public CameraPath {
public:
    PositionCameraPath();
    int32_t GetPathType() const override { return kPosition; }
    int32_t Apply(CameraMotion& motion, float t) override;
    void ScaleKeyTimes(float factor) override;

    VectorKeyTrack positions;
};

// Azimuth, elevation and distance of an orbit motion.
class OrbitCameraPath : public CameraPath {
public:
    OrbitCameraPath();
    int32_t GetPathType() const override { return kOrbit; }
    int32_t Apply(CameraMotion& motion, float t) override;
    void ScaleKeyTimes(float factor) override;

    KeyTrack azimuth;
    KeyTrack elevation;
    KeyTrack distance;
};

// The Catmull-Rom point between p1 (u = 0) and p2 (u = 1) with the outer neighbours p0 and p3.
Vec3 CatmullRomPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u);
