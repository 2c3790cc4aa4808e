#pragma once
// A vertex buffer that small geometry is appended to every frame and drawn from in batches. Additions of
// the same primitive kind collect into one pending batch; a different kind, an indexed batch or a block that
// no longer fits draws the pending batch first. The buffer fills front to back with no-overwrite locks and
// starts again at its beginning with one discarding lock when a block would not fit.
//
// Made by RenderKernel::MakeDynamicVertexBuffer; the device buffer is lost with the device, so its owner
// deletes it before a reset and makes it again afterwards. Main thread only.
#include <cstdint>

class IndexBuffer;

class DynamicVertexBuffer {
public:
    DynamicVertexBuffer() = default;
    virtual ~DynamicVertexBuffer();
    DynamicVertexBuffer(const DynamicVertexBuffer&) = delete;
    DynamicVertexBuffer& operator=(const DynamicVertexBuffer&) = delete;

    // Makes the device buffer for count vertices of the format and, on success, records format, stride and
    // capacity; 1 or 0. A buffer whose creation failed has capacity 0 and refuses every addition.
    virtual int32_t CreateBuffer(int32_t vertexFormat, int32_t vertexCount) = 0;
    // Draws the pending batch; 0 when nothing is pending or the device failed. The batch stays pending:
    // callers that draw outside AddVertices and Draw end it with ResetBatch.
    virtual int32_t RenderPrepairedVertexes() = 0;
    // Copies bytes to the device buffer at offset, discarding its contents first when discard is set.
    virtual int32_t FillBuffer(const void* vertices, int32_t offset, int32_t bytes, int32_t discard) = 0;

    // Appends count vertices of the primitive kind; 0 (nothing changed) when the block is larger than the
    // whole buffer or the fill failed.
    int32_t AddVertices(int32_t kind, const void* vertices, int32_t count);
    // Draws count vertices as an indexed triangle list through the index buffer, after any pending batch;
    // returns the draw's result.
    int32_t Draw(const void* vertices, int32_t count, IndexBuffer* indexBuffer, int32_t indexCount);
    // Ends the pending batch: the next one starts after its vertices.
    void ResetBatch();

    int32_t GetVertexFormat() const { return m_vertexFormat; }
    int32_t GetStride() const { return m_stride; }
    int32_t GetCapacityBytes() const { return m_capacityBytes; }
    int32_t GetCapacityVertices() const { return m_capacityVertices; }
    int32_t GetWriteOffset() const { return m_writeOffset; }
    int32_t GetPendingCount() const { return m_pendingCount; }
    int32_t GetStartVertex() const { return m_startVertex; }

    // The one-shot fog request of the particle clouds: the next indexed draw of any dynamic buffer draws
    // with table fog (when the device has it) and lowers the request.
    static void RaiseFogRequest(float fogValue);
    static int32_t IsFogRequested() { return s_fogRequested; }
    static float GetFogRequestValue() { return s_fogValue; }
    static void LowerFogRequest();

protected:
    void SetLayout(int32_t vertexFormat, int32_t vertexCount);

    int32_t m_kind = 0;                    // primitive kind of the pending batch
    IndexBuffer* m_indexBuffer = nullptr;  // of the pending batch; null when not indexed
    int32_t m_vertexFormat = 0;
    int32_t m_stride = 0;
    int32_t m_capacityBytes = 0;
    int32_t m_capacityVertices = 0;
    int32_t m_writeOffset = 0;  // bytes
    int32_t m_pendingCount = 0;
    int32_t m_indexCount = 0;
    int32_t m_startVertex = 0;
    int32_t m_startIndex = 0;

private:
    static int32_t s_fogRequested;
    static float s_fogValue;
};
