#pragma once
// Walks over the game objects of a layer, newest first, for the game library's managers. visit returns
// false to stop. Private to the game library.
#include "core/Root.h"
#include "render/LayerManager.h"
#include "world/GameObject.h"

inline Layer* FindGameLayer(int32_t id) {
    LayerManager* layers = Root::GetLayerManager();
    return layers ? layers->GetLayer(id) : nullptr;
}

template <class Visit>
void ForEachGameObject(int32_t layerId, Visit visit) {
    Layer* layer = FindGameLayer(layerId);
    if (!layer) return;
    LayerIterator walk(layer);
    while (LayerObject* member = walk.Next())
        if (auto* object = dynamic_cast<GameObject*>(member)) {
            if (!visit(*object)) return;
        }
}
