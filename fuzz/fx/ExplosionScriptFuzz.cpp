// Any explosion script (".esc"), read as a script, as an explosion file and as a flash set at once: the
// script's explosion names are played through CreateExplosion and every flash set runs a few updates and
// builds its quads without a crash, however odd the numbers (flash and frame counts are capped).
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz/FuzzSupport.h"
#include "fx/CarcassExplosionParams.h"
#include "fx/EffectCache.h"
#include "fx/ExplosionFX.h"
#include "render/LayerManager.h"
#include "render/SceneRoot.h"

namespace {

struct World {
    fuzzsupport::ScratchFolder scratch{
        "orvane_escfuzz", {"data/pfx/explosionscript", "data/pfx/explosion", "data/pfx/FlashFX"}};
    const std::string& folder = scratch.Get();
    Root root;
    LayerManager layers;
    std::unique_ptr<SceneRoot> scene;

    World() {
        g_Root = &root;
        root.g_LayerManager = &layers;
        scene = std::make_unique<SceneRoot>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static World* world = new World();
    for (const char* kind : {"explosionscript", "explosion", "FlashFX"}) {
        std::ofstream file(world->folder + "/data/pfx/" + kind + "/f", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static const bool listed = (PathResolver::ForgetListings(), true);
    (void)listed;
    EffectCache::ClearAll();

    CarcassExplosionParams script;
    if (script.Load("f")) {
        CreateExplosion(script.start_exp_name.Text(), Vec3::Zero, nullptr, 1, 0.0f, 1);
        CreateExplosion(script.end_exp_name.Text(), Vec3::Zero, world->scene->GetWorldNode(), 1, 0.5f, 1);
    }
    ExplosionFXProperties flashes;
    if (ExplosionFXProperties::Load(flashes, "f")) {
        PlanarExplosionFX set;
        set.Init(flashes);
        if (set.GetQuadCount() > ExplosionFX::kMaxFlashes) std::abort();
        for (int i = 0; i < 6; ++i) set.Update2(0.125f);
        set.BuildGeometry(Matrix4{});
    }
    for (int i = 0; i < 6; ++i) world->layers.UpdatePass2(0.125f);
    // The scene goes first and is made anew after the layers: deleting the layers alone would take its
    // camera and nodes with them while it still points at them.
    world->scene.reset();
    world->layers.DeleteAllLayers();
    world->scene = std::make_unique<SceneRoot>();
    return 0;
}
