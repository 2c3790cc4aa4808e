#pragma once
// The vertex storage of line strips and the flare list: 24-byte vertices (position, ARGB colour, texture
// coordinates) with a count. The block grows to the next multiple of the grow step above the count asked
// for and is made smaller only when the shrink threshold or more would be spare; a new block does not keep
// the old vertices (its vertices are zero), because every user writes all of them again after resizing.
#include <cstdint>

#include "core/GrowableBuffer.h"
#include "render/QuadBuilders.h"

class VertexArray {
public:
    VertexArray(int32_t growStep, int32_t shrinkThreshold)
        : m_growStep(growStep), m_shrinkThreshold(shrinkThreshold) {}

    // count := n (negative counts as 0), reallocating by the rule above.
    void Resize(int32_t n) {
        if (n < 0) n = 0;
        const int32_t capacity = m_block.Capacity();
        if (n > capacity || capacity - n >= m_shrinkThreshold)
            m_block.Allocate((n / m_growStep + 1) * m_growStep);
        m_count = n;
    }
    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_block.Capacity(); }
    VertexXyzColorTex* Data() { return m_block.Data(); }
    const VertexXyzColorTex* Data() const { return m_block.Data(); }
    VertexXyzColorTex& operator[](int32_t i) { return m_block.Data()[i]; }
    const VertexXyzColorTex& operator[](int32_t i) const { return m_block.Data()[i]; }

private:
    BufferStorage<VertexXyzColorTex> m_block;
    int32_t m_count = 0;
    int32_t m_growStep;
    int32_t m_shrinkThreshold;
};
