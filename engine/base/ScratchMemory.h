#pragma once
// Scratch blocks for work that allocates and frees the same few dozen blocks over and over on
// many threads (voxelising nav mesh tiles). Going to the system heap for each lets the heaps of
// the threads grow and shrink against each other, and most of the time goes to page faults; each
// thread keeps its freed blocks (up to 64 MB) for its next allocation instead.
//
// A block comes back to the thread that frees it. A thread that did such work releases its kept
// blocks with ReleaseScratch() when it is done (threads that end release theirs by themselves).

#include <cstddef>

namespace engine {

// A block of at least `size` bytes, aligned to 16; null when the heap has none.
void* ScratchAlloc(std::size_t size);
// Gives a block from ScratchAlloc back (null is ignored).
void ScratchFree(void* block);
// Frees the calling thread's kept blocks.
void ReleaseScratch();

}  // namespace engine
