/*
 * Gives the engine one setter for each Direct3D state it uses, taking plain integers, floats and
 * records so that callers need none of the layer's types. State changes have three private helpers
 * to go through, one each for render, sampler and texture stage states, and Check stands between
 * the layer's Result and the int32_t the engine gets back. The kernel makes the object around an
 * existing device and then hands over the capabilities with SetCaps. The device is borrowed, so it
 * must outlive its use here.
 */
#pragma once
// The render device over the graphics layer (platform/d3d): maps the engine's values to the layer's and
// forwards every state, light, material, texture, transform and draw operation to its device.
#include "platform/d3d/GfxTypes.h"
#include "render/RenderDevice.h"

namespace platform::gfx {
// A forward declaration is enough because the class stores and passes only a pointer to it.
class Device;
}  // namespace platform::gfx

class D3D9_RenderDevice : public RenderDevice {
public:
    // There is no way to swap the device later: after the kernel creates another one, a new render
    // device is needed. A reset keeps the same device object, so the pointer survives that.
    explicit D3D9_RenderDevice(platform::gfx::Device* device);
    ~D3D9_RenderDevice() override;

    const char* GetName() const override { return "D3D9_RenderDevice"; }

    int32_t SetFillMode(int32_t mode) override;
    int32_t SetShadeMode(int32_t mode) override;
    int32_t SetDitherEnable(int32_t enable) override;
    int32_t SetCullMode(int32_t mode) override;
    int32_t SetClipping(int32_t enable) override;
    int32_t SetClipPlaneEnable(uint32_t mask) override;
    // Takes a mode rather than a flag, since Direct3D 9 knows a w-buffer besides on and off. The
    // kernel's set-up passes 1.
    int32_t SetZEnable(int32_t mode) override;
    int32_t SetZWriteEnable(int32_t enable) override;
    int32_t SetZFunc(int32_t compare) override;
    int32_t SetSlopeScaleDepthBias(float bias) override;
    int32_t SetDepthBias(float bias) override;
    int32_t SetAlphaBlendEnable(int32_t enable) override;
    int32_t SetAlphaTestEnable(int32_t enable) override;
    int32_t SetAlphaRef(int32_t ref) override;
    int32_t SetAlphaFunc(int32_t compare) override;
    int32_t SetSrcBlend(int32_t blend) override;
    int32_t SetDestBlend(int32_t blend) override;
    int32_t SetBlendFactor(uint32_t argb) override;
    int32_t SetLighting(int32_t enable) override;
    int32_t SetLight(int32_t index, const LightRecord& light) override;
    int32_t EnableLight(int32_t index, int32_t enable) override;
    // Hands back both the record and the enabled flag through references; the return value is
    // separate from the flag.
    int32_t GetLight(int32_t index, LightRecord& light, int32_t& enabled) override;
    int32_t SetMaterial(const MaterialRecord& material) override;
    int32_t SetAmbient(uint32_t argb) override;
    int32_t SetSpecularEnable(int32_t enable) override;
    int32_t SetColorVertex(int32_t enable) override;
    int32_t SetLocalViewer(int32_t enable) override;
    int32_t SetNormalizeNormals(int32_t enable) override;
    int32_t SetDiffuseMaterialSource(int32_t source) override;
    int32_t SetSpecularMaterialSource(int32_t source) override;
    int32_t SetAmbientMaterialSource(int32_t source) override;
    int32_t SetEmissiveMaterialSource(int32_t source) override;
    int32_t SetColorWriteEnable(uint32_t mask) override;
    int32_t SetFogEnable(int32_t enable) override;
    int32_t SetFogVertexMode(int32_t mode) override;
    int32_t SetFogTableMode(int32_t mode) override;
    int32_t SetFogColor(uint32_t argb) override;
    int32_t SetFogStart(float start) override;
    int32_t SetFogEnd(float end) override;
    int32_t SetFogDensity(float density) override;
    int32_t SetStencilEnable(int32_t enable) override;
    int32_t SetStencilFail(int32_t op) override;
    int32_t SetStencilZFail(int32_t op) override;
    int32_t SetStencilPass(int32_t op) override;
    int32_t SetStencilFunc(int32_t compare) override;
    int32_t SetStencilRef(uint32_t ref) override;
    int32_t SetStencilMask(uint32_t mask) override;
    int32_t SetStencilWriteMask(uint32_t mask) override;
    int32_t HasStencilBuffer() const override;
    int32_t GetMaxSimultaneousTextures() const override;
    int32_t SetTextureFactor(uint32_t argb) override;
    // Counted by texture coordinate set, unlike the sampler and stage setters that follow, which
    // are counted by stage.
    int32_t SetWrap(int32_t coordinateSet, uint32_t wrapBits) override;
    int32_t SetAddressU(int32_t stage, int32_t mode) override;
    int32_t SetAddressV(int32_t stage, int32_t mode) override;
    int32_t SetAddressW(int32_t stage, int32_t mode) override;
    int32_t SetBorderColor(int32_t stage, uint32_t argb) override;
    int32_t SetMagFilter(int32_t stage, int32_t filter) override;
    int32_t SetMinFilter(int32_t stage, int32_t filter) override;
    int32_t SetMipFilter(int32_t stage, int32_t filter) override;
    int32_t SetMaxAnisotropy(int32_t stage, int32_t value) override;
    int32_t SetMipMapLodBias(int32_t stage, float bias) override;
    int32_t SetMaxMipLevel(int32_t stage, int32_t level) override;
    int32_t SetColorOp(int32_t stage, int32_t op) override;
    int32_t SetColorArg1(int32_t stage, int32_t arg) override;
    int32_t SetColorArg2(int32_t stage, int32_t arg) override;
    int32_t SetAlphaOp(int32_t stage, int32_t op) override;
    int32_t SetAlphaArg1(int32_t stage, int32_t arg) override;
    int32_t SetAlphaArg2(int32_t stage, int32_t arg) override;
    // Direct3D 9 keeps the coordinate set and the generation mode in one stage state, which is why
    // both arrive in a single call.
    int32_t SetTexCoordIndex(int32_t stage, int32_t coordinateSet, int32_t generation) override;
    int32_t SetTextureTransformFlags(int32_t stage, uint32_t flags) override;
    int32_t SetTexture(int32_t stage, Texture* texture) override;
    int32_t SetWorldMatrix(const Matrix4& matrix) override;
    int32_t SetViewMatrix(const Matrix4& matrix) override;
    int32_t SetProjectionMatrix(const Matrix4& matrix) override;
    int32_t SetTextureMatrix(int32_t stage, const Matrix4& matrix) override;
    int32_t BeginScene() override;
    int32_t EndScene() override;
    int32_t SetIndexBuffer(IndexBuffer* buffer) override;
    int32_t Render(RenderGeometry* geometry) override;
    int32_t Clear(uint32_t argb) override;
    // Takes a count of vertices, while the Direct3D 9 call of this name counts primitives: 6
    // vertices of a triangle list are 2 primitives there.
    int32_t DrawPrimitiveUP(int32_t kind, int32_t vertexFormat, int32_t stride, const void* vertices,
                            int32_t vertexCount) override;
    // Indices are 16 bits wide, so one call can't reach a vertex past number 65535.
    int32_t DrawIndexedPrimitiveUP(int32_t kind, int32_t vertexFormat, int32_t stride, const void* vertices,
                                   int32_t vertexCount, const uint16_t* indices, int32_t indexCount) override;

    // The device's capabilities, as the kernel's set-up read them.
    void SetCaps(const platform::gfx::Caps& caps) { m_caps = caps; }
    // Refers to the member itself, so a later SetCaps changes what a holder of the reference sees.
    const platform::gfx::Caps& GetCaps() const { return m_caps; }
    platform::gfx::Result GetLastResult() const { return m_lastResult; }

private:
    // The value travels as 32 raw bits. Direct3D 9 expects a float state, such as a depth bias, as
    // its bit pattern: 1.0f goes in as 0x3F800000, not as 1.
    int32_t SetState(platform::gfx::RenderState state, uint32_t value);
    int32_t SetSampler(int32_t stage, platform::gfx::SamplerState state, uint32_t value);
    int32_t SetStage(int32_t stage, platform::gfx::TextureStageState state, uint32_t value);
    int32_t Check(platform::gfx::Result result);

    platform::gfx::Caps m_caps;
    // Borrowed from the kernel, which holds the owning pointer.
    platform::gfx::Device* m_device;
    // Starts as kOk, so a good result read before the first device call says nothing about the
    // device.
    platform::gfx::Result m_lastResult = platform::gfx::kOk;
};
