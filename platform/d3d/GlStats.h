#pragma once
// Work the GL back end's device handed to GL since it was made, for tests and benchmarks that check that
// redundant work never reaches the driver. Main thread only.
#include <cstdint>
#include <string>

namespace platform::gfx {

class Device;

struct GlStats {
    uint64_t stateCalls = 0;  // state changes that reached GL (redundant ones never do)
    uint64_t drawCalls = 0;
    uint64_t textureUploads = 0;  // texture levels sent to GL
    uint64_t bufferUploads = 0;   // vertex and index ranges sent to GL
    // GL objects made and not deleted yet: a count that grows while the resources in use do not is a leak.
    int64_t liveTextures = 0;
    int64_t liveBuffers = 0;
};

// The device's statistics; null for a device of another back end.
const GlStats* GetGlStats(const Device& device);

// The GL device writes the triangles of the next whole frame it draws (from one Present to the next) to the
// file, with their textures, for a plain GL program to draw again (GlFrameCapture.h has the file's form).
// False for a device of another back end.
bool CaptureNextFrame(Device& device, const std::string& path);

}  // namespace platform::gfx
