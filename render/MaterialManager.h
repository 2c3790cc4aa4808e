#pragma once
// Lighting materials as shared resources, found by value, and their manager: layer 34 (LAYER_RES_MATERIALS)
// of the layer manager, with every material a member of it. The mesh reader looks a material up before it
// makes a new one. Main thread only.
#include <cstdint>

#include "render/LayerManager.h"
#include "render/LayerObject.h"
#include "render/RefCountedResource.h"
#include "render/RenderTypes.h"

class MaterialResource : public RefCountedResource, public LayerObject {
public:
    // A member of the material layer; kept when unreferenced until its creator sets the release flag.
    MaterialResource();
    ~MaterialResource() override;

    // Tags the material for deletion when unreferenced and allowed to go; clears the tag otherwise.
    void OnRefChange(int32_t added) override;

    int32_t m_releaseWhenUnreferenced = 0;
    MaterialRecord m_values{};
};

class MaterialManager : public Layer {
public:
    static constexpr int kLayerId = LAYER_RES_MATERIALS;

    // Takes its layer from the layer manager in Root (none without one).
    MaterialManager();
    ~MaterialManager() override;  // deletes every material

    // The newest material whose 17 values all equal the argument's exactly; null when none. No reference is
    // added.
    MaterialResource* FindMaterial(const MaterialRecord& values);
};

// One shared record filled with the values (each call overwrites it), for start-up constants.
const MaterialRecord* MakeMaterial(const RenderColor& ambient, const RenderColor& diffuse,
                                   const RenderColor& specular, const RenderColor& emissive, float power);
