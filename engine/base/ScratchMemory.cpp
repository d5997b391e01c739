/*
 * Recycles malloc blocks through a list kept per thread, so no locking is needed. Each block
 * carries its capacity in a header just before the address handed out, which lets ScratchFree work
 * from the pointer alone. ScratchAlloc takes the first kept block that fits and otherwise calls
 * malloc.
 */
#include "engine/base/ScratchMemory.h"

#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// The alignment pads this to 16 bytes, so h + 1 is as aligned as the header itself.
struct alignas(16) Header {
    std::size_t capacity;
};

struct Cache {
    std::vector<Header*> blocks;
    std::size_t bytes = 0;
    void Release() {
        for (auto* b : blocks) std::free(b);
        blocks.clear();
        bytes = 0;
    }
    ~Cache() { Release(); }
};

thread_local Cache cache;
constexpr std::size_t MaxCachedBytes = std::size_t(64) << 20;
constexpr std::size_t MaxCachedBlocks = 1024;

}  // namespace

void* ScratchAlloc(std::size_t size) {
    Cache& c = cache;
    // A kept block fits when it is big enough without wasting more than about half.
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
        Header* h = c.blocks[i];
        // For size 1000, capacities 1000 to 2256 fit.
        if (h->capacity >= size && h->capacity <= size * 2 + 256) {
            c.blocks[i] = c.blocks.back();
            c.blocks.pop_back();
            c.bytes -= h->capacity;
            return h + 1;
        }
    }
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!h) return nullptr;
    h->capacity = size;
    return h + 1;
}

void ScratchFree(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    Cache& c = cache;
    if (c.bytes + h->capacity <= MaxCachedBytes && c.blocks.size() < MaxCachedBlocks) {
        c.blocks.push_back(h);
        c.bytes += h->capacity;
    } else {
        std::free(h);
    }
}

void ReleaseScratch() { cache.Release(); }

}  // namespace engine
