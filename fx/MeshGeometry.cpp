/*
 * Copies the first sub-mesh of a named mesh into a new geometry, and switches texture stage 0
 * between the state for drawing such a copy and the usual one. The vertices pass through an array
 * in system memory, so the source buffer is unlocked before the new buffers are made and filled.
 * The stage functions keep no state of their own: a caller puts its draw calls between the two.
 */
#include "fx/MeshGeometry.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Root.h"
#include "render/Engine3D.h"
#include "render/MeshManager.h"
#include "render/MeshObject.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/RenderKernel.h"
#include "render/RenderTypes.h"
#include "render/SubMesh.h"
#include "render/VertexBuffer.h"

namespace {

struct PositionUvVertex {  // kVertexXyzTex
    float x, y, z, u, v;
};

}  // namespace

RenderGeometry* CopyMeshGeometry(const char* name) {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    if (!kernel) return nullptr;
    // Deletes the mesh object on every return, so source and whatever is reached through it may be
    // used only inside this function.
    std::unique_ptr<MeshObject> mesh(new MeshObject(name));
    MeshResource* source =
        mesh->GetLoadResult() && mesh->GetSubMeshCount() > 0 ? mesh->GetSubMesh(0)->m_geometry : nullptr;
    RenderGeometry* sourceGeometry = source ? source->GetGeometry() : nullptr;
    VertexBuffer* vertices = sourceGeometry ? sourceGeometry->GetVertexBuffer() : nullptr;
    // The tests run left to right: CopyGeometry must have succeeded before m_indices is looked at,
    // and an empty index list counts as failure.
    if (!vertices || !source->CopyGeometry() || source->m_indices.Count() == 0) return nullptr;
    const int32_t count = vertices->GetCount();
    std::vector<PositionUvVertex> copy(static_cast<size_t>(count));
    if (!vertices->Lock(kLockReadOnly, 0, count) || !vertices->GetLockedData()) return nullptr;
    const auto* in = static_cast<const uint8_t*>(vertices->GetLockedData());
    const int32_t stride = vertices->GetElementSize();
    for (int32_t i = 0; i < count; ++i) {
        // Eight floats, 32 bytes, are read at each stride: 0 to 2 are the position, 6 and 7 the
        // texture coordinates, and 3 to 5 are dropped. A source format laid out differently would
        // give wrong vertices.
        float v[8];
        std::memcpy(v, in + static_cast<size_t>(i) * static_cast<size_t>(stride), sizeof(v));
        copy[static_cast<size_t>(i)] = {v[0], v[1], v[2], std::fabs(v[6]), std::fabs(v[7])};
    }
    vertices->Unlock();

    const int32_t indexCount = source->m_indices.Count();
    auto geometry = std::unique_ptr<RenderGeometry>(kernel->MakeGeometry(0, 1));
    if (!geometry || !geometry->CreateForFormat(kVertexXyzTex, kPrimitiveTriangleList, count, indexCount))
        return nullptr;
    VertexBuffer* out = geometry->GetVertexBuffer();
    IndexBuffer* indices = geometry->GetIndexBuffer();
    if (!out || !indices || !out->Lock(kLockWrite, 0, count) || !out->GetLockedData()) return nullptr;
    std::memcpy(out->GetLockedData(), copy.data(), copy.size() * sizeof(PositionUvVertex));
    out->Unlock();
    if (!indices->Lock(kLockWrite, 0, indexCount) || !indices->GetLockedData()) return nullptr;
    auto* written = static_cast<uint16_t*>(indices->GetLockedData());
    // The target holds 16-bit indices, so the source's must stay below 65536.
    for (int32_t i = 0; i < indexCount; ++i) written[i] = static_cast<uint16_t>(source->m_indices[i]);
    indices->Unlock();
    return geometry.release();
}

void BeginFactorStage(RenderDevice& device, int32_t textured) {
    device.SetColorArg1(0, textured ? kTexArgTexture : kTexArgTFactor);
    device.SetColorArg2(0, kTexArgTFactor);
    // Without a texture the operation passes argument 1 alone, which is then the factor itself,
    // and argument 2 has no effect.
    device.SetColorOp(0, textured ? kTexOpModulate : kTexOpSelectArg1);
    device.SetAlphaArg1(0, textured ? kTexArgTexture : kTexArgTFactor);
    device.SetAlphaArg2(0, kTexArgTFactor);
    device.SetAlphaOp(0, textured ? kTexOpModulate : kTexOpSelectArg1);
    device.SetTextureTransformFlags(0, 2);
    device.SetAddressU(0, kAddressWrap);
    device.SetAddressV(0, kAddressWrap);
}

void EndFactorStage(RenderDevice& device, int32_t blendMode) {
    device.SetTextureTransformFlags(0, 0);
    device.SetAddressU(0, kAddressClamp);
    device.SetAddressV(0, kAddressClamp);
    device.SetColorArg1(0, kTexArgTexture);
    device.SetColorArg2(0, kTexArgDiffuse);
    device.SetColorOp(0, kTexOpModulate);
    device.SetAlphaArg1(0, kTexArgTexture);
    // From mode 5 up, alpha is texture times diffuse; below it the texture's alpha passes
    // unchanged and argument 2 is ignored.
    device.SetAlphaArg2(0, blendMode >= 5 ? kTexArgDiffuse : kTexArgCurrent);
    device.SetAlphaOp(0, blendMode >= 5 ? kTexOpModulate : kTexOpSelectArg1);
}
