#pragma once
// One material of a mesh file: the blend kind its sub-meshes are drawn with, its name, the lighting values
// and twelve texture slots (a name and a value each). The slots a material names choose the texture layer of
// its sub-meshes (MaterialTextureLayer::Create).
#include <cstdint>

#include "core/String.h"
#include "render/RenderTypes.h"

struct MeshMaterialRecord {
    static constexpr int kSlotCount = 12;

    int32_t blendKind = -1;  // -1 until read
    String name = "not_inited";
    int32_t materialValue = 0;
    // The engine's default material: ambient red, diffuse white with alpha 0, no specular or emission.
    MaterialRecord values{{1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, {}, {}, 0.0f};
    String textureNames[kSlotCount];
    float slotValues[kSlotCount] = {};
};
