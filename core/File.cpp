#include "core/File.h"

#include <climits>

int File::SeekWithinSize(int32_t offset, int origin) {
    if (!m_open) return 0;
    int64_t target = offset;
    if (origin == kSeekCurrent) {
        target = static_cast<int64_t>(m_position) + offset;
    } else if (origin == kSeekEnd) {
        target = static_cast<int64_t>(m_size) - offset - 1;
    }
    // A position before the start would let reads and writes reach memory that is not the file's.
    if (target < 0 || target > INT32_MAX) return 0;
    m_position = static_cast<int32_t>(target);
    return 1;
}
