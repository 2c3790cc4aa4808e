#include "fx/Shield.h"

#include <cmath>
#include <memory>

#include "core/MainINI.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/Sphere.h"
#include "core/Transform.h"
#include "fx/FxNode.h"
#include "fx/MeshGeometry.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/KeyTrack.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

namespace {

constexpr float kShieldPi = 3.14159274f;

struct ShieldTracks {
    KeyTrack fade, scale1, angle1, scale2, angle2;
    ShieldTracks() {
        fade.AddKey(0.1f, 0.0f);
        fade.AddKey(1.0f, 0.2f);
        fade.AddKey(1.0f, 0.5f);
        fade.AddKey(0.0f, 1.0f);
        scale1.AddKey(0.25f, 0.0f);
        scale1.AddKey(1.0f, 1.0f);
        angle1.AddKey(0.0f, 0.0f);
        angle1.AddKey(1.134464f, 1.0f);
        scale2.AddKey(0.15f, 0.0f);
        scale2.AddKey(0.8f, 1.0f);
        angle2.AddKey(kShieldPi, 0.0f);
        angle2.AddKey(kShieldPi / 2.0f, 1.0f);
    }
};

const ShieldTracks& Tracks() {
    static const ShieldTracks tracks;
    return tracks;
}

// The shared geometry lives while any shield does.
int32_t s_shields = 0;
std::unique_ptr<RenderGeometry> s_geometry;

uint32_t Scaled(uint32_t argb, float f) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float byte = static_cast<float>((argb >> shift) & 0xFFu) * f;
        out |= (byte <= 0.0f ? 0u : byte >= 255.0f ? 255u : static_cast<uint32_t>(byte)) << shift;
    }
    return out;
}

// Turns the texture coordinates by the angle and scales them by 1 / scale about (0.5, 0.5).
Matrix4 TextureTurn(float angle, float scale) {
    const float k = scale > 0.0f ? 1.0f / scale : 999.99994f;
    const float c = std::cos(angle) * k, s = std::sin(angle) * k;
    Matrix4 m;
    m.m[0] = c;
    m.m[1] = s;
    m.m[4] = -s;
    m.m[5] = c;
    m.m[8] = 0.5f - 0.5f * c + 0.5f * s;
    m.m[9] = 0.5f - 0.5f * s - 0.5f * c;
    return m;
}

}  // namespace

Shield::Shield() : LayerObject(LAYER_TEXTURETRASNFORM) {
    Tracks();
    ++s_shields;
}

Shield::~Shield() {
    if (m_texture) m_texture->Release();
    RemoveFromAllLayers();
    if (--s_shields == 0) s_geometry.reset();
}

int32_t Shield::ShowHit(MeshObject* mesh, Shield* shield, const Vec3& hitPosition, const Vec3& direction,
                        float duration) {
    if (shield->m_texture) shield->m_texture->Release();
    shield->m_texture = FxNode::LoadTexture("shield.dds", 2);
    shield->m_target = mesh;
    if (mesh) shield->AttachTo(mesh, Transform::InheritFull);
    shield->m_duration = duration;
    shield->m_baseColour1 = 0x0083C8FFu;
    shield->m_baseColour2 = 0x00BCFCE3u;
    if (!s_geometry) s_geometry.reset(CopyMeshGeometry("ShieldPlaine"));
    if (!mesh) return 0;

    Vec3 centre, half;
    if (mesh->HasEllipsoid()) {
        centre = mesh->GetEllipsoid().centre;
        half = mesh->GetEllipsoid().halfExtents;
    } else {
        if (!mesh->IsLocalBoxValid()) mesh->ResetSubMeshBounds();
        centre = mesh->GetLocalBox().centre;
        half = mesh->GetLocalBox().halfExtents * 1.7320508f;
    }
    if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f)) {
        shield->m_target = nullptr;
        return 0;
    }
    const Transform& world = mesh->UpdateWorldTransform();
    Vec3 origin = hitPosition;
    Transform::InverseApply(origin, world);
    Vec3 along = direction;
    Transform::InverseRotate(along, world);
    const Vec3 unitOrigin{(origin.x - centre.x) / half.x, (origin.y - centre.y) / half.y,
                          (origin.z - centre.z) / half.z};
    Vec3 unitAlong{along.x / half.x, along.y / half.y, along.z / half.z};
    if (Vec3::LengthSquared(unitAlong) == 0.0f) {
        shield->m_target = nullptr;
        return 0;
    }
    unitAlong = Vec3::Normalized(unitAlong);
    Sphere unit;
    unit.radius = 1.0f;
    const float distance = RayIntersectSphere(unitOrigin, unit, unitAlong);
    if (distance < 0.0f) {
        shield->m_target = nullptr;
        return 0;
    }
    const Vec3 onSphere = unitOrigin + unitAlong * distance;
    const Vec3 hit{onSphere.x * half.x + centre.x, onSphere.y * half.y + centre.y,
                   onSphere.z * half.z + centre.z};
    Vec3 v = hit - centre;
    v = Vec3::LengthSquared(v) > 0.0f ? Vec3::Normalized(v) : Vec3::AxisZ;
    Matrix4 m = Matrix4::FromQuaternion(Quaternion::FromDirection(v));
    Matrix4 scale;
    scale.m[0] = half.x;
    scale.m[5] = half.y;
    scale.m[10] = half.z;
    scale.m[12] = centre.x;
    scale.m[13] = centre.y;
    scale.m[14] = centre.z;
    shield->m_meshMatrix = Matrix4::Multiply(m, scale);
    shield->Update2(0.0f);
    return 1;
}

void Shield::Update2(float timeStep) {
    if (m_target) {
        m_elapsed += timeStep;
        if (m_elapsed > m_duration) {
            m_target = nullptr;
        } else {
            const ShieldTracks& t = Tracks();
            const float u = m_duration > 0.0f ? m_elapsed / m_duration : 1.0f;
            const float f = KeyTrack::Evaluate(0, t.fade, u, kInterpolateEaseOut);
            m_colour1 = Scaled(m_baseColour1, f);
            m_colour2 = Scaled(m_baseColour2, f);
            m_texMatrix1 = TextureTurn(KeyTrack::Evaluate(0, t.angle1, u, kInterpolateEaseOut),
                                       KeyTrack::Evaluate(0, t.scale1, u, kInterpolateEaseOut));
            m_texMatrix2 = TextureTurn(KeyTrack::Evaluate(0, t.angle2, u, kInterpolateEaseOut),
                                       KeyTrack::Evaluate(0, t.scale2, u, kInterpolateEaseOut));
            return;
        }
    }
    SetTag(1);
}

void Shield::Render(float frameFraction) {
    if (!m_target || !s_geometry || DebugKeys::Hold[0]) return;
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    if (!device) return;
    device->SetWorldMatrix(Matrix4::Multiply(m_meshMatrix, GetInterpolatedWorldMatrix(frameFraction)));
    Camera* camera = FxNode::CurrentCamera();
    engine->SetViewMatrix(camera ? camera->GetViewMatrix() : Matrix4{});
    engine->SetBlendMode(3);
    if (!Engine3D::TexturingSwitchedOff())
        engine->SetTexture(m_texture ? m_texture->GetDeviceTexture() : nullptr, 0);
    // The layer's stage set-up: the texture's colour times the factor colour, the texture's own alpha (the
    // factor colours' alpha is 0, which an alpha test left on would reject).
    device->SetTextureMatrix(0, m_texMatrix1);
    device->SetTextureFactor(m_colour1);
    device->Render(s_geometry.get());
    device->SetTextureMatrix(0, m_texMatrix2);
    device->SetTextureFactor(m_colour2);
    device->Render(s_geometry.get());
    device->SetWorldMatrix(Matrix4{});
    engine->SetViewMatrix(Matrix4{});
}
