// A walk's borrowed list: a walk begun inside another gets a list of its own, the outer one keeps
// its contents, and each depth of nesting gets its own list back the next time round.

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/ReusedList.h"

namespace {

TEST(ReusedListTest, NestedBorrowsAreSeparateAndEachDepthGetsItsListBack) {
    engine::ReusedList<int> home;
    const std::size_t sizes[3] = {40, 30, 20};  // outer, middle, inner
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first walk" : "walked again");
        // Borrowed empty; the second time round with the room the same depth had grown.
        auto fresh = [&](std::vector<int>& list, int depth) {
            EXPECT_TRUE(list.empty()) << "depth " << depth;
            if (round == 1) {
                EXPECT_GE(list.capacity(), sizes[depth]) << "depth " << depth;
            }
        };
        auto outer = home.Borrow();
        fresh(*outer, 0);
        outer->assign(sizes[0], 1);
        {
            auto middle = home.Borrow();
            fresh(*middle, 1);
            middle->assign(sizes[1], 2);
            {
                auto inner = home.Borrow();
                fresh(*inner, 2);
                inner->assign(sizes[2], 3);
                EXPECT_NE(inner->data(), middle->data());
            }
            EXPECT_EQ(*middle, std::vector<int>(sizes[1], 2));
            EXPECT_NE(middle->data(), outer->data());
        }
        EXPECT_EQ(*outer, std::vector<int>(sizes[0], 1));
    }
}

}  // namespace
