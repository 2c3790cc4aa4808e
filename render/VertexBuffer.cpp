/*
 * Takes a dying index buffer out of the device's bind memory and fills index buffers with a
 * repeated pattern.
 */
#include "render/VertexBuffer.h"

#include <cstring>

#include "render/RenderDevice.h"

VertexBuffer::~VertexBuffer() = default;

IndexBuffer::~IndexBuffer() {
    RenderDevice::ForgetBinding(this);
}

int32_t IndexBuffer::FillQuadPattern(const int32_t* pattern, int32_t n) {
    if (!pattern || n <= 0) return 0;
    if (!Lock(kLockWriteAll, 0, m_count)) return 0;
    uint8_t* out = static_cast<uint8_t*>(m_lockedData);
    for (int32_t i = 0; i < m_count; ++i) {
        // With the pattern 0 1 2 2 1 3, i = 8 is entry 2 of repetition 1: 2 + 4 = 6.
        const uint32_t index = uint32_t(pattern[i % n] + 4 * (i / n));
        if (m_is32) {
            std::memcpy(out + size_t(i) * 4, &index, 4);
        } else {
            const uint16_t small = uint16_t(index);
            std::memcpy(out + size_t(i) * 2, &small, 2);
        }
    }
    return Unlock();
}
