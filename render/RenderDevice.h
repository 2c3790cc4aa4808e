#pragma once
// The drawing interface of the renderer: one operation per render state, sampler state and texture-stage
// state, lights and material, textures, transforms, scene begin and end, clearing and drawing. Values are
// the engine's own (RenderTypes.h). Made by the render kernel; main thread only.
//
// Every operation returns 1 on success and 0 on failure unless stated. Render-state operations compare
// with the device's current value and call the device only when it differs; sampler and stage operations
// always call it. The bound texture of each stage and the bound index buffer are remembered process-wide
// and not set again; a destroyed texture or index buffer leaves that memory (ForgetBinding), so a new
// object at a reused address is always bound.
#include <cstdint>

#include "render/RenderTypes.h"

struct Matrix4;
class Texture;
class IndexBuffer;
class RenderGeometry;

class RenderDevice {
public:
    virtual ~RenderDevice();

    virtual const char* GetName() const = 0;

    // Rasterisation and depth.
    virtual int32_t SetFillMode(int32_t mode) = 0;   // RenderFill
    virtual int32_t SetShadeMode(int32_t mode) = 0;  // RenderShade
    virtual int32_t SetDitherEnable(int32_t enable) = 0;
    virtual int32_t SetCullMode(int32_t mode) = 0;  // RenderCull
    virtual int32_t SetClipping(int32_t enable) = 0;
    virtual int32_t SetClipPlaneEnable(uint32_t mask) = 0;
    virtual int32_t SetZEnable(int32_t mode) = 0;  // 0 off, 1 on, 2 w-buffer
    virtual int32_t SetZWriteEnable(int32_t enable) = 0;
    virtual int32_t SetZFunc(int32_t compare) = 0;
    virtual int32_t SetSlopeScaleDepthBias(float bias) = 0;
    virtual int32_t SetDepthBias(float bias) = 0;

    // Alpha test and blending.
    virtual int32_t SetAlphaBlendEnable(int32_t enable) = 0;
    virtual int32_t SetAlphaTestEnable(int32_t enable) = 0;
    virtual int32_t SetAlphaRef(int32_t ref) = 0;  // 0..255
    virtual int32_t SetAlphaFunc(int32_t compare) = 0;
    // Source, destination, factor in this order, each only after the previous one succeeded.
    int32_t SetBlend(int32_t src, int32_t dest, uint32_t factor);
    virtual int32_t SetSrcBlend(int32_t blend) = 0;
    virtual int32_t SetDestBlend(int32_t blend) = 0;
    virtual int32_t SetBlendFactor(uint32_t argb) = 0;

    // Lighting.
    virtual int32_t SetLighting(int32_t enable) = 0;
    virtual int32_t SetLight(int32_t index, const LightRecord& light) = 0;
    virtual int32_t EnableLight(int32_t index, int32_t enable) = 0;
    virtual int32_t GetLight(int32_t index, LightRecord& light, int32_t& enabled) = 0;
    virtual int32_t SetMaterial(const MaterialRecord& material) = 0;
    virtual int32_t SetAmbient(uint32_t argb) = 0;
    virtual int32_t SetSpecularEnable(int32_t enable) = 0;
    virtual int32_t SetColorVertex(int32_t enable) = 0;
    virtual int32_t SetLocalViewer(int32_t enable) = 0;
    virtual int32_t SetNormalizeNormals(int32_t enable) = 0;
    virtual int32_t SetDiffuseMaterialSource(int32_t source) = 0;  // RenderMaterialSource
    virtual int32_t SetSpecularMaterialSource(int32_t source) = 0;
    virtual int32_t SetAmbientMaterialSource(int32_t source) = 0;
    virtual int32_t SetEmissiveMaterialSource(int32_t source) = 0;
    virtual int32_t SetColorWriteEnable(uint32_t mask) = 0;

    // Fog.
    virtual int32_t SetFogEnable(int32_t enable) = 0;
    virtual int32_t SetFogVertexMode(int32_t mode) = 0;  // RenderFogMode
    virtual int32_t SetFogTableMode(int32_t mode) = 0;
    virtual int32_t SetFogColor(uint32_t argb) = 0;
    virtual int32_t SetFogStart(float start) = 0;
    virtual int32_t SetFogEnd(float end) = 0;
    virtual int32_t SetFogDensity(float density) = 0;

    // Stencil.
    virtual int32_t SetStencilEnable(int32_t enable) = 0;
    virtual int32_t SetStencilFail(int32_t op) = 0;  // RenderStencilOp
    virtual int32_t SetStencilZFail(int32_t op) = 0;
    virtual int32_t SetStencilPass(int32_t op) = 0;
    virtual int32_t SetStencilFunc(int32_t compare) = 0;
    virtual int32_t SetStencilRef(uint32_t ref) = 0;
    virtual int32_t SetStencilMask(uint32_t mask) = 0;
    virtual int32_t SetStencilWriteMask(uint32_t mask) = 0;
    // 1 when the depth buffer has a stencil part (24-bit depth, 8-bit stencil).
    virtual int32_t HasStencilBuffer() const = 0;
    int32_t GetStageLimit() const { return 8; }
    // Function, reference, mask, fail, z-fail, pass in this order, each only after the previous succeeded.
    int32_t SetStencil(int32_t compare, uint32_t ref, uint32_t mask, int32_t fail, int32_t zFail,
                       int32_t pass);
    virtual int32_t GetMaxSimultaneousTextures() const = 0;

    // Texture stages and samplers; the stage comes first.
    virtual int32_t SetTextureFactor(uint32_t argb) = 0;
    virtual int32_t SetWrap(int32_t coordinateSet, uint32_t wrapBits) = 0;  // set 0..7
    virtual int32_t SetAddressU(int32_t stage, int32_t mode) = 0;           // RenderAddress
    virtual int32_t SetAddressV(int32_t stage, int32_t mode) = 0;
    virtual int32_t SetAddressW(int32_t stage, int32_t mode) = 0;
    virtual int32_t SetBorderColor(int32_t stage, uint32_t argb) = 0;
    virtual int32_t SetMagFilter(int32_t stage, int32_t filter) = 0;  // RenderFilter
    virtual int32_t SetMinFilter(int32_t stage, int32_t filter) = 0;
    virtual int32_t SetMipFilter(int32_t stage, int32_t filter) = 0;
    virtual int32_t SetMaxAnisotropy(int32_t stage, int32_t value) = 0;
    virtual int32_t SetMipMapLodBias(int32_t stage, float bias) = 0;
    virtual int32_t SetMaxMipLevel(int32_t stage, int32_t level) = 0;
    virtual int32_t SetColorOp(int32_t stage, int32_t op) = 0;     // RenderTextureOp
    virtual int32_t SetColorArg1(int32_t stage, int32_t arg) = 0;  // RenderTextureArg
    virtual int32_t SetColorArg2(int32_t stage, int32_t arg) = 0;
    virtual int32_t SetAlphaOp(int32_t stage, int32_t op) = 0;
    virtual int32_t SetAlphaArg1(int32_t stage, int32_t arg) = 0;
    virtual int32_t SetAlphaArg2(int32_t stage, int32_t arg) = 0;
    // The stage's coordinate index: the set combined with the generation (RenderTexCoordGen).
    virtual int32_t SetTexCoordIndex(int32_t stage, int32_t coordinateSet, int32_t generation) = 0;
    virtual int32_t SetTextureTransformFlags(int32_t stage, uint32_t flags) = 0;
    // Null unbinds the stage.
    virtual int32_t SetTexture(int32_t stage, Texture* texture) = 0;
    int32_t ClearTexture(int32_t stage) { return SetTexture(stage, nullptr); }

    // Transforms.
    virtual int32_t SetWorldMatrix(const Matrix4& matrix) = 0;
    virtual int32_t SetViewMatrix(const Matrix4& matrix) = 0;
    virtual int32_t SetProjectionMatrix(const Matrix4& matrix) = 0;
    virtual int32_t SetTextureMatrix(int32_t stage, const Matrix4& matrix) = 0;

    // Scene and drawing.
    virtual int32_t BeginScene() = 0;
    virtual int32_t EndScene() = 0;
    virtual int32_t SetIndexBuffer(IndexBuffer* buffer) = 0;
    // Draws a geometry's current range; 0 without a vertex buffer.
    virtual int32_t Render(RenderGeometry* geometry) = 0;
    // Colour target to the colour, depth to 1.0 (and stencil to 0 when the depth buffer has stencil).
    virtual int32_t Clear(uint32_t argb) = 0;
    // Draws from caller memory. 1 only when the device succeeded; 0 without drawing while the debug hold
    // switch 2 is on.
    virtual int32_t DrawPrimitiveUP(int32_t kind, int32_t vertexFormat, int32_t stride, const void* vertices,
                                    int32_t vertexCount) = 0;
    virtual int32_t DrawIndexedPrimitiveUP(int32_t kind, int32_t vertexFormat, int32_t stride,
                                           const void* vertices, int32_t vertexCount, const uint16_t* indices,
                                           int32_t indexCount) = 0;

    // The process-wide bind memory. Destructors of textures and index buffers call ForgetBinding; a device
    // reset or a new device forgets everything.
    static void ForgetBinding(const Texture* texture);
    static void ForgetBinding(const IndexBuffer* buffer);
    static void ForgetAllBindings();

protected:
    static constexpr int32_t kBindStages = 8;
    static Texture* s_boundTextures[kBindStages];
    static IndexBuffer* s_boundIndexBuffer;
};
