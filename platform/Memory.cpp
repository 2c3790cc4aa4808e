#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

void KeepFreedMemory() {
    // Setting either limit also stops the C library from moving them by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

}  // namespace platform
