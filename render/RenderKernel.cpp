/*
 * Holds the device-independent part of the kernel: format choice, the display mode list, the
 * before-present hook and the lifetime of the render device and texture factory. Three flag
 * arrays, indexed by pixel format id, say what is supported, and the format getters all search
 * them through PickFormat. CommonSetUp must have built the preference records before a getter can
 * fall back to a substitute format.
 */
#include "render/RenderKernel.h"

#include "core/Log.h"
#include "render/RenderDevice.h"
#include "render/TextureFactory.h"

namespace {

bool IsKnownId(int32_t id) {
    return id >= 0 && id < PIXELFORMAT_COUNT;
}

}  // namespace

RenderKernel::RenderKernel() {
    InitPixelFormatTable();
}

RenderKernel::~RenderKernel() {
    // The factory counts as one reference to the kernel, so it has to go before the count is
    // checked below.
    delete m_textureFactory;
    m_textureFactory = nullptr;
    delete m_renderDevice;
    m_renderDevice = nullptr;
    // Drops the reference held since construction. A count of 1 passes silently; a count of 3 logs
    // both warnings, the second with the 2 that remain.
    if (m_refCount-- != 1) LogWarning("~RenderKernel: RefCount != 0\n");
    if (m_refCount != 0) LogWarning("RefCount(%i) != 0 (CRITICAL_ERROR)\n", m_refCount);
}

int32_t RenderKernel::ReadBackBuffer(std::vector<uint32_t>&, int32_t&, int32_t&) {
    return 0;
}

void RenderKernel::RunBeforePresent() {
    if (!m_beforePresent) return;
    // Dropped first, so a hook may set the next one.
    std::function<void(RenderKernel&)> hook = std::move(m_beforePresent);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
    // otherwise the test above might run a stale hook on the next frame.
    m_beforePresent = nullptr;
    hook(*this);
}

int32_t RenderKernel::PrepareNewDisplayParams(int32_t fullScreen, int32_t width, int32_t height,
                                              int32_t bitsPerPixel) {
    m_fullScreen = fullScreen;
    m_backBufferWidth = width;
    m_backBufferHeight = height;
    m_bitsPerPixel = bitsPerPixel;
    return 1;
}

int32_t RenderKernel::PickFormat(const int32_t supported[PIXELFORMAT_COUNT], int32_t id,
                                 int32_t preferFirst) const {
    // The id indexes both the flags and the preference records, so it is checked before either is
    // read.
    if (!IsKnownId(id)) return -1;
    if (supported[id]) return id;
    const FormatPreference& preference = m_preferences[id];
    int32_t result = preferFirst ? preference.PickFirst(supported) : preference.PickSecond(supported);
    // preferFirst sets the order of the two lists, not which are allowed: when the preferred one
    // has no supported format, the other is tried.
    if (result == -1)
        result = preferFirst ? preference.PickSecond(supported) : preference.PickFirst(supported);
    return result;
}

int32_t RenderKernel::GetTextureFormat(int32_t id, int32_t preferFirst) const {
    return PickFormat(m_textureFormats, id, preferFirst);
}

int32_t RenderKernel::GetDepthFormat(int32_t id, int32_t preferFirst) const {
    return PickFormat(m_depthFormats, id, preferFirst);
}

int32_t RenderKernel::GetDisplayFormat(int32_t id, int32_t preferFirst) const {
    return PickFormat(m_displayFormats, id, preferFirst);
}

int32_t RenderKernel::IsDisplayFormatSupported(int32_t id) const {
    return IsKnownId(id) ? m_displayFormats[id] : 0;
}
int32_t RenderKernel::IsDepthFormatSupported(int32_t id) const {
    return IsKnownId(id) ? m_depthFormats[id] : 0;
}
int32_t RenderKernel::IsTextureFormatSupported(int32_t id) const {
    return IsKnownId(id) ? m_textureFormats[id] : 0;
}

int32_t RenderKernel::CommonSetUp() {
    for (int32_t id = 0; id < PIXELFORMAT_COUNT; ++id) m_preferences[id].Build(id);
    // Allows a repeated call: the old pair is deleted in the destructor's order, factory first,
    // before new ones are made.
    delete m_textureFactory;
    m_textureFactory = nullptr;
    delete m_renderDevice;
    m_renderDevice = MakeRenderDevice();
    m_textureFactory = MakeTextureFactory();
    // If just one of the two was made, it stays in its member and is deleted by the destructor or
    // the next call.
    return m_renderDevice && m_textureFactory ? 1 : 0;
}

void RenderKernel::AddDisplayMode(int32_t width, int32_t height, int32_t format) {
    if (!IsKnownId(format)) return;
    // The refresh rate is not compared, so modes that differ in nothing else collapse into one
    // entry.
    for (const DisplayModeRecord& mode : m_displayModes)
        if (mode.width == width && mode.height == height && mode.format == format) return;
    m_displayModes.push_back({width, height, format, 0});
    m_displayFormats[format] = 1;
}

void RenderKernel::LogSupportedFormats() const {
    LogInfo("\nSupported Display modes:\n");
    for (size_t i = 0; i < m_displayModes.size(); ++i) {
        const DisplayModeRecord& mode = m_displayModes[i];
        LogInfo("\tMode %2i: %4i x %4i Bpp=%2i, RefreshRate=%2i, %s\n", int(i), mode.width, mode.height,
                GetPixelFormatInfo(mode.format).bitsPerPixel, mode.refreshRate, PixelFormatName(mode.format));
    }
    const struct {
        const char* title;
        const int32_t* flags;
    } groups[] = {
        {"\nSupported Display pixelfomats:\n", m_displayFormats},
        {"\nSupported Z-Buffer pixelfomats:\n", m_depthFormats},
        {"\nSupported Texture pixelfomats:\n", m_textureFormats},
    };
    for (const auto& group : groups) {
        LogInfo("%s", group.title);
        for (int32_t id = 0; id < PIXELFORMAT_COUNT; ++id)
            if (group.flags[id]) LogInfo("\t(+) %s\n", PixelFormatName(id));
    }
}
