// Any explosion script (".esc"), read as a script, as an explosion file and as a flash set at once: the
// script's explosion names are played through CreateExplosion and every flash set runs a few updates and
// builds its quads without a crash, however odd the numbers (flash and frame counts are capped).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/PathResolver.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "fx/CarcassExplosionParams.h"
#include "fx/EffectCache.h"
#include "fx/ExplosionFX.h"
#include "render/LayerManager.h"
#include "render/SceneRoot.h"

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

struct World {
    std::string& folder = Folder();
    std::unique_ptr<VFS> vfs;
    Root root;
    LayerManager layers;
    std::unique_ptr<SceneRoot> scene;

    World() {
        char pattern[] = "/tmp/orvane_escfuzz_XXXXXX";
        folder = mkdtemp(pattern);
        std::atexit(RemoveFolder);
        for (const char* kind : {"explosionscript", "explosion", "FlashFX"})
            std::filesystem::create_directories(folder + "/data/pfx/" + kind);
        PathResolver::SetDiskRoot(folder);
        vfs = std::make_unique<VFS>();
        vfs->Init(nullptr);
        VFS::Mount(folder.c_str());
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
    world->layers.DeleteAllLayers();
    return 0;
}
