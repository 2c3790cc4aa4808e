#pragma once
// The player's camera modes and targets: free flight (1), an orbit that follows the targets (2), a chase
// camera behind them (3), the to-enemy mode (4, no motion), a fixed viewpoint that looks at them (5) and the
// overlay map (6, set by the map). The switch builds the camera manager's motion for a mode whenever the
// mode or the targets change, turns the arrow keys and the screen edges into the manager's steering inputs,
// and keeps the camera in the saved game's "STREAMID_CameraParams" section. How the motions move is the
// camera manager's. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Quaternion.h"
#include "core/Vec3.h"

class BaseCarcass;
class CameraManager;
class CameraMotion;
class EngineList;
class GameObject;
class GamePointer;
class InputStream;
class OutputStream;

class CameraSwitch {
public:
    enum Mode : int32_t {
        kNone = 0,
        kFree = 1,
        kFollow = 2,
        kChase = 3,
        kToEnemy = 4,
        kView = 5,
        kMap = 6,
    };

    CameraSwitch();
    ~CameraSwitch();
    CameraSwitch(const CameraSwitch&) = delete;
    CameraSwitch& operator=(const CameraSwitch&) = delete;

    // Builds the motion of the mode over the live targets (a target mode without one becomes the free
    // camera); the time is the blend in seconds (0 at once). Mode 6 is the map's and is ignored here.
    void Switch(int32_t mode, float time, int32_t hasRotation, const Quaternion& rotation);
    // 2 -> 3 -> 5 -> 2; nothing in modes 0, 1 and 6 or without targets.
    void NextMode(float time);
    void SwitchToFollow(float time);
    // From 0, 1 or 6 to the follow camera, from any other to the free one.
    void ToggleFocus(float time);
    // The targets become the object (the listed objects); the camera follows them as the profile says.
    void FocusOn(GameObject* object, float time);
    void FocusOnList(EngineList& objects, float time);
    // A target goes (its object died or hid); 1 when it was one.
    int32_t RemoveTarget(GameObject* object);
    void PurgeTargets();
    // The target's place among the targets; -1 when absent or null.
    int32_t IndexOfTarget(const GameObject* object) const;
    GameObject* FirstLiveTarget();
    void ClearTargets();
    // A short look at the listed objects from where the camera is (the flight bar's preview): the present
    // motion is kept aside (a look over a look keeps the first look) until ReleaseLookAt sets it again over
    // the time, or, while the overlay map is shown, hands it to the map, whose closing sets it again.
    void LookAtObjects(EngineList& objects, float time);
    void ReleaseLookAt(float time, int32_t mapShown);
    int32_t IsLookingAt() const { return m_lookingAt; }
    // The distance from the camera to the current motion's target; 0 when the motion has none.
    float GetOrbitDistance() const;
    // The view of the current motion when it is an orbit round a target (the follow camera); nothing for
    // any other motion.
    void SetOrbit(float azimuth, float elevation, float distance);
    // The mothership is lost: the camera circles the point where its hull is, along the scripts'
    // mothership-dead movie; nothing without that movie.
    void PlayDeathOrbit(const BaseCarcass& carcass);
    // One frame: edge scrolling, the turn impulses, the lost-target fallback, the debug deletion.
    void Update();

    // The record: the position and rotation of the motion (the one kept aside during a look; the camera's own
    // pose without a motion), the mode, the targets' ids. Load frees the camera at the saved place in mode 1;
    // AfterLoad (every object loaded) switches to the saved mode. Counts the stream cannot hold fail before
    // anything is made.
    int Save(OutputStream& stream);
    int Load(InputStream& stream);
    int AfterLoad();

    int32_t GetMode() const { return m_mode; }
    // The map sets and leaves mode 6 itself.
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetTargetCount() const { return static_cast<int32_t>(m_targets.size()); }
    float orbitDistance = 0.0f;
    // This frame's turn impulses (arrow keys, screen edges), applied and reset by Update.
    float turnImpulseH = 0.0f;
    float turnImpulseV = 0.0f;

private:
    void ApplyImpulses(CameraManager& cameras);
    void ScrollAtEdges();

    int32_t m_mode = kNone;
    int32_t m_pendingMode = kNone;
    std::unique_ptr<CameraMotion> m_keptMotion;
    int32_t m_lookingAt = 0;
    Vec3 m_savedPosition;
    std::vector<std::unique_ptr<GamePointer>> m_targets;
    int32_t m_edgeActive = 0;
    int32_t m_latchH = 0;
    int32_t m_latchV = 0;
    float m_edgeAzimuth = 0.0f;
    float m_edgeElevation = 0.0f;
};

// The caption key of a mode ("#UI_CameraFree", ...); empty for a number without one.
const char* CameraModeCaption(int32_t mode);
