#include "render/MeshObject.h"

#include "render/LayerManager.h"

MeshObject::MeshObject() : LayerObject(LAYER_ALLMESHOBJECTS) {
    SetKind(kKindMesh);
}

MeshObject::~MeshObject() = default;

SubMesh* MeshObject::AddSubMesh() {
    m_subMeshes.push_back(std::make_unique<SubMesh>());
    m_subMeshes.back()->m_owner = this;
    return m_subMeshes.back().get();
}
