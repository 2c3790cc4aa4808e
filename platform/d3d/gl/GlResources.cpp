/*
 * Locks go to the wrapped CPU resource, and what they may have written is noted here: one bit per
 * level for textures, a single byte range for buffers. PreLoad passes these notes to the device's
 * Upload. Destructors call the device's Forget, but only while the shared device pointer is set.
 */
#include "platform/d3d/gl/GlResources.h"

#include <algorithm>

#include "platform/d3d/gl/GlDeviceImpl.h"

namespace platform::gfx::gl {

GlTexture::GlTexture(std::unique_ptr<Texture> cpu, std::shared_ptr<GlShared> shared)
    : Texture(cpu->Serial()), m_cpu(std::move(cpu)), m_shared(std::move(shared)) {
    m_lockFlags.assign(m_cpu->GetLevelCount(), 0);
    Invalidate();
}

GlTexture::~GlTexture() {
    if (m_shared->device) m_shared->device->Forget(*this);
}

void GlTexture::Invalidate() {
    name = 0;
    const uint32_t levels = m_cpu->GetLevelCount();
    // Three levels give 0b111; a shift by 32 or more would be undefined, so the mask saturates.
    dirtyLevels = levels >= 32 ? ~0u : (1u << levels) - 1;
    allocatedLevels = 0;
}

void GlTexture::PreLoad() {
    m_cpu->PreLoad();
    if (m_shared->device) m_shared->device->Upload(*this);
}

Result GlTexture::LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) {
    Result r = m_cpu->LockRect(level, out, rect, flags);
    // A failed lock must not replace the flags that UnlockRect reads later.
    if (Succeeded(r)) m_lockFlags[level] = flags;
    return r;
}

Result GlTexture::UnlockRect(uint32_t level) {
    Result r = m_cpu->UnlockRect(level);
    if (Succeeded(r) && !(m_lockFlags[level] & LockFlags::ReadOnly) && level < 32) dirtyLevels |= 1u << level;
    return r;
}

void GlBufferSide::Locked(uint32_t offset, uint32_t size, uint32_t flags, uint32_t total) {
    lockOffset = offset;
    // Size 0 means up to the end: offset 256 of 1024 gives 768.
    lockSize = size ? size : total - offset;
    lockFlags = flags;
}

void GlBufferSide::Unlocked() {
    if (lockFlags & LockFlags::ReadOnly) return;
    if (lockFlags & LockFlags::Discard) orphan = true;
    const uint32_t end = lockOffset + lockSize;
    // Equal ends mean nothing is pending. Otherwise the ranges merge, gap included: [0, 64) and
    // [256, 320) become [0, 320).
    if (dirtyBegin == dirtyEnd) {
        dirtyBegin = lockOffset;
        dirtyEnd = end;
    } else {
        dirtyBegin = std::min(dirtyBegin, lockOffset);
        dirtyEnd = std::max(dirtyEnd, end);
    }
}

template <typename Base, typename CpuType, typename Desc>
GlBuffer<Base, CpuType, Desc>::~GlBuffer() {
    if (m_shared->device) m_shared->device->Forget(*this, side);
}

template <typename Base, typename CpuType, typename Desc>
void GlBuffer<Base, CpuType, Desc>::PreLoad() {
    m_cpu->PreLoad();
    const GLenum target = Type() == ResourceType::IndexBuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    if (m_shared->device) m_shared->device->Upload(side, target, Cpu().Storage());
}

// The members are defined in this source file, so both buffer types must be instantiated here.
template class GlBuffer<VertexBuffer, CpuVertexBuffer, VertexBufferDesc>;
template class GlBuffer<IndexBuffer, CpuIndexBuffer, IndexBufferDesc>;

}  // namespace platform::gfx::gl
