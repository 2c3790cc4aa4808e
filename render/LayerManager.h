#pragma once
// The numbered layers and their manager, in the minimal form the program's start and shutdown need until the
// layer system is built: a layer registers with its manager under its id, and LayerManager::DeleteAllLayers
// deletes every layer (the texture, mesh and material managers are layers, so they go with them).
class LayerManager;

class Layer {
public:
    // Registers with owner (may be null) under id 0..49; an earlier layer of that id is deleted.
    Layer(LayerManager* owner, int id);
    // Leaves the owner's table.
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    int GetId() const { return m_id; }
    LayerManager* GetOwner() const { return m_owner; }

private:
    friend class LayerManager;
    LayerManager* m_owner;
    int m_id;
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
    // Deletes every layer, in ascending id order.
    void DeleteAllLayers();

private:
    friend class Layer;
    Layer* m_layers[kMaxLayers];
};
