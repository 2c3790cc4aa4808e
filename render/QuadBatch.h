#pragma once
// Quads (four vertices each) collected for one draw call through a dynamic vertex buffer and the engine's
// quad index buffer (0 1 2 2 1 3, each following quad 4 higher). Engine3D owns two: one over buffer A for
// the effects' world-space quads and one over buffer C for screen quads. Main thread only.
#include <cstdint>
#include <vector>

class DynamicVertexBuffer;
class IndexBuffer;

class QuadBatch {
public:
    // Room for capacity quads of vertices of the stride (the buffer's); the buffers are not owned.
    QuadBatch(DynamicVertexBuffer* buffer, IndexBuffer* indexBuffer, int32_t vertexStride, int32_t capacity);
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // The four vertices of the next quad for the caller to fill; a full batch is drawn first.
    void* TakeQuad();
    // Draws the pending quads with one call; the draw's result, 0 when nothing was pending.
    int32_t Flush();

    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetPendingCount() const { return m_pending; }
    int32_t GetFirstPending() const { return m_first; }
    int32_t GetQuadBytes() const { return m_quadBytes; }

private:
    std::vector<unsigned char> m_quads;
    int32_t m_capacity;
    int32_t m_quadBytes;
    int32_t m_pending = 0;
    int32_t m_first = 0;
    DynamicVertexBuffer* m_buffer;
    IndexBuffer* m_indexBuffer;
};
