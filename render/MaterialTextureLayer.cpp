/*
 * Sets up the render device's texture stages for a mesh material and puts them back afterwards.
 * Create picks the layer class from the texture slots the material fills; a layer takes its
 * textures on construction and releases them on destruction. Around the drawing, BeginPass binds
 * the textures and sets the stage operations, and EndPasses returns to the default ones. The
 * stages are device state shared with other drawing, so the two calls must be paired, or the next
 * draw inherits the settings.
 */
#include "render/MaterialTextureLayer.h"

#include "core/MainINI.h"
#include "core/Root.h"
#include "render/Engine3D.h"
#include "render/MeshMaterialRecord.h"
#include "render/RenderDevice.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"

namespace {

constexpr int32_t kSlotBase = 1;
constexpr int32_t kSlotGlow = 5;
constexpr int32_t kSlotTransparent = 6;
constexpr int32_t kSlotReflection = 9;
constexpr int32_t kTexturePriority = 1;

// The device the stages are set on; null before the engine has one.
RenderDevice* Device() {
    Engine3D* engine = Root::GetEngine3D();
    return engine ? engine->GetRenderDevice() : nullptr;
}

// The caller owns the reference it gets and gives it back through ReleaseTexture. A null or empty
// name, or no texture manager, gives null; without settings the mip level argument is 1.
TextureResource* TakeTexture(const char* name) {
    if (!name || !*name) return nullptr;
    TextureManager* textures = Root::GetTextureManager();
    if (!textures) return nullptr;
    const MainINI* settings = MainINI::Instance();
    return textures->GetTexture(name, kTexturePriority, -1, settings ? settings->TextureMipLevels : 1);
}

void ReleaseTexture(TextureResource*& texture) {
    if (texture) texture->Release();
    texture = nullptr;
}

// Stage 0's colour: the texture alone, or texture x diffuse.
void SetStage0Color(RenderDevice* device, int32_t textureOnly) {
    if (textureOnly) {
        device->SetColorOp(0, kTexOpSelectArg1);
        device->SetColorArg1(0, kTexArgTexture);
    } else {
        device->SetColorOp(0, kTexOpModulate);
        device->SetColorArg1(0, kTexArgTexture);
        device->SetColorArg2(0, kTexArgDiffuse);
    }
}

// Stage 0's alpha from the texture again: arguments texture and current, then select argument 1, each
// after the previous one succeeded.
void RestoreStage0Alpha(RenderDevice* device) {
    if (device->SetAlphaArg1(0, kTexArgTexture) && device->SetAlphaArg2(0, kTexArgCurrent))
        device->SetAlphaOp(0, kTexOpSelectArg1);
}

}  // namespace

// 0.5 becomes 0x80000000 and 0.25 becomes 0x40000000; the mask keeps the colour bytes at 0. The
// negated test sends NaN to 0 along with zero and negative alphas.
uint32_t AlphaTextureFactor(float alpha) {
    if (!(alpha > 0.0f)) return 0;
    // Through 64 bits: the alpha's first eight fraction bits become the top byte.
    return static_cast<uint32_t>(static_cast<int64_t>(alpha * 4294967296.0f)) & 0xff000000u;
}

// The product is cut, not rounded: 0.5 gives 127 and so 0x7F000000, while 1 and above give
// 0xFF000000. NaN fails the first comparison and counts as 0.
uint32_t AmountTextureFactor(float amount) {
    const float clamped = amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
    return static_cast<uint32_t>(clamped * 255.0f) << 24;
}

// The first filled slot wins in the order transparent, glow, reflection, base, so a material with
// both a glow and a reflection name gets the glow layer. Those names only choose the class; the
// base name is the one handed to the layer. The caller owns the new layer.
MaterialTextureLayer* MaterialTextureLayer::Create(const MeshMaterialRecord& material) {
    const char* base = material.textureNames[kSlotBase].Text();
    MaterialTextureLayer* layer;
    if (!material.textureNames[kSlotTransparent].IsEmpty()) {
        layer = new TransparentTextureLayer(base);
    } else if (!material.textureNames[kSlotGlow].IsEmpty()) {
        layer = new GlowTextureLayer(base);
    } else if (!material.textureNames[kSlotReflection].IsEmpty()) {
        layer = new ReflectionTextureLayer(base);
    } else if (!material.textureNames[kSlotBase].IsEmpty()) {
        layer = new PlainTextureLayer(base);
    } else {
        layer = new NoTextureLayer();
    }
    layer->m_blendKind = material.blendKind;
    return layer;
}

MaterialTextureLayer::MaterialTextureLayer(int32_t alphaStage, const char* textureName)
    : m_alphaStage(alphaStage), m_texture(TakeTexture(textureName)) {}

MaterialTextureLayer::~MaterialTextureLayer() {
    ReleaseTexture(m_texture);
}

// With texturing switched off no call reaches the engine, and the stage keeps what it had.
void MaterialTextureLayer::Bind(TextureResource* texture, int32_t stage) {
    if (Engine3D::TexturingSwitchedOff()) return;
    Engine3D* engine = Root::GetEngine3D();
    if (engine) engine->SetTexture(texture ? texture->GetDeviceTexture() : nullptr, stage);
}

// The common end state: stage 0 gives texture x diffuse and stage 1 is off, reading coordinate set
// 0 with nothing generated. Only colour is covered; a layer that put stage 0's alpha on the
// texture factor must call RestoreStage0Alpha as well.
void MaterialTextureLayer::SetDefaultStages() {
    RenderDevice* device = Device();
    if (!device) return;
    device->SetColorArg1(0, kTexArgTexture);
    device->SetColorArg2(0, kTexArgDiffuse);
    device->SetColorOp(0, kTexOpModulate);
    device->SetColorOp(1, kTexOpDisable);
    device->SetTexCoordIndex(1, 0, kTexGenNone);
}

int32_t MaterialTextureLayer::BindBaseTexture() {
    Bind(m_texture, 0);
    return 1;
}

PlainTextureLayer::PlainTextureLayer(const char* textureName) : MaterialTextureLayer(0, textureName) {}

int32_t PlainTextureLayer::BeginPass(int32_t pass) {
    Bind(m_texture, 0);
    return 1;
}

int32_t PlainTextureLayer::EndPasses() {
    Unbind(0);
    return 1;
}

NoTextureLayer::NoTextureLayer() : MaterialTextureLayer(0, nullptr) {}

int32_t NoTextureLayer::BeginPass(int32_t pass) {
    Unbind(0);
    return 1;
}

int32_t NoTextureLayer::BindBaseTexture() {
    Unbind(0);
    return 1;
}

TransparentTextureLayer::TransparentTextureLayer(const char* textureName)
    : MaterialTextureLayer(0, textureName) {}

int32_t TransparentTextureLayer::BeginPass(int32_t pass) {
    Bind(m_texture, 0);
    return 1;
}

int32_t TransparentTextureLayer::BindBaseTexture() {
    // Blend mode 0 is set on this path only; BeginPass leaves the blend mode as it finds it.
    if (Engine3D* engine = Root::GetEngine3D()) engine->SetBlendMode(0);
    Bind(m_texture, 0);
    return 1;
}

int32_t TransparentTextureLayer::EndPasses() {
    Unbind(0);
    return 1;
}

GlowTextureLayer::GlowTextureLayer(const char* textureName) : MaterialTextureLayer(1, textureName) {}

int32_t GlowTextureLayer::BeginPass(int32_t pass) {
    Bind(m_texture, 0);
    Bind(m_texture, 1);
    RenderDevice* device = Device();
    if (!device) return 1;
    device->SetColorOp(0, kTexOpAdd);
    device->SetColorArg1(0, kTexArgTexture + kTexArgAlphaReplicate);
    device->SetColorArg2(0, kTexArgDiffuse);
    device->SetColorOp(1, kTexOpModulate);
    device->SetColorArg1(1, kTexArgTexture);
    device->SetColorArg2(1, kTexArgCurrent);
    device->SetTexCoordIndex(1, 0, kTexGenNone);
    return 1;
}

int32_t GlowTextureLayer::EndPasses() {
    Unbind(0);
    SetDefaultStages();
    return 1;
}

ReflectionTextureLayer::ReflectionTextureLayer(const char* textureName)
    : ReflectionTextureLayer(1, textureName) {}

// Lets the effect variant pass alpha stage 2 where the plain reflection uses 1.
ReflectionTextureLayer::ReflectionTextureLayer(int32_t alphaStage, const char* textureName)
    : MaterialTextureLayer(alphaStage, textureName) {}

void ReflectionTextureLayer::BindEnvironment() {
    SceneRoot* root = SceneRoot::Current();
    Bind(root ? root->GetEnvironmentTexture() : nullptr, 1);
}

// The base texture's alpha is the mask of the reflection: stage 0 selects it as the current alpha,
// and stage 1 multiplies the environment by it. A current colour of 0.3 with alpha 0.5 and an
// environment of 0.4 gives 0.5.
int32_t ReflectionTextureLayer::BeginPass(int32_t pass) {
    Bind(m_texture, 0);
    BindEnvironment();
    RenderDevice* device = Device();
    if (!device) return 1;
    SetStage0Color(device, 0);
    device->SetAlphaOp(0, kTexOpSelectArg1);
    device->SetAlphaArg1(0, kTexArgTexture);
    // current + current alpha x environment
    device->SetColorOp(1, kTexOpModulateAlphaAddColor);
    device->SetColorArg1(1, kTexArgCurrent);
    device->SetColorArg2(1, kTexArgTexture);
    device->SetTexCoordIndex(1, 0, kTexGenCameraSpaceReflection);
    return 1;
}

int32_t ReflectionTextureLayer::EndPasses() {
    Unbind(0);
    Unbind(1);
    SetDefaultStages();
    return 1;
}

FadeTextureLayer::FadeTextureLayer(const char* textureName, float opacity)
    : MaterialTextureLayer(0, textureName) {
    SetOpacity(opacity);
}

void FadeTextureLayer::SetOpacity(float opacity) {
    m_opacity = opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity;
}

// From 1, m_alpha first drops to m_opacity and then by 1 - m_opacity on each further call: with
// 0.7 it runs 1, 0.7, 0.4, 0.1, 0. It advances before the device check, so every call counts,
// drawn or not.
int32_t FadeTextureLayer::BeginPass(int32_t pass) {
    if (m_alpha < 1.0f) {
        m_alpha -= 1.0f - m_opacity;
        if (m_alpha < 0.0f) m_alpha = 0.0f;
    } else {
        m_alpha = m_opacity;
    }
    Bind(m_texture, 0);
    RenderDevice* device = Device();
    if (!device) return 1;
    device->SetTextureFactor(AlphaTextureFactor(m_opacity));
    if (device->SetAlphaArg1(0, kTexArgTFactor + kTexArgAlphaReplicate) &&
        device->SetAlphaArg2(0, kTexArgCurrent))
        device->SetAlphaOp(0, kTexOpSelectArg1);
    return 1;
}

// BeginPass changed only stage 0's alpha, so the colour stages need no reset.
int32_t FadeTextureLayer::EndPasses() {
    Unbind(0);
    if (RenderDevice* device = Device()) RestoreStage0Alpha(device);
    return 1;
}

ReflectionFxTextureLayer::ReflectionFxTextureLayer(const char* textureName, float amount, int32_t additive,
                                                   int32_t textureOnly)
    : ReflectionTextureLayer(2, textureName), m_additive(additive), m_textureOnly(textureOnly) {
    SetAmount(amount);
}

void ReflectionFxTextureLayer::SetAmount(float amount) {
    m_amount = amount < 0.0f ? 0.0f : amount > 1.0f ? 1.0f : amount;
}

// The amount travels in the alpha of the texture factor. When adding, stage 0 makes it the current
// alpha, which is what stage 1's operation multiplies by, and stage 1 takes its own alpha from
// diffuse so that the amount does not become the final alpha. When mixing, stage 1 reads the
// factor directly, and the current alpha can stay the texture's.
int32_t ReflectionFxTextureLayer::BeginPass(int32_t pass) {
    Bind(m_texture, 0);
    BindEnvironment();
    RenderDevice* device = Device();
    if (!device) return 1;
    device->SetTextureFactor(AmountTextureFactor(m_amount));
    SetStage0Color(device, m_textureOnly);
    device->SetAlphaOp(0, kTexOpSelectArg1);
    if (m_additive) {
        // current + amount x environment
        device->SetAlphaArg1(0, kTexArgTFactor);
        device->SetColorOp(1, kTexOpModulateAlphaAddColor);
        device->SetColorArg1(1, kTexArgCurrent);
        device->SetColorArg2(1, kTexArgTexture);
        device->SetAlphaOp(1, kTexOpSelectArg1);
        device->SetAlphaArg1(1, kTexArgDiffuse);
    } else {
        // amount x environment + (1 - amount) x current
        device->SetAlphaArg1(0, kTexArgTexture);
        device->SetColorOp(1, kTexOpBlendFactorAlpha);
        device->SetColorArg1(1, kTexArgTexture);
        device->SetColorArg2(1, kTexArgCurrent);
        device->SetAlphaOp(1, kTexOpSelectArg1);
        device->SetAlphaArg1(1, kTexArgCurrent);
    }
    device->SetColorOp(2, kTexOpDisable);
    device->SetTexCoordIndex(1, 0, kTexGenCameraSpaceReflection);
    return 1;
}

int32_t ReflectionFxTextureLayer::EndPasses() {
    // SetDefaultStages leaves alpha alone, so stage 0 is taken off the texture factor here.
    if (RenderDevice* device = Device()) RestoreStage0Alpha(device);
    Unbind(0);
    Unbind(1);
    SetDefaultStages();
    return 1;
}

OverlayFxTextureLayer::OverlayFxTextureLayer(const char* textureName, const char* overlayName, float amount,
                                             int32_t textureOnly)
    : MaterialTextureLayer(2, textureName),
      m_amount(amount),
      m_textureOnly(textureOnly),
      m_overlay(TakeTexture(overlayName)) {
    // A zero matrix sends every overlay coordinate to 0, so the real one has to be filled in
    // before drawing.
    for (float& value : m_textureMatrix.m) value = 0.0f;
}

OverlayFxTextureLayer::~OverlayFxTextureLayer() {
    ReleaseTexture(m_overlay);
}

// The result is current + amount x overlay: 0.2 with an overlay of 0.6 and an amount of 0.5 gives
// about 0.5. m_amount is stored as given on construction; AmountTextureFactor clamps it at each
// pass.
int32_t OverlayFxTextureLayer::BeginPass(int32_t pass) {
    RenderDevice* device = Device();
    if (device) {
        device->SetTextureTransformFlags(1, 2);
        device->SetTextureMatrix(1, m_textureMatrix);
    }
    Bind(m_texture, 0);
    Bind(m_overlay, 1);
    if (device) {
        device->SetTextureFactor(AmountTextureFactor(m_amount));
        SetStage0Color(device, m_textureOnly);
        device->SetAlphaOp(0, kTexOpSelectArg1);
        device->SetAlphaArg1(0, kTexArgTFactor);
        // the second texture added in proportion to the amount
        device->SetColorOp(1, kTexOpModulateAlphaAddColor);
        device->SetColorArg1(1, kTexArgCurrent);
        device->SetColorArg2(1, kTexArgTexture);
        device->SetAlphaOp(1, kTexOpSelectArg1);
        device->SetAlphaArg1(1, kTexArgDiffuse);
        device->SetColorOp(2, kTexOpDisable);
    }
    Bind(m_texture, 0);
    return 1;
}

// The texture transform has to go off again, or the next user of stage 1 would have its
// coordinates run through this layer's matrix. Both stages are unbound even when there is no
// device to reset.
int32_t OverlayFxTextureLayer::EndPasses() {
    RenderDevice* device = Device();
    if (device) device->SetTextureTransformFlags(1, 0);
    Unbind(0);
    Unbind(1);
    if (!device) return 1;
    SetStage0Color(device, 0);
    RestoreStage0Alpha(device);
    device->SetColorOp(1, kTexOpDisable);
    device->SetTexCoordIndex(1, 0, kTexGenNone);
    return 1;
}
