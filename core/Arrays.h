#pragma once
// The engine's growable arrays: contiguous elements whose block holds a multiple of 16 strictly above the
// count (15 -> 16, 16 -> 32, 17 -> 32). They never shrink until cleared: making the count smaller keeps the
// block and the elements beyond the count as they were. Main thread only.
#include <cstddef>
#include <cstdint>

#include "core/InternedString.h"
#include "core/String.h"

template <class T>
class EngineArray {
public:
    EngineArray() = default;
    EngineArray(const EngineArray& other) { *this = other; }
    EngineArray& operator=(const EngineArray& other);
    ~EngineArray() { delete[] m_data; }

    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    T& operator[](int i) { return m_data[i]; }
    const T& operator[](int i) const { return m_data[i]; }

    // count := n, growing the block when it is too small (elements copied by assignment).
    void Resize(int n) { SetCount(n, true); }
    // The same, except that a new block's elements are default-initialised (left unset for plain numbers):
    // for an array its caller overwrites at once.
    void ResizeForOverwrite(int n) { SetCount(n, false); }
    // Frees the block; count and capacity 0.
    void Clear();
    // Moves the elements after i down by one and drops the last; 1, or 0 when i is out of range.
    int RemoveAt(int i);
    // One more element, assigned from value; returns it.
    T& Append(const T& value);

private:
    void SetCount(int n, bool valueInitialised);

    T* m_data = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

using PointerArray = EngineArray<void*>;
using DWordArray = EngineArray<uint32_t>;
using StringArray = EngineArray<String>;
using InternedStringArray = EngineArray<InternedString>;

template <class T>
EngineArray<T>& EngineArray<T>::operator=(const EngineArray& other) {
    if (this == &other) return *this;
    Resize(other.m_count);
    for (int i = 0; i < m_count; ++i) m_data[i] = other.m_data[i];
    return *this;
}

template <class T>
void EngineArray<T>::SetCount(int n, bool valueInitialised) {
    if (n < 0) n = 0;
    const int needed = n == 0 ? 0 : n + 16 - n % 16;
    if (m_capacity < needed) {
        T* block = valueInitialised ? new T[needed]() : new T[needed];
        for (int i = 0; i < m_capacity; ++i) block[i] = m_data[i];
        delete[] m_data;
        m_data = block;
        m_capacity = needed;
    }
    m_count = n;
}

template <class T>
void EngineArray<T>::Clear() {
    delete[] m_data;
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
}

template <class T>
int EngineArray<T>::RemoveAt(int i) {
    if (i < 0 || i >= m_count) return 0;
    for (int j = i; j + 1 < m_count; ++j) m_data[j] = m_data[j + 1];
    Resize(m_count - 1);
    return 1;
}

template <class T>
T& EngineArray<T>::Append(const T& value) {
    const auto address = reinterpret_cast<uintptr_t>(&value);
    const auto block = reinterpret_cast<uintptr_t>(m_data);
    if (m_data && address >= block && address < block + sizeof(T) * static_cast<size_t>(m_capacity)) {
        // The block may move while growing.
        const T copy(value);
        return Append(copy);
    }
    Resize(m_count + 1);
    m_data[m_count - 1] = value;
    return m_data[m_count - 1];
}
