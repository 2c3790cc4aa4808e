// The heap's start-up stretch on large pages: it is reserved at once, marked for large pages, and the heap
// goes on allocating and freeing as before. Sanitizer builds keep their own heap, so there it is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Memory.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnHeap = false;
#else
constexpr bool kOwnHeap = true;
#endif

// Bytes of the process's mappings that cover [from, to) and carry the large-page mark.
size_t MarkedBytes(uintptr_t from, uintptr_t to) {
    std::ifstream maps("/proc/self/smaps");
    size_t marked = 0;
    uintptr_t start = 0, end = 0;
    for (std::string line; std::getline(maps, line);) {
        unsigned long long a = 0, b = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &a, &b) == 2 && line.find('-') < 16) {
            start = static_cast<uintptr_t>(a);
            end = static_cast<uintptr_t>(b);
        } else if (line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos) {
            const uintptr_t low = start > from ? start : from;
            const uintptr_t high = end < to ? end : to;
            if (high > low) marked += high - low;
        }
    }
    return marked;
}

TEST(Memory, TheStartHeapIsReservedOnLargePagesAndStillAllocates) {
    if (!kOwnHeap) GTEST_SKIP() << "the sanitizer's heap is not the C library's";
    platform::KeepFreedMemory();
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    constexpr size_t kBytes = 16 * platform::kLargePageBytes;
    platform::ReserveLargePageHeap(kBytes);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    ASSERT_GE(after - before, kBytes) << "the heap grew by the whole stretch at once";
    EXPECT_GE(MarkedBytes(before, after), kBytes - 2 * platform::kLargePageBytes);

    std::vector<void*> blocks;
    for (size_t size = 16; size <= kBytes / 4; size *= 4) {
        void* block = std::malloc(size);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x5A, size);
        blocks.push_back(block);
    }
    for (void* block : blocks) std::free(block);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sbrk(0)), after) << "nothing was handed back or grown for that";
}

}  // namespace
