#pragma once
// The scene node of one mesh with its sub-meshes. Until the meshes are built this stand-in holds what the
// scene root reads and writes of a mesh: node kind 1, membership of LAYER_ALLMESHOBJECTS, the sub-mesh table
// and the opacity the sub-mesh drawing leaves.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/LayerObject.h"
#include "render/SceneNode.h"
#include "render/SubMesh.h"

class MeshObject : public SceneNode, public LayerObject {
public:
    MeshObject();
    ~MeshObject() override;

    // A new, empty sub-mesh owned by the mesh.
    SubMesh* AddSubMesh();
    int32_t GetSubMeshCount() const { return static_cast<int32_t>(m_subMeshes.size()); }
    SubMesh* GetSubMesh(int32_t i) const { return m_subMeshes[static_cast<size_t>(i)].get(); }

    // The alpha of the sub-mesh drawn last.
    float m_opacity = 0.0f;
    int32_t m_enabled = 1;

private:
    std::vector<std::unique_ptr<SubMesh>> m_subMeshes;
};
