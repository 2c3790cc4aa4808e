#include "render/LayerManager.h"

Layer::Layer(LayerManager* owner, int id) : m_owner(owner), m_id(id) {
    if (!m_owner || id < 0 || id >= LayerManager::kMaxLayers) {
        m_owner = nullptr;
        return;
    }
    delete m_owner->m_layers[id];
    m_owner->m_layers[id] = this;
}

Layer::~Layer() {
    if (m_owner && m_owner->m_layers[m_id] == this) m_owner->m_layers[m_id] = nullptr;
}

LayerManager::LayerManager() {
    for (Layer*& layer : m_layers) layer = nullptr;
}

LayerManager::~LayerManager() {
    DeleteAllLayers();
}

Layer* LayerManager::GetLayer(int id) const {
    if (id < 0 || id >= kMaxLayers) return nullptr;
    return m_layers[id];
}

void LayerManager::DeleteAllLayers() {
    for (int id = 0; id < kMaxLayers; ++id) {
        Layer* layer = m_layers[id];
        if (!layer) continue;
        m_layers[id] = nullptr;
        layer->m_owner = nullptr;
        delete layer;
    }
}
