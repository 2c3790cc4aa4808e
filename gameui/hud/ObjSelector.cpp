/*
 * Turns the cursor or a dragged frame into game objects and world points, for the 3D scene and for
 * the overlay map. Pick tries the ray first, then the object still held from an earlier hit, then
 * the overlay symbols; Update runs the hold down. In the scene, the picks and frame selection walk
 * the hull layer and filter it by what the player's group sees. The map selector leaves picking
 * and framing to the map and uses its root transform to convert points. Camera, frame and map are
 * borrowed pointers that may be null, so the methods check them before use.
 */
#include "gameui/hud/ObjSelector.h"

#include <cmath>

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/Sphere.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/hud/OrderHelpers.h"
#include "gameui/hud/ScreenMarkers.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/RenderKernel.h"
#include "world/AIParameters.h"
#include "world/BigCarcass.h"
#include "world/Portal.h"
#include "world/ShipCarcass.h"

namespace {

// Serves both as the starting "nothing found yet" distance of the nearest-object searches and as
// the answer for a ray parallel to a plane.
constexpr float kFarthest = 3.4028235e38f;

Layer* HullLayer() {
    LayerManager* layers = Root::GetLayerManager();
    return layers ? layers->GetLayer(LAYER_GAMECARCAS) : nullptr;
}

// The player's group, which decides what the player may pick; null without a player (the group's absence
// is logged by the player).
struct PlayerSight {
    // Kept apart from the group because the two cases differ: without a player nothing is picked,
    // while a player without a group can still pick hulls that belong to no flight.
    bool hasPlayer = false;
    ShipGroup* group = nullptr;
};

// Looked up once per pick, before the walk over the hulls, so a missing group is not reported
// again for each hull.
PlayerSight FindPlayerSight() {
    PlayerSight sight;
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    if (!player) return sight;
    sight.hasPlayer = true;
    sight.group = player->GetGroup();
    return sight;
}

// A ship of a flight passes only when that flight is in the player group's sight; everything else passes.
bool PassesPlayerSight(PlayerSight& sight, BaseCarcass& hull) {
    auto* ship = RTTI_cast<ShipCarcass>(&hull);
    ShipFlight* flight = ship ? ShipCarcass::GetFlight(*ship) : nullptr;
    if (!flight) return true;
    return sight.group && sight.group->GetSight().IsVisible(flight);
}

bool CursorInView(float& x, float& y) {
    MouseControl* mouse = Root::GetMouseControl();
    return mouse && mouse->GetNormalizedPosition(x, y);
}

float BackBufferWidth() {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    return kernel ? static_cast<float>(kernel->GetBackBufferWidth()) : 0.0f;
}

Vec3 HullPosition(BaseCarcass& hull) {
    if (hull.GetMesh()) return hull.GetPosition();
    LogError("The object %s has no mesh, but we try to get it's position\n", hull.GetNameText());
    return Vec3();
}

}  // namespace

// The normal must have unit length, since normal * constant is used as a point on the plane. From
// height 100 to the plane y = 0 with direction y -0.5, this gives -100 / -0.5 = 200. A negative
// result means the plane lies behind the origin.
float RayPlaneDistance(const Vec3& direction, const Vec3& origin, const Vec3& normal, float constant) {
    const float k = Vec3::Dot(normal, direction);
    if (k == 0.0f) return kFarthest;
    return Vec3::Dot(normal, normal * constant - origin) / k;
}

ObjSelector::ObjSelector() = default;

ObjSelector::~ObjSelector() = default;

// The field holds a plain scene node, so the cast gives null both when it is unset and when the
// node is not a camera.
Camera* ObjSelector::GetCamera() const {
    return dynamic_cast<Camera*>(camera);
}

void ObjSelector::Reset() {
    m_held.Release();
    m_holdTimer = 0.0f;
}

void ObjSelector::Update(float dt) {
    if (!m_held.Peek()) return;
    if (!m_held.Get()) return;  // deleted: reading let it go
    // A zero step must leave before the test below, or an object held with a zero time lag would
    // be released without any time passing.
    if (dt == 0.0f) return;
    m_holdTimer -= dt;
    if (m_holdTimer <= 0.0f) {
        m_holdTimer = 0.0f;
        m_held.Release();
    }
}

GameObject* ObjSelector::Pick() {
    if (GameObject* hit = PickByRay(0)) {
        GameObject* held = m_held.Get();
        // The timer is not restarted for the same object, so the hold counts from the hit that
        // took it. With a lag of 1.0, an object left by the ray after 0.8 stays held for another
        // 0.2.
        if (hit == held) return hit;
        m_held = hit;
        m_holdTimer = AIParameters::Current().m_holdTimeLag;
        return hit;
    }
    if (GameObject* held = m_held.Get()) return held;
    return PickBySymbol();
}

int32_t ObjSelector::UseBoundingSphere(GameObject& object, int32_t flag) {
    // Tested before the flag, so even a forced bounding-sphere pick uses the collision spheres of
    // a big hull.
    if (RTTI_cast<BigCarcass>(&object)) return 0;
    if (flag) return 1;
    auto* hull = RTTI_cast<BaseCarcass>(&object);
    Camera* view = GetCamera();
    const MainINI* settings = MainINI::Instance();
    if (!hull || !view || !settings) return 0;
    const Vec3 eye = view->GetWorldPosition();
    const bool far = settings->useShipDistance && hull->GetMesh() &&
                     Vec3::Length(hull->GetPosition() - eye) > settings->distanceLength;
    // With a limit of 20 pixels, a hull measured at 12 counts as small and gets the more forgiving
    // bounding sphere. Either rule alone is enough.
    const bool small = settings->useLinearShipSize && settings->linearSizeLimit > ScreenWidthOf(*hull);
    return far || small ? 1 : 0;
}

float ObjSelector::ScreenWidthOf(BaseCarcass& hull) {
    Camera* view = GetCamera();
    if (!view) return 0.0f;
    view->UpdateWorldTransform();
    const Vec3 centre = HullPosition(hull);
    Vec3 right = Vec3::AxisX;
    Quaternion::RotateVector(view->GetWorldRotation(), right);
    const Vec3 edge = centre + right * (hull.GetSize() * 0.5f);
    Vec3 a, b;
    Camera::WorldToScreen(centre, *view, a);
    Camera::WorldToScreen(edge, *view, b);
    // The projected x is a fraction of the screen width: 0.50 and 0.51 on a 1920 pixel back buffer
    // give 19.2 pixels. Without a render kernel the width, and so the result, is 0.
    const float width = BackBufferWidth();
    return std::fabs(width * b.x - width * a.x);
}

Vec3 ObjSelector::ConvertScreenToWorldVector(float x, float y, float height, float range) {
    Camera* view = GetCamera();
    if (!view) {
        // Without a camera there is no ray: the origin stands in rather than a point from nowhere.
        LogError("selectorCamera == NULL in ObjSelector::ConvertScreenToWorldVector\n");
        return Vec3();
    }
    Vec3 direction;
    Camera::ScreenToWorldDirection(direction, *view, x, y);
    const Vec3 origin = view->GetWorldPosition();
    const float t = RayPlaneDistance(direction, origin, Vec3::AxisY, height);
    // A direction of no length cannot be normalised below, so the point above or below the world
    // origin at the asked height is returned instead.
    if (std::fabs(direction.x) <= 1e-6f && std::fabs(direction.y) <= 1e-6f && std::fabs(direction.z) <= 1e-6f)
        return Vec3{0.0f, height, 0.0f};
    const Vec3 hit = origin + Vec3::Normalized(direction) * t;
    const Vec3 foot{origin.x, height, origin.z};
    Vec3 offset = hit - foot;
    if (t < 0.0f) {
        // A negative distance puts the hit opposite to where the cursor points, so the offset is
        // turned round. From height 100 with direction (0.6, 0.8, 0) to height 0, t is -125 and
        // the offset (-75, 0, 0) becomes (75, 0, 0); only its direction counts, as its length is
        // replaced by the range.
        offset = -offset;
        return foot + Vec3::Normalized(offset) * range;
    }
    if (Vec3::Length(offset) <= range) return hit;
    return foot + Vec3::Normalized(offset) * range;
}

Vec3 ObjSelector::ConvertScreenToWorldVector(const Vec3& planePoint, float x, float y, float maxDistance) {
    Camera* view = GetCamera();
    if (!view) {
        LogError("selectorCamera == NULL in ObjSelector::ConvertScreenToWorldVector\n");
        return Vec3();
    }
    Vec3 direction;
    Camera::ScreenToWorldDirection(direction, *view, x, y);
    const Vec3 origin = view->GetWorldPosition();
    view->UpdateWorldTransform();
    Vec3 forward = Quaternion::GetDirection(view->GetWorldRotation());
    // Dropping the height part makes the plane vertical, and normalising again gives
    // RayPlaneDistance the unit normal it needs.
    forward.y = 0.0f;
    Vec3::Normalize(forward);
    float t = RayPlaneDistance(direction, origin, forward, Vec3::Dot(forward, planePoint));
    // Also catches a ray parallel to the plane, whose distance comes back as the largest float.
    if (std::fabs(t) > maxDistance || t < 0.0f) t = maxDistance;
    return origin + direction * t;
}

GameObject* WorldObjSelector::PickByRay(int32_t flag) {
    float x = 0.0f, y = 0.0f;
    Camera* view = GetCamera();
    Layer* hulls = HullLayer();
    if (!view || !hulls || !CursorInView(x, y)) return nullptr;
    PlayerSight sight = FindPlayerSight();
    if (!sight.hasPlayer) return nullptr;
    const Vec3 origin = view->GetWorldPosition();
    Vec3 direction;
    Camera::ScreenToWorldDirection(direction, *view, x, y);
    const ViewFrustum& frustum = view->GetFrustum();
    float best = kFarthest;
    GameObject* result = nullptr;
    LayerIterator walk(hulls);
    while (LayerObject* member = walk.Next()) {
        // The cast is unchecked, so the layer must hold nothing but BaseCarcass objects; the other
        // walks over it rely on this too.
        auto* hull = static_cast<BaseCarcass*>(member);
        MeshObject* mesh = hull->GetMesh();
        if (hull->IsDeleted() || !hull->IsShown() || !mesh) continue;
        const Sphere& bound = mesh->GetSubtreeBoundingSphere(1);
        // Rejects hulls outside the view by one sphere before the costlier ray tests.
        if (frustum.IsSphereOutside(bound.centre, bound.radius)) continue;
        float t;
        if (UseBoundingSphere(*hull, flag)) {
            t = RayIntersectSphere(origin, bound, direction);
        } else {
            // The factor reaches only the collision-sphere test; a portal tested by its bounding
            // sphere does not get it.
            const float factor = RTTI_cast<Portal>(hull) ? 4.0f : 1.0f;
            t = mesh->RayIntersectSpheres(origin, direction, 1, nullptr, factor);
        }
        // -1 marks a miss. Sight is checked last, only for a hull that would win, and a refused
        // hull leaves the best distance alone: with an unseen ship at 300 and a seen one at 500,
        // the second is picked. At equal distance the earlier hull in the layer stays.
        if (t != -1.0f && t < best && PassesPlayerSight(sight, *hull)) {
            best = t;
            result = hull;
        }
    }
    return result;
}

GameObject* WorldObjSelector::PickBySymbol() {
    Camera* view = GetCamera();
    Layer* hulls = HullLayer();
    MouseControl* mouse = Root::GetMouseControl();
    MouseState* cursor = mouse ? mouse->GetMouseState() : nullptr;
    if (!view || !hulls || !cursor) return nullptr;
    const int32_t mx = static_cast<int32_t>(cursor->x);
    const int32_t my = static_cast<int32_t>(cursor->y);
    PlayerSight sight = FindPlayerSight();
    if (!sight.hasPlayer) return nullptr;
    const Vec3 eye = view->GetWorldPosition();
    float best = kFarthest;
    GameObject* result = nullptr;
    LayerIterator walk(hulls);
    while (LayerObject* member = walk.Next()) {
        auto* hull = static_cast<BaseCarcass*>(member);
        if (hull->IsDeleted() || !hull->IsShown()) continue;
        auto* overlay = dynamic_cast<ScreenOverlayMarker*>(hull->GetHudOverlay());
        if (!overlay) continue;
        const ScreenRect& rect =
            CircleScreenRect(overlay->screenPosition.x, overlay->screenPosition.y, overlay->drawnSize);
        // The last pixel is left + width - 1: a rectangle at 100 with width 20 covers 100 to 119.
        if (mx < rect.left || mx > rect.left + rect.width - 1 || my < rect.top ||
            my > rect.top + rect.height - 1)
            continue;
        const Vec3 offset = hull->GetPosition() - eye;
        // Squared distances order the hulls just as true ones do, so no square root is needed.
        const float q = Vec3::Dot(offset, offset);
        if (q < best && PassesPlayerSight(sight, *hull)) {
            best = q;
            result = hull;
        }
    }
    return result;
}

void WorldObjSelector::FrameSelect(EngineList& list, const float minCorner[2], const float maxCorner[2],
                                   int32_t, float range) {
    Camera* view = GetCamera();
    // Emptied before the checks, so a call that fails for lack of a camera, layer or player leaves
    // no old selection behind.
    list.Clear();
    Layer* hulls = HullLayer();
    if (!view || !hulls) return;
    ViewFrustum frustum;
    Camera::FrustumFromScreenRect(*view, minCorner, maxCorner, frustum, range);
    PlayerSight sight = FindPlayerSight();
    if (!sight.hasPlayer) return;
    LayerIterator walk(hulls);
    while (LayerObject* member = walk.Next()) {
        auto* hull = static_cast<BaseCarcass*>(member);
        if (hull->IsDeleted() || !hull->IsShown()) continue;
        // Only the hull's position counts: a hull that reaches into the frame with its centre
        // outside is not selected.
        if (frustum.IsPointOutside(HullPosition(*hull))) continue;
        if (!PassesPlayerSight(sight, *hull)) continue;
        list.Append(hull);
    }
}

// Without a frame the list is left as it was. The frame is dropped at the end, so each collection
// needs a new SetFrame.
void WorldObjSelector::CollectFramed(EngineList& list, int32_t unused, float range) {
    if (!frame) return;
    float a[2], b[2];
    frame->MinCornerToView(a);
    frame->MaxCornerToView(b);
    FrameSelect(list, a, b, unused, range);
    // The second try cannot add duplicates, as FrameSelect empties the list first.
    if (list.IsEmpty()) FrameSelect(list, a, b, unused, 0.0f);
    frame = nullptr;
}

// Also drops the map, so picks find nothing and points pass through unchanged until a map is set
// again.
void MapObjSelector::Reset() {
    ObjSelector::Reset();
    map = nullptr;
}

void MapObjSelector::Update(float dt) {
    ObjSelector::Update(dt);
    if (map) map->Update2(dt);
}

Vec3 MapObjSelector::ToSelectorSpace(const Vec3& point) const {
    MapRootObject* root = map ? map->GetRoot() : nullptr;
    Vec3 out = point;
    if (root) Transform::Apply(out, root->GetWorldTransform());
    return out;
}

// Only the x scale is read, so the value holds for all axes only while the root is scaled
// uniformly.
float MapObjSelector::GetSpaceScale() const {
    MapRootObject* root = map ? map->GetRoot() : nullptr;
    return root ? root->GetWorldTransform().EffectiveScale().x : 1.0f;
}

// The inverse of ToSelectorSpace; both must use the same root transform for a point to come back
// to where it started.
Vec3 MapObjSelector::ToWorld(const Vec3& point) const {
    MapRootObject* root = map ? map->GetRoot() : nullptr;
    Vec3 out = point;
    if (root) Transform::InverseApply(out, root->GetWorldTransform());
    return out;
}

GameObject* MapObjSelector::PickByRay(int32_t) {
    if (!map) return nullptr;
    map->ForceRefresh();
    return map->GetHoveredGameObject();
}

// The ships are collected before EndFrame, which clears the map's frame selection.
void MapObjSelector::CollectFramed(EngineList& list, int32_t, float) {
    if (map) map->CollectFramedShips(list);
    EndFrame();
}

void MapObjSelector::EndFrame() {
    frame = nullptr;
    if (map) map->ClearFrameSelection();
}

// The selector and the map both keep the frame, so it has to be set and ended through these
// methods to keep the two in step.
void MapObjSelector::SetFrame(SelectionFrame* newFrame) {
    frame = newFrame;
    if (map) map->SetSelectionFrame(newFrame);
}

// The point is left untouched when there is no map; otherwise the map is refreshed before its
// hover state is read.
int32_t MapObjSelector::PickPoint(Vec3& out) {
    if (!map) return 0;
    map->ForceRefresh();
    if (!GetHoveredMapObject()) return 0;
    return map->GetHoveredNavPointPosition(out);
}
