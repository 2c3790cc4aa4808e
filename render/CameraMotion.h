#pragma once
// Camera motions: the rules that give the game camera its pose. A motion keeps a position and a rotation,
// takes the player's smoothed inputs through five input operations, recomputes its pose on request, and may
// own a key path that animates it. The camera manager owns the current motion and copies its pose into the
// camera node. Kinds: fixed, free (yaw and pitch, inside a box), look-at (turns to a target), orbit (around a
// target by azimuth, elevation and distance) and follow (an orbit that keeps station behind the target).
// Angles are radians; elevations are measured from the up pole. Main thread only.
#include <cstdint>
#include <memory>

#include "core/Quaternion.h"
#include "core/Vec3.h"
#include "render/ValueRange.h"

class CameraPath;
class CameraTarget;
class FixedPoseCameraPath;
class FreePoseCameraPath;
class OrbitCameraPath;
class PositionCameraPath;
class SceneNode;

class CameraMotion {
public:
    enum Kind : int32_t { kFixed = 0, kFree = 1, kLookAt = 2, kOrbit = 3, kFollow = 4 };

    virtual ~CameraMotion();  // deletes the key path
    CameraMotion(const CameraMotion&) = delete;
    CameraMotion& operator=(const CameraMotion&) = delete;

    virtual int32_t GetKind() const = 0;
    // Updates the pose if needed, then takes the rotation that looks the same way without roll.
    virtual void LevelRotation();
    virtual void SetPosition(const Vec3& position);
    virtual void SetRotation(const Quaternion& rotation);
    virtual int32_t NeedsUpdate();
    // The key path's step (0 without a path); 1 while the path runs.
    virtual int32_t PathStep(float timeStep);
    // The five inputs, each an amount (filter value times time step); 1 when the motion acted on it.
    virtual int32_t RotateHorizontal(float amount) { return 0; }
    virtual int32_t RotateVertical(float amount) { return 0; }
    virtual int32_t MoveForward(float amount) { return 0; }
    virtual int32_t MoveSideways(float amount) { return 0; }
    virtual int32_t MoveToFocus(float amount) { return 0; }
    // Recomputes the pose: needs-update cleared, changed set; 1.
    virtual int32_t UpdatePose();

    // Input operation 0..4 in filter order.
    int32_t ApplyInput(int32_t index, float amount);
    // Updates the pose when it needs it.
    void UpdateIfNeeded();

    // The key path of each class. With replace 0 and a path present, the present path (whatever its class);
    // otherwise a new path of the class replaces the old one.
    CameraPath* GetFixedPosePath(int32_t replace);
    CameraPath* GetFreePosePath(int32_t replace);
    CameraPath* GetPositionPath(int32_t replace);
    CameraPath* GetOrbitPath(int32_t replace);
    CameraPath* GetPath() const { return m_path.get(); }

    // The camera manager's application of a pose to the camera node: the position while it changed, always
    // the rotation, then the rocking turns unless the overlay map is shown.
    static void ApplyToNode(SceneNode& node, CameraMotion& motion);
    // Turns the node about its own X axis by the vertical and about its own Y axis by the horizontal offset,
    // unless the game interface shows the overlay map.
    static void ApplyRocking(SceneNode& node, float vertical, float horizontal);
    // Whether the game interface's camera shows the overlay map (1): the interface installs the query;
    // without one the map is never shown.
    using MapCameraQuery = int32_t (*)();
    static void SetMapCameraQuery(MapCameraQuery query);

    float rockVertical = 0.0f;
    float rockHorizontal = 0.0f;
    Vec3 position;
    Quaternion rotation;
    int32_t needsUpdate = 1;
    int32_t changed = 1;

protected:
    CameraMotion() = default;
    // Level moves along the heading of the rotation's forward or X axis, and the move along the view.
    void ForwardMove(float amount);
    void SidewaysMove(float amount);
    void FocusMove(float amount);

private:
    template <class Path>
    CameraPath* PathOfClass(int32_t replace);

    std::unique_ptr<CameraPath> m_path;
};

class FixedCameraMotion : public CameraMotion {
public:
    FixedCameraMotion() = default;
    int32_t GetKind() const override { return kFixed; }
    int32_t RotateHorizontal(float amount) override;
    int32_t RotateVertical(float amount) override;
    int32_t MoveForward(float amount) override;
    int32_t MoveSideways(float amount) override;
    int32_t MoveToFocus(float amount) override;
};

class FreeCameraMotion : public CameraMotion {
public:
    FreeCameraMotion() = default;
    int32_t GetKind() const override { return kFree; }
    // Keeps only the yaw and pitch of the rotation's forward direction.
    void SetRotation(const Quaternion& rotation) override;
    int32_t RotateHorizontal(float amount) override;
    int32_t RotateVertical(float amount) override;
    int32_t MoveForward(float amount) override;
    int32_t MoveSideways(float amount) override;
    int32_t MoveToFocus(float amount) override;
    int32_t UpdatePose() override;

    // Per axis, the box between the corners (each bound pair kept in order).
    void SetBox(const Vec3& a, const Vec3& b);

    ValueRange yaw = ValueRange::Make(0.0f, 6.28318548f, 0.0f, 1);
    ValueRange pitch = ValueRange::Make(-1.55334306f, 1.55334306f, 0.0f, 0);
    int32_t pitchFromMove = 0;
    float pitchFromMoveFactor = 1.0f;
    float boxMin[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    float boxMax[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
};

class LookAtCameraMotion : public CameraMotion {
public:
    // Takes the target (may be null).
    explicit LookAtCameraMotion(CameraTarget* target);
    ~LookAtCameraMotion() override;

    int32_t GetKind() const override { return kLookAt; }
    // Its own flag, or the target changed.
    int32_t NeedsUpdate() override;
    int32_t RotateHorizontal(float amount) override;
    int32_t RotateVertical(float amount) override;
    int32_t MoveForward(float amount) override;
    int32_t MoveSideways(float amount) override;
    int32_t MoveToFocus(float amount) override;
    int32_t UpdatePose() override;
    // Limits of the view angle from the up pole, given as (pi - high, pi - low).
    virtual void SetPitchLimits(float a, float b);

    CameraTarget* GetTarget() const { return m_target.get(); }

    float pendingPitch = 0.0f;
    float pendingYaw = 0.0f;
    float pitchLimitLow = 0.17453289f;
    float pitchLimitHigh = 2.96705985f;

protected:
    // Turns to the target, applies the pending turns about it and keeps out of its focus limit.
    int32_t LookAtUpdate();
    // The distance the camera must keep from the target to frame it (1.5 radius over the tangent of half the
    // horizontal view angle) when that is more than the present distance plus extra; else 0.
    float FocusLimit(float extra);
    void UpdateTargetIfChanged();

private:
    std::unique_ptr<CameraTarget> m_target;
};

class OrbitCameraMotion : public LookAtCameraMotion {
public:
    explicit OrbitCameraMotion(CameraTarget* target) : LookAtCameraMotion(target) {}

    int32_t GetKind() const override { return kOrbit; }
    // The position comes from azimuth, elevation and distance: set position and set rotation are ignored.
    void SetPosition(const Vec3&) override {}
    void SetRotation(const Quaternion&) override {}
    int32_t RotateHorizontal(float amount) override;
    int32_t RotateVertical(float amount) override;
    int32_t MoveForward(float amount) override { return 0; }
    int32_t MoveSideways(float amount) override { return 0; }
    int32_t MoveToFocus(float amount) override;
    int32_t UpdatePose() override;
    // Elevation maximum := first, then minimum := second.
    void SetPitchLimits(float first, float second) override;

    void SetAzimuth(float value);
    void SetElevation(float value);
    void SetDistance(float value);
    // Minimum, then maximum unless it would not lie above the minimum (then 0, maximum kept).
    int32_t SetDistanceRange(float minimum, float maximum);

    ValueRange distance = ValueRange::Make(0.01f, 3.4028235e38f, 10.0f, 0);
    ValueRange azimuth = ValueRange::Make(0.0f, 6.28318548f, 0.0f, 1);
    ValueRange elevation = ValueRange::Make(0.08726646f, 3.0543263f, 0.08726646f, 0);

protected:
    int32_t OrbitUpdate();
};

class FollowCameraMotion : public OrbitCameraMotion {
public:
    explicit FollowCameraMotion(CameraTarget* target) : OrbitCameraMotion(target) {}

    int32_t GetKind() const override { return kFollow; }
    // The orbit's turns only while free look is on.
    int32_t RotateHorizontal(float amount) override;
    int32_t RotateVertical(float amount) override;
    // Closes in on the station behind the target's heading (at once on the first update), then orbits.
    int32_t UpdatePose() override;

    float azimuthOffset = 3.14159274f;
    float elevationOffset = 0.34906584f;
    float stiffness = 0.5f;
    int32_t freeLook = 1;
    int32_t firstUpdate = 1;
};

// The rotation of an azimuth (about world Y) and an elevation from the up pole.
Quaternion QuatFromAzimuthElevation(float azimuth, float elevation);
