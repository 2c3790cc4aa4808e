#pragma once
// The shared geometry of mesh sub-meshes as resources, found by name ("<mesh>" and the sub-mesh's number),
// and their manager: layer 35 (LAYER_RES_MESHES) of the layer manager, with every geometry a member of it.
// A geometry holds its device buffers; copies of its positions, indices and face normals serve ray tests.
// Main thread only.
#include <cstdint>
#include <memory>

#include "core/Arrays.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "render/LayerManager.h"
#include "render/LayerObject.h"
#include "render/RefCountedResource.h"

class RenderGeometry;

class MeshResource : public RefCountedResource, public LayerObject {
public:
    // A member of the mesh layer, without device geometry.
    MeshResource();
    ~MeshResource() override;  // deletes the device geometry

    // Tags the geometry for deletion when unreferenced and allowed to go; clears the tag otherwise.
    void OnRefChange(int32_t added) override;

    // Stores the name, allows release when unreferenced, empties the copies, and makes the device geometry
    // with buffers for the counts (32-byte vertices with normal and texture coordinates, 16-bit indices); the
    // caller fills the buffers. 1 when the geometry was made.
    int32_t Init(const char* name, int32_t vertexCount, int32_t indexCount);
    // Copies the positions and the indices out of the device buffers; 0 when a buffer cannot be read.
    int32_t CopyGeometry();
    // The box around the positions (copied first when needed).
    void ComputeBounds();
    // The box from the smallest and the largest coordinates of the positions.
    void SetBox(const Vec3& low, const Vec3& high);
    // The distance along the unit direction from the origin to the nearest triangle that faces the ray, the
    // triangles behind the origin counted at their negative distance (the smallest wins); -1 without a hit or
    // without device geometry.
    float IntersectRay(const Vec3& direction, const Vec3& origin);

    RenderGeometry* GetGeometry() const { return m_geometry.get(); }

    String m_name;
    EngineArray<Vec3> m_faceNormals;  // one per triangle, filled by the mesh reader
    EngineArray<int32_t> m_indices;   // three per triangle
    EngineArray<Vec3> m_positions;
    int32_t m_releaseWhenUnreferenced = 0;
    Vec3 m_boxCentre;
    Vec3 m_boxHalfExtents;

private:
    std::unique_ptr<RenderGeometry> m_geometry;
};

class MeshManager : public Layer {
public:
    static constexpr int kLayerId = LAYER_RES_MESHES;

    // Takes its layer from the layer manager in Root (none without one).
    MeshManager();
    ~MeshManager() override;  // deletes every geometry

    // The geometry of the name (exact bytes) with one reference more, taken back from a pending release;
    // made with buffers for the counts when there is none (created is then 1, else 0).
    MeshResource* GetMesh(const char* name, int32_t vertexCount, int32_t indexCount, int32_t& created);
};

// The nearest hit (the smallest t, behind the origin too) of the ray o + t d on the triangles (three indices
// each, one face normal each) that face it; -1 when there is none. Triangles with an index or normal out of
// range are left out.
float IntersectTriangles(const Vec3& direction, const Vec3& origin, const Vec3* positions,
                         int32_t positionCount, const int32_t* indices, int32_t triangleCount,
                         const Vec3* normals, int32_t normalCount);
