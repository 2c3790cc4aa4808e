/*
 * Draws one piece of a mesh and keeps transparent pieces in drawing order. Drawing sets the
 * material and the owner's interpolated world matrix, then renders the geometry once for each pass
 * that the texture layer sets up. A layer alpha below 1 switches the pass to constant-alpha
 * blending, and the stage used for that is put back afterwards. The bound is measured separately,
 * by reading the vertex buffer under a lock.
 */
#include "render/SubMesh.h"

#include <cmath>
#include <cstring>

#include "core/Root.h"
#include "render/Engine3D.h"
#include "render/MaterialManager.h"
#include "render/MaterialTextureLayer.h"
#include "render/MeshManager.h"
#include "render/MeshObject.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/VertexBuffer.h"

namespace {

constexpr float kAlphaFloor = 0.025f;
constexpr int32_t kBlendModeFaded = 2;
constexpr int32_t kSubMeshVertexStride = 32;

// Blend modes that draw nothing while faded.
bool SkippedWhileFaded(int32_t blendMode) {
    return blendMode == 3 || blendMode == 8;
}

// The stage's alpha as the device starts it: from the texture on stage 0, off on the others.
void RestoreFadedStage(RenderDevice& device, int32_t stage) {
    if (device.SetAlphaArg1(stage, kTexArgTexture) && device.SetAlphaArg2(stage, kTexArgCurrent))
        device.SetAlphaOp(stage, stage == 0 ? kTexOpSelectArg1 : kTexOpDisable);
}

}  // namespace

SubMesh::~SubMesh() {
    // The material and geometry are shared, so only a reference is given up; the owner is left
    // alone.
    if (m_material) m_material->Release();
    if (m_geometry) m_geometry->Release();
    delete m_textureLayer;
    delete m_overrideTextureLayer;
}

void SubMesh::InsertSorted(EngineListOf<SubMesh>& list) {
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        if (list.GetAt(i)->m_sortKey < m_sortKey) {
            if (i == 0) {
                list.Prepend(this);
            } else {
                list.InsertAt(i - 1, this);
            }
            return;
        }
    }
    list.Append(this);
}

void SubMesh::Draw(float frameFraction) {
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    if (!device || !m_owner || !m_textureLayer) return;
    if (m_material) device->SetMaterial(m_material->m_values);

    m_owner->UpdateWorldTransform();
    const int32_t hasScale = m_owner->WorldHasScale();
    // The engine keeps the last setting across draws, so the device is called only on a change.
    // Normals need normalising once the world matrix scales them.
    if (hasScale != engine->m_normalizeNormals) {
        device->SetNormalizeNormals(hasScale);
        engine->m_normalizeNormals = hasScale;
    }
    MaterialTextureLayer& layer = *m_textureLayer;
    engine->SetBlendMode(layer.m_blendKind);
    device->SetWorldMatrix(m_owner->GetInterpolatedWorldMatrix(frameFraction));

    const int32_t passes = layer.GetPassCount();
    bool faded = false;
    for (int32_t pass = 0; pass < passes; ++pass) {
        layer.BeginPass(pass);
        float alpha = layer.m_alpha;
        if (alpha < 1.0f) {
            if (alpha < kAlphaFloor) {
                alpha = kAlphaFloor;
                // The floor is stored in the layer too: an alpha of 0 becomes 0.025 there.
                layer.m_alpha = alpha;
            }
            // A skipped pass renders nothing and leaves the owner's opacity as it was; EndPasses
            // still runs after the loop.
            if (SkippedWhileFaded(layer.m_blendKind)) continue;
            engine->SetBlendMode(kBlendModeFaded);
            device->SetTextureFactor(AlphaTextureFactor(alpha));
            const int32_t stage = layer.m_alphaStage;
            if (device->SetAlphaArg1(stage, kTexArgTFactor + kTexArgAlphaReplicate) &&
                device->SetAlphaArg2(stage, kTexArgCurrent))
                device->SetAlphaOp(stage, kTexOpSelectArg1);
            faded = true;
        }
        m_owner->m_opacity = alpha;
        if (m_geometry && m_geometry->GetGeometry()) device->Render(m_geometry->GetGeometry());
    }
    layer.EndPasses();
    // Not every layer restores the stage the fade took over: left on the texture factor, it would give its
    // alpha to whatever is drawn next (the interface's text and windows among them).
    if (faded) RestoreFadedStage(*device, layer.m_alphaStage);
}

int32_t SubMesh::ComputeRadius() {
    m_centre = Vec3::Zero;
    m_radius = 0.0f;
    RenderGeometry* geometry = m_geometry ? m_geometry->GetGeometry() : nullptr;
    VertexBuffer* vertices = geometry ? geometry->GetVertexBuffer() : nullptr;
    // A failure here leaves a zero radius, not the previous one, as both fields were reset first.
    if (!vertices || !vertices->Lock(kLockReadOnly, 0, vertices->GetCount())) return 0;
    const auto* bytes = static_cast<const uint8_t*>(vertices->GetLockedData());
    float largest = 0.0f;
    for (int32_t i = 0; i < vertices->GetCount(); ++i) {
        Vec3 p;
        // The position lies at the start of each 32-byte vertex; copying it makes no demand on
        // alignment.
        std::memcpy(&p, bytes + i * kSubMeshVertexStride, sizeof p);
        const float d = Vec3::LengthSquared(p);
        // Squares are compared so that one root is enough: a farthest vertex at (3, 4, 0) gives
        // 25, hence radius 5.
        if (d > largest) largest = d;
    }
    vertices->Unlock();
    m_radius = std::sqrt(largest);
    return 1;
}
