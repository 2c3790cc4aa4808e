/*
 * Loads engine effect parameters and runs the nozzle effect of streak, flame and exhaust. Init
 * copies the parameters and lays out three quads: quad 0 is the streak, quads 1 and 2 the flame.
 * SetPower only stores a target; Update2 moves the shown power towards it and derives sizes,
 * colours and exhaust life from that. BuildGeometry turns these values into vertices, and
 * DrawQuads draws streak and flame separately because they need different depth states. Init has
 * to run before the first BuildGeometry, which writes into the vertices allocated there.
 */
#include "fx/EngineFX.h"

#include <algorithm>

#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "fx/EffectFile.h"
#include "fx/ParticleSystem.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/RenderDevice.h"

namespace {

void ReadEngine(EngineFXProperties& p, EffectFileReader& in) {
    p.textureName = in.Text("textureName");
    p.partSystemName = in.Text("partSystemName");
    p.powerChangeSpeed = in.Float("powerChangeSpeed");
    p.strickColor = in.Color("strickColor");
    p.strickFadeK = in.Float("strickFadeK");
    p.strickSizeScale = in.Float("strickSizeScale");
    p.strickXSizeScale = in.Float("strickXSizeScale");
    p.crossSizeScale = in.Float("crossSizeScale");
    p.crossStartColor = in.Color("crossStartColor");
    p.crossEndColor = in.Color("crossEndColor");
}

Vec3 EngineFXTransformed(const Vec3& p, const Matrix4& m) {
    return Vec3TransformCoord(p, m);
}

}  // namespace

int32_t EngineFXProperties::Load(EngineFXProperties& properties, const char* name) {
    return LoadEffectParameters<EngineFXProperties, EFFECT_ENGINE>(
        properties, name, "data/pfx/EngineFX/", "EngineFXProperties", "EngineFX", &ReadEngine);
}

EngineFX::EngineFX() {
    SetKind(kKindEngineEffect);
    SetOwnedByParent(1);
}

EngineFX::~EngineFX() = default;

// Can be called again on a live effect: the shown and requested power are left alone, so a change
// of properties does not restart the flame.
int32_t EngineFX::Init(EngineFX* glow, const EngineFXProperties& properties, const Vec3& size) {
    if (!glow) return 0;
    EngineFX& e = *glow;
    e.m_params = properties;
    e.m_size = size;
    e.m_glowSize = std::max(size.x, size.y);
    e.m_cullRadius = size.z;
    e.SetBoundSphere(e.m_glowSize / 2.0f, Vec3::Zero);
    e.m_streakIntensity = 0.0f;
    e.m_streakCentre = Vec3::Zero;
    e.SetTexture(LoadTexture(properties.textureName.Text()));
    e.m_blendMode = 8;

    e.AllocateQuads(3, 0);
    static const TexCoord kStreak[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.5f}};
    static const TexCoord kFlame[4] = {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    // Texture coordinates are written only here; BuildGeometry touches just position and colour.
    // On the flame quads u runs along the length, 0 at the nozzle and 1 at the tip, which relies
    // on the corner order used there.
    for (int32_t q = 0; q < 3; ++q)
        for (int32_t k = 0; k < 4; ++k) {
            const TexCoord& uv = q == 0 ? kStreak[k] : kFlame[k];
            e.m_vertices[static_cast<size_t>(q * 4 + k)].u = uv.u;
            e.m_vertices[static_cast<size_t>(q * 4 + k)].v = uv.v;
        }

    // Cleared as well as deleted, because the new parameters may name no exhaust or one that fails
    // to load, and Update2 tests this pointer.
    delete e.m_exhaust;
    e.m_exhaust = nullptr;
    ParticleSystem2Properties exhaust;
    if (!properties.partSystemName.IsEmpty() &&
        ParticleSystem2Properties::Load(exhaust, properties.partSystemName.Text())) {
        // An exhaust whose particles do not move could never reach the flame's end.
        e.m_exhaustLifePerPower = exhaust.startSpeed != 0.0f ? size.z / exhaust.startSpeed : 0.0f;
        auto* system = new ParticleSystem();
        system->SetOwnedByParent(1);
        system->Init(exhaust);
        system->SetEmitterLife(-1.0f);
        ParticleSystem2Properties& p = system->GetParams();
        // Zero until Update2 sets it from the shown power. The sizes below are multiplied by the
        // nozzle's larger side, so the file gives them relative to the nozzle.
        p.particleLiveTime = 0.0f;
        p.startSize *= e.m_glowSize;
        p.startSizeSpread *= e.m_glowSize;
        p.spawnArea = p.spawnArea * e.m_glowSize;
        system->AttachTo(glow, Transform::InheritFull);
        e.m_exhaust = system;
    }
    return 1;
}

int32_t EngineFX::SetPower(EngineFX* glow, float power) {
    if (!glow) return 0;
    glow->m_targetPower = std::clamp(power, kMinPower, kMaxPower);
    return 1;
}

int32_t EngineFX::SetProperties(EngineFX* glow, const EngineFXProperties& properties) {
    if (!glow) return 0;
    // Saved on the first change only, so several changes in a row still keep the parameters that
    // were in force before the first.
    if (!glow->m_savedParams) glow->m_savedParams = std::make_unique<EngineFXProperties>(glow->m_params);
    return Init(glow, properties, glow->m_size);
}

// Moves the streak's intensity by the frame time, then derives its size, centre and colour from
// it. Without a camera the z axis stands in for both view directions.
void EngineFX::UpdateStreak() {
    Camera* camera = CurrentCamera();
    const Vec3 position = GetWorldPosition();
    Vec3 d = camera ? position - camera->GetWorldPosition() : Vec3::AxisZ;
    const Vec3 b = -Quaternion::GetDirection(GetWorldRotation());
    const Vec3 c = camera ? Quaternion::GetDirection(camera->GetWorldRotation()) : Vec3::AxisZ;
    TimeManager* time = Root::GetTimeManager();
    const float frame = time ? time->GetFrameTime() : 0.0f;
    const float rate = m_params.strickFadeK * frame;
    // Only the sign of the dot product counts here, so d is normalised later. The rise is twice as
    // fast as the fall: with strickFadeK 6 and a frame time of 0.05, intensity drops by 0.3 or
    // grows by 0.6.
    if (Vec3::Dot(b, d) < 0.0f || !Camera::IsPointInSight(position))
        m_streakIntensity -= rate;
    else
        m_streakIntensity += 2.0f * rate;
    m_streakIntensity = std::clamp(m_streakIntensity, 0.0f, 1.0f);
    if (m_streakIntensity > 0.0f) {
        Vec3::Normalize(d);
        // Stretches the last tenth of the dot product to 0..1: 0.95 gives 0.5, and 0.9 or less
        // gives 0. The weights 0.5, 0.3 and 0.2 add up to 1 at full power with everything in line.
        const float centred = std::max(Vec3::Dot(c, d) - 0.9f, 0.0f) * 10.0f;
        m_streakSize = (0.5f * m_power + 0.3f * Vec3::Dot(c, b) + 0.2f * centred) * m_params.strickSizeScale *
                       m_glowSize;
    } else {
        m_streakSize = 0.0f;
    }
    m_streakCentre = {0.0f, 0.0f, m_streakSize * 0.1f};
    m_streakColour = ColorLerpARGB(ColorValue{}, m_params.strickColor, m_streakIntensity);
}

void EngineFX::Update2(float timeStep) {
    // Both powers must be 0 to go idle, so a flame that is switched off first shrinks to nothing.
    if (m_targetPower != 0.0f || m_power != 0.0f) {
        m_idle = 0;
        const float step = m_params.powerChangeSpeed * timeStep;
        // The min and max stop the step at the target, so the power cannot swing around it.
        if (m_power < m_targetPower)
            m_power = std::min(m_power + step, m_targetPower);
        else
            m_power = std::max(m_power - step, m_targetPower);
        UpdateStreak();
        m_flameLength = m_size.z * m_power;
        m_flameColour = ColorLerpARGB(m_params.crossStartColor, m_params.crossEndColor, m_power);
        if (m_exhaust) m_exhaust->GetParams().particleLiveTime = m_exhaustLifePerPower * m_power;
        m_geometryValid = 0;
    } else {
        m_idle = 1;
    }
    m_enabled = !m_idle && m_effectsOn;
    // Acts only when the state differs, so Reset runs once per switch-off and not on every idle
    // update.
    if (m_exhaust && m_exhaust->m_enabled != m_enabled) {
        m_exhaust->m_enabled = m_enabled;
        if (!m_enabled) m_exhaust->Reset();
    }
}

int32_t EngineFX::BuildGeometry(const Matrix4& matrix) {
    VertexXyzColorTex* v = m_vertices.data();
    Vec3 corners[4];
    // Only the centre goes through the matrix and the quad is built around it, so the streak does
    // not tilt with the nozzle. The flame corners below are transformed one by one and do turn
    // with it.
    BuildRotatedQuad(EngineFXTransformed(m_streakCentre, matrix), m_params.strickXSizeScale * m_streakSize,
                     m_streakSize, 0.0f, corners);
    for (int32_t k = 0; k < 4; ++k) {
        v[k].x = corners[k].x;
        v[k].y = corners[k].y;
        v[k].z = corners[k].z;
        v[k].color = m_streakColour;
    }
    const float x = m_size.x * m_params.crossSizeScale * 0.5f, y = m_size.y * m_params.crossSizeScale * 0.5f;
    const float z = m_flameLength;
    const Vec3 flame[8] = {{-x, 0.0f, 0.0f}, {-x, 0.0f, z}, {x, 0.0f, 0.0f},  {x, 0.0f, z},
                           {0.0f, y, 0.0f},  {0.0f, y, z},  {0.0f, -y, 0.0f}, {0.0f, -y, z}};
    for (int32_t k = 0; k < 8; ++k) {
        const Vec3 p = EngineFXTransformed(flame[k], matrix);
        v[4 + k].x = p.x;
        v[4 + k].y = p.y;
        v[4 + k].z = p.z;
        v[4 + k].color = m_flameColour;
    }
    return 1;
}

// The arguments are ignored, since the split into quad 0 and quads 1 to 2 is fixed. The depth test
// is switched back on before the flame, which the hull must be able to hide.
int32_t EngineFX::DrawQuads(int32_t count, int32_t first) {
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    if (!device) return 0;
    int32_t result = 1;
    if (m_streakIntensity > 0.0f) {
        device->SetZEnable(0);
        result &= FxNode::DrawQuads(1, 0);
        device->SetZEnable(1);
    }
    return result & FxNode::DrawQuads(2, 1);
}
