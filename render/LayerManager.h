#pragma once
// The numbered layers and their manager, in the minimal form the program and the mouse cursor need until the
// layer system is built: a layer registers with its manager under its id and keeps a list of member objects
// (the most recently added first); LayerManager::DeleteAllLayers deletes every layer (the texture, mesh and
// material managers are layers, so they go with them). Layers do not own their members.
#include "core/EngineList.h"

class LayerManager;
class LayerObject;

// Layer ids the screen overlays use.
enum LayerId : int {
    LAYER_PLANESYM = 29,  // screen-space symbol planes
    LAYER_PLANEHUD = 30,  // the GUI
    LAYER_MOUSE = 31,     // the cursor, above everything
};

using LayerRenderCallback = void (*)();

class Layer {
public:
    // Registers with owner (may be null) under id 0..49; an earlier layer of that id is deleted.
    Layer(LayerManager* owner, int id);
    // Leaves the owner's table; the members leave the layer.
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    int GetId() const { return m_id; }
    LayerManager* GetOwner() const { return m_owner; }

    // Puts the object at the head of the list (moving it there when it is already a member).
    void AddObject(LayerObject* object);
    // Puts the object at the end of the list (moving it there when it is already a member).
    void AppendObject(LayerObject* object);
    // Takes the object out; nothing when it is not a member.
    void RemoveObject(LayerObject* object);
    int GetObjectCount() const { return m_objects.Count(); }
    LayerObject* GetObjectAt(int index) { return static_cast<LayerObject*>(m_objects.GetAt(index)); }

    LayerRenderCallback beginRender = nullptr;
    LayerRenderCallback endRender = nullptr;
    int render = 1;
    int update = 1;
    int gameTime = 0;

private:
    friend class LayerManager;
    LayerManager* m_owner;
    int m_id;
    EngineList m_objects;
};

class LayerManager {
public:
    static constexpr int kMaxLayers = 50;

    LayerManager();
    ~LayerManager();  // deletes the layers left
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;

    // The layer of an id, null when none or out of range.
    Layer* GetLayer(int id) const;
    // The layer of an id, made when missing; an existing layer keeps its members and takes the callbacks and
    // flags given. Null for an id outside 0..49.
    Layer* CreateLayer(int id, LayerRenderCallback begin, LayerRenderCallback end, int render, int update,
                       int gameTime);
    // Deletes every layer, in ascending id order.
    void DeleteAllLayers();

private:
    friend class Layer;
    Layer* m_layers[kMaxLayers];
};
