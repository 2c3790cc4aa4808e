/*
 * Turns the engine's render settings and draw requests into calls on a gfx::Device. Engine numbers
 * pass through small converters such as PlusOne and FromTable, which answer kInvalid outside their
 * range; SetState, SetSampler and SetStage refuse that value before the device is touched. Check
 * keeps the device's result in m_lastResult and reduces it to 1 or 0. Bound textures and the bound
 * index buffer are remembered, so binding the same object again costs no device call. Render draws
 * from a geometry's buffers, while the two UP methods draw straight from the caller's memory.
 */
#include "render/D3D9_RenderDevice.h"

#include <cstring>

#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Matrix4.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/Resource.h"
#include "render/D3D9_Texture.h"
#include "render/D3D9_VertexBuffer.h"
#include "render/RenderGeometry.h"

namespace gfx = platform::gfx;

namespace {

// The converters' mark for a number without a device value; the three low-level setters test for
// it.
constexpr uint32_t kInvalid = 0xFFFFFFFFu;

// Device states are 32-bit integers, so a float travels as its bit pattern: 1.0f becomes
// 0x3F800000, where a plain cast would give 1. Copying with memcpy avoids the undefined behaviour
// of reading a float through an integer pointer.
uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Engine values that the graphics layer numbers one higher (comparisons, blends, stencil operations,
// fill, shade and cull modes, address modes); kInvalid outside 0..last.
uint32_t PlusOne(int32_t value, int32_t last) {
    // With last = 7, 0 gives 1, 7 gives 8, and both 8 and -1 give kInvalid.
    return value >= 0 && value <= last ? uint32_t(value) + 1 : kInvalid;
}

uint32_t Flag(int32_t value) {
    return value ? 1u : 0u;
}

// N comes from the array itself, so an entry added to a table widens the accepted range with it.
// The sign is tested first because a negative value cast to size_t would be huge.
template <size_t N>
uint32_t FromTable(const uint32_t (&table)[N], int32_t value) {
    return value >= 0 && size_t(value) < N ? table[value] : kInvalid;
}

// In this table and those below, the position is the engine's number, so entries must keep their
// order.
constexpr uint32_t kFogModes[] = {gfx::FogMode::None, gfx::FogMode::Linear, gfx::FogMode::Exp,
                                  gfx::FogMode::Exp2};
constexpr uint32_t kFilters[] = {gfx::Filter::None, gfx::Filter::Point, gfx::Filter::Linear,
                                 gfx::Filter::Anisotropic, gfx::Filter::PyramidalQuad};
// Serves both the colour and the alpha operation; 0 disables and the last valid number is 15.
constexpr uint32_t kTextureOps[] = {
    gfx::TextureOp::Disable,
    gfx::TextureOp::SelectArg1,
    gfx::TextureOp::SelectArg2,
    gfx::TextureOp::Modulate,
    gfx::TextureOp::ModulateColorAddAlpha,
    gfx::TextureOp::ModulateAlphaAddColor,
    gfx::TextureOp::Modulate2x,
    gfx::TextureOp::Modulate4x,
    gfx::TextureOp::Add,
    gfx::TextureOp::AddSigned,
    gfx::TextureOp::AddSmooth,
    gfx::TextureOp::Subtract,
    gfx::TextureOp::BlendDiffuseAlpha,
    gfx::TextureOp::BlendTextureAlpha,
    gfx::TextureOp::BlendCurrentAlpha,
    gfx::TextureOp::BlendFactorAlpha,
};
// TextureArg takes the argument modulo 5, so this table must keep exactly five entries.
constexpr uint32_t kArgSources[] = {gfx::TextureArg::Current, gfx::TextureArg::Texture,
                                    gfx::TextureArg::Diffuse, gfx::TextureArg::Specular,
                                    gfx::TextureArg::TFactor};
constexpr uint32_t kTexGens[] = {gfx::TexCoordGen::PassThru, gfx::TexCoordGen::CameraSpaceNormal,
                                 gfx::TexCoordGen::CameraSpacePosition,
                                 gfx::TexCoordGen::CameraSpaceReflectionVector, gfx::TexCoordGen::SphereMap};

// Three runs of five: 0..4 are the plain sources, 5..9 the same sources complemented, 10..14 the
// same with alpha replicated. So 7 is Diffuse (7 % 5 = 2) with Complement, and 11 is Texture with
// AlphaReplicate.
uint32_t TextureArg(int32_t arg) {
    if (arg < 0 || arg > 14) return kInvalid;
    const uint32_t modifier = arg >= 10  ? uint32_t(gfx::TextureArg::AlphaReplicate)
                              : arg >= 5 ? uint32_t(gfx::TextureArg::Complement)
                                         : 0u;
    return kArgSources[arg % 5] | modifier;
}

gfx::Matrix ToMatrix(const Matrix4& matrix) {
    gfx::Matrix out;
    // Copies the elements in storage order without transposing, so both matrix types must have the
    // same element layout.
    std::memcpy(out.m, matrix.m, sizeof out.m);
    return out;
}

gfx::Color4 ToColor(const RenderColor& c) {
    return {c.r, c.g, c.b, c.a};
}
RenderColor FromColor(const gfx::Color4& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

D3D9_RenderDevice::D3D9_RenderDevice(gfx::Device* device) : m_device(device) {}

D3D9_RenderDevice::~D3D9_RenderDevice() = default;

// Keeps successes as well as failures, so m_lastResult tells only about the latest call that was
// recorded. Requests refused before reaching the device leave it as it was.
int32_t D3D9_RenderDevice::Check(gfx::Result result) {
    m_lastResult = result;
    return gfx::Succeeded(result) ? 1 : 0;
}

// Asks the device for the current value and skips the set when it already matches; that path
// answers 1 and leaves m_lastResult alone. If the query fails, the value is set anyway.
int32_t D3D9_RenderDevice::SetState(gfx::RenderState state, uint32_t value) {
    if (!m_device || value == kInvalid) return 0;
    uint32_t current = 0;
    if (gfx::Succeeded(m_device->GetRenderState(state, current)) && current == value) return 1;
    return Check(m_device->SetRenderState(state, value));
}

// Unlike SetState, this does not compare with the current value: each accepted request goes to the
// device. A negative stage is refused before the cast, which would turn -1 into 4294967295; the
// upper limit is left to the device's answer.
int32_t D3D9_RenderDevice::SetSampler(int32_t stage, gfx::SamplerState state, uint32_t value) {
    if (!m_device || value == kInvalid || stage < 0) return 0;
    return Check(m_device->SetSamplerState(uint32_t(stage), state, value));
}

// Same rules as SetSampler, for the texture stage states.
int32_t D3D9_RenderDevice::SetStage(int32_t stage, gfx::TextureStageState state, uint32_t value) {
    if (!m_device || value == kInvalid || stage < 0) return 0;
    return Check(m_device->SetTextureStageState(uint32_t(stage), state, value));
}

int32_t D3D9_RenderDevice::SetFillMode(int32_t mode) {
    // Modes 0..2 become 1..3.
    return SetState(gfx::RenderState::FillMode, PlusOne(mode, 2));
}
int32_t D3D9_RenderDevice::SetShadeMode(int32_t mode) {
    return SetState(gfx::RenderState::ShadeMode, PlusOne(mode, 2));
}
int32_t D3D9_RenderDevice::SetDitherEnable(int32_t enable) {
    return SetState(gfx::RenderState::DitherEnable, Flag(enable));
}
int32_t D3D9_RenderDevice::SetCullMode(int32_t mode) {
    return SetState(gfx::RenderState::CullMode, PlusOne(mode, 2));
}
int32_t D3D9_RenderDevice::SetClipping(int32_t enable) {
    return SetState(gfx::RenderState::Clipping, Flag(enable));
}
// A bit mask rather than a switch: bit n enables clip plane n, so 5 enables planes 0 and 2.
int32_t D3D9_RenderDevice::SetClipPlaneEnable(uint32_t mask) {
    return SetState(gfx::RenderState::ClipPlaneEnable, mask);
}
int32_t D3D9_RenderDevice::SetZEnable(int32_t mode) {
    // Depth modes have the same numbers on both sides, starting at 0, so they are checked but not
    // shifted by PlusOne.
    return SetState(gfx::RenderState::ZEnable, mode >= 0 && mode <= 2 ? uint32_t(mode) : kInvalid);
}
int32_t D3D9_RenderDevice::SetZWriteEnable(int32_t enable) {
    return SetState(gfx::RenderState::ZWriteEnable, Flag(enable));
}
int32_t D3D9_RenderDevice::SetZFunc(int32_t compare) {
    // The eight comparisons 0..7 become 1..8, as they also do for the alpha and stencil tests.
    return SetState(gfx::RenderState::ZFunc, PlusOne(compare, 7));
}
int32_t D3D9_RenderDevice::SetSlopeScaleDepthBias(float bias) {
    // The bias is a float stored in an integer state, hence FloatBits; the depth bias and the fog
    // distances and density go the same way.
    return SetState(gfx::RenderState::SlopeScaleDepthBias, FloatBits(bias));
}
int32_t D3D9_RenderDevice::SetDepthBias(float bias) {
    return SetState(gfx::RenderState::DepthBias, FloatBits(bias));
}
int32_t D3D9_RenderDevice::SetAlphaBlendEnable(int32_t enable) {
    return SetState(gfx::RenderState::AlphaBlendEnable, Flag(enable));
}
int32_t D3D9_RenderDevice::SetAlphaTestEnable(int32_t enable) {
    return SetState(gfx::RenderState::AlphaTestEnable, Flag(enable));
}
int32_t D3D9_RenderDevice::SetAlphaRef(int32_t ref) {
    return SetState(gfx::RenderState::AlphaRef, uint32_t(ref));
}
int32_t D3D9_RenderDevice::SetAlphaFunc(int32_t compare) {
    return SetState(gfx::RenderState::AlphaFunc, PlusOne(compare, 7));
}
int32_t D3D9_RenderDevice::SetSrcBlend(int32_t blend) {
    // Fifteen blend factors, 0..14, become 1..15; source and destination accept the same range.
    return SetState(gfx::RenderState::SrcBlend, PlusOne(blend, 14));
}
int32_t D3D9_RenderDevice::SetDestBlend(int32_t blend) {
    return SetState(gfx::RenderState::DestBlend, PlusOne(blend, 14));
}
int32_t D3D9_RenderDevice::SetBlendFactor(uint32_t argb) {
    return SetState(gfx::RenderState::BlendFactor, argb);
}
int32_t D3D9_RenderDevice::SetLighting(int32_t enable) {
    return SetState(gfx::RenderState::Lighting, Flag(enable));
}

// Copies the record field by field and hands it to the device in one call. Cone angles, range and
// attenuation are passed on without conversion, so the caller supplies them in the device's units.
int32_t D3D9_RenderDevice::SetLight(int32_t index, const LightRecord& light) {
    if (!m_device || index < 0) return 0;
    gfx::Light out;
    // Types 0..2 become 1..3. Any other type becomes 0, which none of them maps to; the light is
    // still submitted, and the device's result decides the answer.
    out.type = light.type >= 0 && light.type <= 2 ? gfx::LightType(light.type + 1) : gfx::LightType(0);
    out.diffuse = ToColor(light.diffuse);
    out.specular = ToColor(light.specular);
    out.ambient = ToColor(light.ambient);
    out.position = {light.position.x, light.position.y, light.position.z};
    out.direction = {light.direction.x, light.direction.y, light.direction.z};
    out.range = light.range;
    out.falloff = light.falloff;
    out.attenuation0 = light.attenuation0;
    out.attenuation1 = light.attenuation1;
    out.attenuation2 = light.attenuation2;
    out.theta = light.innerCone;
    out.phi = light.outerCone;
    return Check(m_device->SetLight(uint32_t(index), out));
}

int32_t D3D9_RenderDevice::EnableLight(int32_t index, int32_t enable) {
    if (!m_device || index < 0) return 0;
    return Check(m_device->LightEnable(uint32_t(index), enable != 0));
}

// Reads back what SetLight and EnableLight stored. Both queries must succeed before anything is
// written, so on failure light and enabled keep their old contents.
int32_t D3D9_RenderDevice::GetLight(int32_t index, LightRecord& light, int32_t& enabled) {
    if (!m_device || index < 0) return 0;
    gfx::Light in;
    bool on = false;
    if (!Check(m_device->GetLight(uint32_t(index), in)) ||
        !Check(m_device->GetLightEnable(uint32_t(index), on)))
        return 0;
    // Undoes the shift made in SetLight: device type 3 becomes 2, and a stored 0 comes back as -1.
    light.type = int32_t(in.type) - 1;
    light.diffuse = FromColor(in.diffuse);
    light.specular = FromColor(in.specular);
    light.ambient = FromColor(in.ambient);
    light.position = {in.position.x, in.position.y, in.position.z};
    light.direction = {in.direction.x, in.direction.y, in.direction.z};
    light.range = in.range;
    light.falloff = in.falloff;
    light.attenuation0 = in.attenuation0;
    light.attenuation1 = in.attenuation1;
    light.attenuation2 = in.attenuation2;
    light.innerCone = in.theta;
    light.outerCone = in.phi;
    enabled = on ? 1 : 0;
    return 1;
}

// Sent to the device on each call, with no comparison against the material already set.
int32_t D3D9_RenderDevice::SetMaterial(const MaterialRecord& material) {
    if (!m_device) return 0;
    gfx::Material out;
    out.ambient = ToColor(material.ambient);
    out.diffuse = ToColor(material.diffuse);
    out.specular = ToColor(material.specular);
    out.emissive = ToColor(material.emissive);
    out.power = material.power;
    return Check(m_device->SetMaterial(out));
}

int32_t D3D9_RenderDevice::SetAmbient(uint32_t argb) {
    return SetState(gfx::RenderState::Ambient, argb);
}
int32_t D3D9_RenderDevice::SetSpecularEnable(int32_t enable) {
    return SetState(gfx::RenderState::SpecularEnable, Flag(enable));
}
int32_t D3D9_RenderDevice::SetColorVertex(int32_t enable) {
    return SetState(gfx::RenderState::ColorVertex, Flag(enable));
}
int32_t D3D9_RenderDevice::SetLocalViewer(int32_t enable) {
    return SetState(gfx::RenderState::LocalViewer, Flag(enable));
}
int32_t D3D9_RenderDevice::SetNormalizeNormals(int32_t enable) {
    return SetState(gfx::RenderState::NormalizeNormals, Flag(enable));
}

namespace {
// Sources 0..2 have the same numbers on the device, so they are only range checked. The four
// material source setters below share this.
uint32_t MaterialSource(int32_t source) {
    return source >= 0 && source <= 2 ? uint32_t(source) : kInvalid;
}
}  // namespace

int32_t D3D9_RenderDevice::SetDiffuseMaterialSource(int32_t source) {
    return SetState(gfx::RenderState::DiffuseMaterialSource, MaterialSource(source));
}
int32_t D3D9_RenderDevice::SetSpecularMaterialSource(int32_t source) {
    return SetState(gfx::RenderState::SpecularMaterialSource, MaterialSource(source));
}
int32_t D3D9_RenderDevice::SetAmbientMaterialSource(int32_t source) {
    return SetState(gfx::RenderState::AmbientMaterialSource, MaterialSource(source));
}
int32_t D3D9_RenderDevice::SetEmissiveMaterialSource(int32_t source) {
    return SetState(gfx::RenderState::EmissiveMaterialSource, MaterialSource(source));
}
int32_t D3D9_RenderDevice::SetColorWriteEnable(uint32_t mask) {
    // One bit for each colour channel, so a mask of 0 stops colour writes while depth and stencil
    // can still be written.
    return SetState(gfx::RenderState::ColorWriteEnable, mask);
}
int32_t D3D9_RenderDevice::SetFogEnable(int32_t enable) {
    return SetState(gfx::RenderState::FogEnable, Flag(enable));
}
int32_t D3D9_RenderDevice::SetFogVertexMode(int32_t mode) {
    // Vertex and table fog take the same mode numbers from kFogModes; 0 selects None.
    return SetState(gfx::RenderState::FogVertexMode, FromTable(kFogModes, mode));
}
int32_t D3D9_RenderDevice::SetFogTableMode(int32_t mode) {
    return SetState(gfx::RenderState::FogTableMode, FromTable(kFogModes, mode));
}
int32_t D3D9_RenderDevice::SetFogColor(uint32_t argb) {
    return SetState(gfx::RenderState::FogColor, argb);
}
int32_t D3D9_RenderDevice::SetFogStart(float start) {
    return SetState(gfx::RenderState::FogStart, FloatBits(start));
}
int32_t D3D9_RenderDevice::SetFogEnd(float end) {
    return SetState(gfx::RenderState::FogEnd, FloatBits(end));
}
int32_t D3D9_RenderDevice::SetFogDensity(float density) {
    return SetState(gfx::RenderState::FogDensity, FloatBits(density));
}
int32_t D3D9_RenderDevice::SetStencilEnable(int32_t enable) {
    return SetState(gfx::RenderState::StencilEnable, Flag(enable));
}
int32_t D3D9_RenderDevice::SetStencilFail(int32_t op) {
    // Stencil operations 0..7 become 1..8, for the fail, depth fail and pass cases alike.
    return SetState(gfx::RenderState::StencilFail, PlusOne(op, 7));
}
int32_t D3D9_RenderDevice::SetStencilZFail(int32_t op) {
    return SetState(gfx::RenderState::StencilZFail, PlusOne(op, 7));
}
int32_t D3D9_RenderDevice::SetStencilPass(int32_t op) {
    return SetState(gfx::RenderState::StencilPass, PlusOne(op, 7));
}
int32_t D3D9_RenderDevice::SetStencilFunc(int32_t compare) {
    return SetState(gfx::RenderState::StencilFunc, PlusOne(compare, 7));
}
int32_t D3D9_RenderDevice::SetStencilRef(uint32_t ref) {
    return SetState(gfx::RenderState::StencilRef, ref);
}
int32_t D3D9_RenderDevice::SetStencilMask(uint32_t mask) {
    return SetState(gfx::RenderState::StencilMask, mask);
}
int32_t D3D9_RenderDevice::SetStencilWriteMask(uint32_t mask) {
    return SetState(gfx::RenderState::StencilWriteMask, mask);
}

// Examines the depth surface attached at the moment of the call, so the answer follows a change of
// surface. D24S8 is the one format accepted as having stencil. A missing device, a missing surface
// or a failed description gives 0, and m_lastResult is not touched.
int32_t D3D9_RenderDevice::HasStencilBuffer() const {
    gfx::Surface* depth = m_device ? m_device->GetDepthStencilSurface() : nullptr;
    gfx::SurfaceDesc desc;
    return depth && gfx::Succeeded(depth->GetDesc(desc)) && desc.format == gfx::Format::D24S8 ? 1 : 0;
}

int32_t D3D9_RenderDevice::GetMaxSimultaneousTextures() const {
    // Answered from the stored capabilities, without a device call.
    return int32_t(m_caps.maxSimultaneousTextures);
}

int32_t D3D9_RenderDevice::SetTextureFactor(uint32_t argb) {
    return SetState(gfx::RenderState::TextureFactor, argb);
}

// The wrap states for sets 0..7 are numbered in sequence, so set 3 is Wrap0 + 3. The range check
// matters because a larger index would name some other render state.
int32_t D3D9_RenderDevice::SetWrap(int32_t coordinateSet, uint32_t wrapBits) {
    if (coordinateSet < 0 || coordinateSet > 7) return 0;
    return SetState(gfx::RenderState(uint32_t(gfx::RenderState::Wrap0) + uint32_t(coordinateSet)), wrapBits);
}

int32_t D3D9_RenderDevice::SetAddressU(int32_t stage, int32_t mode) {
    // Address modes 0..3 become 1..4, for all three coordinates.
    return SetSampler(stage, gfx::SamplerState::AddressU, PlusOne(mode, 3));
}
int32_t D3D9_RenderDevice::SetAddressV(int32_t stage, int32_t mode) {
    return SetSampler(stage, gfx::SamplerState::AddressV, PlusOne(mode, 3));
}
int32_t D3D9_RenderDevice::SetAddressW(int32_t stage, int32_t mode) {
    return SetSampler(stage, gfx::SamplerState::AddressW, PlusOne(mode, 3));
}
int32_t D3D9_RenderDevice::SetBorderColor(int32_t stage, uint32_t argb) {
    return SetSampler(stage, gfx::SamplerState::BorderColor, argb);
}
int32_t D3D9_RenderDevice::SetMagFilter(int32_t stage, int32_t filter) {
    // The three filter setters share kFilters, so each accepts 0..4 here; whether a filter suits
    // magnification, minification or mipmaps is left to the device.
    return SetSampler(stage, gfx::SamplerState::MagFilter, FromTable(kFilters, filter));
}
int32_t D3D9_RenderDevice::SetMinFilter(int32_t stage, int32_t filter) {
    return SetSampler(stage, gfx::SamplerState::MinFilter, FromTable(kFilters, filter));
}
int32_t D3D9_RenderDevice::SetMipFilter(int32_t stage, int32_t filter) {
    return SetSampler(stage, gfx::SamplerState::MipFilter, FromTable(kFilters, filter));
}
int32_t D3D9_RenderDevice::SetMaxAnisotropy(int32_t stage, int32_t value) {
    return SetSampler(stage, gfx::SamplerState::MaxAnisotropy, uint32_t(value));
}
int32_t D3D9_RenderDevice::SetMipMapLodBias(int32_t stage, float bias) {
    // A float in an integer sampler state, so it is passed as bits.
    return SetSampler(stage, gfx::SamplerState::MipMapLodBias, FloatBits(bias));
}
int32_t D3D9_RenderDevice::SetMaxMipLevel(int32_t stage, int32_t level) {
    return SetSampler(stage, gfx::SamplerState::MaxMipLevel, uint32_t(level));
}
int32_t D3D9_RenderDevice::SetColorOp(int32_t stage, int32_t op) {
    // Operation 0 is Disable, which ends the texture blending at this stage.
    return SetStage(stage, gfx::TextureStageState::ColorOp, FromTable(kTextureOps, op));
}
int32_t D3D9_RenderDevice::SetColorArg1(int32_t stage, int32_t arg) {
    // The colour and alpha arguments share TextureArg's 0..14 numbering.
    return SetStage(stage, gfx::TextureStageState::ColorArg1, TextureArg(arg));
}
int32_t D3D9_RenderDevice::SetColorArg2(int32_t stage, int32_t arg) {
    return SetStage(stage, gfx::TextureStageState::ColorArg2, TextureArg(arg));
}
int32_t D3D9_RenderDevice::SetAlphaOp(int32_t stage, int32_t op) {
    return SetStage(stage, gfx::TextureStageState::AlphaOp, FromTable(kTextureOps, op));
}
int32_t D3D9_RenderDevice::SetAlphaArg1(int32_t stage, int32_t arg) {
    return SetStage(stage, gfx::TextureStageState::AlphaArg1, TextureArg(arg));
}
int32_t D3D9_RenderDevice::SetAlphaArg2(int32_t stage, int32_t arg) {
    return SetStage(stage, gfx::TextureStageState::AlphaArg2, TextureArg(arg));
}

// Combines two settings in one stage value: the coordinate set in the low bits and the generation
// mode in the high bits. Set 1 with generation 0 (PassThru) selects the mesh's own second set.
int32_t D3D9_RenderDevice::SetTexCoordIndex(int32_t stage, int32_t coordinateSet, int32_t generation) {
    const uint32_t gen = FromTable(kTexGens, generation);
    // Both parts are checked before they are joined, because a negative set would overwrite the
    // generation bits. The stage is checked later, in SetStage.
    if (gen == kInvalid || coordinateSet < 0 || coordinateSet > 7) return 0;
    return SetStage(stage, gfx::TextureStageState::TexCoordIndex, uint32_t(coordinateSet) | gen);
}

int32_t D3D9_RenderDevice::SetTextureTransformFlags(int32_t stage, uint32_t flags) {
    return SetStage(stage, gfx::TextureStageState::TextureTransformFlags, flags);
}

// Binds through a record of the texture on each stage. The texture must be a D3D9_Texture, since
// the cast is unchecked; null unbinds the stage.
int32_t D3D9_RenderDevice::SetTexture(int32_t stage, Texture* texture) {
    if (!m_device || stage < 0 || stage >= kBindStages) return 0;
    // Compares object addresses, so whoever deletes a texture or replaces its device texture must
    // clear its entry, or the next binding would be skipped.
    if (s_boundTextures[stage] == texture) return 1;
    gfx::Texture* deviceTexture = texture ? static_cast<D3D9_Texture*>(texture)->GetDeviceTexture() : nullptr;
    if (!Check(m_device->SetTexture(uint32_t(stage), deviceTexture))) return 0;
    // Recorded only after the device accepted it, so a failed binding is tried again next time.
    s_boundTextures[stage] = texture;
    return 1;
}

// The matrix setters send their matrix on each call, without comparing it to the last one.
int32_t D3D9_RenderDevice::SetWorldMatrix(const Matrix4& matrix) {
    return m_device ? Check(m_device->SetTransform(gfx::TransformKind::World, ToMatrix(matrix))) : 0;
}
int32_t D3D9_RenderDevice::SetViewMatrix(const Matrix4& matrix) {
    return m_device ? Check(m_device->SetTransform(gfx::TransformKind::View, ToMatrix(matrix))) : 0;
}
int32_t D3D9_RenderDevice::SetProjectionMatrix(const Matrix4& matrix) {
    return m_device ? Check(m_device->SetTransform(gfx::TransformKind::Projection, ToMatrix(matrix))) : 0;
}
int32_t D3D9_RenderDevice::SetTextureMatrix(int32_t stage, const Matrix4& matrix) {
    if (!m_device || stage < 0 || stage > 7) return 0;
    // The texture transforms are numbered in sequence, so stage 2 is Texture0 + 2.
    const auto kind = gfx::TransformKind(uint32_t(gfx::TransformKind::Texture0) + uint32_t(stage));
    return Check(m_device->SetTransform(kind, ToMatrix(matrix)));
}

int32_t D3D9_RenderDevice::BeginScene() {
    return m_device ? Check(m_device->BeginScene()) : 0;
}
int32_t D3D9_RenderDevice::EndScene() {
    return m_device ? Check(m_device->EndScene()) : 0;
}

// Works like SetTexture, with a single remembered buffer: the same buffer answers 1 at once, null
// unbinds, and a failure leaves the record unchanged. Render relies on it for indexed geometry.
int32_t D3D9_RenderDevice::SetIndexBuffer(IndexBuffer* buffer) {
    if (!m_device) return 0;
    if (s_boundIndexBuffer == buffer) return 1;
    gfx::IndexBuffer* deviceBuffer =
        buffer ? static_cast<D3D9_IndexBuffer*>(buffer)->GetDeviceBuffer() : nullptr;
    if (!Check(m_device->SetIndices(deviceBuffer))) {
        LogError("D3D9_RenderDevice::SetIndexBuffer: SetIndices error - cant set index buffer.\n");
        return 0;
    }
    s_boundIndexBuffer = buffer;
    return 1;
}

// Binds the vertex stream, then the vertex format, then any indices, and draws last. The first
// failing step logs its error and returns 0, so nothing is drawn with half of the state set.
// Having an index buffer or not decides which draw call is used.
int32_t D3D9_RenderDevice::Render(RenderGeometry* geometry) {
    if (!m_device || !geometry) return 0;
    auto* vertexBuffer = static_cast<D3D9_VertexBuffer*>(geometry->GetVertexBuffer());
    // A geometry whose device buffers could not be made draws nothing.
    if (!vertexBuffer || !vertexBuffer->GetDeviceBuffer()) return 0;
    auto* indexBuffer = static_cast<D3D9_IndexBuffer*>(geometry->GetIndexBuffer());
    // Without its device buffer an indexed geometry is skipped, not drawn unindexed, since its
    // vertices alone are not in drawing order.
    if (indexBuffer && !indexBuffer->GetDeviceBuffer()) return 0;

    // The element size is the stride, so it must agree with the vertex format set next.
    if (!Check(m_device->SetStreamSource(0, vertexBuffer->GetDeviceBuffer(), 0,
                                         uint32_t(vertexBuffer->GetElementSize())))) {
        LogError("D3D9_RenderDevice::Render: SetStreamSource error - cant set stream source.\n");
        return 0;
    }
    if (!Check(m_device->SetFVF(VertexFormatFVF(vertexBuffer->GetVertexFormat())))) {
        LogError("D3D9_RenderDevice::Render: SetFVF error - cant set vertex format.\n");
        return 0;
    }
    // The geometry's primitive kinds already use the device's numbering, so there is no shift as
    // in PlusOne.
    const auto type = gfx::PrimitiveType(geometry->GetPrimitiveKind());
    if (indexBuffer) {
        if (!SetIndexBuffer(indexBuffer)) return 0;
        // The start vertex is added to each index: with start 100, index 5 reads vertex 105.
        // Indices therefore count from the geometry's first vertex and must lie in 0..vertex count
        // - 1.
        if (!Check(m_device->DrawIndexedPrimitive(
                type, geometry->GetStartVertex(), 0, uint32_t(geometry->GetVertexCount()),
                uint32_t(geometry->GetStartIndex()), uint32_t(geometry->GetPrimitiveCount())))) {
            LogError("D3D9_RenderDevice::Render: DrawIndexedPrimitive error.\n");
            return 0;
        }
        return 1;
    }
    // Without indices, the start vertex is simply the first one drawn.
    if (!Check(m_device->DrawPrimitive(type, uint32_t(geometry->GetStartVertex()),
                                       uint32_t(geometry->GetPrimitiveCount())))) {
        LogError("D3D9_RenderDevice::Render: DrawPrimitive error.\n");
        return 0;
    }
    return 1;
}

int32_t D3D9_RenderDevice::Clear(uint32_t argb) {
    if (!m_device) return 0;
    // Depth and stencil are cleared only where the depth buffer has them: a stencil clear of a buffer
    // without stencil fails the whole clear.
    uint32_t flags = gfx::ClearFlags::Target;
    if (m_device->GetDepthStencilSurface()) flags |= gfx::ClearFlags::ZBuffer;
    if (HasStencilBuffer()) flags |= gfx::ClearFlags::Stencil;
    // Depth is cleared to 1.0, the far end of the range, and stencil to 0.
    return Check(m_device->Clear(flags, argb, 1.0f, 0));
}

// Draws from the caller's memory, so no vertex buffer is needed. Direct3D 9 unsets stream 0 after
// such a call; Render sets that stream for each geometry, so nothing has to be remembered here.
int32_t D3D9_RenderDevice::DrawPrimitiveUP(int32_t kind, int32_t vertexFormat, int32_t stride,
                                           const void* vertices, int32_t vertexCount) {
    // While DebugKeys::Hold[2] is set, nothing is drawn and the answer is 0, the same as without a
    // device.
    if (!m_device || DebugKeys::Hold[2]) return 0;
    m_device->SetFVF(VertexFormatFVF(vertexFormat));
    m_lastResult = m_device->DrawPrimitiveUP(
        gfx::PrimitiveType(kind), uint32_t(PrimitiveCount(kind, vertexCount)), vertices, uint32_t(stride));
    // Only kOk counts as success here, while Check accepts whatever gfx::Succeeded accepts.
    return m_lastResult == gfx::kOk ? 1 : 0;
}

// The indexed form of DrawPrimitiveUP, with the same Hold[2] switch. Indices are 16-bit, so they
// reach vertices 0..65535 at most, and they must stay below vertexCount.
int32_t D3D9_RenderDevice::DrawIndexedPrimitiveUP(int32_t kind, int32_t vertexFormat, int32_t stride,
                                                  const void* vertices, int32_t vertexCount,
                                                  const uint16_t* indices, int32_t indexCount) {
    if (!m_device || DebugKeys::Hold[2]) return 0;
    m_device->SetFVF(VertexFormatFVF(vertexFormat));
    // The primitive count comes from the number of indices, not vertices, because shared vertices
    // are stored once.
    m_lastResult = m_device->DrawIndexedPrimitiveUP(gfx::PrimitiveType(kind), 0, uint32_t(vertexCount),
                                                    uint32_t(PrimitiveCount(kind, indexCount)), indices,
                                                    gfx::Format::Index16, vertices, uint32_t(stride));
    // Drawing from memory leaves the device without indices; the remembered buffer must be set again.
    s_boundIndexBuffer = nullptr;
    return m_lastResult == gfx::kOk ? 1 : 0;
}
