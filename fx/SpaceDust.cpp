#include "fx/SpaceDust.h"

#include <cmath>

#include "core/ColorValue.h"
#include "core/MainINI.h"
#include "core/Random.h"
#include "core/Root.h"
#include "fx/DustFX.h"
#include "fx/EffectFile.h"
#include "fx/FxNode.h"
#include "render/Camera.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderDevice.h"
#include "render/RenderTypes.h"
#include "render/SceneRoot.h"

namespace {

float Spread(int value) {
    return static_cast<float>(value) / 16383.0f - 1.0f;
}

bool Turned(const Quaternion& a, const Quaternion& b) {
    return std::fabs(a.x - b.x) > 0.005f || std::fabs(a.y - b.y) > 0.005f || std::fabs(a.z - b.z) > 0.005f ||
           std::fabs(a.w - b.w) > 0.005f;
}

}  // namespace

SpaceDust::SpaceDust() : LayerObject(LAYER_OBJECTS) {
    SetKind(kKindSpaceDust);
    m_lastPosition = GetWorldPosition();
    m_lastRotation = GetWorldRotation();
}

SpaceDust::~SpaceDust() {
    RemoveFromAllLayers();
}

void SpaceDust::Init(float radius, float speedThreshold, float speedFactor) {
    m_radius = radius;
    m_radiusSquared = radius * radius;
    m_speedThreshold = speedThreshold;
    m_speedFactor = speedFactor;
    const ColorValue white = {1.0f, 1.0f, 1.0f, 1.0f};
    const ColorValue grey = {0x80 / 255.0f, 0x80 / 255.0f, 0x80 / 255.0f, 1.0f / 255.0f};
    for (int32_t k = 0; k < kSegments; ++k) {
        const int r1 = Random::NextEffect();
        const int r2 = Random::NextEffect();
        const int r3 = Random::NextEffect();
        const Vec3 p{Spread(r3) * radius, Spread(r2) * radius, Spread(r1) * radius};
        const float u = static_cast<float>(Random::NextEffect()) / 32767.0f;
        const uint32_t c = ColorLerpARGB(white, grey, u);
        m_points[2 * k] = {p, c};
        m_points[2 * k + 1] = {p, c & 0x00FFFFFFu};
    }
}

void SpaceDust::Update3(float timeStep) {
    m_pendingTime = timeStep;
    m_updatePending = 1;
}

void SpaceDust::Step(float timeStep) {
    if (timeStep <= 0.0f) return;
    const Vec3 position = GetWorldPosition();
    const Vec3 d = position - m_lastPosition;
    const float distance = Vec3::Length(d);
    m_lastPosition = position;
    const Quaternion rotation = GetWorldRotation();
    const bool turned = Turned(rotation, m_lastRotation);
    m_lastRotation = rotation;
    if (distance < 0.001f || turned) {
        m_moving = 0;
        return;
    }
    const float strength =
        ValueRange::SetValue(m_strength, (distance / timeStep - m_speedThreshold) * m_speedFactor);
    m_moving = strength > 0.0f;
    if (!m_moving) return;
    const Vec3 dir = d * (1.0f / distance);
    const Vec3 steps[3] = {Vec3::Zero, dir * (strength / 10.0f), dir * (2.0f * strength / 10.0f)};
    for (int32_t k = 0; k < kSegments; ++k) {
        Vertex& first = m_points[2 * k];
        Vertex& second = m_points[2 * k + 1];
        const float alpha =
            strength * Vec3::LengthSquared(first.position) / (2.0f * m_radiusSquared) * 255.0f;
        const uint32_t a = alpha >= 255.0f ? 255u : alpha <= 0.0f ? 0u : static_cast<uint32_t>(alpha);
        first.colour = (first.colour & 0x00FFFFFFu) | a << 24;
        const Vec3 previous = first.position;
        first.position = first.position - steps[(2 * k) % 3];
        second.position = previous;
        if (Vec3::Dot(second.position, dir) < -m_radius) {
            first.position = first.position + dir * (2.0f * m_radius);
            second.position = second.position + dir * (2.0f * m_radius);
        }
    }
}

void SpaceDust::Render(float frameFraction) {
    if (m_updatePending) {
        Step(m_pendingTime);
        m_updatePending = 0;
    }
    if (!m_moving || DebugKeys::Hold[4]) return;
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    DynamicVertexBuffer* lines = engine ? engine->GetBufferB() : nullptr;
    if (!device || !lines) return;
    device->SetLighting(0);
    if (!Engine3D::TexturingSwitchedOff()) engine->SetTexture(nullptr, 0);
    engine->SetBlendMode(1);
    const Matrix4& m = GetInterpolatedWorldMatrix(frameFraction);
    Matrix4 world;
    world.m[12] = m.m[12];
    world.m[13] = m.m[13];
    world.m[14] = m.m[14];
    device->SetWorldMatrix(world);
    Camera* camera = FxNode::CurrentCamera();
    engine->SetViewMatrix(camera ? camera->GetViewMatrix() : Matrix4{});
    if (lines->AddVertices(kPrimitiveLineList, m_points, 2 * kSegments) && lines->GetPendingCount() > 0) {
        lines->RenderPrepairedVertexes();
        lines->ResetBatch();
    }
    engine->SetViewMatrix(Matrix4{});
    device->SetWorldMatrix(Matrix4{});
    device->SetLighting(1);
}

ParticleCloud* CreateParticleCloud(const char* textureName, int32_t cellsPerSide, int32_t count,
                                   const Vec3* positions) {
    if (count < 1 || !positions) return nullptr;
    auto* cloud = new ParticleCloud();
    FillParticleCloud(cloud, textureName, cellsPerSide, count, positions);
    return cloud;
}

void FillParticleCloud(ParticleCloud* cloud, const char* textureName, int32_t cellsPerSide, int32_t count,
                       const Vec3* positions) {
    String texture;
    texture.Format("%s.dds", textureName ? textureName : "");
    cloud->SetTexture(FxNode::LoadTexture(texture.Text()));
    cloud->SetParticleCount(count, 0);
    for (int32_t i = 0; i < count; ++i) cloud->GetParticle(i).position = positions[i];
    cloud->SetSizes(0.1f, 2.0f);
    cloud->SetAngles(0.0f, 3.14159274f);
    const int32_t cells = cellsPerSide > 0 ? cellsPerSide * cellsPerSide : 1;
    for (int32_t i = 0; i < count; ++i) {
        const TuvRect rect = GridCell(Random::NextEffect() % cells, cellsPerSide, cellsPerSide);
        const float edges[4] = {rect.Left(), rect.Top(), rect.Right(), rect.Bottom()};
        cloud->SetParticle(i, edges);
    }
    cloud->ComputeRadius();
    if (SceneRoot* root = SceneRoot::Current()) cloud->AttachTo(root->GetWorldNode(), Transform::InheritFull);
}
