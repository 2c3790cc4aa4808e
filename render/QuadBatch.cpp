/*
 * Collects quads in system memory and hands them to the vertex buffer in runs. m_first is where
 * the undrawn run starts and m_pending is its length. Flush moves m_first past the drawn run, and
 * TakeQuad wraps it to 0 once the storage is used up.
 */
#include "render/QuadBatch.h"

#include <cstddef>

#include "render/DynamicVertexBuffer.h"

QuadBatch::QuadBatch(DynamicVertexBuffer* buffer, IndexBuffer* indexBuffer, int32_t vertexStride,
                     int32_t capacity)
    : m_capacity(capacity > 0 ? capacity : 1),
      m_quadBytes(4 * (vertexStride > 0 ? vertexStride : 1)),
      m_buffer(buffer),
      m_indexBuffer(indexBuffer) {
    m_quads.resize(static_cast<size_t>(m_capacity) * static_cast<size_t>(m_quadBytes));
}

QuadBatch::~QuadBatch() = default;

void* QuadBatch::TakeQuad() {
    if (m_first + m_pending >= m_capacity) {
        Flush();
        m_first = 0;
    }
    // With capacity 4 and 96-byte quads, a take after three flushed quads lands at byte 288.
    void* quad = m_quads.data() + static_cast<size_t>(m_first + m_pending) * static_cast<size_t>(m_quadBytes);
    ++m_pending;
    return quad;
}

int32_t QuadBatch::Flush() {
    if (m_pending == 0 || !m_buffer) return 0;
    const int32_t result = m_buffer->Draw(m_quads.data() + static_cast<size_t>(m_first) * m_quadBytes,
                                          4 * m_pending, m_indexBuffer, 6 * m_pending);
    m_first += m_pending;
    m_pending = 0;
    return result;
}
