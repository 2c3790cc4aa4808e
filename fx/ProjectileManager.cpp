#include "fx/ProjectileManager.h"

int32_t ProjectileManager::CreateSFX(int32_t id, ProjectileManager* manager, const ShotPlacement& placement,
                                     const Vec3& direction, int32_t owner, float a, int32_t kind,
                                     int32_t configuration, float b, float c) {
    if (!manager) return 0;
    manager->m_shots.push_back({id, placement, direction, owner, a, kind, configuration, b, c});
    return 1;
}
