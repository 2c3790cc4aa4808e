/*
 * Runs the overlay map: a miniature made of a tree of map objects under one scaled root, seen
 * through a camera motion of its own. Open puts that motion into the camera manager and keeps the
 * previous one; Close swaps them back, so ownership of both changes with the open state. Update2
 * picks the visuals under the mouse or in a selection frame, and at intervals matches the flight
 * markers to what the player's group sees. AttachCamera has to come before Init, because it resets
 * everything, the tree included. After Load, ResolveLinks connects the loaded objects.
 */
#include "gameui/hud/InterfaceMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/Seams.h"
#include "core/Stream.h"
#include "crew/CrewHooks.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "fx/DustFX.h"
#include "fx/SpaceDust.h"
#include "gameui/hud/OrderHelpers.h"
#include "gui/GUIHost.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "platform/input/InputTypes.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/CameraTarget.h"
#include "render/ColorBytes.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/PlaneSymbol.h"
#include "render/RenderKernel.h"
#include "render/ViewFrustum.h"
#include "world/ShipCarcass.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kRefreshPeriod = 0.3f;

InterfaceMapSource g_mapSource = nullptr;
// Initialised at start-up only to declare the seam, with a check that tells whether a source is
// installed; the variable itself is not read.
[[maybe_unused]] const bool kInterfaceMapSeamDeclared =
    Seams::Declare("SetInterfaceMapSource", [] { return g_mapSource != nullptr; });

Layer* ObjectLayer() {
    LayerManager* layers = Root::GetLayerManager();
    return layers ? layers->GetLayer(LAYER_MAPOBJECT) : nullptr;
}

// Every map object of the map's layer, newest first.
template <class Visit>
void ForEachMapObject(Visit visit) {
    Layer* layer = ObjectLayer();
    if (!layer) return;
    // The visitors used in this unit only test, mark or collect objects while the layer is being
    // walked. Deleting is left until the walk is over, as DeleteTree does.
    LayerIterator walk(layer);
    while (LayerObject* member = walk.Next())
        if (auto* object = dynamic_cast<MapObject*>(member)) visit(*object);
}

// The back buffer's size in pixels; 0 without a device.
void ScreenSize(float& width, float& height) {
    width = height = 0.0f;
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    if (!kernel) return;
    width = static_cast<float>(kernel->GetBackBufferWidth());
    height = static_cast<float>(kernel->GetBackBufferHeight());
}

MapMarker* MarkerOf(MapObject* object) {
    return object ? static_cast<MapMarker*>(object->FindAncestorOfKind(MapObject::kMarker)) : nullptr;
}

}  // namespace

void SetInterfaceMapSource(InterfaceMapSource source) {
    g_mapSource = source;
}

InterfaceMap* GetGameInterfaceMap() {
    return g_mapSource ? g_mapSource() : nullptr;
}

InterfaceMap::InterfaceMap() : LayerObject(LAYER_MAPMANAGER) {
    Hide();
}

InterfaceMap::~InterfaceMap() {
    Reset();
}

void InterfaceMap::DeleteTree() {
    // The hovered object may belong to the tree, so the pointer is dropped before anything is
    // deleted.
    SetHoveredMapObject(nullptr);
    delete m_root;
    m_root = nullptr;
    // Objects left outside every tree (never attached, or cut loose) belong to the map too.
    std::vector<MapObject*> loose;
    ForEachMapObject([&](MapObject& object) {
        if (!object.GetParent() && object.GetKind() != MapObject::kRoot) loose.push_back(&object);
    });
    for (MapObject* object : loose) object->SetTag(1);
    if (Layer* layer = ObjectLayer()) layer->DeleteMarkedObjects();
}

// Settles who owns m_mapMotion when the open map lets go of the camera. If it is still the
// manager's motion, detaching it makes it the map's again. The pointer is only compared, because
// the motion may already be deleted. Callers must allow for null afterwards: Close then builds a
// new motion, and the delete in Reset does nothing.
void InterfaceMap::TakeBackMapMotion() {
    CameraManager* cameras = Root::GetCameraManager();
    if (cameras && cameras == m_cameras && cameras->GetMotion() == m_mapMotion) {
        cameras->DetachMotion();
        return;
    }
    // Whoever replaced the map's motion while the map was open deleted it.
    m_mapMotion = nullptr;
}

// Takes over the motion that Close or Reset will give back to the camera manager, and deletes the
// one held until now. Passing the same motion again has to return early, or the delete would leave
// m_savedMotion pointing at a dead object.
void InterfaceMap::ReplaceSavedMotion(CameraMotion* motion) {
    if (motion == m_savedMotion) return;
    delete m_savedMotion;
    m_savedMotion = motion;
}

// The map's motion leaves the manager before the saved one goes in. The manager owns the saved
// motion from then on, so the pointer is cleared and the deletes below reach only motions that are
// still the map's, such as a saved one whose manager is no longer the one in Root.
void InterfaceMap::Reset() {
    if (m_open) {
        TakeBackMapMotion();
        CameraManager* cameras = Root::GetCameraManager();
        if (cameras && cameras == m_cameras) {
            cameras->SetMotion(m_savedMotion, 0.0f);
            m_savedMotion = nullptr;
        }
    }
    m_open = 0;
    Hide();
    delete m_savedMotion;
    m_savedMotion = nullptr;
    delete m_mapMotion;
    m_mapMotion = nullptr;
    DeleteTree();
    m_cameras = nullptr;
    m_frame = nullptr;
}

// Empties the map but keeps the root, so that Load and the functions that create markers still
// have a tree to attach to. Closing first gives the camera its own motion back.
void InterfaceMap::Clear() {
    Close();
    m_frame = nullptr;
    SetHoveredMapObject(nullptr);
    if (!m_root) return;
    for (MapObject* child : m_root->GetChildren()) delete child;
}

// Reset forgets the manager and deletes the tree, so the new manager is stored after it and Init
// has to follow. The motion made here gets only its angles; its place and its box come from
// SetupCamera.
int32_t InterfaceMap::AttachCamera(CameraManager* cameras) {
    Reset();
    m_cameras = cameras;
    CreateMapMotion();
    return 1;
}

void InterfaceMap::CreateMapMotion() {
    if (!m_cameras) return;
    m_mapMotion = m_cameras->CreateDirectionMotion(Vec3::Zero, Vec3{0.0f, 60.0f, -40.0f});
    if (auto* free = dynamic_cast<FreeCameraMotion*>(m_mapMotion)) {
        const MainINI* settings = MainINI::Instance();
        // The settings are in degrees and the motion works in radians: the fallbacks 50 and 75,
        // used when there are no settings, become about 0.873 and 1.309.
        const float up = (settings ? settings->MapCameraUpAngle : 50.0f) * 0.017453292f;
        const float down = (settings ? settings->MapCameraDownAngle : 75.0f) * 0.017453292f;
        free->pitch = ValueRange::Make(up, down, free->pitch.value, 0);
        const float turn = 6.28318548f;
        free->yaw = ValueRange::Make(turn, turn, turn, 0);
        free->needsUpdate = 1;
    }
}

int32_t InterfaceMap::Init(const Parameters& parameters) {
    // Stored first, because SetupCamera at the end reads the parameters from the member.
    m_parameters = parameters;
    if (LayerManager* layers = Root::GetLayerManager())
        layers->CreateLayer(LAYER_MAPOBJECT, nullptr, nullptr, 0, 0, 0);
    // A second Init builds a new tree; the old one goes first.
    Close();
    DeleteTree();
    m_root = new MapRootObject();
    m_root->name = String("MapRoot");
    m_root->SetPosition(parameters.centre);
    // A scale of 0 counts as 1 here and wherever else the map divides by it. A scale of 100 gives
    // the root a uniform scale of 0.01.
    const float scale = parameters.scale != 0.0f ? parameters.scale : 1.0f;
    m_root->inverseScale = 1.0f / scale;
    m_root->SetUniformScale(1.0f / scale);
    auto* grid = new MapGrid();
    grid->name = String("ViewMap_HorizontalNet");
    grid->SetColour(0x8050A4CFu);
    MapNode::AttachChild(m_root, grid, 1);
    grid->Build(parameters.gridCell / scale, parameters.width / scale, parameters.depth / scale);
    m_root->SetVisible(0);
    m_open = 0;
    // Does nothing unless AttachCamera has already made the map's motion.
    SetupCamera();
    return 1;
}

void InterfaceMap::SetupCamera() {
    auto* motion = dynamic_cast<FreeCameraMotion*>(m_mapMotion);
    if (!motion) return;
    const Parameters& p = m_parameters;
    const float scale = p.scale != 0.0f ? p.scale : 1.0f;
    motion->SetPosition(Vec3{p.centre.x, p.centre.y + p.cameraHeight, p.centre.z});
    const float a = 0.5f * p.width / scale;
    const float b = 0.5f * p.depth / scale;
    // The horizontal distance per unit of height to the point looked at when the pitch is at its
    // maximum. For a maximum of 75 degrees it is tan(15 degrees), about 0.268, so a camera 60
    // units up looks at a point some 16 units ahead. The box below is moved back along z by this
    // share of the lowest height, so that its limits suit what the camera sees and not where it
    // stands.
    const float t = std::tan(kHalfPi - motion->pitch.maximum);
    motion->SetBox(
        Vec3{p.centre.x - a, p.centre.y + p.lowestCameraHeight, p.centre.z - b - t * p.lowestCameraHeight},
        Vec3{p.centre.x + a, p.centre.y + p.cameraHeight, p.centre.z + b - t * p.lowestCameraHeight});
    motion->RotateVertical(kHalfPi);
    motion->UpdatePose();
    // The camera was set right above the centre; backing off by t for the full height brings the
    // centre into view at the steepest pitch.
    motion->MoveForward(-t * p.cameraHeight);
    motion->MoveToFocus(-p.cameraHeight);
    motion->UpdatePose();
}

// Moves the map's camera so that it looks at the miniature of a world position. The root's
// transform turns the world position into its place on the miniature, and the camera's height is
// kept.
void InterfaceMap::CentreOn(const Vec3& world) {
    auto* motion = dynamic_cast<FreeCameraMotion*>(m_mapMotion);
    if (!motion || !m_root) return;
    Vec3 p = world;
    Transform::Apply(p, m_root->GetWorldTransform());
    const float height = motion->position.y;
    // The tangent is negative, so the camera ends up on the low z side of the point. With a
    // maximum pitch of 75 degrees and a height difference of 60, the shift is 60 / -3.73, about
    // -16.
    const float z = p.z + std::fabs(height - p.y) / std::tan(-motion->pitch.maximum);
    motion->SetPosition(Vec3{p.x, height, z});
    motion->needsUpdate = 1;
}

int32_t InterfaceMap::Open() {
    if (m_open) return 0;
    if (m_root) m_root->SetVisible(1);
    m_open = 1;
    Show();
    // A camera that followed something looks at its place on the miniature.
    const CameraTarget* followed = nullptr;
    Vec3 followedAt;
    if (m_cameras) {
        CameraMotion* current = m_cameras->GetMotion();
        const int32_t kind = current ? current->GetKind() : -1;
        if (kind == CameraMotion::kLookAt || kind == CameraMotion::kOrbit || kind == CameraMotion::kFollow)
            followed = m_cameras->GetMotionTarget();
        // The target's position is copied while the old motion is still in the manager; after the
        // detach the pointer is only tested and not followed.
        if (followed) followedAt = followed->position;
        m_savedMotion = m_cameras->DetachMotion();
        m_cameras->SetMotion(m_mapMotion, 0.0f);
    }
    // Has to come after the motion swap and only moves the map's own motion, so the saved one
    // returns unchanged on Close.
    if (followed) CentreOn(followedAt);
    ForceRefresh();
    return 1;
}

int32_t InterfaceMap::Close() {
    if (!m_open) return 0;
    if (m_root) {
        std::vector<MapObject*> markers;
        m_root->CollectByKind(MapObject::kMarker, markers);
        for (MapObject* marker : markers) {
            marker->highlighted = 0;
            marker->OnUnhighlight();
        }
        m_root->SetVisible(0);
    }
    m_open = 0;
    Hide();
    // If the manager is no longer the one in Root, the old pointer must not be used, so the camera
    // is left alone.
    if (m_cameras && m_cameras == Root::GetCameraManager()) {
        TakeBackMapMotion();
        m_cameras->SetMotion(m_savedMotion, 0.0f);
        m_savedMotion = nullptr;
        // Null means that the map's motion was replaced and deleted while the map was open. A new
        // one is made and placed now, or the next Open would give the manager a null motion.
        if (!m_mapMotion) {
            CreateMapMotion();
            SetupCamera();
        }
    }
    SetHoveredMapObject(nullptr);
    m_frame = nullptr;
    return 1;
}

int32_t InterfaceMap::GetDisplayMode() const {
    return GetMapDisplayMode();
}

void InterfaceMap::SetCamera(SceneNode* camera) {
    m_camera = camera;
}

void InterfaceMap::Update2(float dt) {
    MapObject::s_camera = dynamic_cast<Camera*>(m_camera);
    Input* input = Root::GetInput();
    if (input && input->GetKeyState(platform::KEY_V) == 1) {
        // Steps through the display modes 0, 1, 2 and back to 0; the refresh makes the markers
        // follow the new mode.
        SetMapDisplayMode((GetMapDisplayMode() + 1) % 3);
        ForceRefresh();
    }
    if (m_root) m_root->Update2(dt);
    // While a selection frame is set, picking under the mouse rests. The frame is read through
    // this pointer on every update, so its owner must keep it alive until the map lets go of it.
    if (m_frame)
        HighlightInFrame();
    else
        PickHovered();
    refreshTimer += dt;
    // The flight list and the markers are brought up to date only when the summed dt reaches 0.3,
    // since both search the whole tree. SyncFlights goes first, so that a marker it creates is
    // refreshed in the same pass.
    if (refreshTimer >= kRefreshPeriod) {
        refreshTimer = 0.0f;
        SyncFlights();
        RefreshMarkers();
    }
}

void InterfaceMap::Render(float frameFraction) {
    if (!IsShown() || !m_root) return;
    auto* camera = dynamic_cast<Camera*>(m_camera);
    MapObject::s_camera = camera;
    // The map's layer is drawn in view space like the effects; the miniature's grid, discs and height lines
    // are world geometry, so they take the camera's view while the tree draws.
    Engine3D* engine = Root::GetEngine3D();
    if (engine && camera) engine->SetViewMatrix(camera->GetViewMatrix());
    m_root->Render(frameFraction);
    // Comes before the view matrix is put back, so that the lines are drawn with the camera's view
    // too.
    if (engine && engine->GetDebugLineEntryCount() >= 2) engine->DrawDebugLines();
    if (engine) engine->SetViewMatrix(Matrix4{});
}

void InterfaceMap::RefreshMarkers() {
    if (!m_root) return;
    std::vector<MapObject*> markers;
    m_root->CollectByKind(MapObject::kMarker, markers);
    for (MapObject* marker : markers) static_cast<MapMarker*>(marker)->Refresh();
}

// Takes screen coordinates from -1 to 1 with y pointing up, and returns the nearest visual hit, or
// null. Each visual gets both the point in pixels and the ray from the camera, so it can test
// whichever suits it.
MapObject* InterfaceMap::Pick(float x, float y) {
    Camera* camera = dynamic_cast<Camera*>(m_camera);
    if (!camera) return nullptr;
    Vec3 direction;
    Camera::ScreenToWorldDirection(direction, *camera, x, y);
    const Vec3 origin = camera->GetWorldPosition();
    float width = 0.0f, height = 0.0f;
    ScreenSize(width, height);
    // Turns the coordinates into pixels counted from the top left: on a 1920 by 1080 screen (0, 0)
    // becomes (960, 540) and (-1, 1) becomes (0, 0).
    const float point[2] = {(x + 1.0f) * 0.5f * width, (1.0f - y) * 0.5f * height};
    float nearest = FLT_MAX;
    MapObject* best = nullptr;
    ForEachMapObject([&](MapObject& object) {
        if (object.GetKind() != MapObject::kVisual || object.GetTag()) return;
        auto& visual = static_cast<MapVisual&>(object);
        // pickDistance is read only after a hit. At equal distances the object visited first
        // stays, which is the newest.
        if (visual.HitTestPoint(point, origin, direction) && visual.pickDistance < nearest) {
            nearest = visual.pickDistance;
            best = &visual;
        }
    });
    return best;
}

MapObject* InterfaceMap::PickAtPixel(float x, float y) {
    float width = 0.0f, height = 0.0f;
    ScreenSize(width, height);
    if (width <= 0.0f || height <= 0.0f) return nullptr;
    // The reverse of the conversion in Pick: pixel (480, 270) on a 1920 by 1080 screen becomes
    // (-0.5, 0.5). The size test above keeps a missing device from causing a division by zero.
    return Pick(x / width * 2.0f - 1.0f, 1.0f - y / height * 2.0f);
}

void InterfaceMap::PickHovered() {
    MouseControl* mouse = Root::GetMouseControl();
    float x = 0.0f, y = 0.0f;
    // Without a mouse position nothing counts as hit, so the object hovered so far loses its
    // highlight below.
    MapObject* best = mouse && mouse->GetNormalizedPosition(x, y) ? Pick(x, y) : nullptr;
    MapObject* hovered = GetHoveredMapObject();
    if (best == hovered) return;
    if (hovered) MapObject::SetHighlight(hovered, 1);
    if (best) MapObject::SetHighlight(best, 0);
    SetHoveredMapObject(best);
}

void InterfaceMap::HighlightInFrame() {
    Camera* camera = dynamic_cast<Camera*>(m_camera);
    if (!camera || !m_frame) return;
    float a[2], b[2];
    m_frame->MinCornerToView(a);
    m_frame->MaxCornerToView(b);
    ViewFrustum frustum;
    // The frame reaches the hit tests in two forms: as a frustum built from its corners in view
    // coordinates, and as its plain rectangle.
    Camera::FrustumFromScreenRect(*camera, a, b, frustum, 0.0f);
    const float frameMin[2] = {m_frame->minX, m_frame->minY};
    const float frameMax[2] = {m_frame->maxX, m_frame->maxY};
    const Vec3 origin = camera->GetWorldPosition();
    ForEachMapObject([&](MapObject& object) {
        if (object.GetKind() != MapObject::kVisual || object.GetTag()) return;
        static_cast<MapVisual&>(object).HitTestRect(origin, frustum, frameMin, frameMax);
        MapObject::SetHighlight(&object, 0);
    });
}

// Makes the flight markers match the flights that should be shown: missing ones are created and
// those no longer wanted are deleted.
void InterfaceMap::SyncFlights() {
    LayerManager* layers = Root::GetLayerManager();
    Layer* flights = layers ? layers->GetLayer(LAYER_SHIPFLIGHTS) : nullptr;
    if (!flights || !m_root) return;
    // What the player's group sees is on the map (everything with g_showinvisible).
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    ShipGroup* sight = player ? player->FindGroup(ShipFlight::PlayerGroupName()) : nullptr;
    const bool everything = CrewHooks::Get().IsShowInvisibleSet() != 0;
    LayerIterator walk(flights);
    while (LayerObject* member = walk.Next()) {
        auto* flight = dynamic_cast<ShipFlight*>(member);
        if (!flight) continue;
        MapFlightMarker* marker = FindObject(flight);
        // A flight needs at least one ship and has to be seen by the player's group. Without a
        // player or that group nothing is visible, so unless everything is shown the markers of
        // all flights in the layer go.
        const bool shown = !flight->IsDeleted() && flight->GetShipCount() > 0 &&
                           (everything || (sight && sight->GetSight().IsVisible(flight)));
        if (!shown) {
            delete marker;
            continue;
        }
        if (!marker) CreateFlightMarker(flight);
    }
}

MapObjectMarker* InterfaceMap::FindObjectMarker(const GameObject* object) {
    // Null is refused first, as it would otherwise match a marker that has no object.
    if (!object || !m_root) return nullptr;
    std::vector<MapObject*> found;
    m_root->CollectByClassType(MapObject::kObjectMarker, found);
    for (MapObject* candidate : found)
        if (static_cast<MapObjectMarker*>(candidate)->GetObject() == object)
            return static_cast<MapObjectMarker*>(candidate);
    return nullptr;
}

MapFlightMarker* InterfaceMap::FindObject(const ShipFlight* flight) {
    if (!flight || !m_root) return nullptr;
    std::vector<MapObject*> found;
    m_root->CollectByClassType(MapObject::kFlightMarker, found);
    for (MapObject* candidate : found)
        if (static_cast<MapFlightMarker*>(candidate)->GetFlight() == flight)
            return static_cast<MapFlightMarker*>(candidate);
    return nullptr;
}

MapMarker* InterfaceMap::FindMarkerById(int32_t id) {
    if (!m_root) return nullptr;
    std::vector<MapObject*> markers;
    m_root->CollectByKind(MapObject::kMarker, markers);
    for (MapObject* marker : markers)
        if (static_cast<MapMarker*>(marker)->id == id) return static_cast<MapMarker*>(marker);
    return nullptr;
}

// Uses the root without a test, so the caller has to make sure that the tree exists, as
// CreateCloud does.
MapPoint* InterfaceMap::AddPoint(const Vec3& position) {
    auto* point = new MapPoint();
    point->SetPosition(position);
    MapNode::AttachChild(m_root, point, 1);
    return point;
}

// Builds the cloud twice: a small copy as the symbol of a point on the map, and the full-size
// cloud in the world. Only the point is returned; the full-size cloud is not attached to it or to
// the map's tree.
MapPoint* InterfaceMap::CreateCloud(const CloudParameters& c) {
    if (!m_root) return nullptr;
    const float scale = m_parameters.scale != 0.0f ? m_parameters.scale : 1.0f;
    const Quaternion facing = Quaternion::FromDirection(Vec3::Normalized(c.direction));
    MapPoint* point = AddPoint(c.position);
    point->SetRotation(facing);

    // The copy gets a tenth of the particles, but at least 5 and at most 20: 30 particles give 5,
    // 120 give 12 and 1000 give 20.
    const int32_t smallCount = std::clamp(c.particleCount / 10, 5, 20);
    const std::vector<Vec3> smallPlaces = ParticleCloud::ScatterInBox(c.extent * (1.0f / scale), smallCount);
    auto* copy = new DustFX();
    FillParticleCloud(copy, c.texture.c_str(), c.textureMode, smallCount, smallPlaces.data());
    copy->m_halfExtents = c.extent * (0.5f / scale);
    copy->SetSizes(std::clamp(c.size / scale, 1.0f, 3.0f), 0.0f);
    auto* symbol = new MapCloud();
    symbol->SetCloud(copy);
    point->SetSymbol(symbol);

    const std::vector<Vec3> places = ParticleCloud::ScatterInBox(c.extent, c.particleCount);
    auto* cloud = new DustFX();
    FillParticleCloud(cloud, c.texture.c_str(), c.textureMode, c.particleCount, places.data());
    cloud->m_halfExtents = c.extent * 0.5f;
    cloud->m_rotateSpeed = c.rotationDegrees * 0.017453292f;
    cloud->m_rotateStep = c.kind;
    cloud->SetAngles(1.5707964f, 1.5707964f);
    cloud->SetDistanceFactors(c.nearFactor, c.farFactor, 100.0f);
    // Passes the size less its spread, then twice the spread: a size of 10 with a spread of 2
    // gives 8 and 4.
    cloud->SetSizes(c.size - c.sizeSpread, 2.0f * c.sizeSpread);
    cloud->SetPosition(c.position);
    cloud->SetRotation(facing);
    return point;
}

MapLine* InterfaceMap::AddLine(MapObject* from, MapObject* to, float width, uint32_t argb, int32_t flags,
                               int32_t style, float speed) {
    if (!from || !to) return nullptr;
    auto* line = new MapLine();
    // The line is a child of its end object and only anchored to its start, so it belongs to the
    // end object's branch of the tree.
    MapNode::AttachChild(to, line, 1);
    line->SetAnchor(from);
    line->SetStyle(style, flags, width, argb, speed);
    // New objects take the map's present state, so a line made while the map is closed does not
    // show before Open.
    line->SetVisible(m_open);
    return line;
}

// With an object the marker is bound to it and the position argument is not used; without one the
// marker is a fixed point at that position.
MapMarker* InterfaceMap::CreateNavPoint(GameObject* object, const Vec3& position, const char* markerName,
                                        const char* icon, uint32_t argb) {
    MapMarker* marker = nullptr;
    if (object) {
        auto* bound = new MapObjectMarker();
        bound->Bind(object);
        marker = bound;
    } else {
        marker = new MapNavPoint();
        marker->SetPosition(position);
    }
    marker->name = String(markerName ? markerName : "");
    MapNode::AttachChild(m_root, marker, 1);
    auto* symbol = new MapSymbol();
    symbol->SetImage("", icon, -1);
    symbol->GetPlane()->SetBlendMode(1);
    symbol->SetColour(argb);
    marker->SetSymbol(symbol);
    marker->GetHeightLine();
    marker->SetLabel(markerName);
    marker->SetVisible(m_open);
    return marker;
}

MapFlightMarker* InterfaceMap::CreateFlightMarker(ShipFlight* flight) {
    auto* marker = new MapFlightMarker();
    marker->Bind(flight);
    MapNode::AttachChild(m_root, marker, 1);
    marker->GetHeightLine();
    auto* symbol = new MapFlightSymbol();
    symbol->SetImage("Ship_Group.tuv", "Ship_Group.dds", 0);
    // The relation colour is asked for only when the flight has a group; otherwise the symbol is
    // opaque white.
    symbol->SetColour(flight && flight->GetGroup() ? ColorValueToARGB(flight->GetRelationColour())
                                                   : 0xFFFFFFFFu);
    marker->SetSymbol(symbol);
    marker->refreshTimer += 100.0f;
    marker->SetVisible(m_open);
    return marker;
}

// Tells whether a pointer still belongs to a map object of this kind. It is only compared with the
// members of the layer and not followed, so it may point to an object that has since been deleted.
int32_t InterfaceMap::IsMapObject(const LayerObject* object, int32_t kind) {
    if (!object) return 0;
    int32_t result = 0;
    ForEachMapObject([&](MapObject& member) {
        if (static_cast<const LayerObject*>(&member) == object) result = member.GetKind() == kind ? 1 : 0;
    });
    return result;
}

// The mouse hits a visual, so the marker it belongs to is found among its ancestors. A flight is
// represented by its ship number 0; other markers give null.
GameObject* InterfaceMap::GetHoveredGameObject() {
    MapMarker* marker = MarkerOf(GetHoveredMapObject());
    if (auto* bound = dynamic_cast<MapObjectMarker*>(marker)) return bound->GetObject();
    if (auto* flightMarker = dynamic_cast<MapFlightMarker*>(marker)) {
        ShipFlight* flight = flightMarker->GetFlight();
        return flight ? flight->GetShipByNumber(0) : nullptr;
    }
    return nullptr;
}

// Walks up from the hovered visual to the first object of the nav point class. The output is
// written only when 1 is returned.
int32_t InterfaceMap::GetHoveredNavPointPosition(Vec3& out) {
    MapObject* hovered = GetHoveredMapObject();
    for (MapObject* object = hovered; object; object = object->GetParent()) {
        if (object->GetClassType() != MapObject::kNavPoint) continue;
        out = object->GetWorldPosition();
        return 1;
    }
    return 0;
}

// Ends the frame selection and adds the ships of the framed flights to the list. Dropping the
// frame first lets Update2 return to picking under the mouse.
void InterfaceMap::CollectFramedShips(EngineList& list) {
    m_frame = nullptr;
    std::vector<MapMarker*> markers;
    ForEachMapObject([&](MapObject& object) {
        if (!object.highlighted) return;
        MapMarker* marker = MarkerOf(&object);
        // Several highlighted visuals can belong to one marker, so each marker is kept once.
        if (marker && std::find(markers.begin(), markers.end(), marker) == markers.end())
            markers.push_back(marker);
    });
    for (MapMarker* marker : markers) {
        if (marker->GetSymbol()) MapObject::SetHighlight(marker->GetSymbol(), 1);
        auto* flightMarker = dynamic_cast<MapFlightMarker*>(marker);
        ShipFlight* flight = flightMarker ? flightMarker->GetFlight() : nullptr;
        // Markers that are not bound to a flight lose their highlight above but add no ships.
        if (!flight) continue;
        EngineList ships;
        flight->GetShips(ships);
        for (int32_t i = 0; i < ships.Count(); ++i) list.AddUnique(ships.GetAt(i));
    }
    ForceRefresh();
}

// Collecting into a list that is thrown away clears the frame and the highlights in the same way
// as a real selection.
void InterfaceMap::ClearFrameSelection() {
    EngineList discarded;
    CollectFramedShips(discarded);
}

int InterfaceMap::Save(OutputStream& stream) {
    Close();
    if (!m_root) return 0;
    const Parameters& p = m_parameters;
    // Load reads these values in the same order, so a change here needs the same change there. The
    // first failed write stops the rest, and the tree is then not written either.
    int ok = WriteVec3(stream, p.centre) && WriteFloat(stream, p.scale) && WriteFloat(stream, p.width) &&
             WriteFloat(stream, p.depth) && WriteFloat(stream, p.gridCell) &&
             WriteFloat(stream, p.lowestCameraHeight) && WriteFloat(stream, p.cameraHeight);
    // The tree is numbered afresh from 1 before it is written. Load expects the root's class type
    // right after the parameters, so the root's own data has to begin with it.
    m_root->NumberTree(1);
    return ok && m_root->Save(stream);
}

// Needs the root that Init makes and loads into it. ResolveLinks has to follow once the tree is
// read.
int InterfaceMap::Load(InputStream& stream) {
    Close();
    m_frame = nullptr;
    SetHoveredMapObject(nullptr);
    if (!m_root) return 0;
    Parameters p;
    int32_t classType = 0;
    if (!ReadVec3(stream, p.centre) || !ReadFloat(stream, p.scale) || !ReadFloat(stream, p.width) ||
        !ReadFloat(stream, p.depth) || !ReadFloat(stream, p.gridCell) ||
        !ReadFloat(stream, p.lowestCameraHeight) || !ReadFloat(stream, p.cameraHeight) ||
        !ReadInt32(stream, classType))
        return 0;
    // Up to this test the values are held in a local copy, so a short or foreign stream leaves the
    // present parameters and tree as they were, though the map is already closed.
    if (classType != MapObject::kRootObject) return 0;
    m_parameters = p;
    // The saved tree takes the place of the present one.
    for (MapObject* child : m_root->GetChildren()) delete child;
    if (!m_root->Load(stream)) return 0;
    // Worked out again from the loaded scale, with the same rule for 0 as in Init; SetupCamera
    // below then places the camera for the new parameters.
    m_root->inverseScale = p.scale != 0.0f ? 1.0f / p.scale : 1.0f;
    m_root->SetVisible(0);
    SetupCamera();
    return 1;
}

int InterfaceMap::ResolveLinks() {
    if (!m_root) return 0;
    const int ok = m_root->ResolveTreeLinks(m_root);
    // Gives the whole tree, with the objects just loaded, the visibility that fits the map's open
    // state.
    m_root->SetVisible(m_open);
    return ok;
}
