/*
 * Keeps shared mesh geometry by name and answers ray tests from copies in main memory. GetMesh
 * finds a resource among the layer's members or makes one whose buffers the caller fills.
 * CopyGeometry reads positions and indices back, and the bounds and ray methods call it when
 * copies are empty. Face normals do not come from the buffers: they must be filled in separately,
 * and without them a ray test finds no hit.
 */
#include "render/MeshManager.h"

#include <cfloat>
#include <cstring>

#include "core/Log.h"
#include "core/Root.h"
#include "render/Engine3D.h"
#include "render/RenderGeometry.h"
#include "render/RenderKernel.h"
#include "render/RenderTypes.h"
#include "render/VertexBuffer.h"

namespace {

// Must match the vertex format that Init asks for: 12 bytes of position, 12 of normal and 8 of
// texture coordinates.
constexpr int32_t kVertexStride = 32;

// Inside when, for every edge, the edge's outward direction (edge x normal) does not point at the point.
bool InsideTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n) {
    const Vec3* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const Vec3& from = *corners[k];
        const Vec3& to = *corners[(k + 1) % 3];
        // With a = (0,0,0), b = (1,0,0) and n = (0,0,1), edge x normal is (0,-1,0); the point
        // (0.2,0.2,0) gives -0.2 and passes this edge. A point exactly on an edge gives 0 and
        // counts as inside. The corners must run counter-clockwise as seen from the normal's side.
        if (Vec3::Dot(Vec3::Cross(to - from, n), p - from) > 0.0f) return false;
    }
    return true;
}

}  // namespace

float IntersectTriangles(const Vec3& direction, const Vec3& origin, const Vec3* positions,
                         int32_t positionCount, const int32_t* indices, int32_t triangleCount,
                         const Vec3* normals, int32_t normalCount) {
    float nearest = FLT_MAX;
    for (int32_t i = 0; i < triangleCount && i < normalCount; ++i) {
        const int32_t* corner = indices + 3 * i;
        if (corner[0] < 0 || corner[1] < 0 || corner[2] < 0 || corner[0] >= positionCount ||
            corner[1] >= positionCount || corner[2] >= positionCount)
            continue;
        const Vec3& n = normals[i];
        const float facing = Vec3::Dot(direction, n);
        // Leaves out triangles seen from behind and edge-on ones, whose zero would be the divisor
        // below. Written as a negation, the test also drops a NaN.
        if (!(facing < 0.0f)) continue;
        const Vec3& a = positions[corner[0]];
        // Example: origin (0,0,5), direction (0,0,-1), a triangle in the plane z = 0 with normal
        // (0,0,1): -5 / -1 gives t = 5.
        const float t = Vec3::Dot(n, a - origin) / facing;
        // A facing triangle behind the origin counts too, at its negative distance.
        const Vec3 hit = origin + direction * t;
        if (t < nearest && InsideTriangle(hit, a, positions[corner[1]], positions[corner[2]], n)) nearest = t;
    }
    return nearest == FLT_MAX ? -1.0f : nearest;
}

MeshResource::MeshResource() : LayerObject(LAYER_RES_MESHES) {}

MeshResource::~MeshResource() = default;

void MeshResource::OnRefChange(int32_t added) {
    // The release flag is 0 until Init sets it, so a resource still without a name is not tagged.
    SetTag(m_refCount == 0 && m_releaseWhenUnreferenced ? 1 : 0);
}

int32_t MeshResource::Init(const char* name, int32_t vertexCount, int32_t indexCount) {
    m_name = name;
    m_releaseWhenUnreferenced = 1;
    m_faceNormals.Clear();
    m_indices.Clear();
    m_positions.Clear();
    // The old geometry goes before the kernel is asked, so when no new one can be made GetGeometry
    // returns null and not outdated buffers.
    m_geometry.reset();
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    if (!kernel) return 0;
    m_geometry.reset(kernel->MakeGeometry(0, 0));
    if (!m_geometry) return 0;
    return m_geometry->CreateForFormat(kVertexXyzNormalTex, kPrimitiveTriangleList, vertexCount, indexCount);
}

int32_t MeshResource::CopyGeometry() {
    VertexBuffer* vertices = m_geometry ? m_geometry->GetVertexBuffer() : nullptr;
    IndexBuffer* indices = m_geometry ? m_geometry->GetIndexBuffer() : nullptr;
    if (!vertices || !indices) return 0;
    const int32_t vertexCount = vertices->GetCount();
    const int32_t indexCount = indices->GetCount();
    if (!vertices->Lock(kLockReadOnly, 0, vertexCount)) return 0;
    m_positions.Resize(vertexCount);
    const auto* vertexBytes = static_cast<const uint8_t*>(vertices->GetLockedData());
    for (int32_t i = 0; i < vertexCount; ++i)
        std::memcpy(&m_positions[i], vertexBytes + i * kVertexStride, 12);
    vertices->Unlock();

    // When only this lock fails the positions stay copied, which is enough for ComputeBounds.
    if (!indices->Lock(kLockReadOnly, 0, indexCount)) return 0;
    m_indices.Resize(indexCount);
    const void* indexData = indices->GetLockedData();
    for (int32_t i = 0; i < indexCount; ++i) {
        // The 16-bit values are read as unsigned, so 0xffff widens to 65535 and not to -1.
        m_indices[i] = indices->Is32Bit() ? static_cast<const int32_t*>(indexData)[i]
                                          : static_cast<const uint16_t*>(indexData)[i];
    }
    indices->Unlock();
    return 1;
}

void MeshResource::ComputeBounds() {
    if (m_positions.Count() == 0 || m_indices.Count() == 0) CopyGeometry();
    if (m_positions.Count() == 0) {
        m_boxCentre = Vec3::Zero;
        m_boxHalfExtents = Vec3::Zero;
        return;
    }
    Vec3 low{FLT_MAX, FLT_MAX, FLT_MAX};
    Vec3 high{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int32_t i = 0; i < m_positions.Count(); ++i) {
        const Vec3& p = m_positions[i];
        low = {p.x < low.x ? p.x : low.x, p.y < low.y ? p.y : low.y, p.z < low.z ? p.z : low.z};
        high = {p.x > high.x ? p.x : high.x, p.y > high.y ? p.y : high.y, p.z > high.z ? p.z : high.z};
    }
    SetBox(low, high);
}

void MeshResource::SetBox(const Vec3& low, const Vec3& high) {
    // Coordinates from -1 to 3 on an axis give centre 1 and half extent 2.
    m_boxCentre = (low + high) * 0.5f;
    m_boxHalfExtents = (high - low) * 0.5f;
}

float MeshResource::IntersectRay(const Vec3& direction, const Vec3& origin) {
    if (!m_geometry) return -1.0f;
    if (m_positions.Count() == 0 || m_indices.Count() == 0 || m_faceNormals.Count() == 0) CopyGeometry();
    const IndexBuffer* buffer = m_geometry->GetIndexBuffer();
    int32_t triangles = buffer ? buffer->GetCount() / 3 : 0;
    // The smaller of the two triangle counts is taken, so that the test never reads past the
    // copied indices.
    if (triangles > m_indices.Count() / 3) triangles = m_indices.Count() / 3;
    return IntersectTriangles(direction, origin, m_positions.Data(), m_positions.Count(), m_indices.Data(),
                              triangles, m_faceNormals.Data(), m_faceNormals.Count());
}

MeshManager::MeshManager() : Layer(Root::GetLayerManager(), kLayerId) {
    m_updateFlag = 0;
    LogInfo("Init Mesh manager\n");
}

MeshManager::~MeshManager() {
    DeleteAllObjects();
}

MeshResource* MeshManager::GetMesh(const char* name, int32_t vertexCount, int32_t indexCount,
                                   int32_t& created) {
    const char* wanted = name ? name : "";
    MeshResource* mesh = nullptr;
    LayerIterator walk(this);
    while (LayerObject* object = walk.Next()) {
        auto* candidate = dynamic_cast<MeshResource*>(object);
        if (candidate && candidate->m_name.EqualsText(wanted)) {
            mesh = candidate;
            break;
        }
    }
    // The counts matter only for a new resource; one found by name keeps the buffers it has.
    created = 0;
    if (!mesh) {
        mesh = new MeshResource();
        // The base constructor names this layer too, so the resource may already be a member.
        if (!mesh->IsInLayer(this)) AddObject(mesh);
        // The resource is returned even when this fails, and its geometry may then be null.
        mesh->Init(wanted, vertexCount, indexCount);
        created = 1;
    }
    mesh->AddRef();
    // A geometry that was about to be released is taken back.
    if (mesh->GetTag()) mesh->SetTag(0);
    return mesh;
}
