#pragma once
// How the process's heap treats freed memory. Main thread, once at start-up, before other threads exist.

namespace platform {

// Keeps freed memory in the process for the next allocations instead of handing large blocks back to the
// system at once: loading a mesh, a texture or a level frees and allocates blocks of the same sizes again,
// and memory handed back would have every page faulted in anew. Blocks of 32 MB and more are still given
// back when freed, and so is free memory above 128 MB at the top of the heap.
void KeepFreedMemory();

}  // namespace platform
