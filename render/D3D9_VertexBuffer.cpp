/*
 * Implements static vertex and index buffers and a dynamic vertex buffer on top of device buffers.
 * The static kinds share two templates for locking and unlocking, which work on lock fields kept
 * in the engine object; their creation flags decide usage and pool. A buffer has to be created
 * before it can be locked, filled or drawn, and creating it again replaces the old device buffer
 * only if the new one was made. The dynamic buffer is filled by byte ranges and then draws its
 * pending batch, either directly or through an index buffer bound by the render device. The
 * indexed path also applies a requested fog for that one draw.
 */
#include "render/D3D9_VertexBuffer.h"

#include <cstring>

#include "core/Log.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/Resource.h"
#include "render/D3D9_RenderKernel.h"
#include "render/RenderDevice.h"
#include "render/RenderTypes.h"
#include "render/SceneRoot.h"

namespace gfx = platform::gfx;

namespace {

// The flags are independent, and each one set adds its own bit.
uint32_t UsageOf(const BufferCreationFlags& f) {
    uint32_t usage = 0;
    if (f.dynamic) usage |= gfx::Usage::Dynamic;
    if (f.softwareProcessing) usage |= gfx::Usage::SoftwareProcessing;
    if (f.writeOnly) usage |= gfx::Usage::WriteOnly;
    return usage;
}

// System memory wins over dynamic. Dynamic buffers go to the default pool because Direct3D 9 does
// not allow dynamic usage in the managed one.
gfx::Pool PoolOf(const BufferCreationFlags& f) {
    if (f.systemMemory) return gfx::Pool::SystemMem;
    return f.dynamic ? gfx::Pool::Default : gfx::Pool::Managed;
}

// Render states take 32-bit integers, so a float has to travel as its bit pattern and not as a
// converted number: 1.0f becomes 0x3f800000, not 1.
uint32_t VertexBufferFloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The lock and unlock rules the two static buffer kinds share. Buffer is gfx::VertexBuffer or
// gfx::IndexBuffer; the lock state lives in the engine object's fields.
template <class Buffer>
int32_t LockBuffer(Buffer* buffer, const BufferCreationFlags& flags, int32_t elementSize,
                   int32_t elementCount, int32_t kind, int32_t first, int32_t count, int32_t& lockKind,
                   void*& data, int32_t& lockedCount, const char* failure) {
    // A non-zero lockKind means the buffer is already locked; nested locks are refused, since
    // there is room for only one pointer and count.
    if (!buffer || first < 0 || count < 0 || lockKind != 0) {
        LogError("%s", failure);
        return 0;
    }
    const uint32_t offset = uint32_t(elementSize) * uint32_t(first);
    // Size 0 stands for the whole buffer. With 100 elements of 32 bytes, first 0 and count 100
    // give offset 0 and size 0, while first 10 and count 20 give offset 320 and size 640.
    const uint32_t size = first == 0 && count == elementCount ? 0 : uint32_t(elementSize) * uint32_t(count);
    uint32_t lockFlags = 0;
    // Kind 2 reads. Kind 4 discards the old contents, but only on a dynamic buffer, as Direct3D 9
    // accepts that flag for no other. A kind that matches no branch locks with no flags.
    if (kind == 2)
        lockFlags = gfx::LockFlags::ReadOnly | (flags.dynamic ? uint32_t(gfx::LockFlags::NoOverwrite) : 0u);
    else if (kind == 4 && flags.dynamic)
        lockFlags = gfx::LockFlags::Discard;
    else if (kind == kLockWriteAll)
        lockFlags = gfx::LockFlags::WritesAll;  // a plain write lock whose writer fills the whole range
    void* bits = nullptr;
    if (gfx::Failed(buffer->Lock(offset, size, &bits, lockFlags))) {
        LogError("%s", failure);
        return 0;
    }
    // Written only after the device lock succeeded, so a failure leaves the caller's lock fields
    // as they were.
    lockKind = kind;
    data = bits;
    lockedCount = count;
    return 1;
}

template <class Buffer>
int32_t UnlockBuffer(Buffer* buffer, int32_t& lockKind, void*& data, int32_t& lockedCount,
                     const char* failure) {
    // Unlocking a buffer that is not locked returns 0 without a log entry.
    if (!buffer || lockKind == 0) return 0;
    // A failed unlock keeps the lock state, so the object still counts as locked and Unlock can be
    // called again.
    if (gfx::Failed(buffer->Unlock())) {
        LogError("%s", failure);
        return 0;
    }
    // Only a managed buffer that may have been written is preloaded again. This has to come before
    // lockKind is cleared.
    if (lockKind != 2 && buffer->GetPool() == gfx::Pool::Managed) buffer->PreLoad();
    lockKind = 0;
    data = nullptr;
    lockedCount = 0;
    return 1;
}

}  // namespace

D3D9_VertexBuffer::D3D9_VertexBuffer(gfx::Device* device, const BufferCreationFlags& flags)
    : m_device(device), m_flags(flags) {}

D3D9_VertexBuffer::~D3D9_VertexBuffer() = default;

// Here first and count are in vertices; LockBuffer turns them into bytes with the stride stored at
// creation. Before CreateVertexBuffer has succeeded the device buffer is null and the lock fails.
int32_t D3D9_VertexBuffer::Lock(int32_t kind, int32_t first, int32_t count) {
    return LockBuffer(m_buffer.get(), m_flags, m_elementSize, m_count, kind, first, count, m_lockKind,
                      m_lockedData, m_lockedCount, "D3D9_VertexBuffer::Lock: cant lock vertex_buffer\n");
}

int32_t D3D9_VertexBuffer::Unlock() {
    return UnlockBuffer(m_buffer.get(), m_lockKind, m_lockedData, m_lockedCount,
                        "D3D9_VertexBuffer::Unlock: cant unlock vertex_buffer\n");
}

// The size is the stride of the format times the count, so 100 vertices of 32 bytes need 3200
// bytes. The new buffer is built in a local variable, so on failure the old one and its fields
// remain in use.
int32_t D3D9_VertexBuffer::CreateVertexBuffer(int32_t vertexFormat, int32_t count) {
    const int32_t stride = VertexFormatStride(vertexFormat);
    const uint32_t usage = UsageOf(m_flags);
    const gfx::Pool pool = PoolOf(m_flags);
    std::unique_ptr<gfx::VertexBuffer> buffer;
    if (!m_device || count < 0 ||
        gfx::Failed(m_device->CreateVertexBuffer(uint32_t(stride) * uint32_t(count), usage,
                                                 VertexFormatFVF(vertexFormat), pool, buffer))) {
        LogError("D3D9_VertexBuffer::CreateVertexBuffer: CreateVertexBuffer error.\n");
        return 0;
    }
    m_buffer = std::move(buffer);
    m_fvf = VertexFormatFVF(vertexFormat);
    m_usage = usage;
    m_pool = int32_t(pool);
    m_vertexFormat = vertexFormat;
    m_elementSize = stride;
    m_count = count;
    // A lock belonged to the buffer just replaced; the new one starts unlocked.
    m_lockKind = 0;
    return 1;
}

D3D9_IndexBuffer::D3D9_IndexBuffer(gfx::Device* device, const BufferCreationFlags& flags)
    : m_device(device), m_flags(flags) {}

D3D9_IndexBuffer::~D3D9_IndexBuffer() = default;

// Follows the same rules as the vertex buffer, with first and count in indices of 2 or 4 bytes.
int32_t D3D9_IndexBuffer::Lock(int32_t kind, int32_t first, int32_t count) {
    return LockBuffer(m_buffer.get(), m_flags, m_elementSize, m_count, kind, first, count, m_lockKind,
                      m_lockedData, m_lockedCount, "D3D9_IndexBuffer::Lock: cant lock index_buffer\n");
}

int32_t D3D9_IndexBuffer::Unlock() {
    return UnlockBuffer(m_buffer.get(), m_lockKind, m_lockedData, m_lockedCount,
                        "D3D9_IndexBuffer::Unlock: cant unlock index_buffer\n");
}

int32_t D3D9_IndexBuffer::CreateIndexBuffer(int32_t count, int32_t is32) {
    // The element size and the device format below must agree, as both follow from is32: 300
    // indices take 600 bytes with 16 bits and 1200 with 32.
    const int32_t elementSize = is32 ? 4 : 2;
    const uint32_t usage = UsageOf(m_flags);
    const gfx::Pool pool = PoolOf(m_flags);
    std::unique_ptr<gfx::IndexBuffer> buffer;
    if (!m_device || count < 0 ||
        gfx::Failed(m_device->CreateIndexBuffer(uint32_t(elementSize) * uint32_t(count), usage,
                                                is32 ? gfx::Format::Index32 : gfx::Format::Index16, pool,
                                                buffer))) {
        LogError("D3D9_IndexBuffer::CreateIndexBuffer: CreateIndexBuffer error.\n");
        return 0;
    }
    // A new device buffer at a reused address must not pass for the one the device remembers.
    RenderDevice::ForgetBinding(this);
    m_buffer = std::move(buffer);
    m_usage = usage;
    m_pool = int32_t(pool);
    // Stored as exactly 1 or 0, whatever non-zero value was passed.
    m_is32 = is32 ? 1 : 0;
    m_elementSize = elementSize;
    m_count = count;
    m_lockKind = 0;
    return 1;
}

// Neither pointer is owned, so both objects must outlive the use of this buffer.
D3D9_DynamicVertexBuffer::D3D9_DynamicVertexBuffer(gfx::Device* device, RenderDevice* renderDevice)
    : m_device(device), m_renderDevice(renderDevice) {}

D3D9_DynamicVertexBuffer::~D3D9_DynamicVertexBuffer() = default;

// Dynamic usage is what permits the discard and no-overwrite locks in FillBuffer. In Direct3D 9 a
// default-pool buffer like this one must be released before the device is reset and created again
// afterwards.
int32_t D3D9_DynamicVertexBuffer::CreateBuffer(int32_t vertexFormat, int32_t vertexCount) {
    const int32_t stride = VertexFormatStride(vertexFormat);
    std::unique_ptr<gfx::VertexBuffer> buffer;
    if (!m_device || vertexCount < 0 ||
        gfx::Failed(m_device->CreateVertexBuffer(
            uint32_t(stride) * uint32_t(vertexCount), gfx::Usage::Dynamic | gfx::Usage::WriteOnly,
            VertexFormatFVF(vertexFormat), gfx::Pool::Default, buffer))) {
        LogError("D3D9_DynamicVertexBuffer::CreateBuffer: CreateVertexBuffer error.\n");
        return 0;
    }
    m_buffer = std::move(buffer);
    m_fvf = VertexFormatFVF(vertexFormat);
    SetLayout(vertexFormat, vertexCount);
    return 1;
}

// Unlike Lock on the static buffers, offset and bytes are byte values and not element counts.
int32_t D3D9_DynamicVertexBuffer::FillBuffer(const void* vertices, int32_t offset, int32_t bytes,
                                             int32_t discard) {
    if (!m_buffer || offset < 0 || bytes < 0) return 0;
    if (bytes == 0) return 1;  // nothing to write; a lock of nothing would cover the rest of the buffer
    void* data = nullptr;
    // Discarding gives up the old contents. Without it the caller promises not to touch vertices
    // that earlier draws may still be reading, so offset must lie beyond them.
    const uint32_t flags = discard ? gfx::LockFlags::Discard : gfx::LockFlags::NoOverwrite;
    if (gfx::Failed(m_buffer->Lock(uint32_t(offset), uint32_t(bytes), &data, flags))) {
        LogError("D3D9_DynamicVertexBuffer::FillBuffer: cant lock vertex_buffer\n");
        return 0;
    }
    // With null vertices the range is still locked and unlocked, but nothing is copied.
    if (vertices) std::memcpy(data, vertices, size_t(bytes));
    if (gfx::Failed(m_buffer->Unlock())) {
        LogError("D3D9_DynamicVertexBuffer::FillBuffer: cant unlock vertex_buffer\n");
        return 0;
    }
    return 1;
}

// Draws the pending batch; an empty batch or a missing buffer returns 0 without a log entry. The
// stream and the vertex format must both be set before either kind of draw.
int32_t D3D9_DynamicVertexBuffer::RenderPrepairedVertexes() {
    if (m_pendingCount <= 0 || !m_buffer || !m_device) return 0;
    if (gfx::Failed(m_device->SetStreamSource(0, m_buffer.get(), 0, uint32_t(m_stride)))) {
        LogError(
            "D3D9_DynamicVertexBuffer::RenderPrepairedVertexes(): SetStreamSource error - cant set stream "
            "source.\n");
        return 0;
    }
    if (gfx::Failed(m_device->SetFVF(m_fvf))) {
        LogError(
            "D3D9_DynamicVertexBuffer::RenderPrepairedVertexes(): SetFVF error - cant set vertex format.\n");
        return 0;
    }
    // With an index buffer the indices determine the primitives, otherwise the vertices do. A quad
    // as a triangle list has 4 vertices but 6 indices, which makes 2 triangles.
    const int32_t primitives = PrimitiveCount(m_kind, m_indexBuffer ? m_indexCount : m_pendingCount);
    if (m_indexBuffer) return DrawIndexed(uint32_t(primitives));
    // m_kind is cast directly, so its numbers must match those of gfx::PrimitiveType. Fog requests
    // are handled in DrawIndexed alone.
    if (gfx::Failed(m_device->DrawPrimitive(gfx::PrimitiveType(m_kind), uint32_t(m_startVertex),
                                            uint32_t(primitives)))) {
        LogError("D3D9_DynamicVertexBuffer::RenderPrepairedVertexes: DrawPrimitive error.\n");
        return 0;
    }
    return 1;
}

int32_t D3D9_DynamicVertexBuffer::DrawIndexed(uint32_t primitiveCount) {
    // The binding goes through the render device and not straight to m_device, so that its record
    // of the bound index buffer stays correct.
    if (!m_renderDevice || !m_renderDevice->SetIndexBuffer(m_indexBuffer)) {
        LogError(
            "D3D9_DynamicVertexBuffer::RenderPrepairedVertexes: SetIndexBuffer error - cant set index "
            "buffer.\n");
        return 0;
    }
    bool fog = false;
    // The request's value is only compared with zero here; it does not affect the fog range, which
    // is fixed below.
    if (IsFogRequested() && GetFogRequestValue() != 0.0f && D3D9_RenderKernel::SupportsTableFog()) {
        const SceneRoot* root = SceneRoot::Current();
        m_device->SetRenderState(gfx::RenderState::FogEnable, 1);
        // Without a current scene the fog is an opaque mid grey.
        m_device->SetRenderState(gfx::RenderState::FogColor, root ? root->m_fogColor : 0xff808080u);
        m_device->SetRenderState(gfx::RenderState::FogTableMode, gfx::FogMode::Linear);
        // Linear fog from 0 to 1 grows evenly with distance, so at 0.25 a quarter of the colour is
        // fog.
        m_device->SetRenderState(gfx::RenderState::FogStart, VertexBufferFloatBits(0.0f));
        m_device->SetRenderState(gfx::RenderState::FogEnd, VertexBufferFloatBits(1.0f));
        fog = true;
    }
    // m_startVertex is added to every index, so a batch numbers its vertices from 0: with a start
    // of 100, index 3 reads vertex 103. The 0 and m_pendingCount give the range of vertices used,
    // counted from that start.
    const gfx::Result result =
        m_device->DrawIndexedPrimitive(gfx::PrimitiveType(m_kind), m_startVertex, 0, uint32_t(m_pendingCount),
                                       uint32_t(m_startIndex), primitiveCount);
    // The request serves one draw, and its fog must not leak into the next draws even when this one failed.
    if (fog) m_device->SetRenderState(gfx::RenderState::FogEnable, 0);
    LowerFogRequest();
    if (gfx::Failed(result)) {
        LogError("D3D9_DynamicVertexBuffer::RenderPrepairedVertexes: DrawIndexedPrimitive error.\n");
        return 0;
    }
    return 1;
}
