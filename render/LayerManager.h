#pragma once
// The numbered layers (ids 0..49; 0..37 named) and their manager, Root's g_LayerManager. A layer keeps its
// members newest first and carries the render states of its kind of object in a begin and an end callback.
// The game's frame runs three update passes over the layers, Engine3D one render pass and, on device loss
// and reset, two device passes; every pass visits the layers in ascending id order. Deleting a layer
// deletes its objects.
//
// Main thread only; passes must not be re-entered. During a pass an object may remove or tag itself and
// tag others; deleting another object directly is safe for the walks of this file too.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class Layer;
class LayerIterator;
class LayerManager;
class LayerObject;

enum LayerId : int32_t {
    LAYER_ROOTSCENE = 0,
    LAYER_PROCTIMER,
    LAYER_GAMETRASH,
    LAYER_GAMEOBJECT,
    LAYER_GAMEOBJECT_SEARCH,
    LAYER_GAMECARCAS,
    LAYER_MAPCARCASS,
    LAYER_TRIGGERS,
    LAYER_SHIPFLIGHTS,
    LAYER_SHIPGROUPS,
    LAYER_GAMETEAMS,
    LAYER_MAPOBJECT,
    LAYER_NET,
    LAYER_CAMERA,
    LAYER_FONEPLANES,
    LAYER_FAROBJECTS,
    LAYER_FARTRANSPARANTOBJECTS,
    LAYER_OBJECTS,
    LAYER_TRANSPARANTOBJECTS,
    LAYER_ALLMESHOBJECTS,
    LAYER_LIGHT,
    LAYER_MAPITEM,
    LAYER_TEXTURETRASNFORM,
    LAYER_PARTICLES,
    LAYER_LINEOBJECTS,
    LAYER_MAPMANAGER,
    LAYER_LENSFLARE,
    LAYER_PLAINFX,
    LAYER_FLATSYM,
    LAYER_PLANESYM,
    LAYER_PLANEHUD,
    LAYER_MOUSE,
    LAYER_RES_TEXTURES,
    LAYER_RES_PLAINRES,
    LAYER_RES_MATERIALS,
    LAYER_RES_MESHES,
    LAYER_RES_SOUNDS,
    LAYER_MARKETS,
    LAYER_NAMED_COUNT,
};

// A layer's record of one member, and an object's record of one layer.
struct LayerElement {
    LayerObject* object;
    LayerElement* prev;
    LayerElement* next;
    // The update passes the object's class does something in (kPassesKnown once learnt, when a pass first
    // reaches it): an update pass passes the others by without reading the object.
    uint8_t passes = 0;
};

// The update passes, as bits of LayerElement::passes.
enum LayerPass : uint8_t {
    kLayerPassUpdate = 1,
    kLayerPassUpdate2 = 2,
    kLayerPassUpdate3 = 4,
    kLayerPassesKnown = 0x80,
};
struct LayerMembership {
    Layer* layer;
    LayerElement* element;
    LayerMembership* next;
};

using LayerCallback = void (*)();

class Layer {
public:
    // Takes the owner's slot of the id (deleting a layer already there, with its objects); render and
    // update on, game time and render-when-empty off. Without an owner, or for an id outside 0..49, the
    // layer stands alone: no pass visits it.
    Layer(LayerManager* owner, int32_t id, LayerCallback begin = nullptr, LayerCallback end = nullptr);
    // Deletes every object of the layer and leaves the owner's slot.
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Begin callback, each object's Render newest first, end callback; nothing for an empty layer unless it
    // renders when empty.
    virtual void Render(float frameFraction);
    // Each object's Update (Update2) with the pass's step, or the game-time step on a game-time layer.
    virtual void Update(float timeStep);
    virtual void Update2(float timeStep);

    // Makes the object the newest member (moving it to the head when it already is one).
    void AddObject(LayerObject* object);
    // Makes the object the last member (moving it to the end when it already is one).
    void AppendObject(LayerObject* object);
    // Nothing when the object is not a member.
    void RemoveObject(LayerObject* object);
    // Deletes every member (they leave their other layers in their destructors).
    void DeleteAllObjects();
    // Deletes every member whose tag is nonzero.
    void DeleteMarkedObjects();

    int32_t GetId() const { return m_id; }
    LayerManager* GetOwner() const { return m_owner; }
    int32_t GetObjectCount() const { return m_count; }
    // The member at a position, newest first; null outside 0..count-1. Walks that may remove members use
    // LayerIterator.
    LayerObject* GetObjectAt(int32_t index) const;

    int32_t m_renderFlag = 1;
    int32_t m_updateFlag = 1;
    int32_t m_gameTimeFlag = 0;
    int32_t m_renderWhenEmpty = 0;
    LayerCallback m_begin;
    LayerCallback m_end;

protected:
    // The step a pass gives the objects: the game-time step on a game-time layer.
    float StepFor(float timeStep) const;

private:
    friend class LayerObject;
    friend class LayerIterator;
    friend class LayerManager;
    void Link(LayerObject* object, LayerElement* before);
    void Unlink(LayerElement* element);
    // Elements come from the layer's own chunks, members made one after another side by side, so a pass
    // reads a few cache lines of elements rather than one scattered allocation per member.
    LayerElement* NewElement(LayerObject* object, LayerElement* prev, LayerElement* next);
    void FreeElement(LayerElement* element);

    int32_t m_count = 0;
    // Members whose tag is set: the sweep after every update skips the layers that have none.
    int32_t m_markedCount = 0;
    LayerElement* m_head = nullptr;
    // Where each walk in progress stands, oldest first; a slot moves on when its element goes. The layer
    // keeps the positions itself, so no walk's own address is ever stored in it.
    std::vector<LayerElement*> m_walkPositions;
    std::vector<std::unique_ptr<LayerElement[]>> m_chunks;
    LayerElement* m_freeElements = nullptr;  // linked through next
    int32_t m_id;
    LayerManager* m_owner;
};

// A walk over a layer's members, newest first, that stays valid when any member leaves the layer or is
// deleted during the walk (it moves on to the next one). Walks may nest.
class LayerIterator {
public:
    explicit LayerIterator(Layer* layer);
    ~LayerIterator();
    LayerIterator(const LayerIterator&) = delete;
    LayerIterator& operator=(const LayerIterator&) = delete;

    // The next member, or null at the end.
    LayerObject* Next();
    // The next member whose class does something in the update pass (a LayerPass), or null at the end.
    LayerObject* Next(uint8_t pass);

private:
    Layer* m_layer;
    size_t m_slot;  // the walk's position in the layer's list of walks
};

// The particle layer: objects that report a sort position are drawn after the others, farthest from the
// active camera first.
class SortedLayer : public Layer {
public:
    using Layer::Layer;
    void Render(float frameFraction) override;

private:
    // The objects of the pass that report a position, with their distances, in the order the walk met them.
    std::vector<std::pair<float, LayerObject*>> m_sorted;
};

class LayerManager {
public:
    static constexpr int32_t kMaxLayers = 50;

    LayerManager();
    ~LayerManager();  // deletes every layer
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;

    // The layer of the id with these callbacks and flags: an existing layer keeps its members and its
    // render-when-empty flag; otherwise a new Layer. Null for an id outside 0..49.
    Layer* CreateLayer(int32_t id, LayerCallback begin, LayerCallback end, int32_t renderFlag,
                       int32_t updateFlag, int32_t gameTimeFlag);
    // The layer of an id; null when none or out of range.
    Layer* GetLayer(int32_t id) const;
    // "LAYER_ROOTSCENE" .. "LAYER_MARKETS"; null for ids without a name.
    static const char* LayerName(int32_t id);

    // The game's three update passes, in this order once per update; the third ends with
    // DeleteMarkedObjects.
    void UpdatePass1(float timeStep);
    void UpdatePass2(float timeStep);
    void UpdatePass3(float timeStep);
    // Engine3D's render pass, between the begin and the end of the scene.
    void RenderPass(float frameFraction);
    // Every object with valid device resources gets OnDeviceLost; each layer's tagged objects go after it.
    void DeviceLostPass();
    // Every object without valid device resources gets OnDeviceReset; each layer's tagged objects go after
    // it.
    void DeviceResetPass();
    // Deletes the tagged objects of every layer.
    void DeleteMarkedObjects();
    // Deletes every layer (with its objects) in ascending id order.
    void DeleteAllLayers();

private:
    friend class Layer;
    Layer* m_layers[kMaxLayers];
};
