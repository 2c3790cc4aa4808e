#include "fx/TailFX.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Random.h"
#include "core/Root.h"
#include "fx/EffectFile.h"
#include "fx/FxNode.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/QuadBatch.h"
#include "render/QuadBuilders.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"

namespace {

constexpr int32_t kTailFXHoldHideEffects = 0;

void ReadTail(TailParams& p, EffectFileReader& in) {
    p.textureName = in.Text("textureName");
    p.maxSegmentsCount = in.Int("maxSegmentsCount", 100);
    p.segmentColor = in.ColorARGB("segmentColor");
    p.segmentWidth = in.Float("segmentWidth");
    p.segmentLength = in.Float("segmentLength");
    p.segmentLiveTime = in.Float("segmentLiveTime");
    p.sizeGrowSpeed = in.Float("sizeGrowSpeed");
}

// The segment colour at the fraction of its life left: faded from transparent black in the additive modes,
// else only its alpha scaled.
uint32_t FadedColour(uint32_t colour, float fraction, int32_t blendMode) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    auto scaled = [colour, f](int shift) {
        return static_cast<uint32_t>(static_cast<float>((colour >> shift) & 0xFFu) * f) << shift;
    };
    if (blendMode == 3 || blendMode == 8) return scaled(24) | scaled(16) | scaled(8) | scaled(0);
    return (colour & 0x00FFFFFFu) | scaled(24);
}

Vec3 ToView(const Vec3& p, const Matrix4& m) {
    return Vec3TransformCoord(p, m);
}

}  // namespace

int32_t TailParams::Load(const char* name) {
    return LoadEffectParameters<TailParams, EFFECT_TAIL>(*this, name, "data/pfx/EngineFX/", "TailParams",
                                                         "TailFX", &ReadTail);
}

TailFX::TailFX() : LayerObject(LAYER_PARTICLES) {
    SetKind(kKindEngineTrail);
    SetOwnedByParent(0);
}

TailFX::~TailFX() {
    if (m_texture) m_texture->Release();
    RemoveFromAllLayers();
}

int32_t TailFX::Init(const TailParams& params, TailFX* trail) {
    if (!trail) return 0;
    if (trail->m_texture) trail->m_texture->Release();
    trail->m_texture = FxNode::LoadTexture(params.textureName.Text());
    const float width = params.segmentWidth < 0.0f ? -params.segmentWidth * trail->m_params.segmentWidth
                                                   : params.segmentWidth;
    const float life = params.segmentLiveTime < 0.0f
                           ? -params.segmentLiveTime * trail->m_params.segmentLiveTime
                           : params.segmentLiveTime;
    trail->m_params = params;
    trail->m_params.segmentWidth = width;
    trail->m_params.segmentLiveTime = life;
    int32_t count = params.maxSegmentsCount;
    if (count > kMaxSegments) {
        LogError("TailFX::Init: %i segments asked for, %i made\n", count, kMaxSegments);
        count = kMaxSegments;
    }
    if (count < 0) count = 0;
    trail->m_segments.assign(static_cast<size_t>(count), Segment{});
    trail->m_free = ChainPool(trail->m_segments);
    trail->m_active = nullptr;
    return count > 0 ? 1 : 0;
}

void TailFX::Start(TailFX* trail) {
    if (!trail || trail->m_running) return;
    trail->m_running = 1;
    trail->m_moved = 0;
    trail->m_lastPoint = trail->GetWorldPosition();
    const float least = 0.2f * trail->m_params.segmentLiveTime;
    if (trail->m_strength < least) trail->m_strength = least;
}

void TailFX::Stop(TailFX* trail, int32_t hard) {
    if (!trail) return;
    trail->m_running = 0;
    if (hard) trail->m_strength = 0.0f;
}

void TailFX::OnInvalidate(int32_t flags) {
    m_moved = 1;
}

int32_t TailFX::GetSegmentCount() const {
    int32_t count = 0;
    for (const Segment* s = m_active; s; s = s->next) ++count;
    return count;
}

void TailFX::Update3(float timeStep) {
    const TailParams& p = m_params;
    if (m_running)
        m_strength = std::min(m_strength + timeStep, p.segmentLiveTime);
    else
        m_strength = std::max(m_strength - timeStep, 0.0f);

    if (m_strength > 0.0f && m_moved) {
        const Vec3& here = GetWorldPosition();
        if (Vec3::LengthSquared(here - m_lastPoint) > p.segmentLength) {
            m_lastPoint = here;
            m_moved = 0;
            Segment* segment = m_free;
            if (segment) {
                m_free = segment->next;
            } else if (m_active) {
                // The oldest one goes to the head.
                Segment** link = &m_active;
                while ((*link)->next) link = &(*link)->next;
                segment = *link;
                *link = nullptr;
            }
            if (segment) {
                segment->next = m_active;
                m_active = segment;
                segment->colour = p.segmentColor;
                segment->life = m_strength;
                segment->position = m_lastPoint;
                segment->width = p.segmentWidth;
            }
        }
    }

    Segment* beforeLast = nullptr;
    for (Segment* s = m_active; s; s = s->next) {
        if (s->life != 0.0f || s->next) {
            s->life = std::max(s->life - timeStep, 0.0f);
            const float fraction = p.segmentLiveTime > 0.0f ? s->life / p.segmentLiveTime : 0.0f;
            s->colour = FadedColour(p.segmentColor, fraction, m_blendMode);
            s->width += p.sizeGrowSpeed * timeStep;
        }
        if (s->next && !s->next->next) beforeLast = s;
    }
    // The spent end stays while the segment before it still has life: the ribbon needs its end point.
    while (m_active) {
        Segment* last = beforeLast ? beforeLast->next : m_active;
        if (last->life != 0.0f || (beforeLast && beforeLast->life != 0.0f)) break;
        if (beforeLast)
            beforeLast->next = nullptr;
        else
            m_active = nullptr;
        last->next = m_free;
        m_free = last;
        beforeLast = nullptr;
        for (Segment* s = m_active; s && s->next; s = s->next)
            if (!s->next->next) beforeLast = s;
    }

    if (!m_active && m_selfDelete) {
        SceneRoot* root = SceneRoot::Current();
        SceneNode* parent = GetParent();
        if (root && (parent == root || parent == root->GetWorldNode())) SetTag(1);
    }
}

void TailFX::Render(float frameFraction) {
    if (DebugKeys::Hold[kTailFXHoldHideEffects] || !m_active || !m_active->next) return;
    Engine3D* engine = Root::GetEngine3D();
    QuadBatch* batch = engine ? engine->GetQuadBatch() : nullptr;
    if (!batch) return;
    engine->SetBlendMode(m_blendMode);
    if (!Engine3D::TexturingSwitchedOff())
        engine->SetTexture(m_texture ? m_texture->GetDeviceTexture() : nullptr, 0);
    if (m_running) {
        const Matrix4& world = GetInterpolatedWorldMatrix(frameFraction);
        m_active->position = {world.m[12], world.m[13], world.m[14]};
    }
    Camera* camera = FxNode::CurrentCamera();
    const Matrix4 view = camera ? camera->GetViewMatrix() : Matrix4{};

    float u = static_cast<float>(Random::NextEffect()) / 32767.0f;
    VertexXyzColorTex nearEdge[2];
    Vec3 a = ToView(m_active->position, view);
    for (const Segment* s = m_active; s->next; s = s->next) {
        const Segment* next = s->next;
        const Vec3 b = ToView(next->position, view);
        const float factor = std::clamp(1.0f + 0.02f * a.z, 0.0f, 6.0f);
        Vec3 corners[4];
        BuildCameraFacingStripSegment(a, b, s->width * factor, corners);
        auto* quad = static_cast<VertexXyzColorTex*>(batch->TakeQuad());
        if (s == m_active) {
            nearEdge[0] = {corners[0].x, corners[0].y, corners[0].z, s->colour, 1.0f - u, 0.0f};
            nearEdge[1] = {corners[2].x, corners[2].y, corners[2].z, s->colour, 1.0f - u, 1.0f};
        }
        const uint32_t farColour = next->next ? next->colour : 0u;
        quad[0] = nearEdge[0];
        quad[2] = nearEdge[1];
        quad[1] = {corners[1].x, corners[1].y, corners[1].z, farColour, u, 0.0f};
        quad[3] = {corners[3].x, corners[3].y, corners[3].z, farColour, u, 1.0f};
        nearEdge[0] = quad[1];
        nearEdge[1] = quad[3];
        u = 1.0f - u;
        a = b;
    }
    batch->Flush();
}
