#pragma once
// The null back end: a system and devices that accept every valid call, keep buffers and textures
// in CPU memory (locks return real memory, data persists, read-back works), draw nothing, and write
// every call into a CommandLog. Tests steer it through NullControl: the machine it pretends to be
// (NullProfile), injected failures, and device loss. Invalid calls fail as the device model says
// (kInvalidCall), so misuse shows up in headless runs too.
#include <memory>
#include <vector>

#include "platform/d3d/CommandLog.h"
#include "platform/d3d/System.h"

namespace platform::gfx {

// The machine the null system pretends to be. Default(): a typical card of its time.
struct NullProfile {
    std::vector<DisplayMode> modes;      // every adapter mode (several display formats)
    DisplayMode desktop;                 // the adapter's current mode
    std::vector<Format> displayFormats;  // usable as back buffers / adapter formats
    std::vector<Format> textureFormats;
    std::vector<Format> depthFormats;
    std::vector<Format> renderTargetFormats;
    uint32_t multiSampleQualityLevels = 4;  // of MultiSample::NonMaskable; 0 = none
    Caps caps;
    uint32_t clientWidth = 800;  // window client size when SystemConfig::clientSize cannot tell
    uint32_t clientHeight = 600;

    static NullProfile Default();
};

// Calls whose failure can be injected.
enum class NullCall {
    CreateDevice,
    Reset,
    Present,
    GetDisplayMode,
    CreateDepthStencilSurface,
    SetDepthStencilSurface,
    SetViewport,
    CreateTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    Lock,  // buffer locks and texture level locks
    Unlock,
    SetStreamSource,
    SetFVF,
    SetIndices,
    Draw,  // all four draw calls
    Count
};

enum class NullDeviceState {
    Operational,
    Lost,      // present and the cooperative test report kDeviceLost; reset is refused
    NotReset,  // present reports kDeviceLost; the cooperative test kDeviceNotReset; reset may succeed
};

// Shared by a null system, its devices and their resources.
class NullControl {
public:
    explicit NullControl(NullProfile profile);

    CommandLog& Log() { return m_log; }
    NullProfile& Profile() { return m_profile; }

    // The next `count` calls of the kind fail with `code`, after `skip` of them went through.
    void FailCalls(NullCall call, Result code, int count = 1, int skip = 0);
    void ClearFaults();
    // Result of the injected fault for one call of the kind (kOk when none is pending); used by the back end.
    Result TakeFault(NullCall call);

    // Loss as the device model shows it. With `testsUntilResettable` >= 0 a Lost device turns
    // NotReset after that many cooperative tests.
    void SetDeviceState(NullDeviceState state, int testsUntilResettable = -1);
    NullDeviceState DeviceState() const { return m_state; }
    Result CooperativeLevel();  // advances the Lost countdown

    // Live resources (a reset is refused while default-pool ones remain).
    int LiveResources() const { return m_live; }
    int LiveDefaultPoolResources() const { return m_liveDefault; }
    void Track(Pool pool, int delta);
    uint32_t NextSerial(ResourceType type);

private:
    struct Fault {
        Result code = kOk;
        int count = 0;
        int skip = 0;
    };
    NullProfile m_profile;
    CommandLog m_log;
    Fault m_faults[size_t(NullCall::Count)];
    NullDeviceState m_state = NullDeviceState::Operational;
    int m_testsUntilResettable = -1;
    int m_live = 0;
    int m_liveDefault = 0;
    uint32_t m_serials[8] = {};
};

class NullSystem final : public System {
public:
    explicit NullSystem(NullProfile profile = NullProfile::Default(), SystemConfig config = {});
    ~NullSystem() override;

    NullControl& Control() { return *m_control; }
    CommandLog& GetCommandLog() override;
    std::shared_ptr<NullControl> SharedControl() const { return m_control; }

    uint32_t GetAdapterCount() const override { return 1; }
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
    Result CreateDevice(uint32_t adapter, DeviceType deviceType, void* window, uint32_t behavior,
                        PresentParameters& params, std::unique_ptr<Device>& out) override;

private:
    std::shared_ptr<NullControl> m_control;
    SystemConfig m_config;
};

}  // namespace platform::gfx
