/*
 * Draws a pulsing textured ellipsoid by scaling one shared sphere mesh. Init copies the parameters
 * and takes the textures, Update2 derives size, colour and texture offsets from the time passed,
 * and Render sets the device state and draws the sphere once per requested layer. The bubbles all
 * use the geometry held by SphereHolder, so nothing belonging to one bubble may be written into
 * it. A cull size of 0 doubles as the mark that a bubble cannot be drawn.
 */
#include "fx/BoundEllipseFX.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/MainINI.h"
#include "core/Root.h"
#include "fx/EffectFile.h"
#include "fx/FxNode.h"
#include "fx/MeshGeometry.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MeshManager.h"
#include "render/MeshObject.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/RenderKernel.h"
#include "render/RenderTypes.h"
#include "render/SceneRoot.h"
#include "render/SubMesh.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/VertexBuffer.h"

namespace {

constexpr int32_t kHoldHideEffects = 0;

void ReadEllipse(BoundEllipseFXProperties& p, EffectFileReader& in) {
    // Supplies the fallbacks declared in the struct for the keys that pass one.
    const BoundEllipseFXProperties d;
    p.textureName = in.Text("textureName");
    p.textureName2 = in.Text("textureName2");
    p.textureName3 = in.Text("textureName3");
    p.isAdditive = in.Bool("isAdditive");
    p.lifeTime = in.Float("lifeTime", d.lifeTime);
    p.sizePeriod = in.Float("sizePeriod", d.sizePeriod);
    p.animSizeType = in.Int("animSizeType", d.animSizeType);
    p.offsetSizeAnumation = in.Float("offsetSizeAnumation", d.offsetSizeAnumation);
    p.minSizeFactor = in.Float("minSizeFactor", d.minSizeFactor);
    p.maxSizeFactor = in.Float("maxSizeFactor", d.maxSizeFactor);
    p.offsetColorAnumation = in.Float("offsetColorAnumation", d.offsetColorAnumation);
    p.animColorType = in.Int("animColorType", d.animColorType);
    p.startColor = in.Color("startColor", d.startColor);
    p.endColor = in.Color("endColor", d.endColor);
    p.colorPeriod = in.Float("colorPeriod", d.colorPeriod);
    // The factor applies to the scroll in x and y as well as to the turn in z: a file value of
    // 57.3 becomes about 1.0, which moves the texture coordinates by 1 per second.
    p.transformVector1 = in.Vector("transformVector1") * kDegreesToRadians;
    p.transformVector2 = in.Vector("transformVector2") * kDegreesToRadians;
    p.transformVector3 = in.Vector("transformVector3") * kDegreesToRadians;
    p.needSecondTextureLayer = in.Bool("needSecondTextureLayer");
    p.needThirdTextureLayer = in.Bool("needThirdTextureLayer");
}

// The shared sphere lives in a layer of its own so that it goes with the layers, while the device that made
// its buffers still exists.
class SphereHolder : public LayerObject {
public:
    explicit SphereHolder(RenderGeometry* geometry) : LayerObject(LAYER_RES_PLAINRES), m_geometry(geometry) {}
    ~SphereHolder() override;
    RenderGeometry* Geometry() const { return m_geometry.get(); }

private:
    // The holder owns the geometry and frees it on destruction, so callers of Geometry() must not
    // delete it or keep it beyond the layer's life.
    std::unique_ptr<RenderGeometry> m_geometry;
};

SphereHolder* s_sphere = nullptr;

// Clearing the pointer lets SharedSphere build a new sphere on its next call instead of returning
// one that is gone. The comparison keeps another holder's pointer intact.
SphereHolder::~SphereHolder() {
    if (s_sphere == this) s_sphere = nullptr;
}

// The 2-D texture transform of a pass: a turn by offset.z, then the shift by (offset.x, offset.y).
Matrix4 PassMatrix(const Vec3& offset) {
    Matrix4 m;
    const float c = std::cos(offset.z), s = std::sin(offset.z);
    m.m[0] = c;
    m.m[1] = s;
    m.m[4] = -s;
    m.m[5] = c;
    // The shift sits in the third row: with a third component of 1, u becomes c*u - s*v + offset.x
    // and v becomes s*u + c*v + offset.y.
    m.m[8] = offset.x;
    m.m[9] = offset.y;
    return m;
}

}  // namespace

int32_t BoundEllipseFXProperties::Load(BoundEllipseFXProperties& properties, const char* file) {
    return LoadEffectParameters<BoundEllipseFXProperties, EFFECT_BOUNDELLIPSE>(
        properties, file, "data/pfx/BoundEllipseFX/", "BoundEllipseFXProperties", "BOUNDELLIPSEFX",
        &ReadEllipse);
}

RenderGeometry* BoundEllipseFX::SharedSphere() {
    if (!s_sphere) {
        RenderGeometry* geometry = CopyMeshGeometry("sphere1");
        // A failure is not remembered, so the next call tries the mesh again.
        if (!geometry) return nullptr;
        s_sphere = new SphereHolder(geometry);
    }
    return s_sphere->Geometry();
}

BoundEllipseFX::BoundEllipseFX() : LayerObject(LAYER_PARTICLES) {
    SetKind(kKindBoundEllipse);
    SetOwnedByParent(0);
}

BoundEllipseFX::~BoundEllipseFX() {
    // Gives back the texture references taken in Init; a slot may be null if Init never ran or
    // nothing was loaded.
    for (TextureResource*& texture : m_textures)
        if (texture) texture->Release();
    RemoveFromAllLayers();
}

// Can be called again on the same effect: the clock, offsets and colour start over and the earlier
// textures are released before their slots are refilled.
int32_t BoundEllipseFX::Init(BoundEllipseFX* effect, const BoundEllipseFXProperties& properties,
                             const Vec3& radii) {
    if (!effect) return 0;
    BoundEllipseFX& e = *effect;
    e.m_params = properties;
    e.m_radii = radii;
    // The view test needs the bubble at its largest: radii of (10, 4, 6) with a maximum factor of
    // 1.5 give 15. The sign of the component is kept, which is why Render takes the absolute
    // value.
    e.m_cullSize = Vec3Component(radii, Vec3MaxAbsAxis(radii)) * properties.maxSizeFactor;
    e.m_elapsed = 0.0f;
    e.m_sizeFactor = properties.minSizeFactor;
    e.m_colour = ColorLerpARGB(properties.startColor, properties.startColor, 0.0f);
    for (Vec3& offset : e.m_offsets) offset = Vec3::Zero;
    const String* names[3] = {&properties.textureName, &properties.textureName2, &properties.textureName3};
    for (int32_t i = 0; i < 3; ++i) {
        if (e.m_textures[i]) e.m_textures[i]->Release();
        e.m_textures[i] = FxNode::LoadTexture(names[i]->Text(), 1);
    }
    // The blend mode depends on whether the first texture has a device texture; the other two
    // layers have no say in it.
    const int32_t loaded = e.m_textures[0] && e.m_textures[0]->GetDeviceTexture();
    e.m_blendMode = properties.isAdditive ? (loaded ? 8 : 3) : (loaded ? 6 : 1);
    // Asking for the sphere here reports a failure at set-up. The cull size of 0 then stops Render
    // from drawing before the tagged node is removed.
    if (!SharedSphere()) {
        e.SetTag(1);
        e.m_cullSize = 0.0f;
        return 0;
    }
    return 1;
}

void BoundEllipseFX::Update2(float timeStep) {
    m_elapsed += timeStep;
    // On expiry the function returns before the pulse is worked out, so the bubble keeps the look
    // of its previous step.
    if (m_params.lifeTime > 0.0f && m_elapsed > m_params.lifeTime) {
        m_elapsed = m_params.lifeTime;
        SetTag(1);
        return;
    }
    // The phase comes from the total time rather than from adding up steps: 2.5 seconds with a
    // period of 2 hands 1.25 to WrapPhase. A period of 0 holds the curve at its start.
    const float sizePhase = m_params.sizePeriod != 0.0f ? WrapPhase(m_elapsed / m_params.sizePeriod) : 0.0f;
    m_sizeFactor =
        AnimateFloat(m_params.animSizeType, m_params.minSizeFactor, m_params.maxSizeFactor, sizePhase);
    const float colourPhase =
        m_params.colorPeriod != 0.0f ? WrapPhase(m_elapsed / m_params.colorPeriod) : 0.0f;
    const ColorValue colour =
        AnimateColor(m_params.animColorType, m_params.startColor, m_params.endColor, colourPhase);
    m_colour = ColorLerpARGB(colour, colour, 0.0f);
    m_offsets[0] += m_params.transformVector1 * timeStep;
    m_offsets[1] += m_params.transformVector2 * timeStep;
    m_offsets[2] += m_params.transformVector3 * timeStep;
}

void BoundEllipseFX::Render(float frameFraction) {
    if (DebugKeys::Hold[kHoldHideEffects] || m_cullSize == 0.0f || !m_enabled) return;
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    RenderGeometry* sphere = SharedSphere();
    if (!device || !sphere) return;
    Matrix4 world = GetInterpolatedWorldMatrix(frameFraction);
    Camera* camera = FxNode::CurrentCamera();
    // The view test comes before any device state is changed, so a culled bubble has nothing to
    // restore.
    if (camera &&
        !Camera::IsSphereInView(*camera, {world.m[12], world.m[13], world.m[14]}, std::fabs(m_cullSize)))
        return;
    // Radii of (10, 4, 6) at a size factor of 0.5 scale the axes by (5, 2, 3). This follows the
    // view test, whose radius already includes the size.
    Matrix4::ScaleRows(world, m_radii * m_sizeFactor);
    device->SetWorldMatrix(world);
    engine->SetViewMatrix(camera ? camera->GetViewMatrix() : Matrix4{});
    engine->SetBlendMode(m_blendMode);
    device->SetTextureFactor(m_colour);

    const int32_t texturesOff = Engine3D::TexturingSwitchedOff();
    // One stage set-up serves the three passes and is chosen by the first texture alone;
    // EndFactorStage below is its counterpart.
    BeginFactorStage(*device, m_textures[0] && m_textures[0]->GetDeviceTexture());

    // The first pass is unconditional. Each further one draws the same sphere again with its own
    // texture and offset, but with the same colour and blend mode.
    const int32_t passes[3] = {1, m_params.needSecondTextureLayer, m_params.needThirdTextureLayer};
    for (int32_t pass = 0; pass < 3; ++pass) {
        if (!passes[pass]) continue;
        if (!texturesOff)
            engine->SetTexture(m_textures[pass] ? m_textures[pass]->GetDeviceTexture() : nullptr, 0);
        device->SetTextureMatrix(0, PassMatrix(m_offsets[pass]));
        device->Render(sphere);
    }

    EndFactorStage(*device, m_blendMode);
    // World and view matrices are set back to default ones so that this bubble's transforms do not
    // carry over into later drawing.
    device->SetWorldMatrix(Matrix4{});
    engine->SetViewMatrix(Matrix4{});
}
