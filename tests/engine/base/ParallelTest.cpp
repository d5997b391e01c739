// Parallel loops and the per-thread scratch blocks that the nav mesh build runs on.

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Parallel.h"
#include "engine/base/ScratchMemory.h"

namespace {

TEST(ParallelForTest, EveryIndexRunsOnce) {
    for (int n : {0, 1, 7, 1000}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(n));
        engine::ParallelFor(n, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
        for (int i = 0; i < n; ++i) EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "n " << n << ", i " << i;
    }
}

TEST(ParallelForTest, AnExceptionReachesTheCallerAfterEveryThreadIsDone) {
    std::atomic<int> running{0};
    EXPECT_THROW(engine::ParallelFor(200,
                                     [&](int i) {
                                         ++running;
                                         if (i == 3) throw std::runtime_error("tile failed");
                                         --running;
                                     }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 1);  // only the failed call never finished; the rest returned
}

TEST(ScratchMemoryTest, AFreedBlockServesTheNextRequestOfASimilarSize) {
    void* a = engine::ScratchAlloc(100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    engine::ScratchFree(a);
    void* b = engine::ScratchAlloc(90);
    EXPECT_EQ(b, a);
    void* c = engine::ScratchAlloc(90);  // none kept now: a fresh block
    EXPECT_NE(c, b);
    engine::ScratchFree(b);
    void* big = engine::ScratchAlloc(101);  // more than the kept block holds
    EXPECT_NE(big, b);
    engine::ScratchFree(big);
    engine::ScratchFree(c);
    engine::ScratchFree(nullptr);
    engine::ReleaseScratch();
}

}  // namespace
