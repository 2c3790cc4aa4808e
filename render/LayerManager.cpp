#include "render/LayerManager.h"

#include "render/LayerObject.h"

Layer::Layer(LayerManager* owner, int id) : m_owner(owner), m_id(id) {
    if (!m_owner || id < 0 || id >= LayerManager::kMaxLayers) {
        m_owner = nullptr;
        return;
    }
    delete m_owner->m_layers[id];
    m_owner->m_layers[id] = this;
}

Layer::~Layer() {
    while (m_objects.Count() > 0) RemoveObject(static_cast<LayerObject*>(m_objects.GetAt(0)));
    if (m_owner && m_owner->m_layers[m_id] == this) m_owner->m_layers[m_id] = nullptr;
}

void Layer::AddObject(LayerObject* object) {
    if (!object) return;
    RemoveObject(object);
    m_objects.Prepend(object);
    object->m_layers.Append(this);
}

void Layer::AppendObject(LayerObject* object) {
    if (!object) return;
    RemoveObject(object);
    m_objects.Append(object);
    object->m_layers.Append(this);
}

void Layer::RemoveObject(LayerObject* object) {
    if (!object || !object->m_layers.Remove(this)) return;
    m_objects.Remove(object);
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

Layer* LayerManager::CreateLayer(int id, LayerRenderCallback begin, LayerRenderCallback end, int render,
                                 int update, int gameTime) {
    if (id < 0 || id >= kMaxLayers) return nullptr;
    Layer* layer = m_layers[id];
    if (!layer) layer = new Layer(this, id);
    layer->beginRender = begin;
    layer->endRender = end;
    layer->render = render;
    layer->update = update;
    layer->gameTime = gameTime;
    return layer;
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
