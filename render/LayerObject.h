#pragma once
// The base of everything kept in the numbered layers, in the minimal form the layers need until the layer
// system is built: the layers it is a member of (it leaves them all when it is destroyed) and its shown flag,
// which the layer's drawing pass would honour.
#include "core/EngineList.h"

class Layer;

class LayerObject {
public:
    LayerObject() = default;
    // A member of that layer of the Root's layer manager, which is made when missing.
    explicit LayerObject(int layerId);
    virtual ~LayerObject();  // leaves every layer
    LayerObject(const LayerObject&) = delete;
    LayerObject& operator=(const LayerObject&) = delete;

    void Show() { m_shown = 1; }
    void Hide() { m_shown = 0; }
    int IsShown() const { return m_shown; }
    void RemoveFromAllLayers();
    int IsInLayer(const Layer* layer) const;

private:
    friend class Layer;
    EngineList m_layers;  // Layer*
    int m_shown = 1;
};
