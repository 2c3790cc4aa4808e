#pragma once
// The 3D engine's window, device settings and render kernel. Until the engine is built it is an object
// without a device that Root creates and deletes; its device is never lost, and it holds the device settings
// that the input code reads and what the render kernel's device set-up writes into it.
#include <cstdint>

class Engine3D {
public:
    // What the device was (or will be) created with.
    struct DeviceSettings {
        uint32_t backBufferWidth = 0;
        uint32_t backBufferHeight = 0;
        int32_t fullScreen = 0;
    };

    Engine3D() = default;
    ~Engine3D() = default;
    Engine3D(const Engine3D&) = delete;
    Engine3D& operator=(const Engine3D&) = delete;

    // The device-lost flag: set when the device is lost, cleared by the next successful present.
    int32_t IsDeviceLost() const { return m_deviceLost; }

    DeviceSettings deviceSettings;

    // Lights the device may have on at once: the device's own limit, or the default when it reports more
    // than 64.
    int32_t m_lightLimitDefault = 8;
    int32_t m_usedLightLimit = 8;
    // The result of the kernel's last device call during its initialisation.
    int32_t m_lastDeviceResult = 0;

private:
    int32_t m_deviceLost = 0;
};
