/*
 * Tests the player's camera at each tick: its place, its accumulated turning, its kind of motion
 * or its focus. When the condition holds, an active trigger sets state 1, reports, then switches
 * off. That order lets the handler and the scripts see state 1, and makes the switch-off win over
 * an activation made during the event. Place and turning are not judged while the camera is
 * scripted or free.
 */
#include "mission/TriggerCamera.h"

#include <cmath>

#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "mission/TriggerVolume.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/SceneNode.h"

using TriggerSupport::Live;

namespace {

CameraManager* TriggerCameraCameras() {
    return Root::GetCameraManager();
}

// While a scripted blend or key path plays, or the camera flies freely, the camera's place says nothing
// about what the player did.
bool CameraIsScripted(const CameraManager& cameras) {
    // A blend or path counts as scripted whatever motion is set; free flight shows only in the
    // motion's kind. A camera without a motion counts as the player's.
    const int32_t mode = cameras.GetMode();
    if (mode == CameraManager::kModeBlend || mode == CameraManager::kModePath) return true;
    const CameraMotion* motion = cameras.GetMotion();
    return motion && motion->GetKind() == CameraMotion::kFree;
}

}  // namespace

int32_t TriggerCameraReach::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    GameObject* watched = Live(target);
    if (!watched) return 0;
    CameraManager* cameras = TriggerCameraCameras();
    SceneNode* camera = cameras ? cameras->GetCameraNode() : nullptr;
    if (!camera || CameraIsScripted(*cameras)) return 0;
    const Vec3 from = camera->GetLocal().position;
    const Vec3 to = TriggerSupport::PositionOf(watched);
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float dz = to.z - from.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Both comparisons are strict: with distance 50, nearFlag 1 fires at 49.9 and nearFlag 0 at
    // 50.1, neither at exactly 50. Any other nearFlag value never fires.
    const bool met = nearFlag == 1 ? d < distance : (nearFlag == 0 && d > distance);
    if (!met) return 1;
    m_state = 1;
    Report(kEventCameraReach);
    SetInactive(1);
    return 1;
}

void TriggerCameraReach::OnDelete() {
    target.Release();
    Trigger::OnDelete();
}

// With ok on the right of each &&, the remaining fields are still written after one fails;
// LoadState must read them in this same order.
int TriggerCameraReach::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = WriteFloat(stream, distance) && ok;
    ok = WriteInt32(stream, nearFlag) && ok;
    return target.Save(stream) && ok;
}

int TriggerCameraReach::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && ReadFloat(stream, distance) && ReadInt32(stream, nearFlag) &&
           GamePointer::LoadFromStream(stream, target);
}

bool TriggerCameraRotate::CameraDirection(Vec3& out, bool applyAxisMode) const {
    CameraManager* cameras = TriggerCameraCameras();
    SceneNode* camera = cameras ? cameras->GetCameraNode() : nullptr;
    if (!camera) return false;
    out = Quaternion::GetDirection(camera->GetLocal().rotation);
    if (!applyAxisMode) return true;
    // kBoth matches neither test and leaves the vector whole. After a drop the vector is not
    // rescaled, so it can be shorter than the camera's own direction.
    if (axisMode == kIgnoreY) out.y = 0.0f;
    if (axisMode == kIgnoreX) out.x = 0.0f;
    return true;
}

void TriggerCameraRotate::SetParams(float degrees, int32_t axis) {
    angle = degrees;
    axisMode = axis;
    Vec3 direction;
    // Without a camera the previous lastDirection stays, and the first evaluation measures from
    // that.
    if (CameraDirection(direction, false)) lastDirection = direction;
}

int32_t TriggerCameraRotate::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    CameraManager* cameras = TriggerCameraCameras();
    if (cameras && CameraIsScripted(*cameras)) return 0;
    Vec3 direction;
    if (!CameraDirection(direction)) return 0;
    // Turning adds up whichever way it goes: with angle 90, steps of 40, 30 back and 25 give 40,
    // 70 and 95, and the third tick reports. Only directions at the ticks are compared, so a swing
    // out and back between two ticks adds nothing.
    const float a = Vec3::AngleBetween(lastDirection, direction);
    lastDirection = direction;
    turned += a * 180.0f / 3.1415927f;
    if (turned >= angle) {
        m_state = 1;
        Report(kEventCameraRotate);
        SetInactive(1);
    }
    return 1;
}

int TriggerCameraRotate::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = WriteFloat(stream, angle) && ok;
    ok = WriteFloat(stream, turned) && ok;
    ok = WriteVec3(stream, lastDirection) && ok;
    return WriteInt32(stream, axisMode) && ok;
}

int TriggerCameraRotate::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && ReadFloat(stream, angle) && ReadFloat(stream, turned) &&
           ReadVec3(stream, lastDirection) && ReadInt32(stream, axisMode);
}

int32_t TriggerOnCameraSwitch::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    CameraManager* cameras = TriggerCameraCameras();
    const CameraMotion* motion = cameras ? cameras->GetMotion() : nullptr;
    // Tests the present kind, not a change: a camera already in motionKind at activation reports
    // at the first tick.
    if (!motion || motion->GetKind() != motionKind) return 1;
    m_state = 1;
    Report(kEventOnCameraSwitch);
    SetInactive(1);
    return 1;
}

int TriggerOnCameraSwitch::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    return WriteInt32(stream, motionKind) && ok;
}

int TriggerOnCameraSwitch::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && ReadInt32(stream, motionKind);
}

int32_t TriggerOnFocus::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    GameObject* watched = Live(target);
    if (!watched) {
        // A lost target can no longer come into focus: state 2 without an event tells this end
        // apart from a report.
        m_state = 2;
        SetInactive(1);
        return 1;
    }
    if (!TriggerHooks::Get().IsInCameraFocus(*watched)) return 1;
    m_state = 1;
    Report(kEventOnFocus);
    SetInactive(1);
    return 1;
}

void TriggerOnFocus::OnDelete() {
    target.Release();
    Trigger::OnDelete();
}

int TriggerOnFocus::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    return target.Save(stream) && ok;
}

int TriggerOnFocus::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && GamePointer::LoadFromStream(stream, target);
}
