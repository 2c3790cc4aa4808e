#pragma once
// The GL back end's device: the Device interface drawn with fixed-function OpenGL 2.1 in the window's
// context, plus the statistics that tests and benchmarks read. Made by GlSystem::CreateDevice; main thread
// only, with its context current. Private to the platform library (its tests and benchmarks may look in).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/Device.h"
#include "platform/d3d/GlStats.h"

namespace platform::gfx {

class GlDevice : public Device {
public:
    virtual const GlStats& Stats() const = 0;
    virtual void CaptureNextFrame(const std::string& path) = 0;
};

}  // namespace platform::gfx
