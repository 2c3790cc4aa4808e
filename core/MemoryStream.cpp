/*
 * Keeps unread bytes between two positions of one array. Read moves the first position towards the
 * second, and Write moves the second on; only when the end of the array is too near does Write
 * shift the unread bytes to the front, and only then, if still needed, enlarge the array.
 */
#include "core/MemoryStream.h"

#include <algorithm>
#include <cstring>

MemoryStream::MemoryStream() : m_bytes(256, 0) {}

int32_t StreamBytesLeft(InputStream& stream) {
    if (auto* memory = dynamic_cast<MemoryStream*>(&stream)) return memory->GetSize();
    return stream.GetSize() - stream.GetPosition();
}

MemoryStream::~MemoryStream() = default;

int MemoryStream::Read(void* buffer, int count) {
    if (count < 0 || GetSize() < count) return 0;
    if (count > 0) std::memcpy(buffer, m_bytes.data() + m_readPosition, static_cast<size_t>(count));
    m_readPosition += count;
    return 1;
}

int MemoryStream::Write(const void* buffer, int count) {
    if (count < 0) return 0;
    if (static_cast<int64_t>(m_bytes.size()) - m_writePosition < count) {
        // With 256 bytes, read position 200 and write position 250, a write of 20 finds room for
        // 6: the 50 unread bytes move to the front and 70 bytes suffice, so nothing grows. The two
        // areas may overlap, hence memmove.
        int32_t unread = m_writePosition - m_readPosition;
        if (unread > 0 && m_readPosition > 0) {
            std::memmove(m_bytes.data(), m_bytes.data() + m_readPosition, static_cast<size_t>(unread));
        }
        m_readPosition = 0;
        m_writePosition = unread;
        size_t needed = static_cast<size_t>(m_writePosition) + static_cast<size_t>(count);
        // The positions are signed 32-bit. Failing here loses nothing, as the unread bytes and
        // both positions already agree again.
        if (needed > INT32_MAX) return 0;
        if (needed > m_bytes.size()) {
            // The storage grows by half its capacity, or to what is needed when that is more.
            if (needed > m_bytes.capacity()) m_bytes.reserve(std::max(needed, m_bytes.capacity() * 3 / 2));
            m_bytes.resize(needed, 0);
        }
    }
    if (count > 0) std::memcpy(m_bytes.data() + m_writePosition, buffer, static_cast<size_t>(count));
    m_writePosition += count;
    return 1;
}

int MemoryStream::Save(OutputStream& out) {
    int result = WriteInt32(out, GetSize());
    // The read position stays where it is, so saving does not consume the content.
    for (int32_t i = m_readPosition; i < m_writePosition; ++i)
        result &= out.Write(&m_bytes[static_cast<size_t>(i)], 1);
    return result;
}

int MemoryStream::Load(InputStream& in) {
    int32_t count = 0;
    if (!ReadInt32(in, count) || count < 0) return 0;
    // The count comes from outside: the array grows only with bytes that actually arrived, so a damaged count
    // fails at the end of the input instead of allocating it up front.
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(std::min(count, 64 * 1024)));
    for (int32_t i = 0; i < count; ++i) {
        uint8_t byte;
        if (!in.Read(&byte, 1)) return 0;
        bytes.push_back(byte);
    }
    m_bytes = std::move(bytes);
    m_writePosition = count;
    m_readPosition = 0;
    return 1;
}

uint32_t CompressBound(uint32_t n) {
    // For 1000 bytes this is 1000 + 1 + 12 = 1013, for none 12. The sum is made in 64 bits so it
    // cannot wrap before being capped.
    uint64_t bound = static_cast<uint64_t>(n) + (static_cast<uint64_t>(n) + 999) / 1000 + 12;
    return bound > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bound);
}
