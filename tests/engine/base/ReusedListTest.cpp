// A walk's borrowed list: a walk begun inside another gets a list of its own, the outer one keeps
// its contents, and each depth of nesting gets its own list back the next time round.

#include <vector>

#include <gtest/gtest.h>

#include "engine/base/ReusedList.h"

namespace {

TEST(ReusedListTest, NestedBorrowsAreSeparateAndEachDepthGetsItsListBack) {
    engine::ReusedList<int> home;
    const int* seen[2][3] = {};
    for (int round = 0; round < 2; ++round) {
        auto outer = home.Borrow();
        EXPECT_TRUE(outer->empty());
        outer->assign(40, 1);
        {
            auto middle = home.Borrow();
            EXPECT_TRUE(middle->empty());
            middle->assign(30, 2);
            {
                auto inner = home.Borrow();
                EXPECT_TRUE(inner->empty());
                inner->assign(20, 3);
                seen[round][2] = inner->data();
            }
            EXPECT_EQ(*middle, std::vector<int>(30, 2));
            seen[round][1] = middle->data();
        }
        EXPECT_EQ(*outer, std::vector<int>(40, 1));
        seen[round][0] = outer->data();
        EXPECT_NE(seen[round][0], seen[round][1]);
        EXPECT_NE(seen[round][1], seen[round][2]);
    }
    // The second round grew nothing: every depth reused the storage it had.
    for (int depth = 0; depth < 3; ++depth) EXPECT_EQ(seen[1][depth], seen[0][depth]) << "depth " << depth;
}

}  // namespace
