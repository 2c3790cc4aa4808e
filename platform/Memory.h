#pragma once
// How the process uses memory: what the heap does with freed blocks, and blocks on large pages.
#include <cstddef>

namespace platform {

// Keeps freed memory in the process for the next allocations instead of handing large blocks back to the
// system at once: loading a mesh, a texture or a level frees and allocates blocks of the same sizes again,
// and memory handed back would have every page faulted in anew. Blocks of 32 MB and more are still given
// back when freed, and so is free memory above 128 MB at the top of the heap. Main thread, once at start-up,
// before other threads exist.
void KeepFreedMemory();

constexpr size_t kLargePageBytes = 2 * 1024 * 1024;
// What the program grows its heap by on large pages at its start: about what the heap holds when the first
// frame is drawn.
constexpr size_t kStartHeapBytes = 64 * 1024 * 1024;

// Grows the heap by `bytes` now and asks the system to back that stretch with large pages as it is first
// touched: the program's start fills tens of megabytes of fresh heap (textures, the sound mixer), and each
// page faulted in costs more than the work that fills it. Main thread, once, after KeepFreedMemory.
void ReserveLargePageHeap(size_t bytes);
// A block of `bytes` (a multiple of kLargePageBytes) on that boundary, which the system is asked to back
// with large pages: data walked every frame then costs fewer address translations. Never given back; null
// without memory. Any thread.
void* AllocateLargePageBlock(size_t bytes);

}  // namespace platform
