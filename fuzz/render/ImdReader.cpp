// The ".imd" mesh reader: every input is a mesh file that a mesh object loads in full (chunks, geometry into
// null-device buffers, materials, reference points with their modules, trails, glows and flares), then the
// mesh and its released resources are deleted again.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz/FuzzSupport.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/SceneRoot.h"

namespace {

struct World {
    fuzzsupport::ScratchFolder scratch{"orvane_imdfuzz", {"data/object"}};
    const std::string& folder = scratch.Get();
    Root root;
    LayerManager layers;
    std::unique_ptr<MainINI> settings;
    std::unique_ptr<Engine3D> engine;
    std::unique_ptr<SceneRoot> scene;

    World() {
        g_Root = &root;
        root.g_LayerManager = &layers;
        settings = std::make_unique<MainINI>();
        engine = fuzzsupport::StartNullEngine(root, *settings);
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
