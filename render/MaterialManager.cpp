/*
 * Keeps lighting materials in one layer and finds an existing one by comparing its values, so that
 * equal materials can be shared. A material's tag follows its reference count and its release
 * flag.
 */
#include "render/MaterialManager.h"

#include "core/Log.h"
#include "core/Root.h"

namespace {

bool SameColor(const RenderColor& a, const RenderColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameValues(const MaterialRecord& a, const MaterialRecord& b) {
    return SameColor(a.ambient, b.ambient) && SameColor(a.diffuse, b.diffuse) &&
           SameColor(a.specular, b.specular) && SameColor(a.emissive, b.emissive) && a.power == b.power;
}

MaterialRecord g_madeMaterial;

}  // namespace

MaterialResource::MaterialResource() : LayerObject(LAYER_RES_MATERIALS) {}

MaterialResource::~MaterialResource() = default;

// Setting the release flag alone tags nothing; it counts the next time this runs. A material that
// is referenced again loses its tag.
void MaterialResource::OnRefChange(int32_t added) {
    SetTag(m_refCount == 0 && m_releaseWhenUnreferenced ? 1 : 0);
}

MaterialManager::MaterialManager() : Layer(Root::GetLayerManager(), kLayerId) {
    m_updateFlag = 0;
    LogInfo("Init material manager\n");
}

MaterialManager::~MaterialManager() {
    DeleteAllObjects();
}

MaterialResource* MaterialManager::FindMaterial(const MaterialRecord& values) {
    LayerIterator walk(this);
    while (LayerObject* object = walk.Next()) {
        auto* material = dynamic_cast<MaterialResource*>(object);
        if (material && SameValues(material->m_values, values)) return material;
    }
    return nullptr;
}

// Every call returns the same address, so a caller that needs two materials at once must copy the
// first before making the second.
const MaterialRecord* MakeMaterial(const RenderColor& ambient, const RenderColor& diffuse,
                                   const RenderColor& specular, const RenderColor& emissive, float power) {
    g_madeMaterial = {ambient, diffuse, specular, emissive, power};
    return &g_madeMaterial;
}
