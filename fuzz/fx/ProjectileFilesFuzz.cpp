// Any text read as the shots' configuration "projectiles.sfx" or as the ray file "test.rfx" (the first byte
// picks which), as the game reads them: every configuration the file gives fires a shot of its kind, which
// flies, is drawn and ends; every ray the file gives is made, animated and drawn. Nothing may crash, hang or
// take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fx/EffectCache.h"
#include "fx/ProjectileManager.h"
#include "fx/RayFX.h"
#include "render/LayerManager.h"
#include "render/SceneRoot.h"
#include "render/SmallRoutines.h"

namespace {

// Shots fired per kind from one input, so a long file stays quick.
constexpr int32_t kMaxShotsPerKind = 8;

void FireEvery(ProjectileManager& manager, int32_t kind, int32_t count) {
    for (int32_t i = 0; i < count && i < kMaxShotsPerKind; ++i) {
        ShotPlacement mount;
        MakeShotPlacement(mount, {0.0f, 0.0f, static_cast<float>(i)}, Quaternion{});
        manager.CreateSFX(UniqID(), mount, {0.0f, 0.0f, 1.0f}, 0, 1.0f, kind, i, 50.0f, 100.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* world = new fuzzsupport::EngineWorld("orvane_shotfuzz", {"data/pfx/RayFX"});
    static Layer* particles = world->layers.GetLayer(LAYER_PARTICLES)
                                  ? world->layers.GetLayer(LAYER_PARTICLES)
                                  : world->layers.CreateLayer(LAYER_PARTICLES, nullptr, nullptr, 0, 1, 1);
    if (size < 1 || size > 1 << 16) return 0;
    EffectCache::ClearAll();
    if (data[0] % 2 == 0) {
        if (!fuzzsupport::WriteFile(world->folder + "/data/pfx/projectiles.sfx", data + 1, size - 1))
            return 0;
        ProjectileManager manager;
        if (!manager.Init()) return 0;
        FireEvery(manager, 0, manager.tracerConfigs.count);
        FireEvery(manager, 1, manager.bigGunConfigs.count);
        FireEvery(manager, 2, manager.plasmaConfigs.count);
        FireEvery(manager, 3, manager.laserConfigs.count);
        for (int i = 0; i < 8; ++i) {
            manager.Update2(0.125f);
            manager.Render(0.5f);
        }
    } else {
        if (!fuzzsupport::WriteFile(world->folder + "/data/pfx/RayFX/test.rfx", data + 1, size - 1)) return 0;
        LoadRayFx({0.0f, 10.0f, 100.0f});
        for (int i = 0; i < 6; ++i) {
            world->layers.UpdatePass1(0.125f);
            world->layers.UpdatePass2(0.125f);
            world->layers.UpdatePass3(0.125f);
        }
    }
    // Rays without a lifetime stay until their layer goes.
    particles->DeleteAllObjects();
    world->layers.DeleteMarkedObjects();
    return 0;
}
