#pragma once
// The 3D engine's window, device settings and render kernel. Until the engine is built it is an object
// without a device that Root creates and deletes; its device is never lost.
#include <cstdint>

class Engine3D {
public:
    Engine3D() = default;
    ~Engine3D() = default;
    Engine3D(const Engine3D&) = delete;
    Engine3D& operator=(const Engine3D&) = delete;

    // The device-lost flag: set when the device is lost, cleared by the next successful present.
    int32_t IsDeviceLost() const { return m_deviceLost; }

private:
    int32_t m_deviceLost = 0;
};
