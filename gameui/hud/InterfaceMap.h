#pragma once
// The overlay map of the game interface: map objects bound to flights and game objects, points at world
// positions and lines between map objects, all members of the map's layer (LAYER_MAPOBJECT). Until the
// interface is built this stand-in keeps those records and draws nothing. Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "core/Vec3.h"
#include "render/LayerObject.h"

class GameObject;
class ShipFlight;

class MapObject : public LayerObject {
public:
    enum Kind : int32_t { kObject = 1, kPoint = 2, kLine = 3 };

    MapObject(int32_t kind, int32_t id);
    ~MapObject() override;  // leaves its parent; its children lose theirs

    // Makes the child follow the parent, leaving a former parent; 1.
    static int32_t AttachTo(MapObject* parent, MapObject* child, int32_t flag);
    // The map object of that id in the tree under root (root included); null when none.
    static MapObject* FindById(MapObject* root, int32_t id);
    // The first map object, depth first and each before its children, whose label is the text in upper
    // case; null when none (or for an empty text).
    static MapObject* FindByLabel(MapObject* root, const char* text);

    int32_t GetKind() const { return m_kind; }
    int32_t GetId() const { return m_id; }
    MapObject* GetParent() const { return m_parent; }
    const std::vector<MapObject*>& GetChildren() const { return m_children; }

    Vec3 position;
    GameObject* boundObject = nullptr;  // the flight or game object the map shows through this one
    int32_t flag = 0;
    String label;  // upper case; scripts find nav points by it

private:
    int32_t m_kind;
    int32_t m_id;
    MapObject* m_parent = nullptr;
    std::vector<MapObject*> m_children;
};

class MapLine : public MapObject {
public:
    // The symbol the line carries; the map pointer sets its flag.
    struct Marker {
        int32_t flag = 0;
    };

    explicit MapLine(int32_t id) : MapObject(kLine, id) {}

    MapObject* from = nullptr;
    MapObject* to = nullptr;
    float width = 0.0f;
    uint32_t color = 0;
    uint32_t arrowFlags = 0;
    int32_t dotted = 0;
    float shiftSpeed = 0.0f;
    float fadeDistance = 0.0f;
    Marker marker;
};

class InterfaceMap;

// The game's overlay map, which the game owns and installs the source of; null without a source.
using InterfaceMapSource = InterfaceMap* (*)();
void SetInterfaceMapSource(InterfaceMapSource source);
InterfaceMap* GetGameInterfaceMap();

class InterfaceMap {
public:
    InterfaceMap();
    ~InterfaceMap();  // deletes every map object

    // The map object bound to the flight; null when none.
    MapObject* FindObject(const ShipFlight* flight) const;
    // The map object bound to the object (not shown through its flight); null when none.
    MapObject* FindObjectForGameObject(const GameObject* object) const;
    // A map object that shows the flight or object (the map's own bookkeeping).
    MapObject* AddObject(GameObject* object);
    // A point at the world position under the map root.
    MapObject* AddPoint(const Vec3& position);
    // The line between two map objects (found or made) with that style.
    MapLine* AddLine(MapObject* from, MapObject* to, float width, uint32_t color, uint32_t arrowFlags,
                     int32_t dotted, float shiftSpeed);
    // 1 when the pointer is a live map object of that kind in the map's layer.
    static int32_t IsMapObject(const LayerObject* object, int32_t kind);

    MapObject* GetRoot() const { return m_root; }

    // The map view is shown while the map is open.
    void Open() { m_open = 1; }
    void Close() { m_open = 0; }
    int32_t IsOpen() const { return m_open; }

private:
    MapObject* m_root;  // owned
    int32_t m_nextId = 1;
    int32_t m_open = 0;
};
