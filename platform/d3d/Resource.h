#pragma once
// Device objects: textures, surfaces, vertex and index buffers. Each is made by a Device and owned by
// the caller (std::unique_ptr); destroying one that is still bound makes the device forget it.
// Locks follow the device model: one lock at a time per buffer or texture level; Discard and
// NoOverwrite only on dynamic resources; default-pool textures lock only when dynamic.
#include "platform/d3d/GfxTypes.h"

namespace platform::gfx {

class Resource {
public:
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    virtual ResourceType Type() const = 0;
    virtual Pool GetPool() const = 0;
    virtual uint32_t GetUsage() const = 0;
    // Hint that a managed resource should be made resident now; no observable effect otherwise.
    virtual void PreLoad() = 0;

    // Serial number among the objects of its type made by its device; names it in command logs.
    uint32_t Serial() const { return m_serial; }

protected:
    explicit Resource(uint32_t serial) : m_serial(serial) {}

private:
    uint32_t m_serial;
};

// A plain surface; the renderer only makes depth-stencil surfaces.
class Surface : public Resource {
public:
    virtual Result GetDesc(SurfaceDesc& out) const = 0;

protected:
    using Resource::Resource;
};

class Texture : public Resource {
public:
    virtual uint32_t GetLevelCount() const = 0;
    virtual Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const = 0;
    // Locks a level, or the part `rect` of it (block-aligned for compressed formats; null = all).
    // The bits stay valid until UnlockRect; rows are `pitch` bytes apart.
    virtual Result LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) = 0;
    virtual Result UnlockRect(uint32_t level) = 0;

protected:
    using Resource::Resource;
};

class VertexBuffer : public Resource {
public:
    virtual Result GetDesc(VertexBufferDesc& out) const = 0;
    // Locks `size` bytes from `offset`; size 0 means up to the end of the buffer.
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;

protected:
    using Resource::Resource;
};

class IndexBuffer : public Resource {
public:
    virtual Result GetDesc(IndexBufferDesc& out) const = 0;
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;

protected:
    using Resource::Resource;
};

}  // namespace platform::gfx
