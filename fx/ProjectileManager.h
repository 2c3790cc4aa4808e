#pragma once
// The visuals of shots in flight, a member of the particle layer (deleted with it). Until the visual effects
// are built this stand-in records the shots it is asked for and draws nothing. Main thread only.
#include <cstdint>
#include <vector>

#include "core/Vec3.h"
#include "render/LayerManager.h"
#include "render/LayerObject.h"
#include "render/SmallRoutines.h"

class ProjectileManager : public LayerObject {
public:
    ProjectileManager() : LayerObject(LAYER_PARTICLES) {}

    struct Shot {
        int32_t id;
        ShotPlacement placement;
        Vec3 direction;
        int32_t owner;
        float a;
        int32_t kind;
        int32_t configuration;
        float b;
        float c;
    };

    // Loads "projectiles.dds", "projectiles.tuv" and "projectiles.sfx" under "data/pfx/" (the stand-in
    // reads nothing); 1.
    int32_t Init() { return 1; }
    // One shot's visual of kind 0..4; 1.
    static int32_t CreateSFX(int32_t id, ProjectileManager* manager, const ShotPlacement& placement,
                             const Vec3& direction, int32_t owner, float a, int32_t kind,
                             int32_t configuration, float b, float c);
    const std::vector<Shot>& GetShots() const { return m_shots; }

    // Set: the update places each visual again before drawing it.
    int32_t m_placement = 0;

private:
    std::vector<Shot> m_shots;
};
