/*
 * Tracks where the next vertices go and which range is still undrawn, leaving the device work to
 * FillBuffer and RenderPrepairedVertexes. AddVertices closes a pending batch that the new block
 * cannot join, then copies the block at the write offset. Draw adds its vertices as a batch of
 * their own, renders it with the index buffer and closes it at once.
 */
#include "render/DynamicVertexBuffer.h"

#include "render/RenderTypes.h"

int32_t DynamicVertexBuffer::s_fogRequested = 0;
float DynamicVertexBuffer::s_fogValue = 0.0f;

DynamicVertexBuffer::~DynamicVertexBuffer() = default;

void DynamicVertexBuffer::SetLayout(int32_t vertexFormat, int32_t vertexCount) {
    m_vertexFormat = vertexFormat;
    m_stride = VertexFormatStride(vertexFormat);
    m_capacityVertices = vertexCount;
    m_capacityBytes = m_stride * vertexCount;
}

void DynamicVertexBuffer::ResetBatch() {
    // The write offset stays put, so a batch at vertex 10 with 6 pending leaves the next one
    // starting at 16.
    m_startVertex += m_pendingCount;
    m_startIndex = 0;
    m_pendingCount = 0;
    m_indexCount = 0;
    m_indexBuffer = nullptr;
    m_kind = 0;
}

int32_t DynamicVertexBuffer::AddVertices(int32_t kind, const void* vertices, int32_t count) {
    if (count < 0) return 0;
    // Widened to 64 bits so that a huge count cannot overflow before the capacity test.
    const int64_t bytes = int64_t(m_stride) * count;
    if (bytes > m_capacityBytes) return 0;
    const bool wrap = m_capacityBytes < m_writeOffset + bytes;
    // A wrap must draw the pending batch first, since the discarding fill below drops its
    // vertices.
    if (m_pendingCount > 0 && (kind != m_kind || m_indexBuffer || wrap)) {
        RenderPrepairedVertexes();
        ResetBatch();
    }
    m_kind = kind;
    if (wrap) {
        m_writeOffset = 0;
        m_startVertex = 0;
    }
    if (!FillBuffer(vertices, m_writeOffset, int32_t(bytes), wrap ? 1 : 0)) return 0;
    m_writeOffset += int32_t(bytes);
    m_pendingCount += count;
    return 1;
}

int32_t DynamicVertexBuffer::Draw(const void* vertices, int32_t count, IndexBuffer* indexBuffer,
                                  int32_t indexCount) {
    if (m_pendingCount > 0) {
        RenderPrepairedVertexes();
        ResetBatch();
    }
    if (!AddVertices(kPrimitiveTriangleList, vertices, count)) return 0;
    m_indexBuffer = indexBuffer;
    m_startIndex = 0;
    m_indexCount = indexCount;
    if (m_pendingCount <= 0) return 0;
    const int32_t result = RenderPrepairedVertexes();
    ResetBatch();
    return result;
}

void DynamicVertexBuffer::RaiseFogRequest(float fogValue) {
    s_fogRequested = 1;
    s_fogValue = fogValue;
}

void DynamicVertexBuffer::LowerFogRequest() {
    s_fogRequested = 0;
    s_fogValue = 0.0f;
}
