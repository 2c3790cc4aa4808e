#pragma once
// The overlay map's tree. Every thing on the map is a MapObject under one root (the InterfaceMap's): the tree
// carries the transforms (the root's scale of 1/scale turns a world position into its place on the
// miniature), drives the update and the drawing (the layer manager does not touch map objects: the map calls
// the root and every object its children) and is saved as one recursive record.
//
// Kinds: the root (1); markers (2), which stand for a flight, a game object, a nav point or a plain point
// and follow it; visuals (3), which draw something and are the only objects the mouse picks (MapVisuals.h).
// Objects are deleted with their parent, except a node whose ownedByParent is 0 (a line's far anchor), which
// is detached and keeps its world placement. An object whose Update returns 0 is tagged and deleted with its
// subtree by the layer manager at the end of the frame. Main thread only.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "core/Transform.h"
#include "render/LayerObject.h"
#include "world/GamePointer.h"

class Camera;
class GameObject;
class InputStream;
class OutputStream;
class ShipFlight;
class GamePilot;
class MapVisual;
class MapHeightLine;
class MapRadarCircle;
class MapLabel;
class MapPilotIcon;
class MapFrame;

// The transform node of the map tree.
class MapNode {
public:
    MapNode() = default;
    // Detaches the children that the parent does not own (keeping their world placement), deletes the
    // others and leaves the parent.
    virtual ~MapNode();
    MapNode(const MapNode&) = delete;
    MapNode& operator=(const MapNode&) = delete;

    virtual void SetPosition(const Vec3& position);
    virtual void SetRotation(const Quaternion& rotation);
    // The world transform of this node changed (called by Invalidate).
    virtual void OnTransformChanged() {}

    // Recomputed from the parent's when stale.
    const Transform& GetWorldTransform();
    Vec3 GetWorldPosition() { return GetWorldTransform().position; }
    // Marks this node and its subtree stale.
    void Invalidate();
    // Moves the child under the parent (nothing when it already is there); always 1.
    static int32_t AttachChild(MapNode* parent, MapNode* child, int32_t inheritMode);
    // Leaves the parent; the world transform becomes the local one.
    void Detach();
    // (s, s, s); exactly unit within 1e-6.
    void SetUniformScale(float s);

    const Transform& GetLocal() const { return m_local; }
    MapNode* GetParentNode() const { return m_parent; }
    const std::vector<MapNode*>& GetChildNodes() const { return m_children; }

    int32_t inheritMode = 1;
    int32_t ownedByParent = 1;

protected:
    Transform m_local;
    Transform m_world;
    int32_t m_worldValid = 0;

private:
    MapNode* m_parent = nullptr;
    std::vector<MapNode*> m_children;
};

class MapObject : public MapNode, public LayerObject {
public:
    enum Kind : int32_t { kRoot = 1, kMarker = 2, kVisual = 3 };
    // MAP_OBJECT_CLASS_TYPE: the number that introduces an object's record in a stream.
    enum ClassType : int32_t {
        kRootObject = 1,
        kPoint = 2,
        kObjectMarker = 3,
        kFlightMarker = 4,
        kNavPoint = 5,
        kCloud = 6,
        kHeightLine = 7,
        kGrid = 8,
        kLine = 9,
        kLineAnchor = 10,
        kMesh = 11,
        kSymbol = 12,
        kLabel = 13,
        kPilotIcon = 14,
        kRadarCircle = 15,
        kFrame = 16,
        kFlightSymbol = 17,
    };

    // Joins the map's object layer (LAYER_MAPOBJECT), which the layer manager neither updates nor draws.
    MapObject();
    ~MapObject() override;

    virtual int32_t GetKind() const = 0;
    virtual int32_t GetClassType() const = 0;
    virtual void OnHighlight();
    virtual void OnUnhighlight();
    virtual void NotifyFirst() {}
    virtual void NotifySecond() {}
    // The object's own step: 0 when it has no reason to live on.
    void Update(float dt) override {}
    virtual int32_t Step(float dt) { return 1; }
    // The screen rectangle in pixels; 0 when it has none (not in view).
    virtual int32_t GetScreenRect(float min[2], float max[2]) { return 0; }
    virtual void SetVisible(int32_t visible);
    virtual float DistanceQuery() { return FLT_MAX; }

    // Step, then the children's (not when Step gave 0: the object is tagged for deletion instead).
    void Update2(float dt) override;
    // The children's Render.
    void Render(float frameFraction) override;

    // The record: the class type, the common part, the children and the class's own fields.
    virtual int32_t Save(OutputStream& stream);
    // Everything after the class type. 0 at the first failure.
    virtual int32_t Load(InputStream& stream);
    // After loading: every link re-bound through the tree from root, then the post-load step of the subtree.
    int32_t ResolveTreeLinks(MapObject* root);
    // The post-load step: the children's, AND of the results.
    virtual int32_t AfterLoad();
    // The link fields were just re-bound.
    virtual void OnLinksResolved() {}

    // The object of a class type; null for any other number.
    static MapObject* Create(int32_t classType);
    // Switches the object's highlight on (when it has a pick distance) or off (force, or no pick distance)
    // and passes the state to its marker. 0 when nothing changed.
    static int32_t SetHighlight(MapObject* object, int32_t forceOff);

    // Searches over the subtree, depth first, the object itself first.
    MapObject* FindByName(const char* text);
    MapObject* FindByLabel(const char* text);
    void CollectByKind(int32_t kind, std::vector<MapObject*>& out);
    void CollectByClassType(int32_t classType, std::vector<MapObject*>& out);
    MapObject* FindChildByClassType(int32_t classType);
    MapObject* FindAncestorOfKind(int32_t kind);
    MapObject* ResolveIdentity(int32_t identity);
    // Identities 1, 2, ... in tree order, for the next save; returns the next free one.
    int32_t NumberTree(int32_t next);

    MapObject* GetParent() const { return static_cast<MapObject*>(GetParentNode()); }
    // The children as map objects (every node of the tree is one).
    std::vector<MapObject*> GetChildren() const;
    MapObject* GetRoot();

    // The camera through which screen-space objects are placed and picked (the game camera), set by the map.
    static Camera* s_camera;

    String name;
    String label;  // upper case
    int32_t savedIdentity = 0;
    int32_t identity = 0;  // this save's
    float pickDistance = FLT_MAX;
    int32_t highlighted = 0;

protected:
    struct Link {
        MapObject** slot;
        int32_t savedIdentity;
    };
    // A pointer field of this object that refers to another map object.
    void AddLink(MapObject** slot) { m_links.push_back({slot, 0}); }
    // The class's fields after the common record.
    virtual int32_t SaveFields(OutputStream& stream) { return 1; }
    virtual int32_t LoadFields(InputStream& stream) { return 1; }

private:
    int32_t ResolveOwnLinks(MapObject* root);
    std::vector<Link> m_links;
};

// The root of the tree: 1/scale, which is not saved.
class MapRootObject : public MapObject {
public:
    MapRootObject();
    int32_t GetKind() const override { return kRoot; }
    int32_t GetClassType() const override { return kRootObject; }

    float inverseScale = 1.0f;
};

// The base of the markers: its symbol (also one of its children) and its id.
class MapMarker : public MapObject {
public:
    MapMarker();
    int32_t GetKind() const override { return kMarker; }
    virtual int32_t IsValid() = 0;
    virtual int32_t Refresh() { return 0; }
    virtual int32_t Follow() = 0;
    int32_t Step(float dt) override;
    int32_t GetScreenRect(float min[2], float max[2]) override;
    // The symbol first, then the other children.
    void Render(float frameFraction) override;

    // Replaces the symbol (deleting the old one) and attaches it.
    void SetSymbol(MapVisual* symbol);
    // The symbol while it is still a child of the marker (a symbol may be deleted on its own).
    MapVisual* GetSymbol() const;
    // The visuals among the children, made when missing.
    MapHeightLine* GetHeightLine();
    MapRadarCircle* GetRadarCircle(float radius);
    MapLabel* SetLabel(const char* textKey);
    MapPilotIcon* SetPilotIcon(int32_t index, const char* texture, const char* rectangles);
    MapFrame* GetFrame();
    void OnLinksResolved() override;
    // The symbol's link is brought up to date first: a symbol deleted on its own is saved as none.
    int32_t Save(OutputStream& stream) override;

    int32_t id = 0;

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;

private:
    MapObject* m_symbolLink = nullptr;
    MapVisual* m_symbol = nullptr;
};

// A marker at a fixed position.
class MapPoint : public MapMarker {
public:
    int32_t GetClassType() const override { return kPoint; }
    int32_t IsValid() override { return 1; }
    int32_t Follow() override { return 0; }
};

class MapNavPoint : public MapMarker {
public:
    int32_t GetClassType() const override { return kNavPoint; }
    int32_t IsValid() override { return 1; }
    int32_t Follow() override { return 0; }
};

// A marker that follows a game object.
class MapObjectMarker : public MapMarker {
public:
    int32_t GetClassType() const override { return kObjectMarker; }
    int32_t IsValid() override;
    int32_t Follow() override;
    void Bind(GameObject* object);
    GameObject* GetObject() const { return m_object.Read(); }

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;

private:
    GamePointer m_object;
};

// A marker that follows a flight: its ship-count symbol, pilot icon, frame while marked and radar disc.
class MapFlightMarker : public MapMarker {
public:
    int32_t GetClassType() const override { return kFlightMarker; }
    int32_t IsValid() override;
    int32_t Follow() override;
    int32_t Step(float dt) override;
    int32_t Refresh() override;
    void Bind(ShipFlight* flight);
    ShipFlight* GetFlight() const;

    int32_t UpdateInfo();
    int32_t UpdateCount();
    void UpdateRadar();

    int32_t shownCount = -1;
    float refreshTimer = 0.0f;

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;

private:
    GamePointer m_flight;
    const GamePilot* m_lastLeader = nullptr;
};

// The map's display mode, which chooses the flights that show a radar disc (0 none, 1 the player's, 2 all).
int32_t GetMapDisplayMode();
void SetMapDisplayMode(int32_t mode);
// The hovered map object (the visual under the mouse), one for the program; null when none.
MapObject* GetHoveredMapObject();
void SetHoveredMapObject(MapObject* object);
