/*
 * Draws a cube of six textured faces around the camera, optionally turning. The constructor
 * derives one inward normal per face and fills a single vertex buffer with all the faces, four
 * vertices each, while textures are loaded separately and may be replaced later. Face index ties
 * everything together: the suffix, corner, normal and texture arrays and the buffer offset all use
 * it. Updates advance the rotation only while a spin is set, and rendering uses the normals to
 * leave out faces before it binds a texture and draws a strip.
 */
#include "render/SkyBox.h"

#include <cmath>

#include "core/MainINI.h"
#include "core/Matrix4.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/String.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/RenderKernel.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"
#include "render/VertexBuffer.h"

// Must stay in the order of kFaces: LF is the face at x = +1, RT x = -1, UP y = +1, DN y = -1, FR
// z = +1 and BK z = -1.
const char* const SkyBox::kFaceSuffixes[kFaceCount] = {"LF", "RT", "UP", "DN", "FR", "BK"};

namespace {

struct SkyVertex {
    float x, y, z, u, v;
};
// The structure is written straight into the locked buffer, so it has to match the kVertexXyzTex
// layout: five floats without padding.
static_assert(sizeof(SkyVertex) == 20);

// Each face as a 4-vertex strip with h = 1; the normals point into the box.
const SkyVertex kFaces[SkyBox::kFaceCount][4] = {
    {{1, 1, 1, 0, 0}, {1, 1, -1, 1, 0}, {1, -1, 1, 0, 1}, {1, -1, -1, 1, 1}},
    {{-1, 1, -1, 0, 0}, {-1, 1, 1, 1, 0}, {-1, -1, -1, 0, 1}, {-1, -1, 1, 1, 1}},
    {{-1, 1, -1, 1, 1}, {1, 1, -1, 0, 1}, {-1, 1, 1, 1, 0}, {1, 1, 1, 0, 0}},
    {{1, -1, -1, 0, 0}, {-1, -1, -1, 1, 0}, {1, -1, 1, 0, 1}, {-1, -1, 1, 1, 1}},
    {{-1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}},
    {{1, 1, -1, 0, 0}, {-1, 1, -1, 1, 0}, {1, -1, -1, 0, 1}, {-1, -1, -1, 1, 1}},
};

constexpr int32_t kSkyBoxDebugHoldTextures = 3;

Vec3 Corner(const SkyVertex& v, float h) {
    return {v.x * h, v.y * h, v.z * h};
}

}  // namespace

SkyBox::SkyBox(float size) : LayerObject(LAYER_FONEPLANES), m_halfSize(size * 0.5f) {
    for (int32_t face = 0; face < kFaceCount; ++face) {
        const Vec3 v0 = Corner(kFaces[face][0], m_halfSize);
        const Vec3 v1 = Corner(kFaces[face][1], m_halfSize);
        const Vec3 v2 = Corner(kFaces[face][2], m_halfSize);
        // For face 0 the edges are (0, 0, -2h) and (0, -2h, 2h); their cross product is (-4h², 0,
        // 0), which normalizes to (-1, 0, 0), pointing from x = +h to the centre. Changing the
        // corner order in kFaces can flip this and with it the face test in Render.
        m_normals[face] = Vec3::Normalized(Vec3::Cross(v1 - v0, v2 - v1));
    }
    BuildGeometry();
}

SkyBox::~SkyBox() {
    for (TextureResource*& texture : m_textures) {
        if (texture) texture->Release();
        texture = nullptr;
    }
}

// Without an engine or kernel m_geometry stays null and Render draws nothing. The buffer has 24
// vertices and no indices; face 2, for example, owns vertices 8 to 11.
void SkyBox::BuildGeometry() {
    m_geometry.reset();
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    if (!kernel) return;
    m_geometry.reset(kernel->MakeGeometry(0, 1));
    if (!m_geometry) return;
    m_geometry->CreateForFormat(kVertexXyzTex, kPrimitiveTriangleStrip, 4 * kFaceCount, 0);
    VertexBuffer* vertices = m_geometry->GetVertexBuffer();
    if (!vertices || !vertices->Lock(kLockWrite, 0, 4 * kFaceCount)) return;
    auto* out = static_cast<SkyVertex*>(vertices->GetLockedData());
    for (int32_t face = 0; face < kFaceCount; ++face)
        for (int32_t i = 0; i < 4; ++i) {
            const SkyVertex& v = kFaces[face][i];
            out[4 * face + i] = {v.x * m_halfSize, v.y * m_halfSize, v.z * m_halfSize, v.u, v.v};
        }
    vertices->Unlock();
}

void SkyBox::OnDeviceLost() {
    SetDeviceResourcesValid(0);
}

void SkyBox::OnDeviceReset() {
    SetDeviceResourcesValid(1);
}

int32_t SkyBox::LoadTextures(const char* name) {
    TextureManager* textures = Root::GetTextureManager();
    const MainINI* settings = MainINI::Instance();
    const int32_t mipLevels = settings ? settings->TextureMipLevels : 1;
    int32_t all = 1;
    String file;
    for (int32_t face = 0; face < kFaceCount; ++face) {
        file.Format("%s_%s.dds", name, kFaceSuffixes[face]);
        // The new texture is fetched before the old one is released, so reloading the same name
        // does not drop its last reference in between. A face that fails to load loses its old
        // texture too, and the loop still goes on to the remaining faces.
        TextureResource* texture = textures ? textures->GetTexture(file.Text(), 1, -1, mipLevels) : nullptr;
        if (m_textures[face]) m_textures[face]->Release();
        m_textures[face] = texture;
        if (!texture || !texture->GetDeviceTexture()) all = 0;
    }
    return all;
}

void SkyBox::SetSpin(float x, float y, float z) {
    m_spin = {x, y, z};
    m_spinning = x != 0.0f || y != 0.0f || z != 0.0f;
}

void SkyBox::Update2(float timeStep) {
    if (!m_spinning) return;
    Quaternion rotation = GetLocal().rotation;
    // Each angle is speed times step: 0.1 radians per second over 0.05 s turns the box by 0.005.
    // Rotations do not commute, so the Z, Y, X order is part of the result.
    Quaternion::MulInPlace(rotation, Quaternion::FromAxisAngle(Vec3::AxisZ, m_spin.z * timeStep));
    Quaternion::MulInPlace(rotation, Quaternion::FromAxisAngle(Vec3::AxisY, m_spin.y * timeStep));
    Quaternion::MulInPlace(rotation, Quaternion::FromAxisAngle(Vec3::AxisX, m_spin.x * timeStep));
    SetRotation(rotation);
}

void SkyBox::Render(float frameFraction) {
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetCameraInUse() : nullptr;
    if (!device || !camera || !m_geometry) return;

    const float cosA = std::cos(engine->GetHalfFovX());
    const Matrix4& view = camera->GetInterpolatedWorldMatrix(frameFraction);
    const Vec3 forward{view.m[8], view.m[9], view.m[10]};
    Quaternion turn = Quaternion::Identity;
    if (m_spinning) {
        Matrix4 world = GetInterpolatedWorldMatrix(frameFraction);
        // The box keeps its own rotation but takes the camera's interpolated position, so moving
        // the camera never brings it nearer to a face.
        world.m[12] = view.m[12];
        world.m[13] = view.m[13];
        world.m[14] = view.m[14];
        device->SetWorldMatrix(world);
        turn = GetWorldRotation();
    }
    const bool texturesHeld = DebugKeys::Hold[kSkyBoxDebugHoldTextures] != 0;
    for (int32_t face = 0; face < kFaceCount; ++face) {
        Vec3 normal = m_normals[face];
        if (m_spinning) Quaternion::RotateVector(turn, normal);
        // The normals point inward, so a face behind the camera has a normal close to the view
        // direction. With a half angle of 30 degrees cosA is about 0.866: looking along +x, the
        // face at x = -1 gives 1 and is skipped, the one at x = +1 gives -1 and is drawn, and the
        // four side faces give 0 and are drawn.
        if (Vec3::Dot(forward, normal) > cosA) continue;
        TextureResource* texture = m_textures[face];
        // While the debug key is held the texture already set on the device stays in use for every
        // face.
        if (!texturesHeld) engine->SetTexture(texture ? texture->GetDeviceTexture() : nullptr, 0);
        // Two triangles from the face's first vertex; drawing the faces one by one keeps the
        // strips from joining up.
        m_geometry->SetDrawRange(kPrimitiveTriangleStrip, 2, 4 * face, 0);
        device->Render(m_geometry.get());
    }
}
