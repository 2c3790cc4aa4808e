#include "world/CollisionManager.h"

#include "core/Root.h"
#include "render/LayerManager.h"
#include "world/BaseCarcass.h"

CollisionManager::~CollisionManager() = default;

void CollisionManager::Update() {
    LayerManager* layers = g_Root ? g_Root->g_LayerManager : nullptr;
    Layer* hulls = layers ? layers->GetLayer(LAYER_GAMECARCAS) : nullptr;
    if (!hulls) return;
    LayerIterator walk(hulls);
    while (LayerObject* member = walk.Next()) {
        auto* hull = static_cast<BaseCarcass*>(member);
        if (!hull->IsDeleted()) hull->ApplyPendingMove();
    }
}
