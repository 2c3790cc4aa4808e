// The ".imd" mesh reader: every input is a mesh file that a mesh object loads in full (chunks, geometry into
// null-device buffers, materials, reference points with their modules, trails, glows and flares), then the
// mesh and its released resources are deleted again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/MainINI.h"
#include "core/PathResolver.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "platform/d3d/NullDevice.h"
#include "platform/window/NullWindow.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/MeshObject.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"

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
    std::unique_ptr<MainINI> settings;
    std::unique_ptr<Engine3D> engine;
    std::unique_ptr<SceneRoot> scene;

    World() {
        char pattern[] = "/tmp/orvane_imdfuzz_XXXXXX";
        folder = mkdtemp(pattern);
        std::atexit(RemoveFolder);
        std::filesystem::create_directories(folder + "/data/object");
        PathResolver::SetDiskRoot(folder);
        vfs = std::make_unique<VFS>();
        vfs->Init(nullptr);
        VFS::Mount(folder.c_str());
        g_Root = &root;
        settings = std::make_unique<MainINI>();
        root.g_MainINI = settings.get();
        root.g_LayerManager = &layers;
        engine = std::make_unique<Engine3D>();
        root.g_Engine3D = engine.get();
        engine->SetWindow(std::make_unique<platform::NullWindow>(1024, 768));
        engine->SetInstance(this);
        engine->SetKernelFactory([]() -> RenderKernel* {
            auto system = std::make_unique<platform::gfx::NullSystem>(platform::gfx::NullProfile::Default());
            system->SharedControl()->Log().SetEnabled(false);
            return new D3D9_RenderKernel(std::move(system));
        });
        engine->BPP = 32;
        engine->Init();
        root.g_TextureManager = new TextureManager();
        root.g_MeshManager = new MeshManager();
        root.g_MaterialManager = new MaterialManager();
        scene = std::make_unique<SceneRoot>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World();
    {
        std::ofstream file(world->folder + "/data/object/fuzz.imd", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The folder listing changes only when the file is first made.
    static const bool listed = (PathResolver::ForgetListings(), true);
    (void)listed;
    auto* mesh = new MeshObject("fuzz");
    mesh->RayIntersectGeometry({0, 0, -100}, {0, 0, 1}, 1);
    mesh->ResetSubMeshBounds();
    delete mesh;
    world->layers.DeleteMarkedObjects();
    return 0;
}
