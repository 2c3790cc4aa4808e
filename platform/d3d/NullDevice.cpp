/*
 * Implements the device interface without drawing: calls are checked against a configurable
 * profile, recorded in a command log and answered as a real device might. NullSystem, its devices
 * and their resources share one NullControl, which holds the profile, the log, the injected
 * faults, the lost-device state and the live resource counts. A typical call takes a pending
 * fault, validates its arguments, updates the device state on success and logs the outcome either
 * way. Resources report back through NullShared, which can outlive the device. Drawing needs an
 * open scene, a vertex format and usable buffers, and Reset needs the default pool to be empty.
 */
#include "platform/d3d/NullDevice.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/d3d/CpuResources.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/DeviceState.h"

namespace platform::gfx {

// Builds a consistent set of answers that the checks below draw on, so changing a list or a limit
// here changes what creation and format queries accept.
NullProfile NullProfile::Default() {
    NullProfile p;
    p.displayFormats = {Format::X8R8G8B8, Format::R5G6B5};
    const uint32_t sizes[][2] = {{640, 480},  {800, 600},   {1024, 768},
                                 {1280, 720}, {1280, 1024}, {1920, 1080}};
    // Two formats, six sizes and two refresh rates give 24 modes. For each size 60 Hz comes before
    // 75 Hz, so a full-screen request without a rate resolves to 60.
    for (Format f : p.displayFormats)
        for (const auto& s : sizes)
            for (uint32_t refresh : {60u, 75u}) p.modes.push_back({s[0], s[1], refresh, f});
    p.desktop = {1920, 1080, 60, Format::X8R8G8B8};
    // No R8G8B8 or X4R4G4B4 textures, as on the cards of the time.
    p.textureFormats = {Format::A8R8G8B8, Format::A1R5G5B5, Format::A4R4G4B4, Format::R5G6B5,
                        Format::X8R8G8B8, Format::X1R5G5B5, Format::A8,       Format::L8,
                        Format::A8L8,     Format::DXT1,     Format::DXT2,     Format::DXT3,
                        Format::DXT4,     Format::DXT5};
    p.depthFormats = {Format::D16, Format::D24X8, Format::D24S8};
    p.renderTargetFormats = {Format::X8R8G8B8, Format::A8R8G8B8, Format::R5G6B5};
    p.multiSampleQualityLevels = 4;

    Caps& c = p.caps;
    c.rasterCaps = RasterCaps::FogVertex | RasterCaps::FogTable | RasterCaps::MipMapLodBias |
                   RasterCaps::FogRange | RasterCaps::Anisotropy | RasterCaps::WFog | RasterCaps::ZFog;
    // A single bit minus one is a mask of all the bits below it, so these fields announce the
    // whole range of values up to the named last one.
    c.zCmpCaps = c.alphaCmpCaps = CapBit(Compare::Always + 1) - 1;
    c.srcBlendCaps = c.destBlendCaps = CapBit(Blend::InvBlendFactor + 1) - 1;
    // Pow2 together with NonPow2Conditional lets CheckTexture accept sizes that are not powers of
    // two only for textures with exactly one level.
    c.textureCaps = TextureCaps::Perspective | TextureCaps::Pow2 | TextureCaps::Alpha |
                    TextureCaps::NonPow2Conditional | TextureCaps::Projected | TextureCaps::MipMap;
    c.textureFilterCaps = FilterCaps::MinPoint | FilterCaps::MinLinear | FilterCaps::MinAnisotropic |
                          FilterCaps::MipPoint | FilterCaps::MipLinear | FilterCaps::MagPoint |
                          FilterCaps::MagLinear | FilterCaps::MagAnisotropic;
    c.textureAddressCaps = CapBit(Address::MirrorOnce + 1) - 1;
    c.stencilCaps = CapBit(StencilOp::Decr + 1) - 1;
    c.textureOpCaps = CapBit(TextureOp::ModulateInvColorAddAlpha + 1) - 1;
    c.maxTextureWidth = c.maxTextureHeight = c.maxTextureAspectRatio = 4096;
    c.maxAnisotropy = 16;
    c.maxTextureBlendStages = c.maxSimultaneousTextures = 8;
    c.maxActiveLights = 8;
    c.maxUserClipPlanes = 6;
    // The vertex index limit lies above 0xFFFF, and that is what allows 32-bit index buffers in
    // CreateIndexBuffer.
    c.maxPrimitiveCount = 0xFFFFF;
    c.maxVertexIndex = 0xFFFFFF;
    c.maxStreams = 16;
    c.maxStreamStride = 255;
    return p;
}

NullControl::NullControl(NullProfile profile) : m_profile(std::move(profile)) {}

// Arms one fault per kind of call, replacing an earlier one. With count 2 and skip 1 the next call
// passes, the two after it return code, and later ones pass again. Negative numbers count as zero,
// and a count of zero disarms the fault.
void NullControl::FailCalls(NullCall call, Result code, int count, int skip) {
    if (call >= NullCall::Count) return;
    m_faults[size_t(call)] = {code, std::max(count, 0), std::max(skip, 0)};
}

void NullControl::ClearFaults() {
    for (Fault& f : m_faults) f = Fault{};
}

// Each query uses up a skip first and then a failure, so callers ask at most once per call. A
// spent or unset fault answers kOk.
Result NullControl::TakeFault(NullCall call) {
    Fault& f = m_faults[size_t(call)];
    if (f.count <= 0) return kOk;
    if (f.skip > 0) {
        --f.skip;
        return kOk;
    }
    --f.count;
    return f.code;
}

void NullControl::SetDeviceState(NullDeviceState state, int testsUntilResettable) {
    m_state = state;
    // The countdown has meaning only while the device is lost. A negative value there means that
    // testing alone never makes it resettable.
    m_testsUntilResettable = state == NullDeviceState::Lost ? testsUntilResettable : -1;
}

// Polling drives the recovery: with a countdown of 2, two tests report the device lost, and the
// third moves it to NotReset and reports that from then on. Getting back to Operational takes a
// successful Reset, a new device or SetDeviceState.
Result NullControl::CooperativeLevel() {
    switch (m_state) {
        case NullDeviceState::Operational:
            return kOk;
        case NullDeviceState::NotReset:
            return kDeviceNotReset;
        case NullDeviceState::Lost:
            if (m_testsUntilResettable == 0) {
                m_state = NullDeviceState::NotReset;
                return kDeviceNotReset;
            }
            if (m_testsUntilResettable > 0) --m_testsUntilResettable;
            return kDeviceLost;
    }
    return kDeviceLost;
}

// Default-pool resources are counted separately because they are the ones that block a Reset. Each
// +1 on creation must be matched by a -1 on destruction with the same pool.
void NullControl::Track(Pool pool, int delta) {
    m_live += delta;
    if (pool == Pool::Default) m_liveDefault += delta;
}

// Numbers run separately per resource type, so log names depend only on the order in which that
// type was created. The increment comes first, which leaves 0 for types outside the table and for
// failed creations in the log.
uint32_t NullControl::NextSerial(ResourceType type) {
    size_t i = size_t(type);
    return i < 8 ? ++m_serials[i] : 0;
}

namespace {

bool Contains(const std::vector<Format>& list, Format f) {
    return std::find(list.begin(), list.end(), f) != list.end();
}

// What the profile supports, as the format checks of the system and the device answer it.
Result ProfileSupports(const NullProfile& p, Format adapterFormat, uint32_t usage, ResourceType type,
                       Format format) {
    // An unknown adapter format is a bad call, whereas a known format the profile does not display
    // is merely not available; callers can tell the two apart.
    if (adapterFormat == Format::Unknown) return kInvalidCall;
    if (!Contains(p.displayFormats, adapterFormat)) return kNotAvailable;
    bool ok;
    // Usage decides before type: a depth-stencil request is looked up in the depth list even for a
    // texture. Other usage bits, such as Dynamic, do not affect the answer.
    if (usage & Usage::DepthStencil)
        ok = Contains(p.depthFormats, format) &&
             (type == ResourceType::Surface || type == ResourceType::Texture);
    else if (usage & Usage::RenderTarget)
        ok = Contains(p.renderTargetFormats, format);
    else if (type == ResourceType::Texture)
        ok = Contains(p.textureFormats, format);
    else if (type == ResourceType::Surface)
        ok = Contains(p.textureFormats, format) || Contains(p.displayFormats, format);
    else if (type == ResourceType::IndexBuffer)
        ok = format == Format::Index16 || format == Format::Index32;
    else
        ok = false;
    return ok ? kOk : kNotAvailable;
}

bool IsPow2(uint32_t v) {
    return v && (v & (v - 1)) == 0;
}

// Other behaviour flags are masked off first. No processing flag, or several at once, gives the
// question mark, which also lands in the log of a refused CreateDevice.
const char* BehaviorName(uint32_t behavior) {
    switch (behavior & (CreateFlags::SoftwareVertexProcessing | CreateFlags::HardwareVertexProcessing |
                        CreateFlags::MixedVertexProcessing)) {
        case CreateFlags::SoftwareVertexProcessing:
            return "Software";
        case CreateFlags::HardwareVertexProcessing:
            return "Hardware";
        case CreateFlags::MixedVertexProcessing:
            return "Mixed";
        default:
            return "?";
    }
}

// What a device's resources share with it; outlives the device while resources remain.
class NullShared final : public ResourceHooks {
public:
    explicit NullShared(std::shared_ptr<NullControl> control) : control(std::move(control)) {}

    Result OnLock(Resource& resource, const LockInfo& info, Result result) override {
        // A lock that was already refused does not use up a fault, so injected failures hit only
        // locks that would have worked.
        if (Succeeded(result)) result = control->TakeFault(NullCall::Lock);
        // Naming the resource costs more than the lock itself; a run without the log skips it.
        if (!control->Log().Enabled()) return result;
        const std::string name = CommandLog::Name(&resource);
        if (resource.Type() == ResourceType::Texture) {
            std::string rect;
            if (info.rect)
                rect = " [" + std::to_string(info.rect->left) + "," + std::to_string(info.rect->top) + "," +
                       std::to_string(info.rect->right) + "," + std::to_string(info.rect->bottom) + "]";
            control->Log().Addf(result, "LockRect %s %u%s %s", name.c_str(), info.level, rect.c_str(),
                                CommandLog::LockFlagsText(info.flags).c_str());
            return result;
        }
        // A no-overwrite lock promises not to touch what draws since the last discard have read.
        const CpuBufferStorage* storage = resource.Type() == ResourceType::VertexBuffer
                                              ? &static_cast<CpuVertexBuffer&>(resource).Storage()
                                              : &static_cast<CpuIndexBuffer&>(resource).Storage();
        // The promise is checked but not enforced: the lock keeps its result, and the log line
        // gains a marker that tests can look for.
        const bool broken = Succeeded(result) && (info.flags & LockFlags::NoOverwrite) &&
                            storage->OverlapsDrawn(info.offset, info.size);
        control->Log().Addf(result, "Lock %s %u %u %s%s", name.c_str(), info.offset, info.size,
                            CommandLog::LockFlagsText(info.flags).c_str(), broken ? " !drawn" : "");
        return result;
    }

    Result OnUnlock(Resource& resource, uint32_t level, bool, Result result) override {
        // As with locks, the fault applies only to an unlock that would have succeeded, and the
        // returned code is what the caller gets to see.
        if (Succeeded(result)) result = control->TakeFault(NullCall::Unlock);
        if (!control->Log().Enabled()) return result;
        if (resource.Type() == ResourceType::Texture)
            control->Log().Addf(result, "UnlockRect %s %u", CommandLog::Name(&resource).c_str(), level);
        else
            control->Log().Addf(result, "Unlock %s", CommandLog::Name(&resource).c_str());
        return result;
    }

    void OnPreLoad(Resource& resource) override {
        control->Log().Addf(kOk, "PreLoad %s", CommandLog::Name(&resource).c_str());
    }

    // Undoes what Made counted, using the pool the resource was created in.
    void OnDestroy(Resource& resource) override {
        control->Log().Addf(kOk, "Release %s", CommandLog::Name(&resource).c_str());
        control->Track(resource.GetPool(), -1);
        --resources;
        // The device state holds plain pointers to bound resources, so a destroyed one must be
        // removed or later draws would read freed memory. After the device has gone there is
        // nothing left to clear.
        if (state) state->Forget(&resource);
    }

    std::shared_ptr<NullControl> control;
    uint32_t resources = 0;        // made by the device and not yet destroyed
    DeviceState* state = nullptr;  // cleared when the device goes
};

// Checks and completes present parameters against the profile; kInvalidCall when they cannot be met.
Result ResolvePresent(NullControl& control, const SystemConfig& config, void* window, PresentParameters& p,
                      uint32_t* refreshRate) {
    const NullProfile& profile = control.Profile();
    // Zero back buffers means one; after that, 1 to 3 are accepted.
    if (p.backBufferCount == 0) p.backBufferCount = 1;
    if (p.backBufferCount > 3) return kInvalidCall;
    if (uint32_t(p.swapEffect) < 1 || uint32_t(p.swapEffect) > 3) return kInvalidCall;
    if (p.presentationInterval != PresentInterval::Default &&
        p.presentationInterval != PresentInterval::One &&
        p.presentationInterval != PresentInterval::Immediate)
        return kInvalidCall;
    if (!p.deviceWindow) p.deviceWindow = window;
    *refreshRate = profile.desktop.refreshRate;
    if (p.windowed) {
        if (p.fullScreenRefreshRate != 0) return kInvalidCall;
        // Missing sides come from the window's client area, or from the profile when there is no
        // callback, it fails, or it reports a zero side. Each side is filled separately: a request
        // for 800 x 0 with a client area of 1024 x 768 becomes 800 x 768.
        if (p.backBufferWidth == 0 || p.backBufferHeight == 0) {
            uint32_t w = profile.clientWidth, h = profile.clientHeight;
            if (config.clientSize) {
                uint32_t cw = 0, ch = 0;
                if (config.clientSize(p.deviceWindow, cw, ch) && cw && ch) w = cw, h = ch;
            }
            if (p.backBufferWidth == 0) p.backBufferWidth = w;
            if (p.backBufferHeight == 0) p.backBufferHeight = h;
        }
        if (p.backBufferFormat == Format::Unknown) p.backBufferFormat = profile.desktop.format;
        if (!Contains(profile.displayFormats, p.backBufferFormat) &&
            !Contains(profile.renderTargetFormats, p.backBufferFormat))
            return kInvalidCall;
    } else {
        // Full-screen requests get no defaults for size or format: they must equal a listed mode.
        // A refresh rate of 0 matches any rate and takes the first mode in the list.
        auto mode = std::find_if(profile.modes.begin(), profile.modes.end(), [&](const DisplayMode& m) {
            return m.width == p.backBufferWidth && m.height == p.backBufferHeight &&
                   m.format == p.backBufferFormat &&
                   (p.fullScreenRefreshRate == 0 || p.fullScreenRefreshRate == m.refreshRate);
        });
        if (mode == profile.modes.end()) return kInvalidCall;
        *refreshRate = mode->refreshRate;
    }
    // Without multisampling the quality must be 0. With it, only NonMaskable is accepted, together
    // with the Discard swap effect and a quality below the profile's level count, so 0 to 3 for
    // the default profile.
    if (p.multiSampleType == MultiSample::None) {
        if (p.multiSampleQuality != 0) return kInvalidCall;
    } else if (p.multiSampleType != MultiSample::NonMaskable ||
               p.multiSampleQuality >= profile.multiSampleQualityLevels ||
               p.swapEffect != SwapEffect::Discard) {
        return kInvalidCall;
    }
    if (p.enableAutoDepthStencil && !Contains(profile.depthFormats, p.autoDepthStencilFormat))
        return kInvalidCall;
    return kOk;
}

// Setters store into m_state only when the call succeeds but log refused calls as well. Resources
// are handed to the caller as unique_ptr, while bindings are plain pointers that do not keep
// anything alive.
class NullDevice final : public Device {
public:
    NullDevice(std::shared_ptr<NullControl> control, const SystemConfig& config, void* window,
               const PresentParameters& params, uint32_t refreshRate)
        : m_control(std::move(control)), m_config(config), m_window(window) {
        m_shared = std::make_shared<NullShared>(m_control);
        // Linked before any resource can exist, so that each resource released during the device's
        // life is also unbound from its state.
        m_shared->state = &m_state;
        Apply(params, refreshRate);
    }

    ~NullDevice() override {
        // Resources may outlive the device and still report their destruction through the shared
        // hooks; clearing the pointer first keeps them from touching the state that dies with this
        // object.
        m_shared->state = nullptr;
        Log().Add("ReleaseDevice");
    }

    Result TestCooperativeLevel() override {
        Result r = m_control->CooperativeLevel();
        Log().Add("TestCooperativeLevel", r);
        return r;
    }

    Result Reset(PresentParameters& params) override {
        Result r = kOk;
        uint32_t refresh = 0;
        PresentParameters resolved = params;
        // The order matters: a lost device answers before a fault is taken, so a fault set for
        // Reset waits until the device can be reset. Resources that block the reset are looked for
        // before the parameters are.
        if (m_control->DeviceState() == NullDeviceState::Lost)
            r = kDeviceLost;
        else if (Failed(r = m_control->TakeFault(NullCall::Reset)))
            ;
        else if (m_control->LiveDefaultPoolResources() > 0)
            r = kInvalidCall;  // default-pool resources must be released before a reset
        else
            r = ResolvePresent(*m_control, m_config, m_window, resolved, &refresh);
        // A success logs the completed parameters, a failure those the caller asked for.
        Log().Add("Reset " + CommandLog::PresentText(Succeeded(r) ? resolved : params), r);
        if (Failed(r)) {
            // A failed reset leaves the device waiting for another one, even if it was operational
            // before. A lost result changes nothing, so the countdown towards NotReset is kept.
            if (r != kDeviceLost) m_control->SetDeviceState(NullDeviceState::NotReset);
            return r;
        }
        // The caller gets the completed values, such as the real back buffer size. Apply then
        // restores the default state, so the caller has to set its own again.
        params = resolved;
        Apply(params, refresh);
        m_control->SetDeviceState(NullDeviceState::Operational);
        return kOk;
    }

    Result ReadBackBuffer(std::vector<uint32_t>&, uint32_t&, uint32_t&) override { return kNotAvailable; }

    Result Present() override {
        // Presenting inside a scene is a mistake of the caller and is reported first. A device
        // waiting for a reset answers as lost here too; only an operational one reaches the fault.
        Result r = m_state.inScene ? kInvalidCall
                   : m_control->DeviceState() != NullDeviceState::Operational
                       ? kDeviceLost
                       : m_control->TakeFault(NullCall::Present);
        // An injected kDeviceLost really loses the device, so that TestCooperativeLevel and Reset
        // afterwards agree with what Present returned.
        if (r == kDeviceLost && m_control->DeviceState() == NullDeviceState::Operational)
            m_control->SetDeviceState(NullDeviceState::Lost);
        Log().Add("Present", r);
        return r;
    }

    Result GetDeviceCaps(Caps& out) const override {
        out = m_control->Profile().caps;
        return kOk;
    }

    Result GetDisplayMode(DisplayMode& out) const override {
        Result r = m_control->TakeFault(NullCall::GetDisplayMode);
        if (Succeeded(r)) GetDisplayModeUnchecked(out);
        return r;
    }

    Result GetPresentParameters(PresentParameters& out) const override {
        out = m_params;
        return kOk;
    }

    // Judges against the mode currently in use. It reads that mode through the unchecked helper,
    // so a fault armed for GetDisplayMode is not used up by a format query.
    Result CheckDeviceFormat(uint32_t usage, ResourceType type, Format format) const override {
        DisplayMode mode;
        GetDisplayModeUnchecked(mode);
        return ProfileSupports(m_control->Profile(), mode.format, usage, type, format);
    }

    Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, MultiSample type,
                                     uint32_t quality, bool discard, std::unique_ptr<Surface>& out) override {
        // Empties the output before anything else, so it is null after a failure. A surface it
        // still held is released, and logged as released, before the creation is.
        out.reset();
        Result r = m_control->TakeFault(NullCall::CreateDepthStencilSurface);
        if (Succeeded(r) &&
            (width == 0 || height == 0 || !Contains(m_control->Profile().depthFormats, format) ||
             !ValidMultiSample(type, quality)))
            r = kInvalidCall;
        uint32_t serial = 0;
        if (Succeeded(r)) {
            // A serial is drawn only once the arguments have passed, so failed attempts appear as
            // surf0 and leave no gaps in the numbering.
            serial = m_control->NextSerial(ResourceType::Surface);
            out = std::make_unique<CpuSurface>(serial, DepthDesc(width, height, format, type, quality),
                                               m_shared);
            Made(Pool::Default);
        }
        Log().Addf(r, "CreateDepthStencilSurface surf%u %ux%u %s ms=%u/%u discard=%d", serial, width, height,
                   FormatName(format), uint32_t(type), quality, discard ? 1 : 0);
        return r;
    }

    Result SetDepthStencilSurface(Surface* surface) override {
        Result r = m_control->TakeFault(NullCall::SetDepthStencilSurface);
        if (Succeeded(r) && surface) {
            SurfaceDesc d;
            // The surface may be larger than the back buffer but not smaller, and its
            // multisampling must match exactly. Null skips these checks and unbinds the current
            // surface.
            surface->GetDesc(d);
            if (!(d.usage & Usage::DepthStencil) || d.width < m_params.backBufferWidth ||
                d.height < m_params.backBufferHeight || d.multiSample != m_params.multiSampleType ||
                d.multiSampleQuality != m_params.multiSampleQuality)
                r = kInvalidCall;
        }
        if (Succeeded(r)) m_state.depthStencil = surface;
        Log().Add("SetDepthStencilSurface " + CommandLog::Name(surface), r);
        return r;
    }

    Surface* GetDepthStencilSurface() const override { return m_state.depthStencil; }

    Result SetViewport(const Viewport& v) override {
        Result r = m_control->TakeFault(NullCall::SetViewport);
        // The edges are added in 64 bits, since x = 0xFFFFFFFF with width 1 would wrap to 0 in 32.
        // The depth tests are written as negated conditions so that NaN, for which every
        // comparison is false, is refused too.
        if (Succeeded(r) &&
            (v.width == 0 || v.height == 0 || uint64_t(v.x) + v.width > m_params.backBufferWidth ||
             uint64_t(v.y) + v.height > m_params.backBufferHeight || !(v.minZ >= 0.0f && v.minZ <= v.maxZ) ||
             !(v.maxZ <= 1.0f)))
            r = kInvalidCall;
        if (Succeeded(r)) m_state.SetViewport(v);
        Log().Addf(r, "SetViewport %u %u %u %u %g %g", v.x, v.y, v.width, v.height, double(v.minZ),
                   double(v.maxZ));
        return r;
    }

    Result GetViewport(Viewport& out) const override {
        out = m_state.GetViewport();
        return kOk;
    }

    Result SetRenderState(RenderState state, uint32_t value) override {
        // The shared state object decides whether state and value are acceptable; the log line is
        // written afterwards with its verdict, so refused settings show up as well.
        Result r = m_state.SetRenderState(state, value);
        if (Log().Enabled())
            Log().Add(std::string("SetRenderState ") + RenderStateName(state) + " " +
                          CommandLog::Value(state, value),
                      r);
        return r;
    }
    Result GetRenderState(RenderState state, uint32_t& out) const override {
        return m_state.GetRenderState(state, out);
    }

    Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override {
        Result r = m_state.SetSamplerState(sampler, state, value);
        if (Log().Enabled())
            Log().Add("SetSamplerState " + std::to_string(sampler) + " " + SamplerStateName(state) + " " +
                          CommandLog::Value(state, value),
                      r);
        return r;
    }
    Result GetSamplerState(uint32_t sampler, SamplerState state, uint32_t& out) const override {
        return m_state.GetSamplerState(sampler, state, out);
    }

    Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override {
        Result r = m_state.SetTextureStageState(stage, state, value);
        if (Log().Enabled())
            Log().Add("SetTextureStageState " + std::to_string(stage) + " " + TextureStageStateName(state) +
                          " " + CommandLog::Value(state, value),
                      r);
        return r;
    }
    Result GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t& out) const override {
        return m_state.GetTextureStageState(stage, state, out);
    }

    Result SetLight(uint32_t index, const Light& light) override {
        Result r = m_state.SetLight(index, light);
        if (Log().Enabled())
            Log().Add("SetLight " + std::to_string(index) + " " + CommandLog::LightText(light), r);
        return r;
    }
    Result GetLight(uint32_t index, Light& out) const override { return m_state.GetLight(index, out); }
    Result LightEnable(uint32_t index, bool enable) override {
        Result r = m_state.LightEnable(index, enable);
        Log().Addf(r, "LightEnable %u %d", index, enable ? 1 : 0);
        return r;
    }
    Result GetLightEnable(uint32_t index, bool& out) const override {
        return m_state.GetLightEnable(index, out);
    }

    Result SetMaterial(const Material& material) override {
        m_state.SetMaterial(material);
        if (Log().Enabled()) Log().Add("SetMaterial " + CommandLog::MaterialText(material));
        return kOk;
    }
    Result GetMaterial(Material& out) const override {
        out = m_state.GetMaterial();
        return kOk;
    }

    Result SetTransform(TransformKind kind, const Matrix& matrix) override {
        Result r = m_state.SetTransform(kind, matrix);
        if (Log().Enabled())
            Log().Add(
                std::string("SetTransform ") + TransformKindName(kind) + " " + CommandLog::MatrixText(matrix),
                r);
        return r;
    }
    Result GetTransform(TransformKind kind, Matrix& out) const override {
        return m_state.GetTransform(kind, out);
    }

    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, std::unique_ptr<Texture>& out) override {
        // Releases what the caller's pointer still held before the new texture is made, so
        // replacing a default-pool texture does not count both at once.
        out.reset();
        Result r = m_control->TakeFault(NullCall::CreateTexture);
        if (Succeeded(r)) r = CheckTexture(width, height, levels, usage, format, pool);
        uint32_t serial = 0;
        if (Succeeded(r)) {
            const Caps& caps = m_control->Profile().caps;
            const uint32_t chain =
                (caps.textureCaps & TextureCaps::MipMap) ? MipChainLength(width, height) : 1;
            serial = m_control->NextSerial(ResourceType::Texture);
            // Zero levels asks for the full chain, or for a single level when the profile has no
            // mip mapping. The real count is read back so that the log shows it instead of the 0.
            out = std::make_unique<CpuTexture>(serial, width, height, levels ? levels : chain, usage, format,
                                               pool, m_shared);
            levels = out->GetLevelCount();
            Made(pool);
        }
        Log().Addf(r, "CreateTexture tex%u %ux%ux%u %s %s usage=%s", serial, width, height, levels,
                   FormatName(format), PoolName(pool), CommandLog::UsageText(usage).c_str());
        return r;
    }

    Result CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                              std::unique_ptr<VertexBuffer>& out) override {
        out.reset();
        Result r = m_control->TakeFault(NullCall::CreateVertexBuffer);
        // The buffer must hold at least one whole vertex of its declared format. Failures still
        // reach the log line below, with serial 0.
        if (Succeeded(r) && (bytes == 0 || bytes < FvfStride(fvf) || !BufferUsageValid(usage, pool)))
            r = kInvalidCall;
        uint32_t serial = 0;
        if (Succeeded(r)) {
            serial = m_control->NextSerial(ResourceType::VertexBuffer);
            out = std::make_unique<CpuVertexBuffer>(serial, bytes, usage, fvf, pool, m_shared);
            Made(pool);
        }
        Log().Addf(r, "CreateVertexBuffer vb%u %u fvf=0x%x %s usage=%s", serial, bytes, fvf, PoolName(pool),
                   CommandLog::UsageText(usage).c_str());
        return r;
    }

    Result CreateIndexBuffer(uint32_t bytes, uint32_t usage, Format format, Pool pool,
                             std::unique_ptr<IndexBuffer>& out) override {
        out.reset();
        Result r = m_control->TakeFault(NullCall::CreateIndexBuffer);
        // 32-bit indices make sense only when the profile can address vertices beyond 0xFFFF.
        const bool formatOk =
            format == Format::Index16 ||
            (format == Format::Index32 && m_control->Profile().caps.maxVertexIndex > 0xFFFF);
        if (Succeeded(r) && (bytes == 0 || !formatOk || !BufferUsageValid(usage, pool))) r = kInvalidCall;
        uint32_t serial = 0;
        if (Succeeded(r)) {
            serial = m_control->NextSerial(ResourceType::IndexBuffer);
            out = std::make_unique<CpuIndexBuffer>(serial, bytes, usage, format, pool, m_shared);
            Made(pool);
        }
        Log().Addf(r, "CreateIndexBuffer ib%u %u %s %s usage=%s", serial, bytes, FormatName(format),
                   PoolName(pool), CommandLog::UsageText(usage).c_str());
        return r;
    }

    // Leaves out the automatic depth buffer, which is made without hooks and never passes through
    // Made.
    uint32_t GetResourceCount() const override { return m_shared->resources; }

    Result UpdateTexture(Texture& source, Texture& destination) override {
        // Relies on both textures having been made by this kind of device, since the casts are not
        // checked.
        auto& src = static_cast<CpuTexture&>(source);
        auto& dst = static_cast<CpuTexture&>(destination);
        Result r = kOk;
        // Copies go from system memory to the default pool, between equal formats and sizes. The
        // source may have more levels, and the extra ones are ignored; with fewer, the loops below
        // would run past its chain.
        if (src.GetPool() != Pool::SystemMem || dst.GetPool() != Pool::Default ||
            src.GetFormat() != dst.GetFormat() || src.LevelWidth(0) != dst.LevelWidth(0) ||
            src.LevelHeight(0) != dst.LevelHeight(0) || src.GetLevelCount() < dst.GetLevelCount())
            r = kInvalidCall;
        // A locked level on either side refuses the whole call before any level has been copied.
        for (uint32_t i = 0; Succeeded(r) && i < dst.GetLevelCount(); ++i)
            if (src.IsLocked(i) || dst.IsLocked(i)) r = kInvalidCall;
        if (Succeeded(r)) {
            // One size serves both sides, which holds as long as two textures of equal format and
            // size have equal pitches.
            for (uint32_t i = 0; i < dst.GetLevelCount(); ++i)
                std::memcpy(dst.LevelBits(i), src.LevelBits(i),
                            size_t(dst.LevelPitch(i)) * RowCount(dst.GetFormat(), dst.LevelHeight(i)));
        }
        Log().Add("UpdateTexture " + CommandLog::Name(&source) + " " + CommandLog::Name(&destination), r);
        return r;
    }

    Result SetTexture(uint32_t stage, Texture* texture) override {
        // Textures are sampled from video memory: system-memory and scratch copies cannot be bound.
        const bool drawable =
            !texture || (texture->GetPool() != Pool::SystemMem && texture->GetPool() != Pool::Scratch);
        // A refused call leaves the earlier binding in place. Null is accepted and unbinds the
        // stage.
        Result r = stage < kMaxTextureStages && drawable ? kOk : kInvalidCall;
        if (Succeeded(r)) m_state.texture[stage] = texture;
        if (Log().Enabled())
            Log().Add("SetTexture " + std::to_string(stage) + " " + CommandLog::Name(texture), r);
        return r;
    }

    Texture* GetTexture(uint32_t stage) const override {
        return stage < kMaxTextureStages ? m_state.texture[stage] : nullptr;
    }

    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override {
        Result r = m_control->TakeFault(NullCall::SetStreamSource);
        // Only the stream number and the largest stride are checked here. Whether the stride fits
        // the vertex format and the offset lies inside the buffer is left to the draw, because
        // either may still change before it.
        if (Succeeded(r) && (stream >= kMaxStreams || stride > m_control->Profile().caps.maxStreamStride))
            r = kInvalidCall;
        if (Succeeded(r)) {
            m_state.streamSource = buffer;
            m_state.streamOffset = offset;
            m_state.streamStride = stride;
        }
        if (Log().Enabled())
            Log().Addf(r, "SetStreamSource %u %s %u %u", stream, CommandLog::Name(buffer).c_str(), offset,
                       stride);
        return r;
    }

    Result SetFVF(uint32_t fvf) override {
        Result r = m_control->TakeFault(NullCall::SetFVF);
        // Any value is stored; one that yields no vertex size makes CheckDraw refuse the draws
        // that follow.
        if (Succeeded(r)) m_state.fvf = fvf;
        Log().Addf(r, "SetFVF 0x%x", fvf);
        return r;
    }

    Result SetIndices(IndexBuffer* buffer) override {
        Result r = m_control->TakeFault(NullCall::SetIndices);
        if (Succeeded(r)) m_state.indices = buffer;
        if (Log().Enabled()) Log().Add("SetIndices " + CommandLog::Name(buffer), r);
        return r;
    }

    Result BeginScene() override {
        // Scenes do not nest: a second BeginScene fails and leaves the first one open.
        Result r = m_state.inScene ? kInvalidCall : kOk;
        if (Succeeded(r)) m_state.inScene = true;
        Log().Add("BeginScene", r);
        return r;
    }

    Result EndScene() override {
        Result r = m_state.inScene ? kOk : kInvalidCall;
        m_state.inScene = false;
        Log().Add("EndScene", r);
        return r;
    }

    Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override {
        Result r = kOk;
        const uint32_t known = ClearFlags::Target | ClearFlags::ZBuffer | ClearFlags::Stencil;
        SurfaceDesc depth;
        if (m_state.depthStencil) m_state.depthStencil->GetDesc(depth);
        // At least one known flag is required. The depth test is negated so that NaN is refused
        // along with values outside 0 to 1.
        if (flags == 0 || (flags & ~known) || !(z >= 0.0f && z <= 1.0f))
            r = kInvalidCall;
        else if ((flags & (ClearFlags::ZBuffer | ClearFlags::Stencil)) && !m_state.depthStencil)
            r = kInvalidCall;
        else if ((flags & ClearFlags::Stencil) && !HasStencil(depth.format))
            r = kInvalidCall;
        Log().Addf(r, "Clear %s 0x%08x %g %u", CommandLog::ClearFlagsText(flags).c_str(), color, double(z),
                   stencil);
        return r;
    }

    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override {
        uint32_t hash = 0;
        Result r = CheckDraw(type);
        // Turns primitives into the number of vertices or indices read. Zero primitives still need
        // a valid scene, format and stream but skip the range checks and succeed.
        const uint32_t count = VerticesForPrimitives(type, primitiveCount);
        CpuVertexBuffer* vb = static_cast<CpuVertexBuffer*>(m_state.streamSource);
        if (Succeeded(r) && !StreamUsable(vb)) r = kInvalidCall;
        if (Succeeded(r) && count) {
            // Byte range of the vertices, in 64 bits so that large starts cannot wrap. With offset
            // 64, stride 32 and start 10, six vertices cover bytes 384 to 576; the end may equal
            // the buffer size but not exceed it.
            const uint64_t begin = m_state.streamOffset + uint64_t(startVertex) * m_state.streamStride;
            const uint64_t end = begin + uint64_t(count) * m_state.streamStride;
            if (end > vb->Storage().Size()) {
                r = kInvalidCall;
            } else {
                if (Log().Enabled())
                    hash = CommandLog::Hash(vb->Storage().Bytes() + begin, size_t(end - begin));
                // Marked whether or not the log records, because a later no-overwrite lock is
                // compared with what has been drawn up to then.
                vb->Storage().MarkDrawn(begin, end);
            }
        }
        Log().Addf(r, "DrawPrimitive %s %u %u h=%08x", PrimitiveTypeName(type), startVertex, primitiveCount,
                   hash);
        return r;
    }

    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) override {
        uint32_t hash = 0;
        Result r = CheckDraw(type);
        const uint32_t count = VerticesForPrimitives(type, primitiveCount);
        CpuVertexBuffer* vb = static_cast<CpuVertexBuffer*>(m_state.streamSource);
        CpuIndexBuffer* ib = static_cast<CpuIndexBuffer*>(m_state.indices);
        if (Succeeded(r) && (!StreamUsable(vb) || !ib || ib->Storage().IsLocked())) r = kInvalidCall;
        if (Succeeded(r) && count) {
            const uint32_t indexSize = ib->GetFormat() == Format::Index32 ? 4 : 2;
            // The base may be negative as long as base plus minIndex is not: -4 with minIndex 4
            // starts at vertex 0. A negative sum wraps in this unsigned variable, which is why the
            // signed sum is tested first below.
            const uint64_t first = int64_t(baseVertex) + minIndex;
            const uint64_t indexBegin = uint64_t(startIndex) * indexSize;
            const uint64_t indexEnd = indexBegin + uint64_t(count) * indexSize;
            const uint64_t vertexBegin = m_state.streamOffset + first * m_state.streamStride;
            const uint64_t vertexEnd = vertexBegin + uint64_t(vertexCount) * m_state.streamStride;
            // The tests run in this order for a reason: the index range must be known to lie
            // inside the buffer before IndicesInRange reads it.
            if (int64_t(baseVertex) + minIndex < 0 || indexEnd > ib->Storage().Size() ||
                vertexEnd > vb->Storage().Size() ||
                !IndicesInRange(ib->Storage().Bytes() + indexBegin, count, indexSize, minIndex,
                                vertexCount)) {
                r = kInvalidCall;
            } else {
                if (Log().Enabled()) {
                    // The vertex hash continues from the index hash, so a change in either set of
                    // data changes the logged value.
                    hash =
                        CommandLog::Hash(ib->Storage().Bytes() + indexBegin, size_t(indexEnd - indexBegin));
                    hash = CommandLog::Hash(vb->Storage().Bytes() + vertexBegin,
                                            size_t(vertexEnd - vertexBegin), hash);
                }
                // Both buffers are marked, so a no-overwrite lock on the indices is checked just
                // like one on the vertices.
                vb->Storage().MarkDrawn(vertexBegin, vertexEnd);
                ib->Storage().MarkDrawn(indexBegin, indexEnd);
            }
        }
        Log().Addf(r, "DrawIndexedPrimitive %s %d %u %u %u %u h=%08x", PrimitiveTypeName(type), baseVertex,
                   minIndex, vertexCount, startIndex, primitiveCount, hash);
        return r;
    }

    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride) override {
        uint32_t hash = 0;
        Result r = CheckDraw(type);
        const uint32_t count = VerticesForPrimitives(type, primitiveCount);
        // With zero primitives a null pointer is allowed. Otherwise each vertex must be at least
        // as large as the current vertex format asks for; the size of the caller's memory cannot
        // be checked.
        if (Succeeded(r) && count && (!vertices || stride < FvfStride(m_state.fvf))) r = kInvalidCall;
        if (Succeeded(r)) {
            if (count && Log().Enabled()) hash = CommandLog::Hash(vertices, size_t(count) * stride);
            // Happens for a draw of zero primitives too, but a refused draw keeps the bindings.
            UnbindAfterUserDraw(false);
        }
        Log().Addf(r, "DrawPrimitiveUP %s %u %u h=%08x", PrimitiveTypeName(type), primitiveCount, stride,
                   hash);
        return r;
    }

    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                  uint32_t primitiveCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride) override {
        uint32_t hash = 0;
        Result r = CheckDraw(type);
        const uint32_t count = VerticesForPrimitives(type, primitiveCount);
        const uint32_t indexSize = indexFormat == Format::Index32 ? 4 : 2;
        // The pointers and the index format are tested before IndicesInRange, which would
        // otherwise read through null or take an unknown format for 16-bit indices.
        if (Succeeded(r) && count &&
            (!indices || !vertices || stride < FvfStride(m_state.fvf) ||
             (indexFormat != Format::Index16 && indexFormat != Format::Index32) ||
             !IndicesInRange(static_cast<const uint8_t*>(indices), count, indexSize, minIndex, vertexCount)))
            r = kInvalidCall;
        if (Succeeded(r)) {
            if (count && Log().Enabled()) {
                hash = CommandLog::Hash(indices, size_t(count) * indexSize);
                // Covers only the vertices the call declares: minIndex 2, three vertices and
                // stride 20 hash bytes 40 to 100 of the caller's array.
                hash = CommandLog::Hash(static_cast<const uint8_t*>(vertices) + size_t(minIndex) * stride,
                                        size_t(vertexCount) * stride, hash);
            }
            UnbindAfterUserDraw(true);
        }
        Log().Addf(r, "DrawIndexedPrimitiveUP %s %u %u %u %s %u h=%08x", PrimitiveTypeName(type), minIndex,
                   vertexCount, primitiveCount, FormatName(indexFormat), stride, hash);
        return r;
    }

    // Nothing is drawn here; the log shows which draws the caller hid.
    void HideDraws(bool hidden) override { Log().Add(hidden ? "HideDraws 1" : "HideDraws 0"); }

private:
    // Log text and draw hashes are made only while the log records: the GL back end checks every call here
    // with its log off, many times a frame.
    CommandLog& Log() const { return m_control->Log(); }

    // In a window the display keeps the desktop mode; in full screen the back buffer's size and
    // format are the mode. Takes no fault, so it suits internal use.
    void GetDisplayModeUnchecked(DisplayMode& out) const {
        if (m_params.windowed)
            out = m_control->Profile().desktop;
        else
            out = {m_params.backBufferWidth, m_params.backBufferHeight, m_refreshRate,
                   m_params.backBufferFormat};
    }

    // Shared by construction and Reset, and expects parameters that ResolvePresent has completed.
    // The defaults go in first so that the viewport over the whole back buffer and the depth
    // binding set after them stand.
    void Apply(const PresentParameters& params, uint32_t refreshRate) {
        m_params = params;
        m_refreshRate = refreshRate;
        m_state.SetDefaults(params.enableAutoDepthStencil);
        m_state.SetViewport({0, 0, params.backBufferWidth, params.backBufferHeight, 0.0f, 1.0f});
        // The device's own depth buffer is not the caller's, so it is neither counted nor logged.
        m_autoDepth.reset();
        if (params.enableAutoDepthStencil) {
            // Copies the back buffer's size and multisampling, so SetDepthStencilSurface accepts
            // it when a caller binds it again later. The null hooks keep it from blocking a Reset
            // as a live default-pool resource.
            m_autoDepth = std::make_unique<CpuSurface>(
                0,
                DepthDesc(params.backBufferWidth, params.backBufferHeight, params.autoDepthStencilFormat,
                          params.multiSampleType, params.multiSampleQuality),
                nullptr);
            m_state.depthStencil = m_autoDepth.get();
        }
    }

    // To be called once for each resource created with m_shared as its hooks, because OnDestroy
    // takes both counts back down.
    void Made(Pool pool) {
        m_control->Track(pool, +1);
        ++m_shared->resources;
    }

    static SurfaceDesc DepthDesc(uint32_t width, uint32_t height, Format format, MultiSample type,
                                 uint32_t quality) {
        SurfaceDesc d;
        d.format = format;
        d.type = ResourceType::Surface;
        d.usage = Usage::DepthStencil;
        d.pool = Pool::Default;
        d.multiSample = type;
        d.multiSampleQuality = quality;
        d.width = width;
        d.height = height;
        return d;
    }

    // The same rule ResolvePresent applies to back buffers, except for the swap effect, which a
    // separate surface does not have.
    bool ValidMultiSample(MultiSample type, uint32_t quality) const {
        if (type == MultiSample::None) return quality == 0;
        return type == MultiSample::NonMaskable && quality < m_control->Profile().multiSampleQualityLevels;
    }

    // Scratch memory is refused for buffers, and managed buffers cannot be dynamic; any unknown
    // usage bit fails the call.
    static bool BufferUsageValid(uint32_t usage, Pool pool) {
        const uint32_t known = Usage::WriteOnly | Usage::SoftwareProcessing | Usage::Dynamic;
        return (usage & ~known) == 0 && pool != Pool::Scratch &&
               !(pool == Pool::Managed && (usage & Usage::Dynamic));
    }

    Result CheckTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                        Pool pool) const {
        const NullProfile& profile = m_control->Profile();
        const Caps& caps = profile.caps;
        const uint32_t known = Usage::RenderTarget | Usage::Dynamic;
        if (width == 0 || height == 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight)
            return kInvalidCall;
        if ((usage & ~known) || uint32_t(pool) > uint32_t(Pool::Scratch)) return kInvalidCall;
        // Render targets live only in the default pool, so each of them has to be released before
        // a Reset.
        if ((usage & Usage::RenderTarget) && pool != Pool::Default) return kInvalidCall;
        if ((usage & Usage::Dynamic) && pool == Pool::Managed) return kInvalidCall;
        const bool formatOk = (usage & Usage::RenderTarget) ? Contains(profile.renderTargetFormats, format)
                                                            : Contains(profile.textureFormats, format);
        // Scratch textures may have any format: SetTexture refuses to bind them, so the profile's
        // list does not concern them.
        if (!formatOk && pool != Pool::Scratch) return kInvalidCall;
        if ((caps.textureCaps & TextureCaps::SquareOnly) && width != height) return kInvalidCall;
        const bool pow2 = IsPow2(width) && IsPow2(height);
        // With the default profile a 100 x 64 texture passes with levels set to 1 but fails with
        // 0, because 0 asks for a whole chain.
        if ((caps.textureCaps & TextureCaps::Pow2) && !pow2 &&
            !((caps.textureCaps & TextureCaps::NonPow2Conditional) && levels == 1))
            return kInvalidCall;
        // Levels may not exceed the chain, which is a single level without mip mapping. Zero
        // always passes here and is resolved in CreateTexture.
        const uint32_t chain = (caps.textureCaps & TextureCaps::MipMap) ? MipChainLength(width, height) : 1;
        if (levels > chain) return kInvalidCall;
        return kOk;
    }

    // Common gate for the four draw calls. The fault is taken before the caller's own buffer
    // checks, so a draw refused by those has still used up a skip.
    Result CheckDraw(PrimitiveType type) {
        if (!m_state.inScene || uint32_t(type) < 1 || uint32_t(type) > 6 || FvfStride(m_state.fvf) == 0)
            return kInvalidCall;
        return m_control->TakeFault(NullCall::Draw);
    }

    // A locked buffer cannot be drawn from, and a stride smaller than the vertex format would make
    // neighbouring vertices overlap.
    bool StreamUsable(const CpuVertexBuffer* vb) const {
        return vb && !vb->Storage().IsLocked() && m_state.streamStride >= FvfStride(m_state.fvf);
    }

    static bool IndicesInRange(const uint8_t* data, uint32_t count, uint32_t indexSize, uint32_t minIndex,
                               uint32_t vertexCount) {
        return indexSize == 4 ? IndicesInRange<uint32_t>(data, count, minIndex, vertexCount)
                              : IndicesInRange<uint16_t>(data, count, minIndex, vertexCount);
    }

    // All of them lie in range when the smallest and the largest do: a branchless pass over the indices
    // that the compiler can run many at a time, since every draw checks all of its indices.
    template <typename Index>
    static bool IndicesInRange(const uint8_t* data, uint32_t count, uint32_t minIndex, uint32_t vertexCount) {
        // Without indices the starting values below would look like real extremes and fail the
        // test, so an empty set is accepted up front.
        if (count == 0) return true;
        Index lowest = std::numeric_limits<Index>::max(), highest = 0;
        for (uint32_t i = 0; i < count; ++i) {
            Index index;
            // Copied byte by byte in effect, because the caller's index data need not be aligned
            // for its type.
            std::memcpy(&index, data + size_t(i) * sizeof(Index), sizeof(Index));
            lowest = std::min(lowest, index);
            highest = std::max(highest, index);
        }
        // The first comparison guards the subtraction from wrapping, and subtracting avoids an
        // overflow in minIndex + vertexCount. With minIndex 10 and four vertices, 13 passes as 3 <
        // 4 and 14 fails.
        return lowest >= minIndex && uint32_t(highest) - minIndex < vertexCount;
    }

    // Drawing from caller memory leaves stream 0 (and, for indexed draws, the indices) unbound.
    void UnbindAfterUserDraw(bool indexed) {
        m_state.streamSource = nullptr;
        m_state.streamOffset = 0;
        m_state.streamStride = 0;
        if (indexed) m_state.indices = nullptr;
    }

    std::shared_ptr<NullControl> m_control;
    // Held jointly with the resources, whose hooks must still work after the device has been
    // destroyed.
    std::shared_ptr<NullShared> m_shared;
    SystemConfig m_config;
    // Window given at creation; ResolvePresent falls back to it whenever the present parameters
    // name none.
    void* m_window;
    // The completed parameters, never the raw request, so size checks against the back buffer do
    // not meet a zero.
    PresentParameters m_params;
    uint32_t m_refreshRate = 0;
    DeviceState m_state;
    // Owned here, while m_state.depthStencil only points at it, so replacing it has to update that
    // pointer as Apply does.
    std::unique_ptr<CpuSurface> m_autoDepth;
};

}  // namespace

NullSystem::NullSystem(NullProfile profile, SystemConfig config)
    : m_control(std::make_shared<NullControl>(std::move(profile))), m_config(std::move(config)) {}

NullSystem::~NullSystem() = default;

// The log belongs to the shared control, so calls made on the system and on its devices end up in
// one sequence.
CommandLog& NullSystem::GetCommandLog() {
    return m_control->Log();
}

uint32_t NullSystem::GetAdapterModeCount(uint32_t adapter, Format format) const {
    if (adapter != 0) return 0;
    const auto& modes = m_control->Profile().modes;
    return uint32_t(
        std::count_if(modes.begin(), modes.end(), [&](const DisplayMode& m) { return m.format == format; }));
}

// The index counts only modes of the requested format, in profile order, so valid values run from
// 0 to GetAdapterModeCount - 1. With the default profile index 1 is 640 x 480 at 75 Hz.
Result NullSystem::EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode& out) const {
    if (adapter != 0) return kInvalidCall;
    for (const DisplayMode& m : m_control->Profile().modes) {
        if (m.format != format) continue;
        if (index-- == 0) {
            out = m;
            return kOk;
        }
    }
    return kInvalidCall;
}

Result NullSystem::GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const {
    if (adapter != 0) return kInvalidCall;
    out = m_control->Profile().desktop;
    return kOk;
}

Result NullSystem::CheckDeviceFormat(uint32_t adapter, DeviceType, Format adapterFormat, uint32_t usage,
                                     ResourceType type, Format format) const {
    if (adapter != 0) return kInvalidCall;
    return ProfileSupports(m_control->Profile(), adapterFormat, usage, type, format);
}

Result NullSystem::CheckDepthStencilMatch(uint32_t adapter, DeviceType, Format adapterFormat,
                                          Format renderTargetFormat, Format depthFormat) const {
    const NullProfile& p = m_control->Profile();
    // The adapter format only has to be known; it is not compared with the display formats. The
    // answer depends on the target and depth formats, each looked up on its own.
    if (adapter != 0 || adapterFormat == Format::Unknown) return kInvalidCall;
    const bool target =
        Contains(p.displayFormats, renderTargetFormat) || Contains(p.renderTargetFormats, renderTargetFormat);
    return target && Contains(p.depthFormats, depthFormat) ? kOk : kNotAvailable;
}

Result NullSystem::CheckDeviceMultiSampleType(uint32_t adapter, DeviceType, Format surfaceFormat, bool,
                                              MultiSample type, uint32_t* qualityLevels) const {
    const NullProfile& p = m_control->Profile();
    if (adapter != 0) return kInvalidCall;
    const bool known = Contains(p.displayFormats, surfaceFormat) ||
                       Contains(p.renderTargetFormats, surfaceFormat) ||
                       Contains(p.depthFormats, surfaceFormat);
    if (!known) return kNotAvailable;
    // None counts as one quality level and NonMaskable takes the profile's number, so a profile
    // with zero levels has no multisampling. Other types stay at zero and are not available.
    uint32_t levels = 0;
    if (type == MultiSample::None)
        levels = 1;
    else if (type == MultiSample::NonMaskable)
        levels = p.multiSampleQualityLevels;
    if (levels == 0) return kNotAvailable;
    // The output is optional and written only on success. Usable qualities run from 0 to one less
    // than this count, as ResolvePresent and the device check them.
    if (qualityLevels) *qualityLevels = levels;
    return kOk;
}

// The same capabilities serve each device type; only the type and the adapter number are filled in
// from the request.
Result NullSystem::GetDeviceCaps(uint32_t adapter, DeviceType deviceType, Caps& out) const {
    if (adapter != 0) return kInvalidCall;
    out = m_control->Profile().caps;
    out.deviceType = deviceType;
    out.adapterOrdinal = adapter;
    return kOk;
}

Result NullSystem::CreateDevice(uint32_t adapter, DeviceType deviceType, void* window, uint32_t behavior,
                                PresentParameters& params, std::unique_ptr<Device>& out) {
    // A device the caller's pointer still held is destroyed first, so its release is logged before
    // the new creation and the output is null after a failure.
    out.reset();
    const uint32_t processing =
        behavior & (CreateFlags::SoftwareVertexProcessing | CreateFlags::HardwareVertexProcessing |
                    CreateFlags::MixedVertexProcessing);
    // Taken before the arguments are looked at, so a call with bad arguments uses up a fault as
    // well, and the fault's code wins.
    Result r = m_control->TakeFault(NullCall::CreateDevice);
    PresentParameters resolved = params;
    uint32_t refresh = 0;
    // Exactly one of the three vertex processing flags must be set; the equality tests refuse none
    // as well as combinations.
    if (Succeeded(r) &&
        (adapter != 0 || (deviceType != DeviceType::Hal && deviceType != DeviceType::Reference) ||
         (processing != CreateFlags::SoftwareVertexProcessing &&
          processing != CreateFlags::HardwareVertexProcessing &&
          processing != CreateFlags::MixedVertexProcessing)))
        r = kInvalidCall;
    if (Succeeded(r)) r = ResolvePresent(*m_control, m_config, window, resolved, &refresh);
    m_control->Log().Add(std::string("CreateDevice ") + DeviceTypeName(deviceType) + " " +
                             BehaviorName(behavior) + " " +
                             CommandLog::PresentText(Succeeded(r) ? resolved : params),
                         r);
    if (Failed(r)) return r;
    // From here on nothing is refused, so the caller's parameters may be replaced by the completed
    // ones.
    params = resolved;
    // The state lives in the shared control and may still be lost from an earlier device, so a new
    // device has to clear it.
    m_control->SetDeviceState(NullDeviceState::Operational);
    out = std::make_unique<NullDevice>(m_control, m_config, window, params, refresh);
    return kOk;
}

}  // namespace platform::gfx
