#pragma once
// The graphics system: what the machine offers (adapters, display modes, format and multisample
// support, capabilities) and the maker of devices. One per process; main thread only.
// CreateSystem picks a back end: the GL one draws, the null one records (ORVANE_RENDER=null).
#include <functional>
#include <memory>

#include "platform/d3d/GfxTypes.h"

namespace platform::gfx {

class CommandLog;
class Device;

class System {
public:
    virtual ~System();

    virtual uint32_t GetAdapterCount() const = 0;
    // Display modes of one display format on an adapter, enumerated by index.
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, Format format) const = 0;
    virtual Result EnumAdapterModes(uint32_t adapter, Format format, uint32_t index,
                                    DisplayMode& out) const = 0;
    virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const = 0;

    // kOk when `format` can be used as `type` with `usage` while the display runs in `adapterFormat`,
    // kNotAvailable when not, kInvalidCall for a bad adapter or display format.
    virtual Result CheckDeviceFormat(uint32_t adapter, DeviceType deviceType, Format adapterFormat,
                                     uint32_t usage, ResourceType type, Format format) const = 0;
    virtual Result CheckDepthStencilMatch(uint32_t adapter, DeviceType deviceType, Format adapterFormat,
                                          Format renderTargetFormat, Format depthFormat) const = 0;
    // On success `qualityLevels` (when not null) receives the number of quality levels of the type.
    virtual Result CheckDeviceMultiSampleType(uint32_t adapter, DeviceType deviceType, Format surfaceFormat,
                                              bool windowed, MultiSample type,
                                              uint32_t* qualityLevels) const = 0;
    virtual Result GetDeviceCaps(uint32_t adapter, DeviceType deviceType, Caps& out) const = 0;

    // Makes a device for the window. `behavior` holds one CreateFlags vertex-processing flag;
    // `params` gets the sizes, format and count actually used.
    virtual Result CreateDevice(uint32_t adapter, DeviceType deviceType, void* window, uint32_t behavior,
                                PresentParameters& params, std::unique_ptr<Device>& out) = 0;

    // The log of every accepted and refused call, which both back ends write alike (tests read it).
    virtual CommandLog& GetCommandLog() = 0;
};

enum class RenderBackend { Gl, Null };

// ORVANE_RENDER=null selects the null back end; unset or anything else the GL one.
RenderBackend RenderBackendFromEnvironment();

struct SystemConfig {
    // Client size of a window handle; resolves windowed back buffers of size 0. When absent or failing,
    // the null back end uses its profile's client size.
    std::function<bool(void* window, uint32_t& width, uint32_t& height)> clientSize;
};

// The system of a back end, or null when that back end is not built into this program. The null back end made
// here keeps its command log off (formatting every call as text would cost a headless game most of its
// frame) unless ORVANE_COMMAND_LOG is set to anything but "0"; a NullSystem made directly logs.
std::unique_ptr<System> CreateSystem(RenderBackend backend, const SystemConfig& config = {});

}  // namespace platform::gfx
