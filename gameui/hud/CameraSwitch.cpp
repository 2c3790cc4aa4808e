/*
 * Keeps the flying camera's mode and its list of target objects, and turns both into motions for
 * the CameraManager. Focusing, removing a target and cycling modes go through Switch, which drops
 * dead targets, builds the motion and records the mode. Each frame Update gathers edge scrolling
 * into two turn impulses, applies them, goes back to free flight when the target is gone, and
 * zeroes them. A look-at borrows the camera while the earlier motion waits in m_keptMotion. Load
 * restores the saved pose, and AfterLoad must follow to bring the saved mode back.
 */
#include "gameui/hud/CameraSwitch.h"

#include <cmath>

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/MemoryStream.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/hud/ObjSelector.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/CameraTarget.h"
#include "render/DirectionAngles.h"
#include "render/Engine3D.h"
#include "render/RenderKernel.h"
#include "world/BaseCarcass.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

namespace {

constexpr float kPi = 3.14159265f;
// The chase camera's offsets behind the targets: azimuth, elevation (20 degrees) and stiffness.
constexpr float kChaseElevation = 0.3490658f;
constexpr float kChaseStiffness = 0.5f;

CameraManager* Cameras() {
    return Root::GetCameraManager();
}

// The orbit's distance limits, read once for the run (swapped when given the wrong way round).
struct FocusLimits {
    float minimum = 2.0f;
    float maximum = 250.0f;
};

const FocusLimits& Limits() {
    static const FocusLimits limits = [] {
        FocusLimits read;
        if (const MainINI* settings = MainINI::Instance()) {
            read.minimum = settings->MinCameraFocus;
            read.maximum = settings->MaxCameraFocus;
        }
        if (!(read.minimum < read.maximum)) std::swap(read.minimum, read.maximum);
        return read;
    }();
    return limits;
}

// Motions of kinds 2, 3 and 4 keep a target.
CameraTarget* MotionTarget(CameraManager& cameras) {
    return cameras.GetMotionTarget();
}

Quaternion CameraRotation(CameraManager& cameras) {
    if (CameraMotion* motion = cameras.GetMotion()) return motion->rotation;
    if (SceneNode* node = cameras.GetCameraNode()) return node->GetWorldRotation();
    return Quaternion::Identity;
}

// The manual steering inputs reach a motion only while there is one.
bool ManualControl(CameraManager& cameras) {
    return cameras.GetMotion() != nullptr;
}

void AnglesOf(const Quaternion& rotation, float& azimuth, float& elevation) {
    // DirectionToAzimuthElevation takes the elevation first, the reverse of this function's order.
    DirectionToAzimuthElevation(Quaternion::GetDirection(rotation), elevation, azimuth);
}

int32_t Truncated(float value) {
    return static_cast<int32_t>(value * 10.0f);
}

GameObject* Live(GamePointer& pointer) {
    return pointer.Get();
}

}  // namespace

const char* CameraModeCaption(int32_t mode) {
    switch (mode) {
        case CameraSwitch::kFree:
            return "#UI_CameraFree";
        case CameraSwitch::kFollow:
            return "#UI_CameraFollow";
        case CameraSwitch::kChase:
            return "#UI_CameraChase";
        case CameraSwitch::kToEnemy:
            return "#UI_CameraToEnemy";
        case CameraSwitch::kView:
            return "#UI_CameraView";
        case CameraSwitch::kMap:
            return "#UI_CameraMap";
        default:
            return "";
    }
}

CameraSwitch::CameraSwitch() = default;

CameraSwitch::~CameraSwitch() = default;

void CameraSwitch::Switch(int32_t mode, float time, int32_t hasRotation, const Quaternion& rotation) {
    // The map is not entered through here, so asking for it changes nothing, even when it is the
    // current mode.
    if (mode == kMap) return;
    CameraManager* cameras = Cameras();
    if (!cameras) return;
    GameInterface* gameInterface = Root::GetGameInterface();
    if (m_mode == kMap && gameInterface) gameInterface->ShowMap(0);
    // kNone stops the motion and forgets the targets; the in-flight screen is not told.
    if (mode == kNone) {
        cameras->StopMotion(0.0f);
        m_mode = kNone;
        m_targets.clear();
        return;
    }
    PurgeTargets();
    EngineListOf<CameraSubject> subjects;
    for (auto& target : m_targets)
        if (GameObject* object = Live(*target)) subjects.Append(object);
    // Modes that need a subject fall back to free flight when no live target is left.
    if (mode != kFree && subjects.IsEmpty()) mode = kFree;
    const float distance = GetOrbitDistance();
    // GetOrbitDistance gives 0 without a target, and then the last distance is kept for the next
    // orbit. With limits of 2 and 250 a distance of 400 becomes 250.
    if (distance != 0.0f) orbitDistance = distance;
    orbitDistance = std::fmax(Limits().minimum, std::fmin(orbitDistance, Limits().maximum));
    Vec3 position;
    cameras->GetCameraPosition(position);
    switch (mode) {
        case kFree:
            // From a mode without a target, or with a rotation given, free flight keeps the view.
            // Coming from a target mode it faces the point where the target is, or along the Z
            // axis when the motion has none.
            if (m_mode == kNone || m_mode == kFree || m_mode == kMap || hasRotation) {
                const Quaternion r = hasRotation ? rotation : CameraRotation(*cameras);
                cameras->SetMotion(cameras->CreateFreeMotion(position, r), time);
            } else {
                CameraTarget* target = MotionTarget(*cameras);
                const Vec3 towards = target ? target->position : position + Vec3::AxisZ;
                cameras->SetMotion(cameras->CreateDirectionMotion(towards, position), time);
            }
            break;
        case kFollow: {
            float azimuth = 0.0f, elevation = 0.0f;
            AnglesOf(hasRotation ? rotation : CameraRotation(*cameras), azimuth, elevation);
            // The orbit starts from the current view, or from the given rotation, with azimuth +
            // pi and pi - elevation: 0.5 and 1.2 become about 3.64 and 1.94.
            CameraMotion* motion = cameras->CreateOrbitMotion(cameras->CreateGroupTarget(subjects),
                                                              azimuth + kPi, kPi - elevation, orbitDistance);
            cameras->SetMotion(motion, time);
            static_cast<OrbitCameraMotion*>(motion)->SetDistanceRange(Limits().minimum, Limits().maximum);
            break;
        }
        case kChase:
            cameras->SetMotion(cameras->CreateFollowMotion(cameras->CreateGroupTarget(subjects), kPi,
                                                           kChaseElevation, kChaseStiffness),
                               time);
            break;
        case kView:
            cameras->SetMotion(cameras->CreateLookAtMotion(cameras->CreateGroupTarget(subjects), position),
                               time);
            break;
        default:
            // kToEnemy lands here: the motion stops, yet the mode is recorded below.
            cameras->StopMotion(time);
            break;
    }
    // Recorded after the switch, because the free case tests the mode being left.
    m_mode = mode;
    if (gameInterface)
        if (auto* screen = dynamic_cast<GameWindow2*>(
                gameInterface->GetWindowStack().FindWindowOfKind(GAMEWINDOW_INFLIGHT)))
            screen->ShowCameraMode(mode);
}

void CameraSwitch::NextMode(float time) {
    if (m_mode == kNone || m_mode == kFree || m_mode == kMap || m_targets.empty()) return;
    // The cycle is follow, chase, view and back to follow. Any other mode that gets past this line
    // is applied again unchanged.
    int32_t next = m_mode;
    if (m_mode == kFollow)
        next = kChase;
    else if (m_mode == kChase)
        next = kView;
    else if (m_mode == kView)
        next = kFollow;
    Switch(next, time, 0, Quaternion::Identity);
}

void CameraSwitch::SwitchToFollow(float time) {
    Switch(kFollow, time, 0, Quaternion::Identity);
}

void CameraSwitch::ToggleFocus(float time) {
    // Free, map and no mode all count as unfocused. Asking for follow without a live target still
    // ends in free flight, through the fallback in Switch.
    const bool free = m_mode == kNone || m_mode == kFree || m_mode == kMap;
    Switch(free ? kFollow : kFree, time, 0, Quaternion::Identity);
}

void CameraSwitch::FocusOn(GameObject* object, float time) {
    if (!object) return;
    EngineList one;
    one.Append(object);
    FocusOnList(one, time);
}

// Replaces the targets even when the camera then stays as it is. A mode that already has a subject
// is applied again for the new list; otherwise the profile option decides.
void CameraSwitch::FocusOnList(EngineList& objects, float time) {
    if (objects.IsEmpty()) return;
    m_targets.clear();
    for (int32_t i = 0; i < objects.Count(); ++i)
        m_targets.push_back(std::make_unique<GamePointer>(static_cast<GameObject*>(objects.GetAt(i))));
    if (m_mode == kNone || m_mode == kFree || m_mode == kMap) {
        GameUIHost* host = GameUIHost::Get();
        ProfileOptions options;
        String name;
        if (!host || !host->GetProfileOptions(options, name)) return;
        // With saveSelectionCameraType set, a free or map camera stays as it is and the targets
        // wait for a later switch; a camera with no mode goes to follow in both cases.
        if (!options.saveSelectionCameraType || m_mode == kNone)
            Switch(kFollow, time, 0, Quaternion::Identity);
        return;
    }
    Switch(m_mode, time, 0, Quaternion::Identity);
}

int32_t CameraSwitch::RemoveTarget(GameObject* object) {
    PurgeTargets();
    const int32_t index = IndexOfTarget(object);
    if (index < 0) return 0;
    m_targets.erase(m_targets.begin() + index);
    // The running motion was built for a group that included the removed object, so the mode is
    // applied again to build a new group; with no target left the camera goes free. On the map
    // Switch does nothing and the map stays.
    if (m_targets.empty() && m_mode != kMap && m_mode != kFree && m_mode != kNone)
        Switch(kFree, 0.001f, 0, Quaternion::Identity);
    else
        Switch(m_mode, 0.001f, 0, Quaternion::Identity);
    return 1;
}

void CameraSwitch::PurgeTargets() {
    std::erase_if(m_targets, [](const std::unique_ptr<GamePointer>& target) { return !target->Get(); });
}

int32_t CameraSwitch::IndexOfTarget(const GameObject* object) const {
    if (!object) return -1;
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i]->Read() == object) return static_cast<int32_t>(i);
    return -1;
}

GameObject* CameraSwitch::FirstLiveTarget() {
    PurgeTargets();
    return m_targets.empty() ? nullptr : m_targets.front()->Get();
}

void CameraSwitch::ClearTargets() {
    m_targets.clear();
}

// Turns the camera to the objects for a while without changing m_mode or m_targets; ReleaseLookAt
// ends it.
void CameraSwitch::LookAtObjects(EngineList& objects, float time) {
    CameraManager* cameras = Cameras();
    if (!cameras) return;
    EngineListOf<CameraSubject> subjects;
    for (int32_t i = 0; i < objects.Count(); ++i)
        if (auto* object = static_cast<GameObject*>(objects.GetAt(i))) subjects.Append(object);
    if (subjects.IsEmpty()) return;
    Vec3 position;
    cameras->GetCameraPosition(position);
    CameraMotion* look = cameras->CreateLookAtMotion(cameras->CreateGroupTarget(subjects), position);
    // Detached before the new motion is set, so the old one passes to m_keptMotion and can be put
    // back.
    m_keptMotion.reset(cameras->DetachMotion());
    cameras->SetMotion(look, time);
    m_lookingAt = 1;
}

void CameraSwitch::ReleaseLookAt(float time, int32_t mapShown) {
    if (!m_lookingAt) return;
    // Cleared first, so a second release does nothing.
    m_lookingAt = 0;
    CameraManager* cameras = Cameras();
    if (mapShown) {
        // The map's own camera replaced the look; the kept motion is what closing the map brings back.
        if (InterfaceMap* map = GetGameInterfaceMap()) map->ReplaceSavedMotion(m_keptMotion.release());
        // Without a map the kept motion was not released and is deleted here; after a release this
        // does nothing.
        m_keptMotion.reset();
        return;
    }
    if (!cameras || !m_keptMotion) {
        m_keptMotion.reset();
        return;
    }
    cameras->SetMotion(m_keptMotion.release(), time);
}

float CameraSwitch::GetOrbitDistance() const {
    CameraManager* cameras = Cameras();
    CameraTarget* target = cameras ? MotionTarget(*cameras) : nullptr;
    Vec3 position;
    // 0 stands for no distance; Switch reads it that way and keeps its last one.
    if (!target || !cameras->GetCameraPosition(position)) return 0.0f;
    return Vec3::Length(position - target->position);
}

void CameraSwitch::SetOrbit(float azimuth, float elevation, float distance) {
    CameraManager* cameras = Cameras();
    CameraMotion* motion = cameras ? cameras->GetMotion() : nullptr;
    // The kind test is what makes the cast below valid; motions of other kinds are left alone.
    if (!motion || motion->GetKind() != CameraMotion::kOrbit || !MotionTarget(*cameras)) return;
    auto* orbit = static_cast<OrbitCameraMotion*>(motion);
    orbit->SetAzimuth(azimuth);
    orbit->SetElevation(elevation);
    orbit->SetDistance(distance);
}

// Turns a pointer at the window's edge into turnImpulseH or turnImpulseV, which ApplyImpulses uses
// later in the same Update, and picks the matching scroll cursor: 0 top, 1 bottom, 2 left, 3
// right, -1 none.
void CameraSwitch::ScrollAtEdges() {
    Input* input = Root::GetInput();
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    MouseControl* mouse = Root::GetMouseControl();
    MouseCursor* cursor = mouse ? mouse->GetCursor() : nullptr;
    ObjSelector* selector = GameInterface::GetObjSelector();
    Camera* pick = selector ? selector->GetCamera() : nullptr;
    if (!input || !kernel || !cursor) return;
    const float s = m_mode == kMap ? 2.0f : 1.0f;
    const float x = input->GetMouseState().x;
    const float y = input->GetMouseState().y;
    const float w = static_cast<float>(kernel->GetBackBufferWidth());
    const float h = static_cast<float>(kernel->GetBackBufferHeight());
    // A pointer that left the window is published at its edge; only one over the window asks to scroll.
    const bool atEdge =
        input->IsPointerOverWindow() && (x <= 0.0f || x >= w - 1.0f || y <= 0.0f || y >= h - 1.0f);
    if (!atEdge) {
        cursor->SetScrollCursor(-1);
        m_edgeActive = 0;
        return;
    }
    float azimuth = 0.0f, elevation = 0.0f;
    if (pick) AnglesOf(pick->GetWorldRotation(), azimuth, elevation);
    if (!m_edgeActive) {
        // The angles at the first touch of the edge are the reference for the latches; leaving the
        // edge ends the stay, and the next touch takes new ones.
        m_edgeAzimuth = azimuth;
        m_edgeElevation = elevation;
        m_latchH = m_latchV = 0;
        m_edgeActive = 1;
    }
    // The map scrolls as long as the cursor stays at the edge; the flying camera turns about 0.1 and stops.
    const bool latching = m_mode != kMap;
    // In a corner the side edge wins and the vertical one is not looked at.
    if (x <= 0.0f || x >= w - 1.0f) {
        const bool left = x <= 0.0f;
        cursor->SetScrollCursor(left ? 2 : 3);
        if (!(latching && m_latchH)) {
            turnImpulseH = left ? -s : s;
            // At the left edge with a start of 1.05 (10 tenths), an azimuth of 0.97 gives 1.07,
            // also 10, and latches; 1.01 gives 1.11, which is 11, and keeps turning. The right
            // edge mirrors this with -0.1.
            if (Truncated(azimuth + (left ? 0.1f : -0.1f)) == Truncated(m_edgeAzimuth)) m_latchH = 1;
        }
    } else {
        const bool top = y <= 0.0f;
        cursor->SetScrollCursor(top ? 0 : 1);
        if (!(latching && m_latchV)) {
            turnImpulseV = top ? -s : s;
            if (Truncated(elevation + (top ? 0.1f : -0.1f)) == Truncated(m_edgeElevation)) m_latchV = 1;
        }
    }
}

// Free, view and map cameras slide on an impulse, and a following one turns. Other modes take
// none.
void CameraSwitch::ApplyImpulses(CameraManager& cameras) {
    if ((m_mode == kFree || m_mode == kView || m_mode == kMap) && ManualControl(cameras)) {
        if (turnImpulseH != 0.0f) cameras.SetInput(CameraManager::kMoveSideways, turnImpulseH);
        if (turnImpulseV != 0.0f) cameras.SetInput(CameraManager::kMoveForward, -turnImpulseV);
    } else if (m_mode == kFollow && (turnImpulseH != 0.0f || turnImpulseV != 0.0f)) {
        if (GameInterface* gameInterface = Root::GetGameInterface())
            gameInterface->TurnCamera(-turnImpulseH, -turnImpulseV);
    }
}

void CameraSwitch::PlayDeathOrbit(const BaseCarcass& carcass) {
    MovieManager* movies = MovieHost::Get().GetMovieManager();
    if (!movies || !movies->GetMothershipDeadMovie()) return;
    // A fixed point, so that the wreck's removal does not end the orbit.
    if (!movies->PlayMothershipDeadOrbit(new PointTarget(carcass.GetPosition()))) return;
    // The movie has the camera now: dropping the kept motion keeps a later ReleaseLookAt from
    // setting it over the orbit.
    m_keptMotion.reset();
    m_lookingAt = 0;
}

void CameraSwitch::Update() {
    CameraManager* cameras = Cameras();
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!cameras) return;
    // View and chase get no edge scrolling; the map scrolls regardless of the edgeScrolling
    // setting, which the other modes need.
    if (m_mode != kView && m_mode != kChase &&
        ((gameInterface && gameInterface->edgeScrolling) || m_mode == kMap))
        ScrollAtEdges();
    ApplyImpulses(*cameras);
    if (m_mode != kMap && m_mode != kFree && m_mode != kNone) {
        CameraTarget* target = MotionTarget(*cameras);
        if (target && !target->IsAlive()) Switch(kFree, 0.8f, 0, Quaternion::Identity);
    }
    // Impulses last one frame: an edge still touched has to set them again.
    turnImpulseH = turnImpulseV = 0.0f;
    const MainINI* settings = MainINI::Instance();
    Input* input = Root::GetInput();
    if (settings && settings->UseBackToDeleteFocus && input && input->IsKeyReleased(platform::KEY_BACK)) {
        // Each deletion takes its object out of the targets: walk a copy.
        std::vector<GamePointer> doomed;
        doomed.reserve(m_targets.size());
        for (const auto& target : m_targets) doomed.emplace_back(*target);
        for (GamePointer& target : doomed) target.DeleteObject();
    }
}

int CameraSwitch::Save(OutputStream& stream) {
    GameInterface* gameInterface = Root::GetGameInterface();
    // The map is closed first, so that its own camera is not what gets written.
    if (m_mode == kMap && gameInterface) gameInterface->ShowMap(0);
    CameraManager* cameras = Cameras();
    // A look-at is passing: the motion that comes back after it is the camera's.
    CameraMotion* motion = m_lookingAt && m_keptMotion ? m_keptMotion.get()
                           : cameras                   ? cameras->GetMotion()
                                                       : nullptr;
    // A camera at rest has no motion but a pose all the same: the record is written whole, as the load reads
    // it, and the game stays savable in every camera mode.
    Vec3 position;
    Quaternion rotation;
    if (motion) {
        position = motion->position;
        rotation = motion->rotation;
    } else if (cameras) {
        cameras->GetCameraPosition(position);
        rotation = CameraRotation(*cameras);
    }
    // Load reads the same order: three floats of position, four of rotation, the mode, the target
    // count, then the targets. Nothing more is written after the first failure.
    int ok =
        WriteFloat(stream, position.x) && WriteFloat(stream, position.y) && WriteFloat(stream, position.z);
    ok = ok && WriteFloat(stream, rotation.x) && WriteFloat(stream, rotation.y) &&
         WriteFloat(stream, rotation.z) && WriteFloat(stream, rotation.w);
    ok = ok && WriteInt32(stream, m_mode) && WriteInt32(stream, static_cast<int32_t>(m_targets.size()));
    for (const auto& target : m_targets) ok = ok && target->Save(stream);
    return ok;
}

int CameraSwitch::Load(InputStream& stream) {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (m_mode == kMap && gameInterface) gameInterface->ShowMap(0);
    ReleaseLookAt(0.0f, 0);
    CameraManager* cameras = Cameras();
    Vec3 position;
    Quaternion rotation;
    int ok = ReadFloat(stream, position.x) && ReadFloat(stream, position.y) &&
             ReadFloat(stream, position.z) && ReadFloat(stream, rotation.x) &&
             ReadFloat(stream, rotation.y) && ReadFloat(stream, rotation.z) && ReadFloat(stream, rotation.w);
    if (ok && cameras && cameras->GetCameraNode()) {
        // Until AfterLoad the camera flies free from the saved pose; the position is kept as well
        // because the orbit's distance is worked out from it later.
        cameras->SetMotion(cameras->CreateFreeMotion(position, rotation), 0.0f);
        m_savedPosition = position;
    }
    int32_t mode = 0, count = 0;
    ok = ok && ReadInt32(stream, mode) && ReadInt32(stream, count);
    m_targets.clear();
    // Every id takes four bytes: a count beyond what is left cannot be whole.
    if (ok && (count < 0 || count > StreamBytesLeft(stream) / 4)) {
        LogError("CameraSwitch::Load - bad target count %d\n", count);
        ok = 0;
    }
    for (int32_t i = 0; ok && i < count; ++i) {
        auto target = std::make_unique<GamePointer>();
        // A target that cannot be read ends the loop; those read before it stay in the list.
        ok = GamePointer::LoadFromStream(stream, *target);
        if (ok) m_targets.push_back(std::move(target));
    }
    m_mode = kFree;
    // The saved mode waits here for AfterLoad; a failed read leaves 0 in its place.
    m_pendingMode = ok ? mode : 0;
    return ok;
}

int CameraSwitch::AfterLoad() {
    CameraManager* cameras = Cameras();
    CameraMotion* motion = cameras ? cameras->GetMotion() : nullptr;
    if (!motion) return 1;
    // The rotation is passed as given, so free flight and follow both start from the loaded view.
    Switch(m_pendingMode, 0.0f, 1, motion->rotation);
    CameraMotion* now = cameras->GetMotion();
    if (now && now->GetKind() == CameraMotion::kOrbit) {
        // Switch measured its distance before the orbit existed, so the saved one is worked out
        // here, from the saved position to the target.
        if (CameraTarget* target = MotionTarget(*cameras))
            static_cast<OrbitCameraMotion*>(now)->SetDistance(
                Vec3::Length(m_savedPosition - target->position));
    }
    return 1;
}

// The camera's part of the interface: the wheel, turning and sliding go to the camera manager's inputs.

void GameInterface::ZoomCamera(float delta) {
    CameraManager* cameras = Cameras();
    Vec3 position;
    if (!cameras || !cameras->GetCameraPosition(position)) return;
    CameraTarget* target = MotionTarget(*cameras);
    // The step grows with the distance: 200 away at wheel scale 1 gives 200 * 0.02 = 4, with its
    // sign set by delta, whose size does not count. Without a target 50 is used.
    const float distance = target ? Vec3::Length(position - target->position) : 50.0f;
    Input* input = Root::GetInput();
    const float sensitivity = input ? input->GetWheelScale() : 1.0f;
    if (delta != 0.0f && ManualControl(*cameras))
        cameras->SetInput(CameraManager::kMoveToFocus,
                          distance * sensitivity * (delta > 0.0f ? -0.02f : 0.02f));
}

void GameInterface::TurnCamera(float dx, float dy) {
    CameraManager* cameras = Cameras();
    if (!cameras || !ManualControl(*cameras)) return;
    // Movement is divided by 100, so 5 gives 0.05; g_InvertMouse flips the vertical part alone.
    if (dx != 0.0f) cameras->SetInput(CameraManager::kRotateHorizontal, dx / 100.0f);
    if (dy != 0.0f)
        cameras->SetInput(CameraManager::kRotateVertical, g_InvertMouse ? -dy / 100.0f : dy / 100.0f);
}

void GameInterface::PanCamera(float dx, float dy) {
    CameraManager* cameras = Cameras();
    if (!cameras || !ManualControl(*cameras)) return;
    // With a divisor of 50 a dx of 10 becomes -0.2 and a dy of 10 becomes 0.2, or -0.2 under
    // g_InvertMouse.
    const float k = g_CameraMoveDivisor;
    if (dx != 0.0f) cameras->SetInput(CameraManager::kMoveSideways, -dx / k);
    if (dy != 0.0f) cameras->SetInput(CameraManager::kMoveForward, g_InvertMouse ? -dy / k : dy / k);
}
