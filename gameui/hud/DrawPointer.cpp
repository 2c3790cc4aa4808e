/*
 * Draws the order lines of the player's flights, from the flight's leader to a target object or a
 * fixed point, once as a line in the 3D scene and once as a line on the overlay map. Setting a
 * target stores the flight and the object or point, then tries to build the line at once. Update
 * keeps the line in step with those stored targets and builds it again when it is gone, so the
 * targets are the lasting state and the line is disposable. Saving follows the same idea: it
 * writes targets and style, and the first suitable Update after a load makes the line anew.
 */
#include "gameui/hud/DrawPointer.h"

#include <cstring>

#include "core/Root.h"
#include "core/Stream.h"
#include "crew/ShipFlight.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceMap.h"
#include "render/HelperStyles.h"
#include "render/SceneNode.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"
#include "world/AIParameters.h"
#include "world/ShipCarcass.h"

// Zero fades out the scene lines at their next Update or when they are built. The map lines don't
// read it; they go by the game interface's mapPointersShown.
int32_t g_AIShowPointers = 1;

namespace {

constexpr int32_t kClassShipCarcass = 3;
constexpr int32_t kClassStation = 8;

// The pointer's object unless it is marked deleted (the pointer is then dropped).
GameObject* DrawPointerLive(GamePointer& pointer) {
    GameObject* object = pointer.Get();
    if (object && object->IsDeleted()) {
        GamePointer::Release(pointer);
        return nullptr;
    }
    return object;
}

// 0 stands for no object in the saved state.
uint32_t IdOf(const GamePointer& pointer) {
    const GameObject* object = pointer.Get();
    return object ? object->GetObjectUniqID() : 0;
}

// Accepts null and answers false for it, so the map pointer's setters need no null check of their
// own.
bool IsPlayersFlight(const ShipFlight* flight) {
    return flight && flight->GetTeamName() == ShipFlight::PlayerName();
}

Vec3 PositionOf(const GameObject& object) {
    return object.GetSceneNode() ? object.GetSceneNode()->GetWorldPosition() : Vec3::Zero;
}

float TimeHide() {
    return AIParameters::Current().m_timeHide;
}

InterfaceMap* Map() {
    return GetGameInterfaceMap();
}

// A number of -1 leaves the index as it was, so a pointer can be initialised without choosing a
// style.
void StyleIndexFor(int32_t& index, int32_t number, int32_t count) {
    if (number != -1) index = HelperStyles::IndexForNumber(number, count);
}

}  // namespace

// Each end is a scene node of its own, so an end follows a ship simply by being attached to the
// ship's node. Until then both hang on the world node, where a local position is also a world
// position.
HelperLine::HelperLine() : m_startNode(new SceneNode()), m_endNode(new SceneNode()) {
    SceneRoot* root = SceneRoot::Current();
    for (SceneNode* node : {m_startNode, m_endNode}) {
        // The ends outlive a ship that goes before the line does.
        node->SetOwnedByParent(0);
        if (root && root->GetWorldNode()) node->AttachTo(root->GetWorldNode(), Transform::InheritFull);
    }
}

HelperLine::~HelperLine() {
    // The nodes were marked as not owned by their parents, so the line has to delete them itself.
    delete m_startNode;
    delete m_endNode;
}

// Moves both the base line's end and the node. The node has to move too, because Update3 and
// GetStart take the position from it.
void HelperLine::SetStart(const Vec3& start) {
    AnimatedLineObject::SetStart(start);
    m_startNode->SetPosition(start);
}

void HelperLine::SetEnd(const Vec3& end) {
    AnimatedLineObject::SetEnd(end);
    m_endNode->SetPosition(end);
}

// Copies an end from its node only if the node moved, and clears m_built just then, so a line
// between two resting ends keeps what it has built.
void HelperLine::Update3(float timeStep) {
    AnimatedLineObject::Update3(timeStep);
    if (!m_startNode->IsUnchangedForWholeUpdate()) {
        m_start = m_startNode->GetWorldPosition();
        m_built = 0;
    }
    if (!m_endNode->IsUnchangedForWholeUpdate()) {
        m_end = m_endNode->GetWorldPosition();
        m_built = 0;
    }
}

// Reads the translation from the node's interpolated matrix rather than m_start, so that the
// line's end stays on a moving ship between two updates.
Vec3 HelperLine::GetStart(float frameFraction) {
    const Matrix4& m = m_startNode->GetInterpolatedWorldMatrix(frameFraction);
    return {m.m[12], m.m[13], m.m[14]};
}

Vec3 HelperLine::GetEnd(float frameFraction) {
    const Matrix4& m = m_endNode->GetInterpolatedWorldMatrix(frameFraction);
    return {m.m[12], m.m[13], m.m[14]};
}

DrawPointer::~DrawPointer() {
    DeleteLine();
}

ShipFlight* DrawPointer::GetSourceFlight() const {
    return static_cast<ShipFlight*>(m_sourceFlight.Get());
}

GameObject* DrawPointer::GetTargetObject() const {
    return m_targetObject.Get();
}

// Returns 0 when there are no line styles even after loading, in which case BuildLine can't make a
// line either.
int32_t DrawPointer::Init(int32_t styleNumber) {
    if (HelperStyles::LineStyles().empty()) HelperStyles::LoadLineStyles();
    const int32_t count = static_cast<int32_t>(HelperStyles::LineStyles().size());
    StyleIndexFor(m_styleIndex, styleNumber, count);
    return count > 0;
}

void DrawPointer::DeleteLine() {
    delete m_line;
    m_line = nullptr;
}

// Forgets the targets as well as the line. Without a source flight Update has nothing to rebuild
// from, so the pointer stays idle until new targets are set.
void DrawPointer::ReleaseLine() {
    DeleteLine();
    GamePointer::Release(m_sourceFlight);
    GamePointer::Release(m_targetObject);
}

// Makes an unattached line in the chosen style; the caller places its ends. The old line is
// deleted first, so after a failure m_line is null and not stale.
HelperLine* DrawPointer::BuildLine() {
    DeleteLine();
    if (HelperStyles::LineStyles().empty()) HelperStyles::LoadLineStyles();
    const auto& styles = HelperStyles::LineStyles();
    if (styles.empty()) return nullptr;
    const int32_t count = static_cast<int32_t>(styles.size());
    // An index outside the list falls back to the first style: with 3 styles, -1 and 5 both give
    // style 0. The index may come from a save made with another list.
    const HelperLineStyle& style =
        styles[static_cast<size_t>(m_styleIndex >= 0 && m_styleIndex < count ? m_styleIndex : 0)];
    m_line = new HelperLine();
    m_line->m_arrowSize = 1.0f;
    m_line->SetWidth(style.width);
    m_line->m_color1 = style.color1;
    m_line->m_color2 = style.color2;
    m_line->m_arrowColor = style.arrowColor;
    m_line->m_speed = style.speed;
    m_line->m_distanceWidthFactor = style.glowFactor;
    m_line->m_arrowStart = 0;
    m_line->m_arrowEnd = 1;
    if (!style.textureName.IsEmpty()) {
        if (TextureManager* textures = Root::GetTextureManager())
            m_line->SetTexture(textures->GetTexture(style.textureName.Text(), 1, -1, 1));
        m_line->BuildTexCoords(2, 0, 1);
        const float rect[4] = {0.0f, 0.5f, 0.5f, 1.0f};
        std::memcpy(m_line->m_texRect, rect, sizeof rect);
        m_line->m_blendMode = 6;
    }
    return m_line;
}

// Needs a line, so call it only after BuildLine has succeeded. A line built while pointers are off
// is faded out at once instead of being left unbuilt.
void DrawPointer::ApplyVisibility() {
    if (g_AIShowPointers) {
        m_shown = 1;
        return;
    }
    m_line->StartFade(TimeHide());
    // The faded line stays, to come back when the pointers are switched on.
    m_line->m_deleteWhenFaded = 0;
    m_shown = 0;
}

// Also called by Update to rebuild a missing line. Bad input or a leader without a scene node
// releases everything, while a failed BuildLine keeps the targets, so the next Update tries again.
int32_t DrawPointer::SetTargets(ShipFlight* flight, GameObject* object) {
    if (!flight || !object || !IsPlayersFlight(flight)) {
        ReleaseLine();
        return 0;
    }
    m_sourceFlight.Set(flight);
    m_targetObject.Set(object);
    m_toObject = 1;
    // Read back through the pointer so that a flight already marked deleted comes out as null and
    // takes the release path below.
    flight = static_cast<ShipFlight*>(DrawPointerLive(m_sourceFlight));
    GameObject* leader = flight ? flight->GetLeaderShip() : nullptr;
    if (!leader || !leader->GetSceneNode() || !object->GetSceneNode()) {
        ReleaseLine();
        return 0;
    }
    if (!BuildLine()) return 0;
    // After attaching, the zero position is local to the ship, so each end sits at its ship's
    // origin and moves along with it.
    m_line->GetStartNode()->AttachTo(leader->GetSceneNode(), Transform::InheritFull);
    m_line->GetStartNode()->SetPosition(Vec3::Zero);
    m_line->GetEndNode()->AttachTo(object->GetSceneNode(), Transform::InheritFull);
    m_line->GetEndNode()->SetPosition(Vec3::Zero);
    // The half radii match the touching test in Update. For radii of 40 and 60 the offsets are 20
    // and 30, and Update drops the line at a distance of 50 or less.
    m_line->m_startOffset = leader->GetRadius() * 0.5f;
    m_line->m_endOffset = object->GetRadius() * 0.5f;
    ApplyVisibility();
    return 1;
}

int32_t DrawPointer::SetTargetPoint(ShipFlight* flight, const Vec3& point) {
    if (!flight || !IsPlayersFlight(flight)) {
        ReleaseLine();
        return 0;
    }
    m_sourceFlight.Set(flight);
    m_targetPoint = point;
    // Dropping the old object and clearing m_toObject make Update rebuild towards the point, and
    // make a save write 0 for the object.
    GamePointer::Release(m_targetObject);
    m_toObject = 0;
    GameObject* leader = flight->GetLeaderShip();
    if (!leader || !leader->GetSceneNode()) {
        ReleaseLine();
        return 0;
    }
    if (!BuildLine()) return 0;
    m_line->GetStartNode()->AttachTo(leader->GetSceneNode(), Transform::InheritFull);
    m_line->GetStartNode()->SetPosition(Vec3::Zero);
    m_line->m_startOffset = leader->GetRadius() * 0.5f;
    // The end node stays on the world node given by the constructor, so the point is used as a
    // world position. Only the start follows a ship.
    m_line->SetEnd(point);
    m_line->m_endOffset = 0.0f;
    ApplyVisibility();
    return 1;
}

// Checks run from targets to line: a lost flight or target object ends the pointer, touching ships
// suspend the line, an existing line only has its visibility adjusted, and a missing one is built
// again.
void DrawPointer::Update() {
    auto* flight = static_cast<ShipFlight*>(DrawPointerLive(m_sourceFlight));
    if (!flight) {
        ReleaseLine();
        return;
    }
    GameObject* object = nullptr;
    if (m_toObject) {
        object = DrawPointerLive(m_targetObject);
        if (!object) {
            ReleaseLine();
            return;
        }
        const GameObject* leader = flight->GetLeaderShip();
        if (leader && Vec3::Length(PositionOf(*leader) - PositionOf(*object)) <=
                          object->GetRadius() * 0.5f + leader->GetRadius() * 0.5f) {
            // Arrived: no line while they touch; the targets stay for when they part.
            if (m_line) m_line->SetTag(1);
            // The line is tagged and let go here, not deleted. The null m_line is what makes a
            // later Update, once the two are apart, reach SetTargets and build a fresh one.
            m_line = nullptr;
            return;
        }
    }
    if (m_line) {
        // Compared as yes or no, so that any nonzero setting counts as on and the change is
        // handled once, not every frame.
        if ((g_AIShowPointers != 0) != (m_shown != 0)) {
            if (g_AIShowPointers) {
                m_shown = 1;
                // Showing again undoes the fade in place: the colours return from m_savedColors,
                // and zeroed fade times end a fade that is still running.
                m_line->m_color1 = m_line->m_savedColors[0];
                m_line->m_color2 = m_line->m_savedColors[1];
                m_line->m_arrowColor = m_line->m_savedColors[2];
                m_line->m_fadeDuration = 0.0f;
                m_line->m_fadeRemaining = 0.0f;
            } else {
                m_line->StartFade(TimeHide());
                m_line->m_deleteWhenFaded = 0;
                m_shown = 0;
            }
        }
        return;
    }
    if (m_toObject)
        SetTargets(flight, object);
    else
        SetTargetPoint(flight, m_targetPoint);
}

// The order of the fields must match LoadState. The line itself isn't saved, and &= lets the
// remaining fields be written even after one has failed.
int DrawPointer::SaveState(OutputStream& stream) {
    int ok = WriteInt32(stream, m_styleIndex);
    ok &= WriteInt32(stream, m_shown);
    ok &= WriteInt32(stream, m_toObject);
    ok &= WriteInt32(stream, static_cast<int32_t>(IdOf(m_sourceFlight)));
    ok &= WriteInt32(stream, static_cast<int32_t>(IdOf(m_targetObject)));
    ok &= WriteVec3(stream, m_targetPoint);
    return ok;
}

// Only restores the data and leaves m_line null. The next Update builds the line, and
// ApplyVisibility then sets m_shown afresh from the current setting.
int DrawPointer::LoadState(InputStream& stream) {
    DeleteLine();
    int ok = ReadInt32(stream, m_styleIndex);
    ok &= ReadInt32(stream, m_shown);
    ok &= ReadInt32(stream, m_toObject);
    ok &= GamePointer::LoadFromStream(stream, m_sourceFlight);
    ok &= GamePointer::LoadFromStream(stream, m_targetObject);
    ok &= ReadVec3(stream, m_targetPoint);
    return ok;
}

DrawPointerOnMap::~DrawPointerOnMap() = default;

int32_t DrawPointerOnMap::Init(int32_t styleNumber) {
    if (HelperStyles::MapStyles().empty()) HelperStyles::LoadMapStyles();
    const int32_t count = static_cast<int32_t>(HelperStyles::MapStyles().size());
    StyleIndexFor(m_styleIndex, styleNumber, count);
    return count > 0;
}

// Makes the map point at which the line ends, or null when the target isn't shown on the map.
// Without a live target object the point lies at m_targetPoint.
MapObject* DrawPointerOnMap::MakeTargetPoint() {
    InterfaceMap* map = Map();
    if (!map) return nullptr;
    GameObject* object = DrawPointerLive(m_targetObject);
    if (!object) return map->AddPoint(m_targetPoint);
    MapObject* shown = nullptr;
    // A ship is represented on the map by its flight, so a ship without one gets no point.
    // Stations and other objects are looked up by their own marker.
    if (object->Is_A(kClassShipCarcass) && !object->Is_A(kClassStation)) {
        if (ShipFlight* flight = ShipCarcass::GetFlight(*static_cast<ShipCarcass*>(object)))
            shown = map->FindObject(flight);
    } else {
        shown = map->FindObjectMarker(object);
    }
    if (!shown) return nullptr;
    // A separate child point is made instead of returning the map's own object, because
    // ReleaseLines and Update delete m_targetMapObject. The child sits at zero on its parent and
    // goes where it goes.
    MapObject* point = map->AddPoint(Vec3::Zero);
    MapNode::AttachChild(shown, point, 1);
    return point;
}

// Expects m_sourceMapObject and m_targetMapObject to be set already. On failure m_mapLine is null,
// so the next Update can try again.
int32_t DrawPointerOnMap::MakeLine() {
    InterfaceMap* map = Map();
    const auto& styles = HelperStyles::MapStyles();
    if (!map || styles.empty()) return 0;
    const int32_t count = static_cast<int32_t>(styles.size());
    const MapHelperStyle& style =
        styles[static_cast<size_t>(m_styleIndex >= 0 && m_styleIndex < count ? m_styleIndex : 0)];
    m_mapLine = map->AddLine(m_sourceMapObject, m_targetMapObject, style.width, style.color,
                             static_cast<int32_t>(style.arrowFlags), style.isDotted, style.shiftSpeed);
    if (!m_mapLine) return 0;
    m_mapLine->lineKind = 1;
    m_mapLine->fadeLength = AIParameters::Current().m_minFadeDistHelper;
    return 1;
}

// A flight that isn't the player's is refused before anything changes, so the present line stays;
// DrawPointer::SetTargets releases its line in that case.
int32_t DrawPointerOnMap::SetTargets(ShipFlight* flight, GameObject* object) {
    if (HelperStyles::MapStyles().empty()) HelperStyles::LoadMapStyles();
    if (!IsPlayersFlight(flight)) return 0;
    InterfaceMap* map = Map();
    if (!map) return 0;
    // A new order replaces the previous one's line on the map.
    ReleaseLines();
    // Must come after ReleaseLines, which clears both pointers. They are kept if a lookup below
    // fails, so Update makes one more attempt and releases them if that fails too.
    m_sourceFlight.Set(flight);
    m_targetObject.Set(object);
    m_sourceMapObject = map->FindObject(flight);
    if (!m_sourceMapObject) return 0;
    m_targetMapObject = MakeTargetPoint();
    if (!m_targetMapObject) return 0;
    return MakeLine();
}

int32_t DrawPointerOnMap::SetTargetPoint(ShipFlight* flight, const Vec3& point) {
    if (HelperStyles::MapStyles().empty()) HelperStyles::LoadMapStyles();
    if (!IsPlayersFlight(flight)) return 0;
    InterfaceMap* map = Map();
    if (!map) return 0;
    ReleaseLines();
    m_sourceFlight.Set(flight);
    m_targetPoint = point;
    m_sourceMapObject = map->FindObject(flight);
    if (!m_sourceMapObject) return 0;
    m_targetMapObject = map->AddPoint(point);
    return MakeLine();
}

void DrawPointerOnMap::Update() {
    InterfaceMap* map = Map();
    GameInterface* gameInterface = Root::GetGameInterface();
    if (gameInterface && !gameInterface->mapPointersShown) {
        // Hiding removes the line and its end point but keeps the flight and target, from which
        // they are made again once pointers are shown. IsMapObject is asked before each delete,
        // since the map may no longer have the object.
        if (InterfaceMap::IsMapObject(m_mapLine, MapObject::kVisual)) delete m_mapLine;
        if (InterfaceMap::IsMapObject(m_targetMapObject, MapObject::kMarker)) delete m_targetMapObject;
        m_mapLine = nullptr;
        m_targetMapObject = nullptr;
        return;
    }
    if (HelperStyles::MapStyles().empty()) HelperStyles::LoadMapStyles();
    auto* flight = static_cast<ShipFlight*>(DrawPointerLive(m_sourceFlight));
    if (!flight || !map) return;
    // A line that is still on the map needs no work; everything below is repair, done in the order
    // source, target, line, because MakeLine needs both ends.
    if (InterfaceMap::IsMapObject(m_mapLine, MapObject::kVisual)) return;
    m_mapLine = nullptr;
    if (m_rebuildTarget) {
        m_rebuildTarget = 0;
        m_targetMapObject = MakeTargetPoint();
    }
    if (!InterfaceMap::IsMapObject(m_sourceMapObject, MapObject::kMarker))
        m_sourceMapObject = map->FindObject(flight);
    if (!m_sourceMapObject) {
        ReleaseLines();
        return;
    }
    if (!InterfaceMap::IsMapObject(m_targetMapObject, MapObject::kMarker))
        m_targetMapObject = MakeTargetPoint();
    if (!m_targetMapObject) {
        ReleaseLines();
        return;
    }
    MakeLine();
}

// Without a map the stored map pointers are just forgotten. The source object is never deleted,
// because it was found on the map and not made here.
void DrawPointerOnMap::ReleaseLines() {
    if (Map()) {
        if (InterfaceMap::IsMapObject(m_mapLine, MapObject::kVisual)) delete m_mapLine;
        if (InterfaceMap::IsMapObject(m_targetMapObject, MapObject::kMarker)) delete m_targetMapObject;
    }
    m_mapLine = nullptr;
    m_targetMapObject = nullptr;
    m_sourceMapObject = nullptr;
    GamePointer::Release(m_sourceFlight);
    GamePointer::Release(m_targetObject);
}

int DrawPointerOnMap::SaveState(OutputStream& stream) {
    int ok = WriteVec3(stream, m_targetPoint);
    ok &= WriteInt32(stream, m_styleIndex);
    ok &= WriteInt32(stream, static_cast<int32_t>(IdOf(m_sourceFlight)));
    ok &= WriteInt32(stream, static_cast<int32_t>(IdOf(m_targetObject)));
    // The point is saved by its marker id, with 0 for none, so that LoadState can find the marker
    // again.
    const bool hasPoint = InterfaceMap::IsMapObject(m_targetMapObject, MapObject::kMarker);
    auto* point = hasPoint ? dynamic_cast<MapMarker*>(m_targetMapObject) : nullptr;
    ok &= WriteInt32(stream, point ? point->id : 0);
    return ok;
}

int DrawPointerOnMap::LoadState(InputStream& stream) {
    int ok = ReadVec3(stream, m_targetPoint);
    ok &= ReadInt32(stream, m_styleIndex);
    ok &= GamePointer::LoadFromStream(stream, m_sourceFlight);
    ok &= GamePointer::LoadFromStream(stream, m_targetObject);
    int32_t pointId = 0;
    ok &= ReadInt32(stream, pointId);
    InterfaceMap* map = Map();
    // A marker with the saved id is tagged as stale, because Update makes a new end point after
    // the load and the old one would otherwise stay beside it.
    if (map && pointId != 0)
        if (MapObject* stale = map->FindMarkerById(pointId)) stale->SetTag(1);
    m_sourceMapObject = nullptr;
    m_targetMapObject = nullptr;
    m_mapLine = nullptr;
    // The map objects are looked up later, in Update, and not during the load; this flag asks it
    // for a new target point.
    m_rebuildTarget = 1;
    return ok;
}

// The caller owns the result, which has no targets yet. Every kind other than kScene gives the map
// pointer.
std::unique_ptr<OrderPointer> MakeOrderPointer(OrderPointerKind kind) {
    if (kind == OrderPointerKind::kScene) return std::make_unique<DrawPointer>();
    return std::make_unique<DrawPointerOnMap>();
}
