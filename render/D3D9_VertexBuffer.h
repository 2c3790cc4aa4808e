#pragma once
// The buffers of the render interface over the graphics layer's device buffers: static vertex and index
// buffers and the batching dynamic vertex buffer. Made by D3D9_RenderKernel.
#include <memory>

#include "platform/d3d/GfxTypes.h"
#include "render/DynamicVertexBuffer.h"
#include "render/VertexBuffer.h"

namespace platform::gfx {
class Device;
class VertexBuffer;
class IndexBuffer;
}  // namespace platform::gfx

class RenderDevice;

// How a static buffer is made: usage bits and pool follow from these.
struct BufferCreationFlags {
    int32_t dynamic = 0;
    int32_t softwareProcessing = 0;
    int32_t writeOnly = 0;
    int32_t systemMemory = 0;
};

class D3D9_VertexBuffer : public VertexBuffer {
public:
    D3D9_VertexBuffer(platform::gfx::Device* device, const BufferCreationFlags& flags);
    ~D3D9_VertexBuffer() override;

    int32_t Lock(int32_t kind, int32_t first, int32_t count) override;
    int32_t Unlock() override;
    int32_t CreateVertexBuffer(int32_t vertexFormat, int32_t count) override;

    // Null until CreateVertexBuffer succeeded.
    platform::gfx::VertexBuffer* GetDeviceBuffer() const { return m_buffer.get(); }

private:
    platform::gfx::Device* m_device;
    std::unique_ptr<platform::gfx::VertexBuffer> m_buffer;
    uint32_t m_fvf = 0;
    int32_t m_pool = 2147483647;  // until created
    uint32_t m_usage = 0;
    BufferCreationFlags m_flags;
};

class D3D9_IndexBuffer : public IndexBuffer {
public:
    D3D9_IndexBuffer(platform::gfx::Device* device, const BufferCreationFlags& flags);
    ~D3D9_IndexBuffer() override;

    int32_t Lock(int32_t kind, int32_t first, int32_t count) override;
    int32_t Unlock() override;
    int32_t CreateIndexBuffer(int32_t count, int32_t is32) override;

    platform::gfx::IndexBuffer* GetDeviceBuffer() const { return m_buffer.get(); }

private:
    platform::gfx::Device* m_device;
    std::unique_ptr<platform::gfx::IndexBuffer> m_buffer;
    int32_t m_pool = 2147483647;
    uint32_t m_usage = 0;
    BufferCreationFlags m_flags;
};

class D3D9_DynamicVertexBuffer : public DynamicVertexBuffer {
public:
    // Indexed batches are bound through the render device (its bind memory).
    D3D9_DynamicVertexBuffer(platform::gfx::Device* device, RenderDevice* renderDevice);
    ~D3D9_DynamicVertexBuffer() override;

    int32_t CreateBuffer(int32_t vertexFormat, int32_t vertexCount) override;
    int32_t RenderPrepairedVertexes() override;
    int32_t FillBuffer(const void* vertices, int32_t offset, int32_t bytes, int32_t discard) override;

    platform::gfx::VertexBuffer* GetDeviceBuffer() const { return m_buffer.get(); }

private:
    int32_t DrawIndexed(uint32_t primitiveCount);

    platform::gfx::Device* m_device;
    RenderDevice* m_renderDevice;
    std::unique_ptr<platform::gfx::VertexBuffer> m_buffer;
    uint32_t m_fvf = 0;
};
