#include "render/LayerObject.h"

#include "core/Root.h"
#include "render/LayerManager.h"

LayerObject::LayerObject(int layerId) {
    if (LayerManager* layers = Root::GetLayerManager()) {
        if (Layer* layer = layers->CreateLayer(layerId, nullptr, nullptr, 1, 1, 0)) layer->AddObject(this);
    }
}

LayerObject::~LayerObject() {
    RemoveFromAllLayers();
}

void LayerObject::RemoveFromAllLayers() {
    while (m_layers.Count() > 0) static_cast<Layer*>(m_layers.GetAt(0))->RemoveObject(this);
}

int LayerObject::IsInLayer(const Layer* layer) const {
    return const_cast<EngineList&>(m_layers).Contains(const_cast<Layer*>(layer));
}
