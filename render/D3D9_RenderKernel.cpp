/*
 * Brings up a Direct3D 9 device for a window, shows its frames, recovers it after a loss and makes
 * the engine's buffers, textures and render device on it. Init settles the device type and back
 * buffer format, builds the present parameters, creates the device and ends in InitDevice, which
 * adds the depth buffer, viewport and default filters. m_present links these steps: it holds the
 * request before a create or reset and what the device really uses after it. After a loss,
 * TestDevice tells when a reset can work; ReleaseDevice must run before ResetDevice, and
 * InitDevice after it to get a depth buffer again.
 */
#include "render/D3D9_RenderKernel.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/Resource.h"
#include "platform/d3d/System.h"
#include "render/D3D9_Formats.h"
#include "render/D3D9_RenderDevice.h"
#include "render/D3D9_Texture.h"
#include "render/D3D9_VertexBuffer.h"
#include "render/Engine3D.h"
#include "render/RenderGeometry.h"
#include "render/TextureManager.h"

namespace gfx = platform::gfx;

// Chosen in Init and used in the capability queries as well as in device creation, so the answers
// describe the kind of device that is created.
gfx::DeviceType D3D9_RenderKernel::s_deviceType = gfx::DeviceType::Hal;
int32_t D3D9_RenderKernel::s_tableFog = 0;

namespace {

// The main settings the device set-up reads, with their defaults when there are no main settings.
struct DeviceSettings {
    int32_t needRefDev = 0;
    // Counted in quarters of the quality levels the adapter offers: 4 asks for the full number.
    // textureAnisotropy works the same way against the device's maximum.
    int32_t fsaa = 0;
    int32_t syncVRefresh = 0;
    int32_t forceTexture16 = 0;
    int32_t logPixelFormats = 1;
    // InitDevice picks out only 24 and 32; any other value means a 16-bit depth buffer.
    int32_t zBufferBpp = 16;
    int32_t textureAnisotropy = 0;
    // A negative bias makes the sampler choose larger, sharper mip levels than it otherwise would.
    float mipMapBias = -1.4f;
};

// Nothing is cached: the settings are read again at each call, so a change made while running
// takes effect at the next reset or set-up.
DeviceSettings ReadSettings() {
    DeviceSettings s;
    if (const MainINI* ini = Root::GetMainINI()) {
        s.needRefDev = ini->NeedRefDev;
        s.fsaa = ini->FSAA;
        s.syncVRefresh = ini->SyncVRefresh;
        s.forceTexture16 = ini->ForceTexture16;
        s.logPixelFormats = ini->LogPixelFormats;
        s.zBufferBpp = ini->ZBufferBPP;
        s.textureAnisotropy = ini->TextureAnisotropy;
        s.mipMapBias = ini->MipMapBias;
    }
    return s;
}

Engine3D* Engine() {
    return Root::GetEngine3D();
}

// Every device result of the kernel's initialisation is kept in Engine3D, which returns the last one when the
// initialisation fails.
gfx::Result Record(gfx::Result result) {
    // Handing the result back unchanged lets a device call be wrapped right inside a Failed or
    // Succeeded test.
    if (Engine3D* engine = Engine()) engine->m_lastDeviceResult = result;
    return result;
}

// Round to nearest, ties to even.
int32_t RoundHalfEven(float value) {
    // Flooring leaves a rest from 0 up to 1 for negative values too, so one rule serves both
    // signs. 2.5 gives 2, 3.5 gives 4, and -0.5 floors to -1, which is odd, and goes up to 0.
    const float floor = std::floor(value);
    const float rest = value - floor;
    int64_t result = int64_t(floor);
    if (rest > 0.5f || (rest == 0.5f && (result & 1) != 0)) ++result;
    return int32_t(result);
}

// Direct3D 9 lists adapter modes one format at a time, so FillDisplayModes makes a pass for each
// of these.
constexpr gfx::Format kDisplayFormats[] = {gfx::Format::X8R8G8B8, gfx::Format::X1R5G5B5, gfx::Format::R5G6B5};

}  // namespace

// A null system is allowed: Init then creates one from the environment. One that is passed in is
// kept and used.
D3D9_RenderKernel::D3D9_RenderKernel(std::unique_ptr<gfx::System> system) : m_system(std::move(system)) {}

D3D9_RenderKernel::~D3D9_RenderKernel() {
    // The kernel's own depth surface is a device resource, so it has to go before the count or it
    // would be reported as a leak.
    m_depthStencil.reset();
    // Resources still alive hold the device past its release: a leak worth naming.
    const uint32_t held = m_device ? m_device->GetResourceCount() : 0;
    // The count had to be taken before this, as there is no device left to ask afterwards.
    m_device.reset();
    if (held > 0)
        LogInfo("D3D9_RenderKernel::~D3D9_RenderKernel: after D3DDevice9->Release() refCount(%i) > 0\n",
                int32_t(held));
    m_system.reset();
    RenderDevice::ForgetAllBindings();
}

// Turns the FSAA setting into a quality level for one format, or -1 for no multisampling. With 8
// levels, a setting of 4 gives 4 * 8 / 4 - 1 = 7, the highest level, and a setting of 2 gives 3.
// With 4 levels, a setting of 1 gives 0, which counts as off.
int32_t D3D9_RenderKernel::MultiSampleQuality(gfx::Format format, bool windowed, int32_t& maxQuality) const {
    const DeviceSettings settings = ReadSettings();
    uint32_t levels = 0;
    maxQuality = -1;
    // A failure only switches multisampling off, but it still becomes the last kept result until
    // another recorded call replaces it.
    if (gfx::Failed(Record(m_system->CheckDeviceMultiSampleType(0, s_deviceType, format, windowed,
                                                                gfx::MultiSample::NonMaskable, &levels))))
        return -1;
    // Levels are numbered from 0, so the highest usable one is the count less one.
    maxQuality = int32_t(levels) - 1;
    const int32_t quality = RoundHalfEven(float(settings.fsaa) * float(levels) * 0.25f) - 1;
    return settings.fsaa >= 1 && quality >= 1 ? quality : -1;
}

void D3D9_RenderKernel::BuildPresentParameters(int32_t& quality) {
    const DeviceSettings settings = ReadSettings();
    // Starting from fresh defaults keeps the multisample type of an earlier call from surviving
    // when the quality is now below 1.
    m_present = gfx::PresentParameters{};
    m_present.windowed = !m_fullScreen;
    // Only full screen asks for a size. In a window the size is left open here and read back from
    // the parameters once the device exists.
    if (m_fullScreen) {
        m_present.backBufferWidth = uint32_t(m_backBufferWidth);
        m_present.backBufferHeight = uint32_t(m_backBufferHeight);
        m_present.backBufferFormat =
            m_backBufferFormat > 15 ? gfx::Format::Unknown : D3DFormatFromPixelFormat(m_backBufferFormat);
    } else {
        m_present.backBufferFormat = gfx::Format::X8R8G8B8;
    }
    m_present.backBufferCount = 1;
    int32_t maxQuality = 0;
    quality = MultiSampleQuality(m_present.backBufferFormat, m_present.windowed, maxQuality);
    if (quality >= 1) {
        m_present.multiSampleType = gfx::MultiSample::NonMaskable;
        m_present.multiSampleQuality = uint32_t(quality);
    }
    // Direct3D 9 accepts multisampling only with the discard swap effect. The back buffer's
    // contents are undefined after each present.
    m_present.swapEffect = gfx::SwapEffect::Discard;
    m_present.deviceWindow = m_window;
    // InitDevice creates and attaches the depth surface itself, so the device must not make one of
    // its own.
    m_present.enableAutoDepthStencil = false;
    m_present.fullScreenRefreshRate = 0;
    m_present.presentationInterval =
        settings.syncVRefresh ? gfx::PresentInterval::One : gfx::PresentInterval::Immediate;
}

void D3D9_RenderKernel::FillDisplayModes() {
    for (gfx::Format format : kDisplayFormats) {
        const uint32_t count = m_system->GetAdapterModeCount(0, format);
        for (uint32_t i = 0; i < count; ++i) {
            gfx::DisplayMode mode;
            // One unreadable mode is skipped without giving up the rest of the list.
            if (gfx::Failed(m_system->EnumAdapterModes(0, format, i, mode))) continue;
            // The refresh rate isn't passed on, so modes that differ only in that arrive here as
            // repeats.
            AddDisplayMode(int32_t(mode.width), int32_t(mode.height), PixelFormatFromD3DFormat(mode.format));
        }
    }
}

// Returns 1 only when InitDevice has finished as well; a 0 can therefore leave a created device
// behind in m_device.
int32_t D3D9_RenderKernel::Init(void* window, int32_t fullScreen, int32_t width, int32_t height,
                                int32_t bitsPerPixel) {
    // Until the first real device call replaces it, the kept result is a failure, so an early end
    // can't show an old success.
    Record(gfx::kFail);
    const DeviceSettings settings = ReadSettings();
    s_deviceType = settings.needRefDev ? gfx::DeviceType::Reference : gfx::DeviceType::Hal;
    LogInfo("%s", settings.needRefDev ? "<Used REFERENCE device>\n" : "<Used HAL device>\n");

    if (!m_system) m_system = gfx::CreateSystem(gfx::RenderBackendFromEnvironment());
    if (!m_system) {
        ShowMessageBox(
            "Install DirectX 9.0c", kMessageBoxOk, "%s",
            "Cannot initialize DirectX; you have to install DirectX 9.0c or newer to play this game.");
        LogError(
            "Cannot initialize DirectX (probably you have older verison of DirectX than DirectX 9.0c; please "
            "install DirectX 9.0c or newer.)\n");
        // Ends the process, so the code below can rely on m_system.
        std::exit(-1);
    }
    m_window = window;

    FillDisplayModes();
    // Has to come before BuildPresentParameters, which reads the back buffer format chosen here.
    PrepareNewDisplayParams(fullScreen, width, height, bitsPerPixel);

    int32_t quality = -1;
    BuildPresentParameters(quality);
    if (quality >= 1)
        LogInfo("D3D9_RenderKernel::Init: MultiSampleQuality = %i\n", quality);
    else
        LogInfo("D3D9_RenderKernel::Init: MultiSampleType = NONE\n");

    // Calling Init again replaces the device. The old depth surface goes before the device it
    // belongs to, and both before the new device is created for the window.
    RenderDevice::ForgetAllBindings();
    m_depthStencil.reset();
    m_device.reset();
    // CreateDevice can write into the parameters it is given, so it gets a copy. The software
    // attempt below copies m_present again and starts from the original request.
    gfx::PresentParameters params = m_present;
    if (gfx::Failed(Record(m_system->CreateDevice(
            0, s_deviceType, window, gfx::CreateFlags::MixedVertexProcessing, params, m_device)))) {
        LogWarning(
            "D3D9_RenderKernel::Init: probably Hardware or Mixed VertexProcessing is not supported, using "
            "Software emulation...\n");
        params = m_present;
        if (gfx::Failed(Record(m_system->CreateDevice(
                0, s_deviceType, window, gfx::CreateFlags::SoftwareVertexProcessing, params, m_device)))) {
            LogError("D3D9_RenderKernel::Init: cant create Direct3DDevice9\n");
            return 0;
        }
    }
    // From here on m_present describes the device as created, including the size that was left
    // open for a window.
    m_present = params;

    gfx::Caps caps;
    Record(m_device->GetDeviceCaps(caps));
    s_tableFog = (caps.rasterCaps & gfx::RasterCaps::FogTable) ? 1 : 0;

    if (!CommonSetUp()) return 0;

    // Copies the real values back into the kernel's fields, which BuildPresentParameters reads
    // again at the next reset.
    m_backBufferWidth = int32_t(m_present.backBufferWidth);
    m_backBufferHeight = int32_t(m_present.backBufferHeight);
    m_fullScreen = m_present.windowed ? 0 : 1;
    m_backBufferFormat = PixelFormatFromD3DFormat(m_present.backBufferFormat);
    return InitDevice();
}

int32_t D3D9_RenderKernel::PrepareNewDisplayParams(int32_t fullScreen, int32_t width, int32_t height,
                                                   int32_t bitsPerPixel) {
    RenderKernel::PrepareNewDisplayParams(fullScreen, width, height, bitsPerPixel);
    if (!fullScreen) {
        // No format is chosen for a window: BuildPresentParameters uses X8R8G8B8 there and doesn't
        // look at this field.
        m_backBufferFormat = -1;
        return 1;
    }
    // Only 16 and 32 bits name a format; a depth such as 24 goes to GetDisplayFormat as -1.
    const int32_t wanted = bitsPerPixel == 16   ? PIXELFORMAT_RGB_565
                           : bitsPerPixel == 32 ? PIXELFORMAT_XRGB_8888
                                                : -1;
    m_backBufferFormat = GetDisplayFormat(wanted, 1);
    if (m_backBufferFormat == -1) {
        LogError(
            "D3D9_RenderKernel::PrepareNewDisplayParams: invalid bpp value (%i), cant get backbuffer "
            "compatable "
            "format\n",
            bitsPerPixel);
        return 0;
    }
    return 1;
}

// Needs a created device, a filled m_present and an existing m_renderDevice. It stops at the first
// failed step and returns 0, leaving the earlier steps in place.
int32_t D3D9_RenderKernel::InitDevice() {
    if (!m_device) return 0;
    const DeviceSettings settings = ReadSettings();

    gfx::DisplayMode mode;
    if (gfx::Failed(Record(m_device->GetDisplayMode(mode)))) return 0;
    // The size comes from the back buffer, not from the display mode, which in a window would give
    // the size of the whole desktop.
    m_primaryWidth = int32_t(m_present.backBufferWidth);
    m_primaryHeight = int32_t(m_present.backBufferHeight);
    m_primaryFormat = PixelFormatFromD3DFormat(mode.format);
    m_refreshRate = int32_t(mode.refreshRate);
    LogInfo("Primary surface format: %s\n", PixelFormatName(m_primaryFormat));
    LogInfo("Primary surface dimension: %i x %i\n", m_primaryWidth, m_primaryHeight);

    // On a 16-bit screen, or when the setting forces it, textures default to 16-bit formats too.
    if (GetPixelFormatInfo(m_primaryFormat).bitsPerPixel < 17 || settings.forceTexture16)
        TextureManager::SetDefaultFormats(PIXELFORMAT_RGB_565, PIXELFORMAT_ARGB_4444);
    else
        TextureManager::SetDefaultFormats(PIXELFORMAT_RGB_888, PIXELFORMAT_ARGB_8888);
    LogInfo("Set texture default format to: %s, %s\n", PixelFormatName(TextureManager::GetDefaultFormat()),
            PixelFormatName(TextureManager::GetDefaultAlphaFormat()));

    const gfx::Format display = mode.format;
    int32_t anyDepth = 0;
    // Clearing the whole table first makes the ids not tested below count as unsupported.
    for (int32_t id = 0; id < PIXELFORMAT_COUNT; ++id) m_depthFormats[id] = 0;
    for (int32_t id : {PIXELFORMAT_Z16, PIXELFORMAT_Z24X8, PIXELFORMAT_Z24S8}) {
        const gfx::Format depth = D3DFormatFromPixelFormat(id);
        // A depth format must pass two tests: it can be a depth surface on this display, and it
        // works together with the back buffer's format. When the first fails, the second isn't
        // asked.
        m_depthFormats[id] =
            gfx::Succeeded(Record(m_system->CheckDeviceFormat(
                0, s_deviceType, display, gfx::Usage::DepthStencil, gfx::ResourceType::Surface, depth))) &&
                    gfx::Succeeded(Record(m_system->CheckDepthStencilMatch(
                        0, s_deviceType, display, m_present.backBufferFormat, depth)))
                ? 1
                : 0;
        anyDepth |= m_depthFormats[id];
    }
    if (!anyDepth) {
        LogError("D3D9_RenderKernel::Init: not found supported depth beffer format\n");
        return 0;
    }
    // These answers don't go through Record, so an unsupported texture format leaves the last kept
    // result alone.
    for (int32_t id = 0; id < PIXELFORMAT_COUNT; ++id)
        m_textureFormats[id] =
            gfx::Succeeded(m_system->CheckDeviceFormat(
                0, s_deviceType, display, 0, gfx::ResourceType::Texture, D3DFormatFromPixelFormat(id)))
                ? 1
                : 0;
    if (settings.logPixelFormats) LogSupportedFormats();

    // Both larger choices have 24 bits of depth; the one for 32 uses its other 8 bits for stencil.
    const int32_t wantedDepth = settings.zBufferBpp == 24   ? PIXELFORMAT_Z24X8
                                : settings.zBufferBpp == 32 ? PIXELFORMAT_Z24S8
                                                            : PIXELFORMAT_Z16;
    const int32_t depthId = GetDepthFormat(wantedDepth, 1);
    const gfx::Format depthFormat = D3DFormatFromPixelFormat(depthId);
    int32_t maxQuality = -1;
    // Asked again because the number of quality levels depends on the format, so the back buffer's
    // answer can't simply be reused.
    const int32_t quality = MultiSampleQuality(depthFormat, m_present.windowed, maxQuality);
    m_depthStencil.reset();
    gfx::Result created;
    if (quality < 1) {
        created =
            m_device->CreateDepthStencilSurface(m_present.backBufferWidth, m_present.backBufferHeight,
                                                depthFormat, gfx::MultiSample::None, 0, true, m_depthStencil);
        LogInfo("D3D9_RenderKernel::Init: MultiSampleQuality = 0\n");
    } else {
        LogInfo("D3D9_RenderKernel::Init: MultiSampleQuality_Curr = %i\n", quality);
        LogInfo("D3D9_RenderKernel::Init: MultiSampleQuality_Max = %i\n", maxQuality);
        created = m_device->CreateDepthStencilSurface(m_present.backBufferWidth, m_present.backBufferHeight,
                                                      depthFormat, gfx::MultiSample::NonMaskable,
                                                      uint32_t(quality), true, m_depthStencil);
    }
    if (gfx::Failed(Record(created))) {
        LogError("D3D9_RenderKernel::Init: cant create depth buffer\n");
        return 0;
    }
    // Must be done by hand, since the present parameters turn the automatic depth buffer off.
    if (gfx::Failed(Record(m_device->SetDepthStencilSurface(m_depthStencil.get())))) {
        LogError("D3D9_RenderKernel::Init: cant attach depth buffer\n");
        return 0;
    }
    LogInfo("Z-Buffer with %s created\n", PixelFormatName(depthId));

    const gfx::Viewport viewport = {0, 0, m_present.backBufferWidth, m_present.backBufferHeight, 0.0f, 1.0f};
    if (gfx::Failed(Record(m_device->SetViewport(viewport)))) {
        LogError("D3D9_RenderKernel::Init: cant set viewport\n");
        return 0;
    }
    LogInfo("Direct3DDevice9->SetViewport ok.\n");

    // The cast is unchecked, so m_renderDevice has to be the object that MakeRenderDevice built.
    auto* device = static_cast<D3D9_RenderDevice*>(m_renderDevice);
    device->SetZEnable(1);
    device->SetSpecularEnable(1);
    device->SetCullMode(kCullCounterClockwise);
    gfx::Caps caps;
    Record(m_device->GetDeviceCaps(caps));
    device->SetCaps(caps);
    LogInfo("Max Anisotropy = %i\n", int(caps.maxAnisotropy));

    const uint32_t filters = caps.textureFilterCaps;
    // The setting counts quarters of the device's maximum: 2 with a maximum of 16 gives 8, and 4
    // gives 16. With a maximum of 1, a setting of 1 gives 0.25, which rounds to 0 and leaves
    // anisotropy off.
    const int32_t anisotropy =
        RoundHalfEven(float(settings.textureAnisotropy) * float(caps.maxAnisotropy) * 0.25f);
    const bool useAnisotropy = settings.textureAnisotropy >= 1 && anisotropy >= 1;
    if (useAnisotropy)
        LogInfo("Used Anisotropy = %i\n", anisotropy);
    else
        LogInfo("Not used Anisotropy\n");
    for (int32_t stage = 0; stage < 2; ++stage) {
        // Linear is set first and anisotropic over it where supported, so a device without the
        // anisotropic filter keeps linear. The other order would lose anisotropy.
        if (filters & gfx::FilterCaps::MagLinear) device->SetMagFilter(stage, kFilterLinear);
        if (useAnisotropy && (filters & gfx::FilterCaps::MagAnisotropic))
            device->SetMagFilter(stage, kFilterAnisotropic);
        if (filters & gfx::FilterCaps::MinLinear) device->SetMinFilter(stage, kFilterLinear);
        if (useAnisotropy && (filters & gfx::FilterCaps::MinAnisotropic))
            device->SetMinFilter(stage, kFilterAnisotropic);
        device->SetMipFilter(stage, kFilterLinear);
        if (useAnisotropy) device->SetMaxAnisotropy(stage, anisotropy);
    }
    for (int32_t stage = 0; stage < 2; ++stage) device->SetMipMapLodBias(stage, settings.mipMapBias);

    if (caps.alphaCmpCaps & gfx::CapBit(gfx::Compare::GreaterEqual))
        LogInfo("Alpha-Testing State enabled\n");
    else
        LogInfo("Alpha-Testing State not supported\n");

    Engine3D* engine = Engine();
    const int32_t lightLimitDefault = engine ? engine->m_lightLimitDefault : 8;
    // A count above 64 is not used as it stands; the engine's default replaces it, or 8 without an
    // engine. A device reporting 8 keeps 8, and one reporting exactly 64 keeps 64.
    const int32_t lightLimit = caps.maxActiveLights > 64 ? lightLimitDefault : int32_t(caps.maxActiveLights);
    if (engine) engine->m_usedLightLimit = lightLimit;
    LogInfo("Hard MaxActiveLights = %i\n", int32_t(caps.maxActiveLights));
    LogInfo("Used MaxActiveLights = %i\n", lightLimit);

    LogInfo("ALPHABLEND= source: 0x%X, dest: 0x%X\n", caps.srcBlendCaps, caps.destBlendCaps);
    LogInfo("TEXTUREFILTER= 0x%X\n\n", caps.textureFilterCaps);
    return 1;
}

// Drops only the depth surface and keeps the device. Direct3D 9 refuses a reset while such a
// surface exists, so this comes first.
int32_t D3D9_RenderKernel::ReleaseDevice() {
    m_depthStencil.reset();
    return 1;
}

int32_t D3D9_RenderKernel::ResetDevice() {
    if (!m_device) return 0;
    int32_t quality = -1;
    BuildPresentParameters(quality);
    LogInfo("D3D9_RenderKernel::Init: MultiSampleQuality_Curr = %i\n", quality >= 1 ? quality : 0);
    gfx::PresentParameters params = m_present;
    // When the reset fails, the remembered bindings and the size fields stay as they were, while
    // m_present already holds the new request.
    if (gfx::Failed(m_device->Reset(params))) return 0;
    // A reset device has nothing bound: the remembered bindings must not skip the next binds.
    RenderDevice::ForgetAllBindings();
    m_present = params;
    m_backBufferWidth = int32_t(m_present.backBufferWidth);
    m_backBufferHeight = int32_t(m_present.backBufferHeight);
    m_fullScreen = m_present.windowed ? 0 : 1;
    m_backBufferFormat = PixelFormatFromD3DFormat(m_present.backBufferFormat);
    return 1;
}

// Returns 1 when the frame was presented. deviceLost tells a lost device from other errors, but it
// isn't written when there is no device.
int32_t D3D9_RenderKernel::ShowRenderedScene(int32_t& deviceLost) {
    if (!m_device) return 0;
    deviceLost = 0;
    // Must run before Present, as the finished frame can't be relied on in the back buffer
    // afterwards.
    RunBeforePresent();
    const gfx::Result result = m_device->Present();
    if (gfx::Succeeded(result)) return 1;
    // A loss is an ordinary event, for example when the user switches away from full screen, so it
    // is reported to the caller and not logged.
    if (result == gfx::kDeviceLost) {
        deviceLost = 1;
        return 0;
    }
    LogError("D3D9_RenderKernel::ShowRenderedScene: DRIVER INTERNAL ERROR or D3DERR_INVALIDCALL\n");
    return 0;
}

void D3D9_RenderKernel::HideDraws(int32_t hidden) {
    if (m_device) m_device->HideDraws(hidden != 0);
}

int32_t D3D9_RenderKernel::ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    // Only a device that really draws has a frame to read; the null device says it has none.
    uint32_t w = 0, h = 0;
    if (!m_device || gfx::Failed(m_device->ReadBackBuffer(pixels, w, h))) return 0;
    // Width and height are written only on success; after a 0 they keep the caller's values.
    width = int32_t(w);
    height = int32_t(h);
    return 1;
}

// Returns 1 while the device is lost, with resettable telling whether a reset can be tried yet. A
// working device gives 0, and so does a missing one.
int32_t D3D9_RenderKernel::TestDevice(int32_t& resettable) {
    if (!m_device) return 0;
    const gfx::Result result = m_device->TestCooperativeLevel();
    resettable = 0;
    if (result == gfx::kDeviceNotReset) {
        resettable = 1;
        return 1;
    }
    return result == gfx::kDeviceLost ? 1 : 0;
}

// As in the other Make methods, running out of memory gives null instead of an exception, so
// callers must test the result.
RenderGeometry* D3D9_RenderKernel::MakeGeometry(int32_t dynamic, int32_t writeOnly) {
    return new (std::nothrow) RenderGeometry(this, dynamic, writeOnly);
}

DynamicVertexBuffer* D3D9_RenderKernel::MakeDynamicVertexBuffer() {
    // The buffer receives the bare device pointer, so the device must exist before this is called.
    return new (std::nothrow) D3D9_DynamicVertexBuffer(m_device.get(), m_renderDevice);
}

VertexBuffer* D3D9_RenderKernel::MakeVertexBuffer(int32_t dynamic, int32_t writeOnly) {
    BufferCreationFlags flags;
    flags.dynamic = dynamic;
    flags.writeOnly = writeOnly;
    return new (std::nothrow) D3D9_VertexBuffer(m_device.get(), flags);
}

IndexBuffer* D3D9_RenderKernel::MakeIndexBuffer(int32_t dynamic, int32_t writeOnly) {
    BufferCreationFlags flags;
    flags.dynamic = dynamic;
    flags.writeOnly = writeOnly;
    return new (std::nothrow) D3D9_IndexBuffer(m_device.get(), flags);
}

TextureFactory* D3D9_RenderKernel::MakeTextureFactory() {
    return new (std::nothrow) D3D9_TextureFactory(this, m_device.get());
}

RenderDevice* D3D9_RenderKernel::MakeRenderDevice() {
    // Passes the device without ownership; the result is tied to the device held at this moment.
    return new (std::nothrow) D3D9_RenderDevice(m_device.get());
}
