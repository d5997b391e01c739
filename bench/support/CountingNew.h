#pragma once
// Counts every allocation through operator new, so a bench can show what a step or a shot
// allocates. It replaces the global operator new and delete: include it from exactly one source
// file of a bench program.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<std::uint64_t> allocations{0};
}  // namespace bench_support

[[gnu::noinline]] void* operator new(std::size_t n) {
    bench_support::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
