#pragma once
// The engine's growable buffer of plain elements: a size in use, and a block that grows in steps of 32
// elements (always strictly above the size needed) and gives memory back only in multiples of 128 elements
// once the surplus reaches 128. String's characters (CharBuffer) and the word lists of the renderer
// (DWordBuffer) are kept in it. Copies never share a block.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The raw block: capacity elements at data (null while the capacity is 0).
template <class T>
class BufferStorage {
    static_assert(std::is_trivially_copyable_v<T>, "BufferStorage holds plain elements");

public:
    BufferStorage() = default;
    BufferStorage(const BufferStorage& other) { CopyFrom(other); }
    BufferStorage& operator=(const BufferStorage& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    ~BufferStorage() { delete[] m_data; }

    int Capacity() const { return m_capacity; }
    T* Data() { return m_data; }
    const T* Data() const { return m_data; }

    // A block of exactly n elements keeping the first min(old, n); new elements are zero.
    // Returns 0 when n already is the capacity (nothing done), else 1.
    int Reallocate(int n) { return Replace(n, true); }
    // The same without keeping the contents: the new block is all zero.
    int Allocate(int n) { return Replace(n, false); }

private:
    int Replace(int n, bool keep) {
        if (n < 0) n = 0;
        if (n == m_capacity) return 0;
        T* block = n > 0 ? new T[n]() : nullptr;
        if (keep && m_data && block) std::memcpy(block, m_data, sizeof(T) * std::min(m_capacity, n));
        delete[] m_data;
        m_data = block;
        m_capacity = n;
        return 1;
    }
    void CopyFrom(const BufferStorage& other) {
        Allocate(other.m_capacity);
        if (m_capacity) std::memcpy(m_data, other.m_data, sizeof(T) * m_capacity);
    }

    int m_capacity = 0;
    T* m_data = nullptr;
};

template <class T>
class GrowableBuffer {
public:
    static constexpr int kGrowStep = 32;
    static constexpr int kShrinkThreshold = 128;

    // Sets the size in use to n elements, growing or shrinking the block by the policy above.
    // Returns 1 when the block changed, else 0.
    int SetSize(int n);

    int Size() const { return m_size; }
    int Capacity() const { return m_storage.Capacity(); }
    T* Data() { return m_storage.Data(); }
    const T* Data() const { return m_storage.Data(); }
    BufferStorage<T>& Storage() { return m_storage; }
    // With this set, growth doubles the size needed instead of stepping by 32.
    void SetDoubleOnGrow(bool on) { m_doubleOnGrow = on ? 1 : 0; }

private:
    int m_size = 0;
    BufferStorage<T> m_storage;
    int m_doubleOnGrow = 0;
};

template <class T>
int GrowableBuffer<T>::SetSize(int n) {
    const int capacity = m_storage.Capacity();
    const int d = n - capacity;
    int changed = 0;
    if (d > 0) {
        changed = m_storage.Reallocate(m_doubleOnGrow ? 2 * n : capacity + kGrowStep * (d / kGrowStep + 1));
    } else if (-d >= kShrinkThreshold) {
        changed = m_storage.Reallocate(capacity + kShrinkThreshold * (d / kShrinkThreshold));
    }
    m_size = n;
    return changed;
}

using ByteStorage = BufferStorage<char>;
using CharBuffer = GrowableBuffer<char>;
using DWordBlock = BufferStorage<uint32_t>;
using DWordBuffer = GrowableBuffer<uint32_t>;
