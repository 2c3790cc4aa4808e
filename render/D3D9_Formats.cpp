/*
 * Maps pixel format ids to graphics formats and back through one table.
 */
#include "render/D3D9_Formats.h"

namespace gfx = platform::gfx;

namespace {

// An entry's position is its id, so reordering entries changes both conversions, and a new entry
// needs the 16 in both functions raised as well.
constexpr gfx::Format kFormats[16] = {
    gfx::Format::A8R8G8B8, gfx::Format::A1R5G5B5, gfx::Format::A4R4G4B4, gfx::Format::R8G8B8,
    gfx::Format::R5G6B5,   gfx::Format::X8R8G8B8, gfx::Format::X1R5G5B5, gfx::Format::X4R4G4B4,
    gfx::Format::DXT1,     gfx::Format::DXT2,     gfx::Format::DXT3,     gfx::Format::DXT4,
    gfx::Format::DXT5,     gfx::Format::D16,      gfx::Format::D24X8,    gfx::Format::D24S8,
};

}  // namespace

gfx::Format D3DFormatFromPixelFormat(int32_t id) {
    return id >= 0 && id < 16 ? kFormats[id] : gfx::Format::A8R8G8B8;
}

int32_t PixelFormatFromD3DFormat(gfx::Format format) {
    for (int32_t id = 0; id < 16; ++id)
        if (kFormats[id] == format) return id;
    return -1;
}
