#include "platform/Memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <new>

namespace platform {

void KeepFreedMemory() {
    // Setting either limit also stops the C library from moving them by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

void* AllocateLargePageBlock(size_t bytes) {
    void* block = ::operator new(bytes, std::align_val_t(kLargePageBytes), std::nothrow);
    // Only a hint: without large pages the block works all the same.
    if (block) madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

}  // namespace platform
