#pragma once
// The graphics device: the fixed-function drawing interface the renderer talks to. One per window,
// made by System::CreateDevice; main thread only. Every operation returns a Result (kOk or a
// failure code) and never throws. The device starts with the device model's default states and
// returns to them after every successful Reset.
//
// Device loss: Present and TestCooperativeLevel report kDeviceLost while the device cannot be used,
// TestCooperativeLevel reports kDeviceNotReset once Reset may be called. A Reset is refused while any
// resource of the default pool (dynamic buffers, render targets, depth-stencil surfaces) still exists.
#include <memory>
#include <vector>

#include "platform/d3d/GfxTypes.h"

namespace platform::gfx {

class Surface;
class Texture;
class VertexBuffer;
class IndexBuffer;

class Device {
public:
    virtual ~Device();

    // Presentation and device loss.
    virtual Result TestCooperativeLevel() = 0;
    virtual Result Reset(PresentParameters& params) = 0;  // writes back the sizes and format used
    virtual Result Present() = 0;                         // whole back buffer to the device window
    // The back buffer as drawn since the last Present: `width` x `height` pixels 0xAARRGGBB, top row first.
    // Call it before Present (after it the back buffer's contents are undefined). A device that draws
    // nothing (the null device) has no frame: kNotAvailable, nothing written.
    virtual Result ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) = 0;
    virtual Result GetDeviceCaps(Caps& out) const = 0;
    virtual Result GetDisplayMode(DisplayMode& out) const = 0;
    virtual Result GetPresentParameters(PresentParameters& out) const = 0;
    // System::CheckDeviceFormat for this device's adapter, type and display format.
    virtual Result CheckDeviceFormat(uint32_t usage, ResourceType type, Format format) const = 0;

    // Depth buffer and viewport.
    virtual Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, MultiSample type,
                                             uint32_t quality, bool discard,
                                             std::unique_ptr<Surface>& out) = 0;
    virtual Result SetDepthStencilSurface(Surface* surface) = 0;  // null: no depth buffer
    virtual Surface* GetDepthStencilSurface() const = 0;
    virtual Result SetViewport(const Viewport& viewport) = 0;
    virtual Result GetViewport(Viewport& out) const = 0;

    // States. Getters return the device's current value (kInvalidCall for an index out of range).
    virtual Result SetRenderState(RenderState state, uint32_t value) = 0;
    virtual Result GetRenderState(RenderState state, uint32_t& out) const = 0;
    virtual Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
    virtual Result GetSamplerState(uint32_t sampler, SamplerState state, uint32_t& out) const = 0;
    virtual Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
    virtual Result GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t& out) const = 0;

    // Lights (any index; a light enabled before it was set is the default white directional light),
    // material and transforms.
    virtual Result SetLight(uint32_t index, const Light& light) = 0;
    virtual Result GetLight(uint32_t index, Light& out) const = 0;
    virtual Result LightEnable(uint32_t index, bool enable) = 0;
    virtual Result GetLightEnable(uint32_t index, bool& out) const = 0;
    virtual Result SetMaterial(const Material& material) = 0;
    virtual Result GetMaterial(Material& out) const = 0;
    virtual Result SetTransform(TransformKind kind, const Matrix& matrix) = 0;
    virtual Result GetTransform(TransformKind kind, Matrix& out) const = 0;

    // Resources. `levels` 0 makes the whole mip chain. Formats and pools the device does not
    // offer give kInvalidCall; exhausted memory gives kOutOfVideoMemory.
    virtual Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 Format format, Pool pool, std::unique_ptr<Texture>& out) = 0;
    virtual Result CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                                      std::unique_ptr<VertexBuffer>& out) = 0;
    virtual Result CreateIndexBuffer(uint32_t bytes, uint32_t usage, Format format, Pool pool,
                                     std::unique_ptr<IndexBuffer>& out) = 0;
    // How many resources this device made still exist. Each holds the device, so the device outlives its
    // owner's release while any remains.
    virtual uint32_t GetResourceCount() const = 0;
    // Copies every level of a system-memory texture into a default-pool texture of the same shape.
    virtual Result UpdateTexture(Texture& source, Texture& destination) = 0;

    // Bindings. The device does not own what is bound.
    virtual Result SetTexture(uint32_t stage, Texture* texture) = 0;
    virtual Texture* GetTexture(uint32_t stage) const = 0;
    virtual Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                   uint32_t stride) = 0;
    virtual Result SetFVF(uint32_t fvf) = 0;
    virtual Result SetIndices(IndexBuffer* buffer) = 0;

    // Drawing; draws are valid only between BeginScene and EndScene.
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Flags from ClearFlags; ZBuffer needs a depth buffer, Stencil one with a stencil part.
    virtual Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    // Index i refers to vertex baseVertex + i; every index must lie in [minIndex, minIndex + vertexCount).
    virtual Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                        uint32_t vertexCount, uint32_t startIndex,
                                        uint32_t primitiveCount) = 0;
    // Draws from caller memory with the current vertex format; the stream source is left unbound.
    virtual Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                   uint32_t stride) = 0;
    virtual Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                          uint32_t primitiveCount, const void* indices, Format indexFormat,
                                          const void* vertices, uint32_t stride) = 0;
    // While hidden, draws are checked and answered, and change bindings, as drawn ones do, but put nothing
    // on the back buffer: for a caller that knows something opaque covers all of it later in the frame.
    virtual void HideDraws(bool hidden) = 0;
};

}  // namespace platform::gfx
