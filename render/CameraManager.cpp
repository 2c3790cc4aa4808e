/*
 * Moves a camera node by stepping one owned motion per frame and copying its pose to the node.
 * Update puts the sway into the motion, then runs the step of the present mode: direct turns
 * inputs into filtered velocities, blend eases from a stored start pose to the motion's live pose,
 * and path lets the motion's key path drive. A finished blend or path passes on to another mode by
 * itself, and a missing node or motion drops the mode to none. The console handlers find the
 * filters through Root, so Root must already hold the manager when RegisterConsoleVars runs.
 */
#include "render/CameraManager.h"

#include <cmath>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "render/CameraMotion.h"
#include "render/CameraPath.h"
#include "render/CameraTarget.h"
#include "render/SceneNode.h"

float g_CameraMoveDivisor = 0.8f;

namespace {

constexpr float kHalfPi = 1.57079637f;
constexpr float kTwoPi = 6.28318548f;
constexpr float kDefaultDecay = 0.85f;
constexpr float kDefaultMoveDivisor = 50.0f;
constexpr float kReversal = 0.3f;

float Clamp(float value, float low, float high) {
    return value < low ? low : value > high ? high : value;
}

// The console value read as a float, clamped, written back; the clamped value.
float ClampVariable(ConsoleVariable& variable, float low, float high) {
    ConsoleValue* value = variable.values.GetAt(0);
    if (!value) return low;
    const float clamped = Clamp(value->AsFloat(), low, high);
    value->SetFloat(clamped);
    return clamped;
}

void SetDecay(int32_t first, int32_t last, float decay) {
    CameraManager* manager = Root::GetCameraManager();
    if (!manager) return;
    // Both ends are included, and the reversal factor goes back to 0.3 along with each decay.
    for (int32_t i = first; i <= last; ++i) {
        manager->GetFilter(i).decay = decay;
        manager->GetFilter(i).reversal = kReversal;
    }
}

int32_t OnInertionRotation(Console&, ConsoleVariable& variable) {
    // Relies on the two rotate channels being neighbours in the Input enum; a channel put between
    // them would take this decay too.
    SetDecay(CameraManager::kRotateHorizontal, CameraManager::kRotateVertical,
             ClampVariable(variable, 0.1f, 0.9f));
    return 1;
}

int32_t OnInertionMove(Console&, ConsoleVariable& variable) {
    SetDecay(CameraManager::kMoveForward, CameraManager::kMoveSideways, ClampVariable(variable, 0.1f, 0.9f));
    return 1;
}

int32_t OnInertionMoveToFocus(Console&, ConsoleVariable& variable) {
    SetDecay(CameraManager::kMoveToFocus, CameraManager::kMoveToFocus, ClampVariable(variable, 0.1f, 0.9f));
    return 1;
}

int32_t OnInertionCameraMove(Console&, ConsoleVariable& variable) {
    g_CameraMoveDivisor = ClampVariable(variable, 10.0f, 100.0f);
    return 1;
}

struct CameraVariable {
    const char* name;
    const char* help;
    ConsoleChangeHandler handler;
    float initial;  // what the manager starts with
};

const CameraVariable kVariables[] = {
    {"ui_inertion_rotation", "0.5..0.99", OnInertionRotation, kDefaultDecay},
    {"ui_inertion_move", "0.5..0.99", OnInertionMove, kDefaultDecay},
    {"ui_inertion_movetofocus", "0.5..0.99", OnInertionMoveToFocus, kDefaultDecay},
    {"ui_inertion_cameramove", "10.0..100.0", OnInertionCameraMove, kDefaultMoveDivisor},
};

}  // namespace

// InertiaFilter

void InertiaFilter::SetClamp(float low, float high) {
    minimum = low < high ? low : high;
    maximum = low < high ? high : low;
}

void InertiaFilter::SetDeadZone(float magnitude) {
    const float m = std::fabs(magnitude);
    deadZoneLow = -m;
    deadZoneHigh = m;
}

float InertiaFilter::Step(float input) {
    if (input == 0.0f) {
        // The decay applies per call, not per unit of time: a value of 2 at decay 0.85 goes to
        // 1.7, then 1.445, until the dead zone ends it.
        value *= decay;
        if (deadZoneLow <= value && value <= deadZoneHigh) value = 0.0f;
        return value;
    }
    // A reversal first shrinks the old velocity so that the new direction wins quickly: -2 with
    // input 1 becomes -0.6, then 0.4.
    if ((input > 0.0f && value < 0.0f) || (input < 0.0f && value >= 0.0f)) value *= reversal;
    value = Clamp(value + input, minimum, maximum);
    return value;
}

// CameraManager

CameraManager::CameraManager() {
    // Used when there are no settings. The move channels get no clamp and keep the full float
    // range.
    float maxRotation = 10.0f;
    if (const MainINI* settings = Root::GetMainINI()) {
        maxRotation = settings->CameraInertionMaxRotation;
        m_rockRateV = settings->Camera_Rocking_v;
        m_rockRateG = settings->Camera_Rocking_g;
    }
    for (InertiaFilter& filter : m_filters) filter.SetDeadZone(0.01f);
    m_filters[kRotateHorizontal].SetClamp(-maxRotation, maxRotation);
    m_filters[kRotateVertical].SetClamp(-maxRotation, maxRotation);
    g_CameraMoveDivisor = kDefaultMoveDivisor;
}

CameraManager::~CameraManager() {
    if (Console* console = Root::GetConsole())
        for (const CameraVariable& variable : kVariables) console->Unregister(variable.name);
    delete m_motion;
}

void CameraManager::RegisterConsoleVars() {
    Console* console = Root::GetConsole();
    if (!console) return;
    for (const CameraVariable& variable : kVariables) {
        ConsoleArgList args;
        args.Add(CONSOLE_FLOAT, variable.help, 1);
        // Registration hands the stored value to the handler; a name never stored would read as 0 and clamp
        // to the bottom of its range, so a first start begins from the manager's own values instead.
        console->SeedVariable(variable.name, args, &variable.initial, 1);
        console->RegisterVariable(variable.name, variable.handler, args, 1);
    }
}

void CameraManager::SetCameraNode(SceneNode* node) {
    m_cameraNode = node;
    // The update raises the motion's changed flag; without it ApplyToNode would not write the
    // position to the new node.
    if (m_motion) m_motion->needsUpdate = 1;
}

// Drops the filters' velocities as well as the raw inputs, so no earlier glide carries on.
void CameraManager::ClearInputs() {
    for (int32_t i = 0; i < kInputCount; ++i) {
        m_filters[i].value = 0.0f;
        m_inputs[i] = 0.0f;
    }
    m_inputPending = 0;
}

void CameraManager::SetInput(int32_t channel, float value) {
    if (channel < 0 || channel >= kInputCount) return;
    m_inputs[channel] = value;
    m_inputPending = 1;
}

// The motion must not be the one already held, because StopMotion deletes that first. StopMotion
// also has to run before the mode is set: it may start a blend, and a null motion must still end
// in mode none.
int32_t CameraManager::SetMotion(CameraMotion* motion, float blendTime) {
    StopMotion(blendTime);
    m_motion = motion;
    m_mode = !motion ? kModeNone : blendTime == 0.0f ? kModeDirect : kModeBlend;
    if (motion) motion->needsUpdate = 1;
    return ResolveBlendDuration();
}

void CameraManager::StopMotion(float blendTime) {
    // StartBlend may read its start pose from the old motion, so it comes before the delete.
    if (blendTime != 0.0f) {
        StartBlend(blendTime);
        m_modeAfterBlend = kModeDirect;
    }
    delete m_motion;
    m_motion = nullptr;
    ClearInputs();
}

CameraMotion* CameraManager::DetachMotion() {
    if (!m_motion) return nullptr;
    if (m_mode == kModePath) StopMotionPath();
    if (m_mode == kModeBlend) m_mode = m_modeAfterBlend;
    CameraMotion* motion = m_motion;
    // Cleared before StopMotion, which would otherwise delete the motion being handed out.
    m_motion = nullptr;
    StopMotion(0.0f);
    m_mode = kModeNone;
    return motion;
}

int32_t CameraManager::ResolveBlendDuration() {
    if (m_mode != kModeBlend || m_blendDuration != -1.0f || !m_motion) return 0;
    m_motion->UpdateIfNeeded();
    // A distance of 100 at speed 50 gives 2. The motion is updated first because its position
    // could be out of date.
    m_blendDuration = Vec3::Length(m_motion->position - m_blendStartPosition) / blendSpeed;
    return 1;
}

int32_t CameraManager::PlayMotionPath(float blendTime) {
    // The pause is lifted even when there is no path to play.
    m_paused = 0;
    CameraPath* path = m_motion ? m_motion->GetPath() : nullptr;
    if (!path || !path->IsRunning()) return 0;
    if (blendTime == 0.0f) {
        m_mode = kModePath;
    } else {
        StartBlend(blendTime);
        m_modeAfterBlend = kModePath;
    }
    m_motion->PathStep(0.0f);
    return 1;
}

int32_t CameraManager::StopMotionPath() {
    if (m_mode != kModePath) return 0;
    m_mode = kModeDirect;
    CameraPath* path = m_motion ? m_motion->GetPath() : nullptr;
    if (path && path->IsRunning()) path->Stop();
    return 1;
}

int32_t CameraManager::SetFocusInput(float value) {
    if (m_mode != kModeDirect) return 0;
    m_inputPending = 1;
    m_inputs[kMoveToFocus] = value;
    return 1;
}

CameraTarget* CameraManager::GetMotionTarget() const {
    if (!m_motion) return nullptr;
    const int32_t kind = m_motion->GetKind();
    if (kind != CameraMotion::kLookAt && kind != CameraMotion::kOrbit && kind != CameraMotion::kFollow)
        return nullptr;
    // The cast is unchecked and depends on the kind test above; the three kinds share
    // LookAtCameraMotion as their base.
    return static_cast<LookAtCameraMotion*>(m_motion)->GetTarget();
}

int32_t CameraManager::GetCameraPosition(Vec3& out) {
    // During a blend this is the place the camera is heading for, not where the node is now.
    if (m_motion) {
        m_motion->UpdateIfNeeded();
        out = m_motion->position;
        return 1;
    }
    if (!m_cameraNode) return 0;
    out = m_cameraNode->GetWorldPosition();
    return 1;
}

void CameraManager::StartBlend(float time) {
    m_blendElapsed = 0.0f;
    m_mode = kModeBlend;
    m_blendDuration = time;
    if (m_cameraNode) {
        m_blendStartPosition = m_cameraNode->GetLocal().position;
        m_blendStartRotation = m_cameraNode->GetLocal().rotation;
    } else if (m_motion) {
        m_motion->UpdateIfNeeded();
        m_blendStartPosition = m_motion->position;
        m_blendStartRotation = m_motion->rotation;
    }
}

void CameraManager::Update(float dt) {
    // A pause passes no time but still runs the step of the present mode.
    if (m_paused) dt = 0.0f;
    if (m_mode == kModeNone) return;
    // The step methods use both pointers unchecked and depend on this test.
    if (!m_cameraNode || !m_motion) {
        ClearInputs();
        m_mode = kModeNone;
        return;
    }
    // Comes first because the steps read the sway angles it stores in the motion.
    Rock(dt);
    switch (m_mode) {
        case kModeDirect:
            DirectStep(dt);
            break;
        case kModeBlend:
            BlendStep(dt);
            break;
        case kModePath:
            PathStep(dt);
            break;
        default:
            break;
    }
}

void CameraManager::Rock(float dt) {
    const MainINI* settings = Root::GetMainINI();
    if (!settings || !settings->CameraRocking) {
        m_motion->rockVertical = 0.0f;
        m_motion->rockHorizontal = 0.0f;
        return;
    }
    m_rockPhaseV += dt * m_rockRateV;
    m_rockPhaseG += dt * m_rockRateG;
    // One subtraction is enough while a step adds less than a full turn: 6.3 becomes about 0.017.
    if (m_rockPhaseV > kTwoPi) m_rockPhaseV -= kTwoPi;
    if (m_rockPhaseG > kTwoPi) m_rockPhaseG -= kTwoPi;
    // The amplitudes are read anew each frame, the rates only in the constructor.
    m_motion->rockHorizontal = std::sin(m_rockPhaseG) * settings->Camera_Rocking_g_amp;
    m_motion->rockVertical = std::sin(m_rockPhaseV) * settings->Camera_Rocking_v_amp;
}

void CameraManager::DirectStep(float dt) {
    for (int32_t i = 0; i < kInputCount; ++i) {
        m_filters[i].Step(m_inputs[i]);
        // An input counts for one step; a channel that is not set again decays from the next step
        // on.
        m_inputs[i] = 0.0f;
    }
    m_inputPending = 0;
    // The filter holds a velocity, hence the factor dt; a paused frame moves nothing.
    for (int32_t i = 0; i < kInputCount; ++i)
        if (m_filters[i].value != 0.0f) m_motion->ApplyInput(i, m_filters[i].value * dt);
    CameraMotion::ApplyToNode(*m_cameraNode, *m_motion);
}

void CameraManager::BlendStep(float dt) {
    m_blendElapsed += dt;
    // A duration of 0 ends here at once, which also keeps it out of the division below.
    const bool ended = m_blendDuration <= m_blendElapsed;
    // Inputs set during the blend would otherwise act in the first direct step.
    if (ended) ClearInputs();
    m_motion->UpdateIfNeeded();
    const float f = ended ? 1.0f : m_blendElapsed / m_blendDuration;
    // Eased by a quarter sine.
    const float eased = std::sin(f * kHalfPi);
    // Fast at first and slow at the end: after a third of the time, half the way is done. The
    // motion's position is read each frame, so a moving goal is followed.
    m_cameraNode->SetPosition(m_blendStartPosition + (m_motion->position - m_blendStartPosition) * eased);
    m_cameraNode->SetRotation(Quaternion::Slerp(m_blendStartRotation, m_motion->rotation, eased));
    // The sway grows with the share of time passed and reaches full strength at the end, so direct
    // mode takes over without a jump.
    CameraMotion::ApplyRocking(*m_cameraNode, m_motion->rockVertical * f, m_motion->rockHorizontal * f);
    if (ended) m_mode = m_modeAfterBlend;
}

void CameraManager::PathStep(float dt) {
    CameraPath* path = m_motion->GetPath();
    if (!path || !path->IsRunning()) return;
    if (!m_motion->PathStep(dt)) {
        // The path has ended; the motion's last pose is still applied below.
        m_mode = kModeDirect;
        ClearInputs();
    }
    CameraMotion::ApplyToNode(*m_cameraNode, *m_motion);
}

// Factories

CameraMotion* CameraManager::CreateFixedMotion(const Vec3& position, const Quaternion& rotation) {
    auto* motion = new FixedCameraMotion;
    motion->SetPosition(position);
    motion->SetRotation(rotation);
    return motion;
}

CameraMotion* CameraManager::CreateFreeMotion(const Vec3& position, const Quaternion& rotation) {
    auto* motion = new FreeCameraMotion;
    motion->SetPosition(position);
    motion->SetRotation(rotation);
    return motion;
}

CameraMotion* CameraManager::CreateDirectionMotion(const Vec3& lookAt, const Vec3& eye) {
    // The two points must differ, or there is no direction to normalise.
    return CreateFreeMotion(eye, Quaternion::FromDirection(Vec3::Normalized(lookAt - eye)));
}

CameraMotion* CameraManager::CreateLookAtMotion(CameraTarget* target, const Vec3& position) {
    auto* motion = new LookAtCameraMotion(target);
    // No rotation is needed, since the first update aims the motion at its target.
    motion->SetPosition(position);
    return motion;
}

CameraMotion* CameraManager::CreateOrbitMotion(CameraTarget* target, float azimuth, float elevation,
                                               float distance) {
    auto* motion = new OrbitCameraMotion(target);
    motion->SetAzimuth(azimuth);
    motion->SetElevation(elevation);
    motion->SetDistance(distance);
    return motion;
}

CameraMotion* CameraManager::CreateFollowMotion(CameraTarget* target, float azimuthOffset,
                                                float elevationOffset, float stiffness) {
    auto* motion = new FollowCameraMotion(target);
    motion->azimuthOffset = azimuthOffset;
    motion->elevationOffset = elevationOffset;
    motion->stiffness = stiffness;
    return motion;
}

CameraTarget* CameraManager::CreateObjectTarget(CameraSubject* object) {
    auto* source = new GameObjectSource(object);
    source->changed = 1;
    auto* target = new ObjectTarget(source);
    // Look-at motions use the radius to frame the target and to stop in front of it.
    ValueRange::SetValue(target->radius, source->GetRadius());
    return target;
}

CameraTarget* CameraManager::CreateGroupTarget(EngineListOf<CameraSubject>& objects) {
    auto* target = new GroupTarget;
    for (int32_t i = 0; i < objects.Count(); ++i) {
        CameraSubject* object = objects.GetAt(i);
        // Activity is tested only now; with no active object the target comes back without
        // sources, not as null.
        if (!object || !object->IsSubjectActive()) continue;
        auto* source = new GameObjectSource(object);
        source->changed = 1;
        target->AddSource(source);
    }
    return target;
}
