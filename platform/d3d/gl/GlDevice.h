#pragma once
// The GL back end's device: the Device interface drawn with fixed-function OpenGL 2.1 in the window's
// context, plus what tests and tools ask of a device that really draws. Made by GlSystem::CreateDevice;
// main thread only, with its context current.
#include <cstdint>
#include <vector>

#include "platform/d3d/Device.h"

namespace platform::gfx {

// Work the device handed to GL since it was made.
struct GlStats {
    uint64_t stateCalls = 0;  // state changes that reached GL (redundant ones never do)
    uint64_t drawCalls = 0;
    uint64_t textureUploads = 0;  // texture levels sent to GL
    uint64_t bufferUploads = 0;   // vertex and index ranges sent to GL
};

class GlDevice : public Device {
public:
    // The back buffer as drawn since the last Present: `width` x `height` pixels 0xAARRGGBB, top row first.
    // Call it before Present (after it the back buffer's contents are undefined).
    virtual Result ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) = 0;
    virtual const GlStats& Stats() const = 0;
};

}  // namespace platform::gfx
