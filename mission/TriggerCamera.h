#pragma once
// Triggers that watch what the player does with the camera: coming near an object (or moving away), turning
// through an angle, switching to a kind of camera motion, focusing on an object. Each reports once per
// activation and switches itself off, whatever the scripts answer.
//
// Main thread only.
#include <cstdint>

#include "core/Vec3.h"
#include "mission/Trigger.h"

class TriggerCameraReach final : public Trigger {
public:
    static constexpr int32_t kClassID = 81;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    float distance = 0.0f;
    GamePointer target;
    int32_t nearFlag = 1;
};

class TriggerCameraRotate final : public Trigger {
public:
    static constexpr int32_t kClassID = 80;
    enum AxisMode : int32_t { kIgnoreY = 1, kIgnoreX = 2, kBoth = 4 };
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    // The angle to turn, the camera's present direction as it is (the axis mode applies from the first
    // evaluation on), and the axis mode.
    void SetParams(float degrees, int32_t axis);
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    // The camera's forward direction, with the axis mode's component dropped when asked; false without a
    // camera.
    bool CameraDirection(Vec3& out, bool applyAxisMode = true) const;

    float angle = 0.0f;
    float turned = 0.0f;
    Vec3 lastDirection;
    int32_t axisMode = kIgnoreY;
};

class TriggerOnCameraSwitch final : public Trigger {
public:
    static constexpr int32_t kClassID = 84;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    int32_t motionKind = -1;
};

class TriggerOnFocus final : public Trigger {
public:
    static constexpr int32_t kClassID = 82;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer target;
};
