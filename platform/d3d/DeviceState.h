#pragma once
// The state a device holds between calls (render, sampler and stage states, lights, material,
// transforms, viewport, bindings), with the device model's defaults and argument checks. A building
// block of the back ends: each device keeps one and applies what it needs on top.
#include <cstddef>
#include <map>

#include "platform/d3d/GfxTypes.h"

namespace platform::gfx {

class Resource;
class Surface;
class Texture;
class VertexBuffer;
class IndexBuffer;

class DeviceState {
public:
    DeviceState();

    // Back to the defaults of a freshly created (or reset) device; bindings and lights are dropped.
    // The depth test starts on only when the device made its own depth buffer.
    void SetDefaults(bool autoDepthStencil);
    static uint32_t DefaultRenderState(RenderState state, bool autoDepthStencil);
    static uint32_t DefaultSamplerState(uint32_t sampler, SamplerState state);
    static uint32_t DefaultTextureStageState(uint32_t stage, TextureStageState state);

    // kInvalidCall for an identifier or index out of range; values are stored as given.
    Result SetRenderState(RenderState state, uint32_t value);
    Result GetRenderState(RenderState state, uint32_t& out) const;
    Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value);
    Result GetSamplerState(uint32_t sampler, SamplerState state, uint32_t& out) const;
    Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
    Result GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t& out) const;
    Result SetTransform(TransformKind kind, const Matrix& matrix);
    Result GetTransform(TransformKind kind, Matrix& out) const;

    // A light needs a known type; directional and spot lights a non-zero direction.
    Result SetLight(uint32_t index, const Light& light);
    Result GetLight(uint32_t index, Light& out) const;
    Result LightEnable(uint32_t index, bool enable);
    Result GetLightEnable(uint32_t index, bool& out) const;
    static Light DefaultLight();  // what LightEnable gives a light that was never set
    void SetMaterial(const Material& material) { m_material = material; }
    const Material& GetMaterial() const { return m_material; }

    void SetViewport(const Viewport& viewport) { m_viewport = viewport; }
    const Viewport& GetViewport() const { return m_viewport; }

    // Bindings: the device does not own them; Forget drops every binding of a destroyed resource.
    Texture* texture[kMaxTextureStages] = {};
    VertexBuffer* streamSource = nullptr;
    uint32_t streamOffset = 0;
    uint32_t streamStride = 0;
    IndexBuffer* indices = nullptr;
    uint32_t fvf = 0;
    Surface* depthStencil = nullptr;
    bool inScene = false;
    void Forget(const Resource* resource);

private:
    struct LightSlot {
        Light light;
        bool enabled = false;
    };
    uint32_t m_render[size_t(RenderState::Count)];
    uint32_t m_sampler[kMaxTextureStages][size_t(SamplerState::Count)];
    uint32_t m_stage[kMaxTextureStages][size_t(TextureStageState::Count)];
    Matrix m_transform[size_t(TransformKind::Count)];
    std::map<uint32_t, LightSlot> m_lights;
    Material m_material;
    Viewport m_viewport;
};

}  // namespace platform::gfx
