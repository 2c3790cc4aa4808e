#include "world/CollisionManager.h"

#include "core/EngineList.h"
#include "core/Root.h"
#include "render/LayerManager.h"
#include "world/BaseCarcass.h"

namespace {

// Runs visit on every hull of LAYER_GAMECARCAS that is not marked deleted.
template <class Visit>
void ForEachLiveHull(Visit visit) {
    LayerManager* layers = g_Root ? g_Root->g_LayerManager : nullptr;
    Layer* hulls = layers ? layers->GetLayer(LAYER_GAMECARCAS) : nullptr;
    if (!hulls) return;
    LayerIterator walk(hulls);
    while (LayerObject* member = walk.Next()) {
        auto* hull = static_cast<BaseCarcass*>(member);
        if (!hull->IsDeleted()) visit(*hull);
    }
}

}  // namespace

CollisionManager::~CollisionManager() = default;

void CollisionManager::Update() {
    ForEachLiveHull([](BaseCarcass& hull) { hull.ApplyPendingMove(); });
}

void CollisionManager::GetObjectsInSphere(EngineList& out, const Vec3& centre, float radius) {
    out.Clear();
    ForEachLiveHull([&](BaseCarcass& hull) {
        if (!hull.IsEnabled() || !hull.IsCollidable()) return;
        const Vec3 offset = hull.GetPosition() - centre;
        const float reach = radius + hull.GetSize() * 0.5f;
        if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= reach * reach) out.Append(&hull);
    });
}
