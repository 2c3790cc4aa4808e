/*
 * Implements the shared drawing path of the quad effects and the curves they animate with.
 * AllocateQuads sizes the vertex array and, on request, a device buffer; the layer pass enters
 * Render(frameFraction), which culls, calls BuildGeometry if the old quads no longer hold, and
 * hands over to the virtual Render() and DrawQuads. Quads are built in camera space, so a moving
 * camera outdates them just as a moving node does. With a device buffer, UploadVertices must
 * follow a build, because DrawQuads then reads that buffer and not the array.
 */
#include "fx/FxNode.h"

#include <algorithm>
#include <cmath>

#include "core/MainINI.h"
#include "core/Root.h"
#include "render/Camera.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/RenderKernel.h"
#include "render/RenderTypes.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"
#include "render/VertexBuffer.h"

namespace {

constexpr float kHalfPi = 1.57079637f;

Matrix4 CameraView(Camera* camera) {
    return camera ? camera->GetViewMatrix() : Matrix4{};
}

Vec3 MatrixPosition(const Matrix4& m) {
    return {m.m[12], m.m[13], m.m[14]};
}

}  // namespace

FxNode::FxNode() : LayerObject(LAYER_PARTICLES) {
    SetKind(kKindEffect);
    // Effects outlive their parent unless a caller says otherwise: left in the world, they finish.
    SetOwnedByParent(0);
}

FxNode::~FxNode() {
    m_vertexBuffer.reset();
    SetTexture(nullptr);
    RemoveFromAllLayers();
}

int32_t FxNode::TexturesOff() {
    return Engine3D::TexturingSwitchedOff() ? 1 : 0;
}

Camera* FxNode::CurrentCamera() {
    SceneRoot* root = SceneRoot::Current();
    return root ? root->GetCameraInUse() : nullptr;
}

TextureResource* FxNode::LoadTexture(const char* name, int32_t priority) {
    TextureManager* textures = Root::GetTextureManager();
    if (!name || !*name || !textures) return nullptr;
    return textures->GetTexture(name, priority, -1, 1);
}

// The old reference is released before the new pointer is stored, so setting the texture already
// held needs a second reference from the caller.
void FxNode::SetTexture(TextureResource* texture) {
    if (m_texture) m_texture->Release();
    m_texture = texture;
}

int32_t FxNode::AllocateQuads(int32_t count, int32_t ownBuffer) {
    if (count < 0) count = 0;
    m_vertexBuffer.reset();
    if (ownBuffer && count > 0) {
        Engine3D* engine = Root::GetEngine3D();
        RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
        if (RenderGeometry* geometry = kernel ? kernel->MakeGeometry(0, 1) : nullptr) {
            m_vertexBuffer.reset(geometry);
            // 16-bit indices reach 16384 quads.
            const int32_t is32 = count > 16384;
            // Four vertices and six indices per quad: 16384 quads use vertices 0 to 65535, just
            // what 16 bits can number.
            geometry->CreateForFormat(kVertexXyzColorTex, kPrimitiveTriangleList, count * 4, count * 6, is32);
            // The two triangles share the edge between vertices 1 and 2, so a quad's corners must
            // be written in strip order, not round its outline.
            static const int32_t kPattern[6] = {0, 1, 2, 2, 1, 3};
            if (IndexBuffer* indices = geometry->GetIndexBuffer()) indices->FillQuadPattern(kPattern, 6);
        }
    }
    // Made even with a device buffer, which is filled from this array; if that buffer could not be
    // made, DrawQuads streams the array instead.
    m_vertices.assign(static_cast<size_t>(count) * 4, VertexXyzColorTex{});
    m_quadCapacity = count;
    m_quadCount = count;
    m_geometryValid = 0;
    return count * 4;
}

int32_t FxNode::UploadVertices() {
    if (!m_vertexBuffer || m_quadCount <= 0) return 1;
    VertexBuffer* buffer = m_vertexBuffer->GetVertexBuffer();
    const int32_t count = std::min(m_quadCount * 4, static_cast<int32_t>(m_vertices.size()));
    if (buffer && buffer->Lock(kLockWrite, 0, count)) {
        if (void* data = buffer->GetLockedData())
            std::copy_n(m_vertices.data(), count, static_cast<VertexXyzColorTex*>(data));
        buffer->Unlock();
    }
    return 1;
}

int32_t FxNode::Render() {
    Engine3D* engine = Root::GetEngine3D();
    if (!engine) return 0;
    if (!TexturesOff()) engine->SetTexture(m_texture ? m_texture->GetDeviceTexture() : nullptr, 0);
    engine->SetBlendMode(m_blendMode);
    return DrawQuads(m_quadCount, 0);
}

int32_t FxNode::DrawQuads(int32_t count, int32_t first) {
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    if (!device || count <= 0 || first < 0 || first + count > m_quadCapacity) return 0;
    int32_t result = 0;
    if (m_vertexBuffer) {
        // With first 3 and count 2 this starts at index 18 and draws 4 triangles.
        m_vertexBuffer->SetDrawRange(kPrimitiveTriangleList, count * 2, 0, first * 6);
        result = device->Render(m_vertexBuffer.get());
    } else {
        DynamicVertexBuffer* buffer = engine->GetBufferA();
        IndexBuffer* indices = engine->GetQuadIndexBuffer();
        if (!buffer || !indices) return 0;
        // A batch larger than the shared buffers goes in pieces they can hold.
        const int32_t most = std::min(buffer->GetCapacityVertices() / 4, indices->GetCount() / 6);
        if (most <= 0) return 0;
        result = 1;
        // With room for 900 quads, 2000 go as 900, 900 and 200. A failed piece makes the result 0,
        // but the later ones are still sent.
        for (int32_t done = 0; done < count; done += most) {
            const int32_t n = std::min(most, count - done);
            result &=
                buffer->Draw(&m_vertices[static_cast<size_t>(first + done) * 4], n * 4, indices, n * 6) != 0;
        }
    }
    if (result) SceneRoot::s_drawnParticles += count;
    return result;
}

void FxNode::Render(float frameFraction) {
    if (DebugKeys::Hold[kHoldHideEffects]) return;
    m_drawnLastFrame = 0;
    if (!m_enabled || m_quadCount <= 0) return;
    Camera* camera = CurrentCamera();
    const Matrix4& world = GetInterpolatedWorldMatrix(frameFraction);
    if (m_cullRadius != 0.0f && camera &&
        !Camera::IsSphereInView(*camera, MatrixPosition(world), m_cullRadius))
        return;
    const int32_t cameraStill = !camera || camera->IsUnchangedForWholeUpdate();
    // BuildGeometry's result decides about the next frame: an effect that changes its quads
    // without moving can return 0 to be rebuilt each time.
    if (!(IsUnchangedForWholeUpdate() && cameraStill && m_geometryValid))
        m_geometryValid = BuildGeometry(Matrix4::Multiply(world, CameraView(camera)));
    m_drawnLastFrame = Render();
}

int32_t FxNode::GetSortPosition(float frameFraction, Vec3& centre, float& radius) {
    if (!m_enabled || m_quadCount <= 0) return 0;
    const Vec3 position = MatrixPosition(GetInterpolatedWorldMatrix(frameFraction));
    if (m_cullRadius != 0.0f) {
        Camera* camera = CurrentCamera();
        if (camera && !Camera::IsSphereInView(*camera, position, m_cullRadius)) return 0;
    }
    centre = position;
    radius = m_cullRadius;
    return 1;
}

float AnimateFloat(int32_t kind, float a, float b, float x) {
    // p climbs to 1 at x 0.5 and falls back, so x 0.25 and x 0.75 both give 0.5. From 0 to 10 that
    // is 5 for kind 2 and about 7.07 for kind 3. x is not clamped: outside 0..1, kinds 0 and 1
    // leave the range a..b.
    const float p = x <= 0.5f ? 2.0f * x : 1.0f - 2.0f * (x - 0.5f);
    switch (kind) {
        case 0:
            return a + (b - a) * x;
        case 1:
            return a + (b - a) * (1.0f - x);
        case 2:
            return a + (b - a) * p;
        case 3:
            return a + (b - a) * std::sin(p * kHalfPi);
        default:
            return a;
    }
}

ColorValue AnimateColor(int32_t kind, const ColorValue& a, const ColorValue& b, float x) {
    return {AnimateFloat(kind, a.r, b.r, x), AnimateFloat(kind, a.g, b.g, x), AnimateFloat(kind, a.b, b.b, x),
            AnimateFloat(kind, a.a, b.a, x)};
}

// Slow at first: from 0 to 10, x 0.5 gives only about 2.93.
float EaseInFloat(float a, float x, float b) {
    return a + (1.0f - std::cos(x * kHalfPi)) * (b - a);
}

float ClampedScale(float a, float b, float c) {
    const float least = std::min(c, b + 1.0f);
    return least < 0.0f ? 0.0f : a * least;
}

// 2.75 and -0.25 both give 0.75. Because halves round to even, a whole number gives 0 when even
// and 1 when odd: 2 gives 0, 3 gives 1.
float WrapPhase(float value) {
    return value - std::nearbyint(value - 0.5f);
}
