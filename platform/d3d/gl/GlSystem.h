#pragma once
// The GL back end's system: the display modes of SDL's first display, and devices that draw with a
// fixed-function OpenGL 2.1 (compatibility) context made on an SDL window. The window is passed as its
// opaque handle (platform::Window::NativeHandle) and must have been made for OpenGL.
//
// Every call is checked and recorded by the null back end's rules before it reaches GL, so both back ends
// accept and refuse exactly the same calls and write the same command log (disabled here until a test
// turns it on). The capabilities reflect the GL context once a device exists; before that they are the
// null profile's. Main thread only.
#include <memory>

#include "platform/d3d/System.h"

namespace platform::gfx {

class NullControl;
class NullSystem;

struct GlOptions {
    // DXT textures go to GL compressed when the driver takes S3TC; false decodes them on the CPU always.
    bool compressedTextures = true;
};

class GlSystem final : public System {
public:
    // Null, with a logged line, when SDL's video subsystem cannot start.
    static std::unique_ptr<GlSystem> Create(const SystemConfig& config = {}, const GlOptions& options = {});
    ~GlSystem() override;

    // The command log and injectable failures the devices share with the null back end's checks.
    NullControl& Control();
    CommandLog& GetCommandLog() override;

    uint32_t GetAdapterCount() const override;
    uint32_t GetAdapterModeCount(uint32_t adapter, Format format) const override;
    Result EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode& out) const override;
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const override;
    Result CheckDeviceFormat(uint32_t adapter, DeviceType deviceType, Format adapterFormat, uint32_t usage,
                             ResourceType type, Format format) const override;
    Result CheckDepthStencilMatch(uint32_t adapter, DeviceType deviceType, Format adapterFormat,
                                  Format renderTargetFormat, Format depthFormat) const override;
    Result CheckDeviceMultiSampleType(uint32_t adapter, DeviceType deviceType, Format surfaceFormat,
                                      bool windowed, MultiSample type,
                                      uint32_t* qualityLevels) const override;
    Result GetDeviceCaps(uint32_t adapter, DeviceType deviceType, Caps& out) const override;
    // `window` (or params.deviceWindow) is the SDL window; kNotAvailable when no GL context can be made on
    // it.
    Result CreateDevice(uint32_t adapter, DeviceType deviceType, void* window, uint32_t behavior,
                        PresentParameters& params, std::unique_ptr<Device>& out) override;

private:
    GlSystem(std::unique_ptr<NullSystem> front, const GlOptions& options);

    std::unique_ptr<NullSystem> m_front;  // checks and records every call
    GlOptions m_options;
};

}  // namespace platform::gfx
