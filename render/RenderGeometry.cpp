/*
 * Builds a vertex buffer and an optional index buffer through the kernel, and keeps the range to
 * draw. CreateForFormat looks up the stride, has CreateBuffers replace both buffers, then makes
 * the range cover everything. SetDrawRange changes that range later but leaves the whole-geometry
 * kind and count alone.
 */
#include "render/RenderGeometry.h"

#include "render/RenderKernel.h"
#include "render/RenderTypes.h"
#include "render/VertexBuffer.h"

RenderGeometry::RenderGeometry(RenderKernel* kernel, int32_t dynamic, int32_t writeOnly)
    : m_kernel(kernel), m_dynamic(dynamic), m_writeOnly(writeOnly) {}

RenderGeometry::~RenderGeometry() {
    delete m_vertexBuffer;
    delete m_indexBuffer;
}

int32_t RenderGeometry::CreateBuffers(int32_t vertexFormat, int32_t kind, int32_t vertexCount, int32_t stride,
                                      int32_t indexCount, int32_t is32) {
    delete m_vertexBuffer;
    m_vertexBuffer = m_kernel ? m_kernel->MakeVertexBuffer(m_dynamic, m_writeOnly) : nullptr;
    if (m_vertexBuffer && m_vertexBuffer->CreateVertexBuffer(vertexFormat, vertexCount)) m_stride = stride;
    m_primitiveKind = kind;
    delete m_indexBuffer;
    // Cleared before the early return, so a rebuild without indices does not keep a pointer to the
    // deleted buffer.
    m_indexBuffer = nullptr;
    if (indexCount == 0) return 1;
    m_indexBuffer = m_kernel ? m_kernel->MakeIndexBuffer(m_dynamic, m_writeOnly) : nullptr;
    if (m_indexBuffer) m_indexBuffer->CreateIndexBuffer(indexCount, is32);
    return 1;
}

int32_t RenderGeometry::CreateForFormat(int32_t vertexFormat, int32_t kind, int32_t vertexCount,
                                        int32_t indexCount, int32_t is32) {
    if (!CreateBuffers(vertexFormat, kind, vertexCount, VertexFormatStride(vertexFormat), indexCount, is32))
        return 0;
    m_primitiveKind = m_wholeKind = kind;
    // A triangle list with 24 vertices and 36 indices counts 36 / 3 = 12 primitives; without
    // indices it counts 24 / 3 = 8.
    m_primitiveCount = m_wholeCount = PrimitiveCount(kind, indexCount ? indexCount : vertexCount);
    m_startVertex = 0;
    m_startIndex = 0;
    // Taken from the buffer object, not from the argument; 0 when the kernel gave none.
    m_vertexCount = m_vertexBuffer ? m_vertexBuffer->GetCount() : 0;
    return 1;
}

void RenderGeometry::SetDrawRange(int32_t kind, int32_t primitiveCount, int32_t startVertex,
                                  int32_t startIndex) {
    m_primitiveKind = kind;
    m_primitiveCount = primitiveCount;
    m_startVertex = startVertex;
    m_startIndex = startIndex;
}
