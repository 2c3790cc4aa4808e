#pragma once
// One sub-mesh of a mesh object: its material and shared geometry (both counted references), its bound, the
// texture layer that sets the stages for it, and the sort key of the transparent lists. Filled by the mesh
// reader; drawn by its mesh (opaque) or by the scene root at the end of a layer (transparent). Main thread
// only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/Vec3.h"

class MaterialResource;
class MaterialTextureLayer;
class MeshObject;
class MeshResource;

class SubMesh {
public:
    SubMesh() = default;
    // Releases both references and deletes the texture layers.
    virtual ~SubMesh();
    SubMesh(const SubMesh&) = delete;
    SubMesh& operator=(const SubMesh&) = delete;

    // Inserts the sub-mesh before the first entry with a smaller sort key, else at the end: the list runs
    // from the farthest to the nearest, and equal keys keep their order of arrival.
    virtual void InsertSorted(EngineListOf<SubMesh>& list);
    // Draws the geometry with the material and the texture layer's passes at the frame fraction.
    void Draw(float frameFraction);
    // Centre (0, 0, 0) and the largest distance of a vertex from it; 0 when the geometry cannot be read.
    int32_t ComputeRadius();

    MaterialResource* m_material = nullptr;
    MeshResource* m_geometry = nullptr;
    float m_radius = 0.0f;
    Vec3 m_centre;
    MeshObject* m_owner = nullptr;
    MaterialTextureLayer* m_textureLayer = nullptr;          // owned
    MaterialTextureLayer* m_overrideTextureLayer = nullptr;  // owned
    float m_sortKey = 0.0f;                                  // squared distance from the camera
};
