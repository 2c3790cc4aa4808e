#pragma once
// Static device buffers that are locked, filled and drawn many times: vertex buffers of one vertex format
// and index buffers of 16- or 32-bit indices. Made by the render kernel; main thread only.
//
// Lock kinds: 2 read-only; 4 write with discard (dynamic buffers); any other value a plain write lock.
// Kind 3 (kLockWriteAll) promises that every element locked is written before the unlock, which spares a
// new buffer the clearing of what it is about to receive.
// A buffer whose creation failed refuses every lock.
#include <cstdint>

enum BufferLockKind : int32_t { kLockWrite = 1, kLockReadOnly = 2, kLockWriteAll = 3, kLockDiscard = 4 };

class VertexBuffer {
public:
    VertexBuffer() = default;
    virtual ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Locks count vertices from first; the data is GetLockedData until Unlock. 1 or 0.
    virtual int32_t Lock(int32_t kind, int32_t first, int32_t count) = 0;
    virtual int32_t Unlock() = 0;
    // Makes the device buffer for count vertices of the format; 1 or 0.
    virtual int32_t CreateVertexBuffer(int32_t vertexFormat, int32_t count) = 0;

    int32_t GetVertexFormat() const { return m_vertexFormat; }
    int32_t GetElementSize() const { return m_elementSize; }
    int32_t GetCount() const { return m_count; }
    int32_t GetLockKind() const { return m_lockKind; }
    void* GetLockedData() const { return m_lockedData; }
    int32_t GetLockedCount() const { return m_lockedCount; }

protected:
    int32_t m_vertexFormat = 0;
    int32_t m_elementSize = 0;
    int32_t m_count = 0;
    int32_t m_lockKind = 0;  // 0 unlocked
    void* m_lockedData = nullptr;
    int32_t m_lockedCount = 0;
};

class IndexBuffer {
public:
    IndexBuffer() = default;
    // Leaves the render device's bind memory.
    virtual ~IndexBuffer();
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    virtual int32_t Lock(int32_t kind, int32_t first, int32_t count) = 0;
    virtual int32_t Unlock() = 0;
    // Makes the device buffer for count indices of 32 bits (is32) or 16 bits; 1 or 0.
    virtual int32_t CreateIndexBuffer(int32_t count, int32_t is32) = 0;

    // Fills the whole buffer with the pattern of n indices, each repetition 4 higher (0 1 2 2 1 3 gives
    // 0 1 2 2 1 3 4 5 6 6 5 7 ...). 0 when the buffer cannot be locked or the pattern is empty.
    int32_t FillQuadPattern(const int32_t* pattern, int32_t n);

    int32_t Is32Bit() const { return m_is32; }
    int32_t GetElementSize() const { return m_elementSize; }
    int32_t GetCount() const { return m_count; }
    int32_t GetLockKind() const { return m_lockKind; }
    void* GetLockedData() const { return m_lockedData; }
    int32_t GetLockedCount() const { return m_lockedCount; }

protected:
    int32_t m_is32 = 0;
    int32_t m_elementSize = 0;
    int32_t m_count = 0;
    int32_t m_lockKind = 0;
    void* m_lockedData = nullptr;
    int32_t m_lockedCount = 0;
};
