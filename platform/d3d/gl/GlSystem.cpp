/*
 * Puts an OpenGL device behind the checks of a NullSystem. Create starts SDL video and seeds the
 * front system's profile from the display modes, and the adapter queries are then forwarded to
 * that front. CreateDevice makes the GL context first, writes what it can do into the same
 * profile, and only then asks the front for its device, so the front's checks run against the
 * context's abilities. The GL device receives both the context and the front device.
 */
#include "platform/d3d/gl/GlSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/PlatformLog.h"
#include "platform/d3d/NullDevice.h"
#include "platform/d3d/gl/GlApi.h"
#include "platform/d3d/gl/GlDeviceImpl.h"
#include "platform/window/SdlVideo.h"

namespace platform::gfx {

namespace {

// The machine as SDL shows it: the first display's modes (the GL window draws in 32 bits whatever the mode),
// with the null profile's formats so that both back ends choose the same ones.
NullProfile ProfileFromDisplay() {
    NullProfile p = NullProfile::Default();
    p.displayFormats = {Format::X8R8G8B8};
    p.modes.clear();
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        // The clamp keeps a negative refresh rate from wrapping to a huge unsigned number.
        const DisplayMode mode{uint32_t(m.w), uint32_t(m.h), uint32_t(std::max(m.refresh_rate, 0)),
                               Format::X8R8G8B8};
        // SDL can list one size and rate several times with different pixel formats. All are
        // reported here as X8R8G8B8, so 1920x1080 at 60 Hz in two pixel formats would otherwise
        // appear twice.
        const bool seen = std::any_of(p.modes.begin(), p.modes.end(), [&](const DisplayMode& o) {
            return o.width == mode.width && o.height == mode.height && o.refreshRate == mode.refreshRate;
        });
        if (!seen) p.modes.push_back(mode);
    }
    SDL_DisplayMode desktop{};
    // If this query fails, the desktop mode stays the one from the default profile.
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        p.desktop = {uint32_t(desktop.w), uint32_t(desktop.h), uint32_t(std::max(desktop.refresh_rate, 0)),
                     Format::X8R8G8B8};
        // With no listed modes, the desktop mode becomes the only entry, so that enumeration has
        // something to offer.
        if (p.modes.empty()) p.modes.push_back(p.desktop);
    }
    // The window's pixel format fixes antialiasing when it is made; a device cannot choose it.
    p.multiSampleQualityLevels = 0;
    return p;
}

// What the context can do, as capabilities.
void ApplyContext(NullProfile& p, const gl::GlApi& api) {
    // Edited in place: a capability not assigned below keeps the profile's earlier value.
    Caps& c = p.caps;
    c.rasterCaps = RasterCaps::FogVertex | RasterCaps::FogTable | RasterCaps::MipMapLodBias |
                   RasterCaps::WFog | RasterCaps::ZFog | (api.anisotropy ? RasterCaps::Anisotropy : 0u) |
                   (api.fogDistance ? RasterCaps::FogRange : 0u);
    c.textureCaps =
        TextureCaps::Perspective | TextureCaps::Alpha | TextureCaps::Projected | TextureCaps::MipMap;
    c.textureFilterCaps = FilterCaps::MinPoint | FilterCaps::MinLinear | FilterCaps::MipPoint |
                          FilterCaps::MipLinear | FilterCaps::MagPoint | FilterCaps::MagLinear;
    if (api.anisotropy) c.textureFilterCaps |= FilterCaps::MinAnisotropic | FilterCaps::MagAnisotropic;
    c.textureAddressCaps = CapBit(Address::Wrap) | CapBit(Address::Mirror) | CapBit(Address::Clamp) |
                           CapBit(Address::Border) | (api.mirrorOnce ? CapBit(Address::MirrorOnce) : 0u);
    // Taking one from the bit of the operation after the last wanted one sets all the lower bits,
    // as 0x10 - 1 gives 0x0F. PreModulate is then taken out of that run.
    c.textureOpCaps = (CapBit(TextureOp::ModulateInvColorAddAlpha + 1) - 1) & ~CapBit(TextureOp::PreModulate);
    c.maxTextureWidth = c.maxTextureHeight = c.maxTextureAspectRatio = uint32_t(api.maxTextureSize);
    c.maxAnisotropy = api.anisotropy ? uint32_t(api.maxAnisotropy) : 1;
    // Stages and simultaneous textures share one number, at least 1 and never above the device
    // model's own stage limit.
    c.maxTextureBlendStages = c.maxSimultaneousTextures =
        uint32_t(std::clamp(api.textureUnits, 1, int(kMaxTextureStages)));
    // The upper bound of 8 matches GlCache::kMaxLights, which sizes the light shadow state.
    c.maxActiveLights = uint32_t(std::clamp(api.maxLights, 0, 8));
    c.maxPrimitiveCount = 0xFFFFFF;
    c.maxVertexIndex = 0xFFFFFF;
    // The depth buffer is the window's; every depth format is that one buffer, the stencil one only with
    // stencil bits.
    p.depthFormats.clear();
    // A window with 24 depth and 8 stencil bits gives three formats, one with 24 and 0 gives two,
    // and one without depth bits leaves the list empty.
    if (api.depthBits > 0) p.depthFormats = {Format::D16, Format::D24X8};
    if (api.depthBits > 0 && api.stencilBits >= 8) p.depthFormats.push_back(Format::D24S8);
}

}  // namespace

std::unique_ptr<GlSystem> GlSystem::Create(const SystemConfig& config, const GlOptions& options) {
    if (!platform::sdlvideo::Acquire()) return nullptr;
    SystemConfig front = config;
    // A size callback from the caller is kept. The default one measures the drawable in pixels,
    // which on high-density displays can be larger than the window's size in screen units.
    if (!front.clientSize) {
        front.clientSize = [](void* window, uint32_t& width, uint32_t& height) {
            if (!window) return false;
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &w, &h);
            width = uint32_t(std::max(w, 0));
            height = uint32_t(std::max(h, 0));
            // An empty drawable counts as failure, though width and height have been written by
            // then.
            return w > 0 && h > 0;
        };
    }
    // The constructor is private, so std::make_unique cannot reach it.
    auto system = std::unique_ptr<GlSystem>(
        new GlSystem(std::make_unique<NullSystem>(ProfileFromDisplay(), front), options));
    system->Control().Log().SetEnabled(false);
    return system;
}

GlSystem::GlSystem(std::unique_ptr<NullSystem> front, const GlOptions& options)
    : m_front(std::move(front)), m_options(options) {}

GlSystem::~GlSystem() {
    // Members are destroyed after the destructor's body, so without this reset the front would
    // outlive the video subsystem released on the next line. That release pairs with the Acquire
    // in Create.
    m_front.reset();
    platform::sdlvideo::Release();
}

NullControl& GlSystem::Control() {
    return m_front->Control();
}

CommandLog& GlSystem::GetCommandLog() {
    return Control().Log();
}

uint32_t GlSystem::GetAdapterCount() const {
    return m_front->GetAdapterCount();
}

uint32_t GlSystem::GetAdapterModeCount(uint32_t adapter, Format format) const {
    return m_front->GetAdapterModeCount(adapter, format);
}

Result GlSystem::EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode& out) const {
    return m_front->EnumAdapterModes(adapter, format, index, out);
}

Result GlSystem::GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const {
    return m_front->GetAdapterDisplayMode(adapter, out);
}

Result GlSystem::CheckDeviceFormat(uint32_t adapter, DeviceType deviceType, Format adapterFormat,
                                   uint32_t usage, ResourceType type, Format format) const {
    return m_front->CheckDeviceFormat(adapter, deviceType, adapterFormat, usage, type, format);
}

Result GlSystem::CheckDepthStencilMatch(uint32_t adapter, DeviceType deviceType, Format adapterFormat,
                                        Format renderTargetFormat, Format depthFormat) const {
    return m_front->CheckDepthStencilMatch(adapter, deviceType, adapterFormat, renderTargetFormat,
                                           depthFormat);
}

Result GlSystem::CheckDeviceMultiSampleType(uint32_t adapter, DeviceType deviceType, Format surfaceFormat,
                                            bool windowed, MultiSample type, uint32_t* qualityLevels) const {
    return m_front->CheckDeviceMultiSampleType(adapter, deviceType, surfaceFormat, windowed, type,
                                               qualityLevels);
}

Result GlSystem::GetDeviceCaps(uint32_t adapter, DeviceType deviceType, Caps& out) const {
    return m_front->GetDeviceCaps(adapter, deviceType, out);
}

Result GlSystem::CreateDevice(uint32_t adapter, DeviceType deviceType, void* window, uint32_t behavior,
                              PresentParameters& params, std::unique_ptr<Device>& out) {
    // A device the caller still holds in out is destroyed before the new context is made, and
    // every failure below leaves out null.
    out.reset();
    auto* sdlWindow = static_cast<SDL_Window*>(window ? window : params.deviceWindow);
    if (!sdlWindow || !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL)) {
        platform::Log(platform::LogLevel::Error, "GL device: the window was not made for OpenGL\n");
        return kInvalidCall;
    }
    // SDL reads these attributes when it creates the context, so they must be set first. The
    // compatibility profile keeps the fixed-function calls available.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // SDL also makes the new context current, which the loading of GL functions below relies on.
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        platform::Log(platform::LogLevel::Error, "GL device: cannot make an OpenGL 2.1 context: %s\n",
                      SDL_GetError());
        return kNotAvailable;
    }
    gl::GlApi api;
    const char* missing = nullptr;
    if (!api.Load(missing)) {
        platform::Log(platform::LogLevel::Error, "GL device: the OpenGL driver lacks %s\n", missing);
        // Nothing owns the context until GlDeviceImpl takes it, so each failure from here on must
        // delete it by hand.
        SDL_GL_DeleteContext(context);
        return kNotAvailable;
    }
    // Must come before the front creates its device, which is checked against this profile.
    ApplyContext(Control().Profile(), api);

    gl::GlDeviceImpl::PrepareWindow(sdlWindow, params);
    std::unique_ptr<Device> front;
    // The front gets the resolved window, so a null window argument with params.deviceWindow set
    // works too. Its refusal is returned unchanged.
    Result r = m_front->CreateDevice(adapter, deviceType, sdlWindow, behavior, params, front);
    if (Failed(r)) {
        SDL_GL_DeleteContext(context);
        return r;
    }
    out = std::make_unique<gl::GlDeviceImpl>(sdlWindow, context, api, std::move(front), params,
                                             m_options.compressedTextures);
    return kOk;
}

}  // namespace platform::gfx
