// The ".imd" mesh reader: every input is a mesh file that a mesh object loads in full (chunks, geometry into
// null-device buffers, materials, reference points with their modules, trails, glows and flares), then the
// mesh and its released resources are deleted again.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "render/MeshObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* world = new fuzzsupport::EngineWorld("orvane_imdfuzz", {"data/object"});
    fuzzsupport::WriteFile(world->folder + "/data/object/fuzz.imd", data, size);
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
