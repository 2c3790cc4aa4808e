#include "gameui/hud/InterfaceMap.h"

#include <algorithm>

#include "core/Root.h"
#include "core/Seams.h"
#include "crew/ShipFlight.h"
#include "render/LayerManager.h"

namespace {

InterfaceMapSource g_mapSource = nullptr;
[[maybe_unused]] const bool kSeamDeclared =
    Seams::Declare("SetInterfaceMapSource", [] { return g_mapSource != nullptr; });

}  // namespace

void SetInterfaceMapSource(InterfaceMapSource source) {
    g_mapSource = source;
}

InterfaceMap* GetGameInterfaceMap() {
    return g_mapSource ? g_mapSource() : nullptr;
}

MapObject::MapObject(int32_t kind, int32_t id) : LayerObject(LAYER_MAPOBJECT), m_kind(kind), m_id(id) {}

MapObject::~MapObject() {
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (MapObject* child : m_children) child->m_parent = nullptr;
}

int32_t MapObject::AttachTo(MapObject* parent, MapObject* child, int32_t flag) {
    if (!child || child == parent) return 1;
    if (child->m_parent) {
        auto& siblings = child->m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    child->m_parent = parent;
    if (parent) parent->m_children.push_back(child);
    return 1;
}

MapObject* MapObject::FindById(MapObject* root, int32_t id) {
    if (!root) return nullptr;
    if (root->m_id == id) return root;
    for (MapObject* child : root->m_children)
        if (MapObject* found = FindById(child, id)) return found;
    return nullptr;
}

namespace {

MapObject* FindLabelled(MapObject* object, const String& label) {
    if (!object->label.IsEmpty() && object->label.Equals(label)) return object;
    for (MapObject* child : object->GetChildren())
        if (MapObject* found = FindLabelled(child, label)) return found;
    return nullptr;
}

}  // namespace

MapObject* MapObject::FindByLabel(MapObject* root, const char* text) {
    if (!root || !text || !*text) return nullptr;
    String label(text);
    label.MakeUpper();
    return FindLabelled(root, label);
}

InterfaceMap::InterfaceMap() : m_root(new MapObject(MapObject::kObject, 0)) {
    // The root is the map's own, not one of its shown objects.
    m_root->RemoveFromAllLayers();
}

InterfaceMap::~InterfaceMap() {
    // Every map object in the map's layer belongs to the map.
    if (LayerManager* layers = Root::GetLayerManager(Root::kOptional))
        if (Layer* layer = layers->GetLayer(LAYER_MAPOBJECT)) layer->DeleteAllObjects();
    delete m_root;
}

MapObject* InterfaceMap::FindObject(const ShipFlight* flight) const {
    return FindObjectForGameObject(flight);
}

MapObject* InterfaceMap::FindObjectForGameObject(const GameObject* object) const {
    if (!object) return nullptr;
    LayerManager* layers = Root::GetLayerManager(Root::kOptional);
    Layer* layer = layers ? layers->GetLayer(LAYER_MAPOBJECT) : nullptr;
    if (!layer) return nullptr;
    LayerIterator walk(layer);
    while (LayerObject* member = walk.Next()) {
        auto* mapObject = dynamic_cast<MapObject*>(member);
        if (mapObject && mapObject->GetKind() == MapObject::kObject && mapObject->boundObject == object)
            return mapObject;
    }
    return nullptr;
}

MapObject* InterfaceMap::AddObject(GameObject* object) {
    auto* mapObject = new MapObject(MapObject::kObject, m_nextId++);
    mapObject->boundObject = object;
    MapObject::AttachTo(m_root, mapObject, 0);
    return mapObject;
}

MapObject* InterfaceMap::AddPoint(const Vec3& position) {
    auto* point = new MapObject(MapObject::kPoint, m_nextId++);
    point->position = position;
    MapObject::AttachTo(m_root, point, 0);
    return point;
}

MapLine* InterfaceMap::AddLine(MapObject* from, MapObject* to, float width, uint32_t color,
                               uint32_t arrowFlags, int32_t dotted, float shiftSpeed) {
    MapLine* line = nullptr;
    LayerManager* layers = Root::GetLayerManager(Root::kOptional);
    if (Layer* layer = layers ? layers->GetLayer(LAYER_MAPOBJECT) : nullptr) {
        LayerIterator walk(layer);
        while (LayerObject* member = walk.Next()) {
            auto* existing = dynamic_cast<MapLine*>(member);
            if (existing && existing->from == from && existing->to == to) line = existing;
        }
    }
    if (!line) {
        line = new MapLine(m_nextId++);
        line->from = from;
        line->to = to;
        MapObject::AttachTo(m_root, line, 0);
    }
    line->width = width;
    line->color = color;
    line->arrowFlags = arrowFlags;
    line->dotted = dotted;
    line->shiftSpeed = shiftSpeed;
    return line;
}

int32_t InterfaceMap::IsMapObject(const LayerObject* object, int32_t kind) {
    if (!object) return 0;
    LayerManager* layers = Root::GetLayerManager(Root::kOptional);
    Layer* layer = layers ? layers->GetLayer(LAYER_MAPOBJECT) : nullptr;
    if (!layer) return 0;
    LayerIterator walk(layer);
    while (LayerObject* member = walk.Next()) {
        if (member != object) continue;
        auto* mapObject = dynamic_cast<const MapObject*>(member);
        return mapObject && mapObject->GetKind() == kind ? 1 : 0;
    }
    return 0;
}
