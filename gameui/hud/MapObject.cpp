/*
 * Keeps the overlay map's objects in a tree and carries their transforms, updates, drawing,
 * highlighting and saving down through it. World transforms are cached and recomputed on demand,
 * so each change to a local transform has to invalidate the node and its subtree. Saving relies on
 * NumberTree having given out identities first, because links between objects are written as those
 * numbers. Loading runs the other way: Create makes the object from its class type, Load fills it
 * and its children, and ResolveTreeLinks turns the numbers back into pointers once the whole tree
 * exists. Markers poll their flight or game object in Step, and a marker whose target is gone ends
 * itself by returning 0. The hovered object and the display mode are shared by the whole program.
 */
#include "gameui/hud/MapObject.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/UniqID.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "gameui/hud/MapVisuals.h"
#include "render/ColorBytes.h"
#include "render/LayerManager.h"
#include "render/SceneNode.h"
#include "world/ShipCarcass.h"

namespace {

// Changing the mode touches no marker by itself; a flight marker reads it in UpdateRadar, so its
// disc changes at its next Refresh.
int32_t g_displayMode = 0;
// Not owned. The destructor of MapObject clears it, so it does not outlive the object it points
// to.
MapObject* g_hovered = nullptr;

// Map objects are updated and drawn by the map through its root, never by the layer passes.
void JoinObjectLayer(LayerObject& object) {
    LayerManager* layers = Root::GetLayerManager();
    if (!layers) return;
    Layer* layer = layers->GetLayer(LAYER_MAPOBJECT);
    // An existing layer is used only when both its flags are off; with either one set, the layer
    // manager would handle the map objects a second time beside the root.
    if (!layer || layer->m_renderFlag || layer->m_updateFlag)
        layer = layers->CreateLayer(LAYER_MAPOBJECT, nullptr, nullptr, 0, 0, 0);
    if (layer) layer->AddObject(&object);
}

uint32_t PackedRelationColour(const ShipFlight& flight) {
    return ColorValueToARGB(flight.GetRelationColour());
}

// The player's own group "PlayerGroup".
bool IsPlayerGroup(const ShipGroup* group) {
    // Membership is decided by the group's name, not by its pointer; a flight without a group does
    // not count as the player's.
    return group && group->GetName() == ShipFlight::PlayerGroupName();
}

}  // namespace

Camera* MapObject::s_camera = nullptr;

int32_t GetMapDisplayMode() {
    return g_displayMode;
}

void SetMapDisplayMode(int32_t mode) {
    g_displayMode = mode;
}

MapObject* GetHoveredMapObject() {
    return g_hovered;
}

void SetHoveredMapObject(MapObject* object) {
    g_hovered = object;
}

// MapNode

MapNode::~MapNode() {
    // Children not owned keep their place in the world when the parent goes.
    std::vector<MapNode*> children = m_children;
    // The loop walks a copy because Detach erases the child from m_children.
    for (MapNode* child : children) {
        if (child->ownedByParent) continue;
        // Taken by value before Detach, while the parent still contributes to it. Position and
        // rotation then become the child's local ones; its local scale is left as it was.
        const Transform world = child->GetWorldTransform();
        child->Detach();
        child->m_local.position = world.position;
        child->m_local.rotation = world.rotation;
        child->Invalidate();
    }
    while (!m_children.empty()) delete m_children.back();
    // The same call in each child's destructor is what empties the list in the loop above: a
    // deleted child removes itself from its parent.
    Detach();
}

void MapNode::SetPosition(const Vec3& position) {
    // The position is relative to the parent; it equals the world position only for a node without
    // one.
    m_local.position = position;
    Invalidate();
}

void MapNode::SetRotation(const Quaternion& rotation) {
    m_local.rotation = rotation;
    Invalidate();
}

// A stale node asks its parent first, so the call climbs until it meets a valid ancestor or the
// top and fills each cache on the way back. The reference points at the node's own cache, so copy
// it if the tree is about to change.
const Transform& MapNode::GetWorldTransform() {
    if (m_worldValid) return m_world;
    if (m_parent) {
        const Transform& parent = m_parent->GetWorldTransform();
        m_world = Transform::Compose(parent, m_local, inheritMode, 1.0f);
    } else {
        m_world = m_local;
    }
    m_worldValid = 1;
    return m_world;
}

void MapNode::Invalidate() {
    // The flag is cleared before the hook runs, so an OnTransformChanged that asks for the world
    // transform gets the new one. The children are visited even if this node was already stale,
    // because a child can be valid only through its own earlier query.
    m_worldValid = 0;
    OnTransformChanged();
    for (MapNode* child : m_children) child->Invalidate();
}

int32_t MapNode::AttachChild(MapNode* parent, MapNode* child, int32_t mode) {
    // When the child is already under this parent the new mode is ignored too; inheritMode keeps
    // its old value.
    if (!child || child->m_parent == parent) return 1;
    child->Detach();
    if (parent) parent->m_children.push_back(child);
    // The local transform is not converted, so a child that moves between parents keeps its offset
    // and changes its place in the world. A null parent makes it a free node.
    child->m_parent = parent;
    child->inheritMode = mode;
    child->Invalidate();
    return 1;
}

void MapNode::Detach() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
    // Only this node is marked stale here. AttachChild and the parent's destructor follow up with
    // Invalidate, which reaches the subtree as well.
    m_worldValid = 0;
}

void MapNode::SetUniformScale(float s) {
    m_local.SetScale(Vec3{s, s, s});
    Invalidate();
}

// MapObject

MapObject::MapObject() {
    JoinObjectLayer(*this);
}

MapObject::~MapObject() {
    // The mouse code may still hold this object as hovered when a flight or its marker disappears.
    if (g_hovered == this) g_hovered = nullptr;
}

// Returns a new list, so a caller's loop is not upset when children are attached or detached
// meanwhile. It holds plain pointers and does not keep the children alive. The cast relies on
// every node in the tree being a MapObject.
std::vector<MapObject*> MapObject::GetChildren() const {
    std::vector<MapObject*> out;
    out.reserve(GetChildNodes().size());
    for (MapNode* node : GetChildNodes()) out.push_back(static_cast<MapObject*>(node));
    return out;
}

// The search starts at the object itself, so a root returns itself; an object not attached under a
// root gives null.
MapObject* MapObject::GetRoot() {
    return FindAncestorOfKind(kRoot);
}

void MapObject::OnHighlight() {
    for (MapObject* child : GetChildren()) child->OnHighlight();
}

void MapObject::OnUnhighlight() {
    for (MapObject* child : GetChildren()) child->OnUnhighlight();
}

void MapObject::SetVisible(int32_t visible) {
    for (MapObject* child : GetChildren()) child->SetVisible(visible);
}

void MapObject::Update2(float dt) {
    if (GetTag()) return;
    // The object steps before its children, so a marker has already moved to its target when its
    // visuals update. After a 0 the children are skipped, and the tag keeps the whole subtree from
    // being stepped again.
    if (!Step(dt)) {
        SetTag(1);
        return;
    }
    // A child may leave the tree while the others update.
    for (MapObject* child : GetChildren()) child->Update2(dt);
}

void MapObject::Render(float frameFraction) {
    for (MapObject* child : GetChildren()) child->Render(frameFraction);
}

// The order of the writes is the file format and must match Load, except for the class type, which
// the parent's Load reads first to know what to create. Once a write fails, ok stays 0 and the
// remaining writes are skipped.
int32_t MapObject::Save(OutputStream& stream) {
    int32_t ok = WriteInt32(stream, GetClassType());
    ok = ok && name.WriteToStream(stream);
    ok = ok && WriteInt32(stream, identity);
    ok = ok && WriteInt32(stream, static_cast<int32_t>(m_links.size()));
    for (const Link& link : m_links) {
        MapObject* target = ok ? *link.slot : nullptr;
        // A link is stored as the identity that NumberTree gave its target, with 0 for none. A
        // link to an object with identity 7 is written as 7 and looked up again after loading.
        ok = ok && WriteInt32(stream, target ? target->identity : 0);
    }
    ok = ok && WriteVec3(stream, m_local.position) && WriteQuaternion(stream, m_local.rotation) &&
         WriteVec3(stream, m_local.scale) && WriteInt32(stream, m_local.hasScale);
    ok = ok && WriteInt32(stream, inheritMode) && WriteInt32(stream, ownedByParent);
    const std::vector<MapObject*> children = GetChildren();
    ok = ok && WriteInt32(stream, static_cast<int32_t>(children.size()));
    for (MapObject* child : children) ok = ok && child->Save(stream);
    ok = ok && label.WriteToStream(stream);
    return ok && SaveFields(stream);
}

int32_t MapObject::Load(InputStream& stream) {
    if (!name.ReadFromStream(stream) || !ReadInt32(stream, savedIdentity)) return 0;
    int32_t linkCount = 0;
    // The constructor registers the links, so the count is fixed by the class. A MapPoint has one,
    // its symbol; a record that gives 0 or 2 is rejected, since the numbers after it could not be
    // matched to slots.
    if (!ReadInt32(stream, linkCount) || linkCount != static_cast<int32_t>(m_links.size())) return 0;
    for (Link& link : m_links)
        if (!ReadInt32(stream, link.savedIdentity)) return 0;
    Transform local;
    if (!ReadVec3(stream, local.position) || !ReadQuaternion(stream, local.rotation) ||
        !ReadVec3(stream, local.scale) || !ReadInt32(stream, local.hasScale))
        return 0;
    if (!ReadInt32(stream, inheritMode) || !ReadInt32(stream, ownedByParent)) return 0;
    m_local.rotation = local.rotation;
    // Without the scale flag the stored scale is ignored and the unit scale is used.
    m_local.SetScale(local.hasScale ? local.scale : Vec3::One);
    // Set last because SetPosition also invalidates the node, which covers the rotation, scale and
    // mode written directly above.
    SetPosition(local.position);
    int32_t childCount = 0;
    if (!ReadInt32(stream, childCount) || childCount < 0) return 0;
    for (int32_t i = 0; i < childCount; ++i) {
        int32_t classType = 0;
        if (!ReadInt32(stream, classType)) return 0;
        MapObject* child = Create(classType);
        if (!child) {
            LogError("cant create MapObject by MAP_OBJECT_CLASS_TYPE(%i)\n", classType);
            return 0;
        }
        // A child that failed half-way is still attached, so that the tree deletes it.
        const int32_t mode = child->inheritMode;
        // Attaching needs a mode before the record has supplied one, so the constructed value is
        // passed in; the child's Load then overwrites it with the saved one.
        AttachChild(this, child, mode);
        const int32_t loaded = child->Load(stream);
        child->Invalidate();
        if (!loaded) return 0;
    }
    // The label comes after the children, as in Save, and the class's own fields close the record.
    return label.ReadFromStream(stream) && LoadFields(stream);
}

int32_t MapObject::ResolveOwnLinks(MapObject* root) {
    // Needs the complete tree, since a link may point to an object that was loaded later. An
    // identity that is not found, or a null root, leaves the slot null.
    for (Link& link : m_links) *link.slot = root ? root->ResolveIdentity(link.savedIdentity) : nullptr;
    OnLinksResolved();
    for (MapObject* child : GetChildren()) child->ResolveOwnLinks(root);
    return 1;
}

int32_t MapObject::ResolveTreeLinks(MapObject* root) {
    // All links of the subtree are bound before any AfterLoad runs, so a post-load step may follow
    // them.
    ResolveOwnLinks(root);
    return AfterLoad();
}

int32_t MapObject::AfterLoad() {
    int32_t ok = 1;
    // The child's call stands before ok, so the remaining children still get their step after one
    // has failed.
    for (MapObject* child : GetChildren()) ok = child->AfterLoad() && ok;
    return ok;
}

// The new object has no parent yet and belongs to the caller until it is attached. The numbers are
// stored in saved records, so a class must keep its own.
MapObject* MapObject::Create(int32_t classType) {
    switch (classType) {
        case kRootObject:
            return new MapRootObject();
        case kPoint:
            return new MapPoint();
        case kObjectMarker:
            return new MapObjectMarker();
        case kFlightMarker:
            return new MapFlightMarker();
        case kNavPoint:
            return new MapNavPoint();
        case kCloud:
            return new MapCloud();
        case kHeightLine:
            return new MapHeightLine();
        case kGrid:
            return new MapGrid();
        case kLine:
            return new MapLine();
        case kLineAnchor:
            return new MapLineAnchor();
        case kMesh:
            return new MapMesh();
        case kSymbol:
            return new MapSymbol();
        case kLabel:
            return new MapLabel();
        case kPilotIcon:
            return new MapPilotIcon();
        case kRadarCircle:
            return new MapRadarCircle();
        case kFrame:
            return new MapFrame();
        case kFlightSymbol:
            return new MapFlightSymbol();
        default:
            return nullptr;
    }
}

int32_t MapObject::SetHighlight(MapObject* object, int32_t forceOff) {
    if (!object) return 0;
    // A finite pickDistance means the mouse hits the object. With a distance of 12 an unlit object
    // is switched on; a second call with 12 changes nothing and returns 0; once the distance is
    // FLT_MAX it is switched off. With forceOff the code goes on to the marker even if the object
    // was already off.
    if (forceOff || (object->highlighted && object->pickDistance == FLT_MAX))
        object->highlighted = 0;
    else if (!object->highlighted && object->pickDistance < FLT_MAX)
        object->highlighted = 1;
    else
        return 0;
    // The highlight belongs to the marker as a whole, so any visual under it can light it. A
    // marker without a living symbol is left alone.
    auto* marker = static_cast<MapMarker*>(object->FindAncestorOfKind(kMarker));
    if (!marker || !marker->GetSymbol()) return 1;
    // The hooks run only when the marker's state really changes, so repeated calls do not fire
    // OnHighlight again.
    if (marker->highlighted != object->highlighted) {
        marker->pickDistance = marker->GetSymbol()->pickDistance;
        marker->highlighted = object->highlighted;
        if (marker->highlighted)
            marker->OnHighlight();
        else
            marker->OnUnhighlight();
    }
    return 1;
}

MapObject* MapObject::FindByName(const char* text) {
    if (!text) return nullptr;
    if (name.Equals(String(text))) return this;
    for (MapObject* child : GetChildren())
        if (MapObject* found = child->FindByName(text)) return found;
    return nullptr;
}

MapObject* MapObject::FindByLabel(const char* text) {
    if (!text) return nullptr;
    // Labels are stored in upper case, so the wanted text is raised to match; FindByName compares
    // its text as given.
    String wanted(text);
    wanted.MakeUpper();
    std::vector<MapObject*> pending{this};
    // Depth first, each object before its children.
    while (!pending.empty()) {
        MapObject* object = pending.back();
        pending.pop_back();
        if (object->label.Equals(wanted)) return object;
        const std::vector<MapObject*> children = object->GetChildren();
        // Pushed in reverse because the stack returns the last one first: children A and B go in
        // as B, A, and A with its subtree is searched before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return nullptr;
}

void MapObject::CollectByKind(int32_t kind, std::vector<MapObject*>& out) {
    // Matches are appended in tree order; out is not cleared first.
    if (GetKind() == kind) out.push_back(this);
    for (MapObject* child : GetChildren()) child->CollectByKind(kind, out);
}

void MapObject::CollectByClassType(int32_t classType, std::vector<MapObject*>& out) {
    if (GetClassType() == classType) out.push_back(this);
    for (MapObject* child : GetChildren()) child->CollectByClassType(classType, out);
}

// Despite the name, the object itself is tested first and the search goes through all levels below
// it, not just the direct children.
MapObject* MapObject::FindChildByClassType(int32_t classType) {
    if (GetClassType() == classType) return this;
    for (MapObject* child : GetChildren())
        if (MapObject* found = child->FindChildByClassType(classType)) return found;
    return nullptr;
}

MapObject* MapObject::FindAncestorOfKind(int32_t kind) {
    for (MapObject* object = this; object; object = object->GetParent())
        if (object->GetKind() == kind) return object;
    return nullptr;
}

MapObject* MapObject::ResolveIdentity(int32_t wanted) {
    // Zero stands for no target. It is also the savedIdentity of objects that were never loaded,
    // so without this test the first of them would match.
    if (wanted == 0) return nullptr;
    if (savedIdentity == wanted) return this;
    for (MapObject* child : GetChildren())
        if (MapObject* found = child->ResolveIdentity(wanted)) return found;
    return nullptr;
}

int32_t MapObject::NumberTree(int32_t next) {
    // Parents are numbered before their children. Starting at 1, a root with children A and B,
    // where A has one child, gets 1, A 2, A's child 3 and B 4, and the call returns 5.
    identity = next++;
    for (MapObject* child : GetChildren()) next = child->NumberTree(next);
    return next;
}

// MapRootObject

MapRootObject::MapRootObject() {
    name = String("__map_root__");
}

// MapMarker

MapMarker::MapMarker() {
    UniqID fresh;
    fresh.Generate();
    id = static_cast<int32_t>(fresh.Get());
    // Registers the symbol as the marker's first link, so that Save writes its identity and
    // loading fills m_symbolLink.
    AddLink(&m_symbolLink);
}

void MapMarker::OnLinksResolved() {
    // The symbol was already created and attached as an ordinary child during Load; only the typed
    // pointer has to be restored. It becomes null if the link leads to something that is not a
    // visual.
    m_symbol = dynamic_cast<MapVisual*>(m_symbolLink);
}

int32_t MapMarker::Step(float) {
    // Returning 0 makes Update2 tag the marker. The result of Follow is ignored, so a valid target
    // that has no position at the moment does not end the marker.
    if (!IsValid()) return 0;
    Follow();
    return 1;
}

MapVisual* MapMarker::GetSymbol() const {
    // Compared, never read: a symbol deleted on its own has left the children.
    if (!m_symbol) return nullptr;
    const MapNode* symbolNode = m_symbol;
    for (const MapNode* child : GetChildNodes())
        if (child == symbolNode) return m_symbol;
    return nullptr;
}

int32_t MapMarker::Save(OutputStream& stream) {
    m_symbolLink = GetSymbol();
    return MapObject::Save(stream);
}

int32_t MapMarker::GetScreenRect(float min[2], float max[2]) {
    MapVisual* symbol = GetSymbol();
    return symbol ? symbol->GetScreenRect(min, max) : 0;
}

void MapMarker::Render(float frameFraction) {
    MapVisual* symbol = GetSymbol();
    if (symbol) symbol->Render(frameFraction);
    for (MapObject* child : GetChildren())
        if (child != symbol) child->Render(frameFraction);
}

void MapMarker::SetSymbol(MapVisual* symbol) {
    if (m_symbol == symbol) return;
    // Deleting the old symbol also takes it out of the child list. Passing null therefore simply
    // removes the symbol.
    if (MapVisual* old = GetSymbol()) delete old;
    m_symbol = symbol;
    m_symbolLink = symbol;
    if (symbol) AttachChild(this, symbol, 1);
}

MapHeightLine* MapMarker::GetHeightLine() {
    // An existing line is reused, so repeated calls do not pile up; a new one is owned by the
    // marker and deleted with it.
    if (auto* found = dynamic_cast<MapHeightLine*>(FindChildByClassType(kHeightLine))) return found;
    auto* line = new MapHeightLine();
    AttachChild(this, line, 1);
    return line;
}

MapRadarCircle* MapMarker::GetRadarCircle(float radius) {
    auto* circle = dynamic_cast<MapRadarCircle*>(FindChildByClassType(kRadarCircle));
    if (!circle) {
        circle = new MapRadarCircle();
        AttachChild(this, circle, 1);
    }
    // Radius and texture are applied to a reused circle as well, so the latest call decides.
    circle->SetRadius(radius);
    circle->SetTexture("radar.dds");
    return circle;
}

MapLabel* MapMarker::SetLabel(const char* textKey) {
    auto* shown = dynamic_cast<MapLabel*>(FindChildByClassType(kLabel));
    if (!shown) {
        shown = new MapLabel();
        AttachChild(this, shown, 1);
    }
    // Changes the text of the visible label object only; the marker's own label field, which
    // FindByLabel searches, is untouched.
    shown->SetText(textKey);
    return shown;
}

MapPilotIcon* MapMarker::SetPilotIcon(int32_t index, const char* texture, const char* rectangles) {
    auto* icon = dynamic_cast<MapPilotIcon*>(FindChildByClassType(kPilotIcon));
    if (!icon) {
        icon = new MapPilotIcon();
        AttachChild(this, icon, 1);
    }
    icon->SetImage(rectangles, texture, index);
    return icon;
}

MapFrame* MapMarker::GetFrame() {
    if (auto* found = dynamic_cast<MapFrame*>(FindChildByClassType(kFrame))) return found;
    auto* frame = new MapFrame();
    AttachChild(this, frame, 1);
    return frame;
}

int32_t MapMarker::SaveFields(OutputStream& stream) {
    return WriteInt32(stream, id);
}

int32_t MapMarker::LoadFields(InputStream& stream) {
    // Replaces the id that the constructor generated.
    if (!ReadInt32(stream, id)) return 0;
    // New markers must not take an id a loaded one holds.
    UniqID kept;
    kept.InitFromExistUniqID(static_cast<uint32_t>(id));
    return 1;
}

// MapObjectMarker

int32_t MapObjectMarker::IsValid() {
    GameObject* object = m_object.Read();
    // An object may still be reachable while it is already marked deleted; the marker ends at that
    // point and does not wait for the pointer to clear.
    return object && !object->IsDeleted() ? 1 : 0;
}

int32_t MapObjectMarker::Follow() {
    GameObject* object = m_object.Read();
    SceneNode* node = object ? object->GetSceneNode() : nullptr;
    // Without a scene node the marker stays at its last place.
    if (!node) return 0;
    SetPosition(node->GetWorldPosition());
    SetRotation(node->GetWorldRotation());
    return 1;
}

void MapObjectMarker::Bind(GameObject* object) {
    m_object.Set(object);
    // Places the marker at once, so it is right before its first Step.
    Follow();
}

int32_t MapObjectMarker::SaveFields(OutputStream& stream) {
    // The base fields come first, and LoadFields must read them in the same order.
    return MapMarker::SaveFields(stream) && m_object.Save(stream);
}

int32_t MapObjectMarker::LoadFields(InputStream& stream) {
    return MapMarker::LoadFields(stream) && GamePointer::LoadFromStream(stream, m_object);
}

// MapFlightMarker

ShipFlight* MapFlightMarker::GetFlight() const {
    return m_flight.GetAs<ShipFlight>();
}

int32_t MapFlightMarker::IsValid() {
    ShipFlight* flight = GetFlight();
    return flight && !flight->IsDeleted() ? 1 : 0;
}

int32_t MapFlightMarker::Follow() {
    ShipFlight* flight = GetFlight();
    if (!flight) return 0;
    // Only the position follows; a flight marker's rotation is not changed.
    SetPosition(flight->GetCentre());
    return 1;
}

void MapFlightMarker::Bind(ShipFlight* flight) {
    m_flight.Set(flight);
    // No real ship count is -1, so the next UpdateCount is sure to set the picture for the new
    // flight.
    shownCount = -1;
    Follow();
}

int32_t MapFlightMarker::Step(float dt) {
    if (!IsValid()) return 0;
    Follow();
    refreshTimer += dt;
    // The position follows at every step, the rest about once a second. The timer restarts at zero
    // and drops the excess: with steps of 0.3 it reaches 1.2 at the fourth step, refreshes and
    // counts again from 0.
    if (refreshTimer > 1.0f) {
        refreshTimer = 0.0f;
        // Without a leader UpdateInfo returns 0 and the count is left as it is.
        if (UpdateInfo()) UpdateCount();
    }
    return 1;
}

int32_t MapFlightMarker::UpdateInfo() {
    // The name label exists only while the marker is highlighted. Reached through Step, this check
    // can take about a second to show or remove it.
    if (!highlighted)
        if (MapObject* shown = FindChildByClassType(kLabel)) delete shown;
    ShipFlight* flight = GetFlight();
    GamePilot* leader = flight ? flight->GetLeaderPilot() : nullptr;
    if (!leader) return 0;
    // The sign image is fetched only when the leader changes. The stored pointer is compared and
    // never followed, so it does not matter whether the former leader still exists.
    if (leader != m_lastLeader) {
        m_lastLeader = leader;
        String texture, rectangles;
        int32_t index = -1;
        if (leader->GetSignImage(texture, rectangles, index))
            SetPilotIcon(index, texture.Text(), rectangles.Text());
    }
    if (highlighted && !FindChildByClassType(kLabel)) {
        MapLabel* shown = SetLabel(leader->GetNameText());
        shown->anchorMode = 5;
    }
    if (auto* icon = dynamic_cast<MapPilotIcon*>(FindChildByClassType(kPilotIcon))) {
        // The player's own flights show their own colour.
        const bool own = IsPlayerGroup(leader->GetGroup());
        icon->SetColour(own ? flight->GetFlightColour() : PackedRelationColour(*flight));
    }
    return 1;
}

int32_t MapFlightMarker::UpdateCount() {
    MapVisual* symbol = GetSymbol();
    ShipFlight* flight = GetFlight();
    if (!symbol || !flight) return 0;
    const uint32_t relation = PackedRelationColour(*flight);
    // Done before the count is compared, so a changed relation shows even when the number of ships
    // is the same.
    if (symbol->GetColour() != relation) symbol->SetColour(relation);
    const int32_t count = flight->GetShipCount();
    if (count == shownCount) return 1;
    shownCount = count;
    // The pictures are counted from zero: three ships show index 2. A symbol of another class
    // keeps its look.
    if (auto* picture = dynamic_cast<MapFlightSymbol*>(symbol)) picture->ShowIndex(count - 1);
    return 1;
}

int32_t MapFlightMarker::Refresh() {
    ShipFlight* flight = GetFlight();
    if (!flight || flight->IsDeleted()) return 0;
    if (flight->GetSelection().IsSelected()) {
        MapFrame* frame = GetFrame();
        // The frame copies the icon's colour, so it matches only once UpdateInfo has made and
        // coloured the icon; without an icon the frame keeps its own colour.
        if (auto* icon = dynamic_cast<MapPilotIcon*>(FindChildByClassType(kPilotIcon)))
            frame->SetColour(icon->GetColour());
    } else if (MapObject* frame = FindChildByClassType(kFrame)) {
        // Deleting the frame detaches it from the marker, so the next selection makes a new one.
        delete frame;
    }
    UpdateRadar();
    return 1;
}

void MapFlightMarker::UpdateRadar() {
    ShipFlight* flight = GetFlight();
    if (!flight) return;
    MapObject* existing = FindChildByClassType(kRadarCircle);
    const int32_t mode = GetMapDisplayMode();
    // Mode 1 shows the player's own flights.
    if (mode == 0 || (mode == 1 && !IsPlayerGroup(flight->GetGroup()))) {
        delete existing;
        return;
    }
    // Asked for at each refresh, so the disc follows changes in the flight's sensors.
    const float range = flight->GetLongestSensorLength();
    // In mode 1 an existing disc only gets its new radius. Mode 2 goes on below each time, where
    // GetRadarCircle reuses the disc and its relation colour is set again.
    if (mode == 1 && existing) {
        static_cast<MapRadarCircle*>(existing)->SetRadius(range);
        return;
    }
    // The 1.0 serves only to obtain the disc; the real range replaces it on the next line.
    MapRadarCircle* circle = GetRadarCircle(1.0f);
    circle->SetRadius(range);
    circle->SetColour(PackedRelationColour(*flight));
}

int32_t MapFlightMarker::SaveFields(OutputStream& stream) {
    return MapMarker::SaveFields(stream) && m_flight.Save(stream);
}

int32_t MapFlightMarker::LoadFields(InputStream& stream) {
    // The marker's id must be read before the flight pointer, as SaveFields wrote them.
    return MapMarker::LoadFields(stream) && GamePointer::LoadFromStream(stream, m_flight);
}
