#include "game/GameManager.h"

#include "core/Root.h"
#include "render/LayerManager.h"
#include "world/GameObject.h"

int32_t GameManager::PurgeDeletedObjects() {
    LayerManager* layers = Root::GetLayerManager();
    Layer* trash = layers ? layers->GetLayer(LAYER_GAMETRASH) : nullptr;
    if (!trash) return 0;
    int32_t count = 0;
    LayerIterator walk(trash);
    while (LayerObject* member = walk.Next()) {
        auto* object = dynamic_cast<GameObject*>(member);
        if (!object || !object->IsDeleted() || object->GetRefCount() != 0) continue;
        object->SetTag(1);
        ++count;
    }
    if (count) trash->DeleteMarkedObjects();
    return count;
}
