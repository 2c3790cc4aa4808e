/*
 * Holds the settings of a fixed-function device in plain arrays indexed by the state enumerations,
 * so that a back end can store a value and read it back later. Construction runs SetDefaults,
 * which fills the tables entry by entry from the static Default functions; after that the setters
 * overwrite single slots and the getters copy them out. Lights live in a map keyed by index, so a
 * light exists only once SetLight or LightEnable has touched its index. Bindings are raw pointers
 * that nothing here releases, so Forget has to be called when a resource dies, or a stale pointer
 * stays bound.
 */
#include "platform/d3d/DeviceState.h"

#include <cstring>

#include "platform/d3d/Resource.h"

namespace platform::gfx {

namespace {

// Copies the bit pattern rather than converting the value: 1.0f becomes 0x3F800000, where a plain
// cast would give 1. Going through memcpy avoids the aliasing rules that a pointer cast would
// break.
uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The comparison is exact: negative zero counts as zero, but a very short vector still counts as a
// direction.
bool IsZero(const Vector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace

DeviceState::DeviceState() {
    SetDefaults(false);
}

// Only ZEnable depends on autoDepthStencil. States without a case fall through to 0, so a new
// state with any other default needs a case of its own.
uint32_t DeviceState::DefaultRenderState(RenderState state, bool autoDepthStencil) {
    switch (state) {
        case RenderState::ZEnable:
            return autoDepthStencil ? ZBuffer::On : ZBuffer::Off;
        case RenderState::FillMode:
            return FillMode::Solid;
        case RenderState::ShadeMode:
            return ShadeMode::Gouraud;
        case RenderState::ZWriteEnable:
            return 1;
        case RenderState::LastPixel:
            return 1;
        case RenderState::SrcBlend:
            // With DestBlend at Zero and BlendOp at Add this gives source * 1 + destination * 0,
            // so switching blending on without choosing factors still just overwrites the target.
            return Blend::One;
        case RenderState::DestBlend:
            return Blend::Zero;
        case RenderState::CullMode:
            return Cull::CounterClockwise;
        case RenderState::ZFunc:
            return Compare::LessEqual;
        case RenderState::AlphaFunc:
            return Compare::Always;
        case RenderState::FogStart:
            return FloatBits(0.0f);
        case RenderState::FogEnd:
            // Float states travel through the uint32_t table as bits, so this slot holds
            // 0x3F800000 and a reader must reinterpret it, not convert it.
            return FloatBits(1.0f);
        case RenderState::FogDensity:
            return FloatBits(1.0f);
        case RenderState::StencilFail:
        case RenderState::StencilZFail:
        case RenderState::StencilPass:
            return StencilOp::Keep;
        case RenderState::StencilFunc:
            return Compare::Always;
        case RenderState::StencilMask:
        case RenderState::StencilWriteMask:
        case RenderState::TextureFactor:
        case RenderState::BlendFactor:
            // All bits set means an unrestricted mask for the two stencil masks and opaque white
            // for the two colour factors.
            return 0xFFFFFFFFu;
        case RenderState::Clipping:
        case RenderState::Lighting:
        case RenderState::ColorVertex:
        case RenderState::LocalViewer:
            return 1;
        case RenderState::DiffuseMaterialSource:
            return MaterialSource::Color1;
        case RenderState::SpecularMaterialSource:
            return MaterialSource::Color2;
        case RenderState::ColorWriteEnable:
            return ColorWrite::All;
        case RenderState::BlendOp:
            return BlendOp::Add;
        default:
            return 0;  // off, zero, none, material source "material"
    }
}

uint32_t DeviceState::DefaultSamplerState(uint32_t sampler, SamplerState state) {
    switch (state) {
        case SamplerState::AddressU:
        case SamplerState::AddressV:
        case SamplerState::AddressW:
            return Address::Wrap;
        case SamplerState::MagFilter:
        case SamplerState::MinFilter:
            return Filter::Point;
        case SamplerState::MaxAnisotropy:
            return 1;
        default:
            // Zero reads as Filter::None for MipFilter, so mip levels stay unused until a filter
            // is set, and as a bias of 0.0f for MipMapLodBias.
            return 0;
    }
}

uint32_t DeviceState::DefaultTextureStageState(uint32_t stage, TextureStageState state) {
    switch (state) {
        case TextureStageState::ColorOp:
            // Stage 0 multiplies its texture by the current colour. The later stages start
            // disabled, and a disabled colour operation ends the stage cascade, so single
            // texturing works without touching them.
            return stage == 0 ? TextureOp::Modulate : TextureOp::Disable;
        case TextureStageState::AlphaOp:
            return stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable;
        case TextureStageState::ColorArg1:
        case TextureStageState::AlphaArg1:
            return TextureArg::Texture;
        case TextureStageState::ColorArg2:
        case TextureStageState::AlphaArg2:
            return TextureArg::Current;
        case TextureStageState::TexCoordIndex:
            // Each stage reads the coordinate set of its own number: stage 3 gets 3, with the
            // generation bits left at PassThru.
            return stage;
        case TextureStageState::TextureTransformFlags:
            return TextureTransform::Disable;
        default:
            return 0;
    }
}

void DeviceState::SetDefaults(bool autoDepthStencil) {
    for (size_t s = 0; s < size_t(RenderState::Count); ++s)
        m_render[s] = DefaultRenderState(RenderState(s), autoDepthStencil);
    for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
        for (size_t s = 0; s < size_t(SamplerState::Count); ++s)
            m_sampler[i][s] = DefaultSamplerState(i, SamplerState(s));
        for (size_t s = 0; s < size_t(TextureStageState::Count); ++s)
            m_stage[i][s] = DefaultTextureStageState(i, TextureStageState(s));
        // Only the pointer is dropped; the texture itself is not released.
        texture[i] = nullptr;
    }
    for (Matrix& m : m_transform) m = Matrix::Identity();
    // Removes the slots themselves, so GetLight fails for every index until a light is set or
    // enabled again.
    m_lights.clear();
    m_material = Material{};
    // Leaves width and height at 0 and depth at 0 to 1. The back buffer size is not known here, so
    // the owner has to set a real viewport afterwards.
    m_viewport = Viewport{};
    streamSource = nullptr;
    streamOffset = streamStride = 0;
    indices = nullptr;
    fvf = 0;
    depthStencil = nullptr;
    inScene = false;
}

Result DeviceState::SetRenderState(RenderState state, uint32_t value) {
    // The unsigned comparison also turns away Count itself and any number cast to the enumeration,
    // which would otherwise index past the table.
    if (uint32_t(state) >= uint32_t(RenderState::Count)) return kInvalidCall;
    m_render[size_t(state)] = value;
    return kOk;
}

// On failure the output is left as it was, so callers must check the result before using it; the
// other getters here that return a Result behave the same way.
Result DeviceState::GetRenderState(RenderState state, uint32_t& out) const {
    if (uint32_t(state) >= uint32_t(RenderState::Count)) return kInvalidCall;
    out = m_render[size_t(state)];
    return kOk;
}

Result DeviceState::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    if (sampler >= kMaxTextureStages || uint32_t(state) >= uint32_t(SamplerState::Count)) return kInvalidCall;
    m_sampler[sampler][size_t(state)] = value;
    return kOk;
}

Result DeviceState::GetSamplerState(uint32_t sampler, SamplerState state, uint32_t& out) const {
    if (sampler >= kMaxTextureStages || uint32_t(state) >= uint32_t(SamplerState::Count)) return kInvalidCall;
    out = m_sampler[sampler][size_t(state)];
    return kOk;
}

Result DeviceState::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    if (stage >= kMaxTextureStages || uint32_t(state) >= uint32_t(TextureStageState::Count))
        return kInvalidCall;
    m_stage[stage][size_t(state)] = value;
    return kOk;
}

Result DeviceState::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t& out) const {
    if (stage >= kMaxTextureStages || uint32_t(state) >= uint32_t(TextureStageState::Count))
        return kInvalidCall;
    out = m_stage[stage][size_t(state)];
    return kOk;
}

Result DeviceState::SetTransform(TransformKind kind, const Matrix& matrix) {
    if (uint32_t(kind) >= uint32_t(TransformKind::Count)) return kInvalidCall;
    m_transform[size_t(kind)] = matrix;
    return kOk;
}

Result DeviceState::GetTransform(TransformKind kind, Matrix& out) const {
    if (uint32_t(kind) >= uint32_t(TransformKind::Count)) return kInvalidCall;
    out = m_transform[size_t(kind)];
    return kOk;
}

// White light shining along +z, with the remaining fields at zero. The direction is non-zero, so
// this light would also pass the check in SetLight.
Light DeviceState::DefaultLight() {
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.direction = {0.0f, 0.0f, 1.0f};
    return light;
}

Result DeviceState::SetLight(uint32_t index, const Light& light) {
    switch (light.type) {
        case LightType::Point:
            break;
        case LightType::Spot:
        case LightType::Directional:
            // A point light shines all round and needs no direction, so only these two types are
            // checked.
            if (IsZero(light.direction)) return kInvalidCall;
            break;
        default:
            return kInvalidCall;
    }
    // Indexing creates a missing slot with enabled false. Assigning just the light member keeps
    // the flag of an existing slot, so changing a lit light does not switch it off.
    m_lights[index].light = light;
    return kOk;
}

Result DeviceState::GetLight(uint32_t index, Light& out) const {
    auto it = m_lights.find(index);
    if (it == m_lights.end()) return kInvalidCall;
    out = it->second.light;
    return kOk;
}

Result DeviceState::LightEnable(uint32_t index, bool enable) {
    auto it = m_lights.find(index);
    // The slot is created even when enable is false, so after LightEnable(5, false) GetLight(5)
    // succeeds and returns the default light.
    if (it == m_lights.end()) it = m_lights.emplace(index, LightSlot{DefaultLight(), false}).first;
    it->second.enabled = enable;
    return kOk;
}

Result DeviceState::GetLightEnable(uint32_t index, bool& out) const {
    auto it = m_lights.find(index);
    if (it == m_lights.end()) return kInvalidCall;
    out = it->second.enabled;
    return kOk;
}

// The comparisons convert each bound pointer to its Resource base, which needs the complete
// classes from Resource.h.
void DeviceState::Forget(const Resource* resource) {
    if (!resource) return;
    // The same texture may be bound to several stages, so the loop does not stop at the first
    // match.
    for (Texture*& t : texture)
        if (t == resource) t = nullptr;
    if (streamSource == resource) streamSource = nullptr;
    if (indices == resource) indices = nullptr;
    if (depthStencil == resource) depthStencil = nullptr;
}

}  // namespace platform::gfx
