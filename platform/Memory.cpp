#include "platform/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace platform {
namespace {

// The C library's own padding of each growth of the heap.
constexpr int kDefaultTopPad = 128 * 1024;

}  // namespace

void KeepFreedMemory() {
    // Setting either limit also stops the C library from moving them by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

void ReserveLargePageHeap(size_t bytes) {
    // A block the heap's free top cannot hold makes the heap grow, by the block and the padding at once.
    const size_t top = mallinfo2().keepcost;
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    void* block = std::malloc(top + 1);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    if (!block) return;
    const uintptr_t from =
        (reinterpret_cast<uintptr_t>(block) + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kLargePageBytes - 1);
    std::free(block);
    // Only a hint, as for the blocks below.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void* AllocateLargePageBlock(size_t bytes) {
    void* block = ::operator new(bytes, std::align_val_t(kLargePageBytes), std::nothrow);
    // Only a hint: without large pages the block works all the same.
    if (block) madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

}  // namespace platform
