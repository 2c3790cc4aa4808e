#pragma once
// A vertex buffer with an optional index buffer and the range of it to draw: what meshes, the sky and the
// effects create once and draw many times through RenderDevice::Render. Made by RenderKernel::MakeGeometry,
// which fixes the creation flags of its buffers; owns both buffers.
#include <cstdint>

class RenderKernel;
class VertexBuffer;
class IndexBuffer;

class RenderGeometry {
public:
    RenderGeometry(RenderKernel* kernel, int32_t dynamic, int32_t writeOnly);
    virtual ~RenderGeometry();  // deletes both buffers
    RenderGeometry(const RenderGeometry&) = delete;
    RenderGeometry& operator=(const RenderGeometry&) = delete;

    // Makes the vertex buffer and, when indexCount is not 0, the index buffer. Returns 1 even when a device
    // buffer could not be made (the failure is logged; drawing such a geometry returns 0).
    virtual int32_t CreateBuffers(int32_t vertexFormat, int32_t kind, int32_t vertexCount, int32_t stride,
                                  int32_t indexCount, int32_t is32);
    // CreateBuffers with the format's stride and 16-bit indices (32-bit with is32), then the whole geometry
    // as the range to draw: its primitive count from the index count (or the vertex count without indices).
    // 1 or 0.
    int32_t CreateForFormat(int32_t vertexFormat, int32_t kind, int32_t vertexCount, int32_t indexCount,
                            int32_t is32 = 0);

    // The range to draw.
    void SetDrawRange(int32_t kind, int32_t primitiveCount, int32_t startVertex, int32_t startIndex);
    int32_t GetPrimitiveKind() const { return m_primitiveKind; }
    int32_t GetPrimitiveCount() const { return m_primitiveCount; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetStartVertex() const { return m_startVertex; }
    int32_t GetStartIndex() const { return m_startIndex; }
    // Of the whole geometry.
    int32_t GetWholeKind() const { return m_wholeKind; }
    int32_t GetWholeCount() const { return m_wholeCount; }
    VertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    IndexBuffer* GetIndexBuffer() const { return m_indexBuffer; }
    int32_t GetStride() const { return m_stride; }

private:
    int32_t m_primitiveKind = 0;
    int32_t m_primitiveCount = 0;
    int32_t m_vertexCount = 0;
    int32_t m_startVertex = 0;
    int32_t m_startIndex = 0;
    VertexBuffer* m_vertexBuffer = nullptr;  // owned
    IndexBuffer* m_indexBuffer = nullptr;    // owned
    int32_t m_wholeKind = 0;
    int32_t m_wholeCount = 0;
    RenderKernel* m_kernel;
    int32_t m_dynamic;
    int32_t m_writeOnly;
    int32_t m_stride = 0;
};
