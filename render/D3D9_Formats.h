#pragma once
// Conversions between the engine's pixel format ids and the graphics layer's formats, for the device
// implementation only.
#include <cstdint>

#include "platform/d3d/GfxTypes.h"

// Ids 0..15 to their formats; any other id gives A8R8G8B8.
platform::gfx::Format D3DFormatFromPixelFormat(int32_t id);
// The id of a format; -1 for formats without one.
int32_t PixelFormatFromD3DFormat(platform::gfx::Format format);
