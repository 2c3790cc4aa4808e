#pragma once
// The camera manager, Root's g_CameraManager: moves the world's game camera. It owns at most one camera
// motion, turns the player's camera inputs into smooth motion through five inertia filters, blends from the
// camera's present pose to a new motion, plays a motion's key path, and adds a slow rocking sway. The game's
// frame calls Update once per frame. It keeps no saved state. Main thread only.
//
// The four console variables ui_inertion_rotation, ui_inertion_move, ui_inertion_movetofocus and
// ui_inertion_cameramove set the filters' decay and the camera move divisor.
#include <cstdint>

#include "core/EngineList.h"
#include "core/Quaternion.h"
#include "core/Vec3.h"

class CameraMotion;
class CameraTarget;
class CameraSubject;
class SceneNode;

// One input channel's smoothing: a velocity that input pushes, that decays while no input comes, and that an
// opposing input first cuts down.
struct InertiaFilter {
    float value = 0.0f;
    float decay = 0.85f;
    float reversal = 0.3f;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float deadZoneLow = -0.01f;
    float deadZoneHigh = 0.01f;

    // Both bounds, swapped when given in the wrong order.
    void SetClamp(float low, float high);
    // The band -m..m in which a decaying value snaps to 0.
    void SetDeadZone(float magnitude);
    // One frame with the input; returns the new value.
    float Step(float input);
};

// What mouse-drag distances are divided by before they become move inputs; shared with the game interface.
// 0.8 at load; the camera manager's constructor makes it 50, ui_inertion_cameramove sets it afterwards.
extern float g_CameraMoveDivisor;

class CameraManager {
public:
    enum Mode : int32_t { kModeNone = 0, kModeDirect = 1, kModeBlend = 2, kModePath = 3 };
    enum Input : int32_t {
        kRotateHorizontal = 0,
        kRotateVertical = 1,
        kMoveForward = 2,
        kMoveSideways = 3,
        kMoveToFocus = 4,
        kInputCount = 5,
    };

    // Filters (the rotation filters clamped to CameraInertionMaxRotation), rocking rates from the main
    // settings, the camera move divisor 50.
    CameraManager();
    // Unregisters the console variables and deletes the motion.
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    void RegisterConsoleVars();
    // The per-frame step with the frame's time step.
    void Update(float dt);

    // The node the manager moves (not owned); the present motion must then update.
    void SetCameraNode(SceneNode* node);
    SceneNode* GetCameraNode() const { return m_cameraNode; }

    // Replaces the motion (taking it; null leaves none): blend time 0 switches at once, another time blends
    // from the camera's present pose, -1 for the time the distance needs at the blend speed. The result of
    // ResolveBlendDuration.
    int32_t SetMotion(CameraMotion* motion, float blendTime);
    // Deletes the motion (blending from the present pose when the time is not 0) and clears the inputs.
    void StopMotion(float blendTime);
    // Hands the motion to the caller without deleting it; null without one. The mode becomes none.
    CameraMotion* DetachMotion();
    // In blend mode with the duration -1: the duration from the distance at the blend speed; 1. Else 0.
    int32_t ResolveBlendDuration();
    // Plays the motion's started key path (at once, or after a blend); 0 without a motion or a started path.
    int32_t PlayMotionPath(float blendTime);
    // Only in path mode: back to direct mode, the path stopped; 1.
    int32_t StopMotionPath();
    // Only in direct mode: the move-to-focus input; 1.
    int32_t SetFocusInput(float value);
    // An input of the next direct step (filter order); marks an input pending.
    void SetInput(int32_t channel, float value);
    // The target of a look-at, orbit or follow motion; null otherwise.
    CameraTarget* GetMotionTarget() const;
    // The motion's position, else the camera node's world position; 0 without either.
    int32_t GetCameraPosition(Vec3& out);
    // Starts a blend from the camera node's pose (or the motion's) over the time.
    void StartBlend(float time);

    // Motion and target factories; the caller hands the result to SetMotion (motions own their targets).
    CameraMotion* CreateFixedMotion(const Vec3& position, const Quaternion& rotation);
    CameraMotion* CreateFreeMotion(const Vec3& position, const Quaternion& rotation);
    CameraMotion* CreateDirectionMotion(const Vec3& lookAt, const Vec3& eye);
    CameraMotion* CreateLookAtMotion(CameraTarget* target, const Vec3& position);
    CameraMotion* CreateOrbitMotion(CameraTarget* target, float azimuth, float elevation, float distance);
    CameraMotion* CreateFollowMotion(CameraTarget* target, float azimuthOffset, float elevationOffset,
                                     float stiffness);
    CameraTarget* CreateObjectTarget(CameraSubject* object);
    // One source for each listed object that is active.
    CameraTarget* CreateGroupTarget(EngineListOf<CameraSubject>& objects);

    CameraMotion* GetMotion() const { return m_motion; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetModeAfterBlend() const { return m_modeAfterBlend; }
    InertiaFilter& GetFilter(int32_t i) { return m_filters[i]; }
    float GetInput(int32_t i) const { return m_inputs[i]; }
    int32_t IsInputPending() const { return m_inputPending; }
    float GetBlendDuration() const { return m_blendDuration; }
    float GetBlendElapsed() const { return m_blendElapsed; }
    void SetPaused(int32_t paused) { m_paused = paused; }
    int32_t IsPaused() const { return m_paused; }

    float blendSpeed = 50.0f;

private:
    void ClearInputs();
    void DirectStep(float dt);
    void BlendStep(float dt);
    void PathStep(float dt);
    void Rock(float dt);

    SceneNode* m_cameraNode = nullptr;
    CameraMotion* m_motion = nullptr;
    int32_t m_inputPending = 0;
    float m_inputs[kInputCount] = {};
    InertiaFilter m_filters[kInputCount];
    float m_blendElapsed = 0.0f;
    float m_blendDuration = 0.0f;
    Vec3 m_blendStartPosition;
    Quaternion m_blendStartRotation;
    int32_t m_paused = 0;
    float m_rockPhaseV = 0.0f;
    float m_rockPhaseG = 0.0f;
    float m_rockRateV = 0.6f;
    float m_rockRateG = 0.34f;
    int32_t m_mode = kModeNone;
    int32_t m_modeAfterBlend = kModeDirect;
};
