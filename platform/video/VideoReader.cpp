/*
 * Serves bytes from an owned string through one position, which Read advances and Seek sets,
 * always between 0 and the size.
 */
#include "platform/video/VideoReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

VideoMemoryReader::VideoMemoryReader(std::string bytes) : m_bytes(std::move(bytes)) {}

int64_t VideoMemoryReader::Read(void* buffer, int64_t size) {
    if (size < 0 || (size > 0 && !buffer)) return -1;
    // At position 8 of 10 bytes, a request for 5 copies 2; the next finds 0 left.
    const int64_t count = std::min<int64_t>(size, Size() - m_position);
    if (count <= 0) return 0;
    std::memcpy(buffer, m_bytes.data() + m_position, static_cast<size_t>(count));
    m_position += count;
    return count;
}

bool VideoMemoryReader::Seek(int64_t position) {
    if (position < 0 || position > Size()) return false;
    m_position = position;
    return true;
}

int64_t VideoMemoryReader::Size() const {
    return static_cast<int64_t>(m_bytes.size());
}

}  // namespace platform
