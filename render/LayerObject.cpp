/*
 * Keeps each object's own list of memberships in step with its layers' member lists, so joining,
 * leaving and tagging never search a layer.
 */
#include "render/LayerObject.h"

#include "core/Root.h"
#include "render/LayerManager.h"

LayerObject::LayerObject(int32_t layerId) {
    JoinLayer(layerId);
}

void LayerObject::JoinLayer(int32_t layerId) {
    if (layerId < 0 || layerId >= LayerManager::kMaxLayers) return;
    LayerManager* manager = Root::GetLayerManager();
    if (!manager) return;
    Layer* layer = manager->GetLayer(layerId);
    if (!layer) layer = manager->CreateLayer(layerId, nullptr, nullptr, 1, 1, 0);
    if (layer) layer->AddObject(this);
}

LayerObject::~LayerObject() {
    RemoveFromAllLayers();
}

// Each call unlinks and frees the list's head record, so the loop ends.
void LayerObject::RemoveFromAllLayers() {
    while (m_memberships) m_memberships->layer->RemoveObject(this);
}

int32_t LayerObject::IsInLayer(const Layer* layer) const {
    for (const LayerMembership* m = m_memberships; m; m = m->next)
        if (m->layer == layer) return 1;
    return 0;
}

void LayerObject::SetTag(int32_t tag) {
    // Only crossing zero counts: 1 to 2 changes nothing, keeping m_markedCount exact for
    // DeleteMarkedObjects, which skips layers at 0.
    if ((m_tag != 0) != (tag != 0))
        for (LayerMembership* m = m_memberships; m; m = m->next) m->layer->m_markedCount += tag ? 1 : -1;
    m_tag = tag;
}
