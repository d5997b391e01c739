// A subsystem's members: each joins once, leaves at once, and every walk goes in joining order.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Roster.h"

namespace {

struct Member {
    int id = 0;
};

std::vector<int> Ids(const engine::Roster<Member>& r) {
    std::vector<int> out;
    for (Member* m : r) out.push_back(m->id);
    return out;
}

TEST(RosterTest, MembersJoinOnceAndWalkInJoiningOrder) {
    Member a{1}, b{2}, c{3};
    engine::Roster<Member> r;
    EXPECT_TRUE(r.Add(&b));
    EXPECT_TRUE(r.Add(&a));
    EXPECT_TRUE(r.Add(&c));
    EXPECT_FALSE(r.Add(&a));
    EXPECT_FALSE(r.Add(nullptr));
    EXPECT_EQ(Ids(r), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(r.size(), 3u);
    EXPECT_EQ(r.front(), &b);
}

TEST(RosterTest, LeavingKeepsTheOthersInOrderAndRejoiningGoesLast) {
    Member m[5] = {{0}, {1}, {2}, {3}, {4}};
    engine::Roster<Member> r;
    for (Member& x : m) r.Add(&x);
    EXPECT_TRUE(r.Remove(&m[0]));
    EXPECT_TRUE(r.Remove(&m[2]));
    EXPECT_FALSE(r.Remove(&m[2]));
    EXPECT_EQ(Ids(r), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(r.front(), &m[1]);
    EXPECT_FALSE(r.Contains(&m[0]));
    r.Add(&m[0]);
    EXPECT_EQ(Ids(r), (std::vector<int>{1, 3, 4, 0}));
}

TEST(RosterTest, AWalkMayRemoveMembersIncludingTheLast) {
    Member m[4] = {{0}, {1}, {2}, {3}};
    engine::Roster<Member> r;
    for (Member& x : m) r.Add(&x);
    std::vector<int> seen;
    for (Member* x : r) {
        seen.push_back(x->id);
        if (x->id == 0) r.Remove(&m[2]);  // one not yet reached: skipped
        r.Remove(x);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3}));
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.front(), nullptr);
}

TEST(RosterTest, ManyLeavesAndJoinsKeepTheOrderOfThoseLeft) {
    std::vector<Member> m(100);
    engine::Roster<Member> r;
    for (int i = 0; i < 100; ++i) {
        m[i].id = i;
        r.Add(&m[i]);
    }
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i)
        if (i % 10 != 0) r.Remove(&m[i]);
        else expected.push_back(i);
    for (int i = 1; i < 100; i += 10) {  // joins close the holes
        r.Add(&m[i]);
        expected.push_back(i);
    }
    EXPECT_EQ(Ids(r), expected);
    EXPECT_EQ(r.Snapshot().size(), 20u);
}

TEST(RosterTest, ASnapshotMayBeWalkedWhileMembersJoin) {
    Member a{1}, b{2}, c{3};
    engine::Roster<Member> r;
    r.Add(&a);
    r.Add(&b);
    std::vector<int> seen;
    for (Member* x : r.Snapshot()) {
        seen.push_back(x->id);
        r.Add(&c);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(r), (std::vector<int>{1, 2, 3}));
}

// Walks over a copy skip the membership check while the roster has not changed since the copy:
// the count must move with every join and leave that happens, and with nothing else.
TEST(RosterTest, ChangesCountEveryJoinAndLeaveSoACopyKnowsWhenItIsStillTrue) {
    std::vector<Member> m(12);
    engine::Roster<Member> r;
    std::uint64_t last = r.changes();
    auto moved = [&] {
        bool changed = r.changes() != last;
        last = r.changes();
        return changed;
    };
    EXPECT_TRUE(r.Add(&m[0]) && moved());
    EXPECT_FALSE(r.Add(&m[0]) || moved());
    EXPECT_FALSE(r.Add(nullptr) || moved());
    EXPECT_FALSE(r.Remove(&m[1]) || moved());
    EXPECT_TRUE(r.Remove(&m[0]) && moved());
    r.Clear();
    EXPECT_TRUE(moved());

    // A walk over a copy during which members leave and join at random: the cheap test (no
    // change yet, or still a member) decides for every entry as the membership check does.
    unsigned seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 50; ++round) {
        for (Member& x : m)
            if (next() % 2) r.Add(&x);
        std::vector<Member*> copy = r.Snapshot();
        const std::uint64_t seen = r.changes();
        for (Member* x : copy) {
            EXPECT_EQ(r.changes() == seen || r.Contains(x), r.Contains(x));
            Member* other = &m[next() % m.size()];
            if (next() % 4 == 0) r.Remove(other);
            else if (next() % 8 == 0) r.Add(other);
        }
        r.Clear();
    }
}

}  // namespace
