#pragma once
#include <cstdint>

// Shared geometry the effects copy once from a mesh of "DATA\OBJECT\": the first sub-mesh's vertex positions
// with the absolute values of their texture coordinates, and its 16-bit indices, in static buffers. The mesh
// object is deleted once copied. Main thread only.
class RenderDevice;
class RenderGeometry;

// A new geometry (owned by the caller); null without a device or when the mesh cannot be read.
RenderGeometry* CopyMeshGeometry(const char* name);

// Stage 0 for drawing such geometry in the texture-factor colour (times the texture when textured), with a
// texture transform and wrapped addressing; and back as the blend mode's state group has it.
void BeginFactorStage(RenderDevice& device, int32_t textured);
void EndFactorStage(RenderDevice& device, int32_t blendMode);
