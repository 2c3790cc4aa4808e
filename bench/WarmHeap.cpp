// Every benchmark program keeps the memory it frees instead of handing it back to the system between
// repetitions, as the long-running game does once its heap has grown. Where first touching a page is slow
// (about 50 us in some virtual machines, against well under 1 us on bare metal), a repetition that frees
// and allocates a few megabytes would otherwise time the kernel's page faults, not the work, and the cost
// per item would seem to grow with the number of items. Like the program at its start, each also backs the
// first stretch of its heap with large pages: a fleet of a few thousand ships spread over 4 KiB pages spent
// more of each update on address translations than on the ships.
#include <malloc.h>

#include "platform/Memory.h"

namespace {

[[maybe_unused]] const bool g_heapKept = [] {
    constexpr int kMegabyte = 1 << 20;
    mallopt(M_TRIM_THRESHOLD, 1024 * kMegabyte);
    mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte);
    platform::ReserveLargePageHeap(platform::kStartHeapBytes);
    return true;
}();

}  // namespace
