/*
 * Checks the random number generator's ranges, seeding, spread and shapes, both through local Rng
 * objects and through the shared Random state. Each generator is seeded with a fixed value before
 * it is drawn from, so a run repeats the same draws and the statistical bounds either hold or fail
 * consistently. Integer ranges leave out their maximum, while float ranges can return both ends.
 * Tests that use Random call InitState first, because its sequence is shared between them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/base/Random.h"

using namespace engine;

namespace {
// Seeds whose first draw has its top 24 bits all set / all clear (found by search), so a test can
// reach both ends of a float range without millions of draws.
constexpr std::uint32_t kSeedFirstDrawMax = 14784396;
constexpr std::uint32_t kSeedFirstDrawMin = 68341133;
}  // namespace

TEST(RandomRange, IntegerMaximumIsExcluded) {
    struct Case {
        int a, b;
    };
    // The cases cover a range from zero, one that crosses zero, one well above zero, and {5, 6},
    // whose only possible result is 5.
    for (Case c : {Case{0, 3}, Case{-2, 2}, Case{20, 40}, Case{5, 6}}) {
        Rng rng(7);
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            int v = rng.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a) << "every value reachable in [" << c.a << ", " << c.b << ")";
    }
}

TEST(RandomRange, EmptyIntegerRangeGivesTheMinimum) {
    struct Case {
        int a, b;
    };
    Rng rng(1);
    // The last pair is the extreme reversed range: INT_MIN - INT_MAX does not fit in an int, so
    // the empty check cannot rely on a signed b - a.
    for (Case c : {Case{5, 5}, Case{5, 3}, Case{-1, -10}, Case{INT_MAX, INT_MIN}}) EXPECT_EQ(rng.Range(c.a, c.b), c.a);
}

TEST(RandomRange, WholeIntegerSpanIsSafe) {
    Rng rng(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // The width here is 2^32 - 1, which overflows int but fits in 32 unsigned bits.
        int v = rng.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomRange, IntegerValuesAreEvenlySpread) {
    Rng rng(99);
    std::vector<int> counts(10, 0);
    // Each bucket expects 20000 / 10 = 2000 hits, with a standard deviation of about 42, so the
    // 300 margin catches bias rather than ordinary scatter.
    for (int i = 0; i < 20000; ++i) ++counts[rng.Range(0, 10)];
    for (int c : counts) {
        EXPECT_GT(c, 1700);
        EXPECT_LT(c, 2300);
    }
}

TEST(RandomRange, FloatRangeIncludesBothEnds) {
    EXPECT_EQ(Rng::UnitFromBits(0u), 0.0f);
    EXPECT_EQ(Rng::UnitFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_NEAR(Rng::UnitFromBits(0x80000000u), 0.5f, 1e-6f);

    EXPECT_EQ(Rng(kSeedFirstDrawMax).Range(2.0f, 5.0f), 5.0f);
    EXPECT_EQ(Rng(kSeedFirstDrawMin).Range(2.0f, 5.0f), 2.0f);
    EXPECT_EQ(Rng(kSeedFirstDrawMax).value(), 1.0f);
    EXPECT_EQ(Rng(kSeedFirstDrawMin).value(), 0.0f);
    EXPECT_EQ(Rng(kSeedFirstDrawMax).Range(0.1f, 0.3f), 0.3f);  // exact despite rounding in b - a

    Rng rng(5);
    // Starting at the opposite ends lets the first draw replace both values.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = rng.Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        float u = rng.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_EQ(rng.Range(3.0f, 3.0f), 3.0f);
    // Unlike the integer overload, reversed float bounds do not have to give the first argument;
    // any value between the two is accepted.
    float reversed = rng.Range(4.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 4.0f);
}

TEST(RandomSeeding, InitStateRepeatsTheSharedSequence) {
    // Mixes integer, float and shape draws, so a replay matches only if each kind of call takes
    // its values from the reseeded state.
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 5; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-1.0f, 1.0f));
            out.push_back(Random::value());
            out.push_back(Random::insideUnitCircle().x);
            out.push_back(Random::onUnitSphere().z);
        }
        return out;
    };
    Random::InitState(42);
    auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
    Random::InitState(43);
    EXPECT_NE(draw(), first);
}

TEST(RandomSeeding, OwnGeneratorsAreIndependentOfTheSharedOne) {
    Rng a(1234), b(1234);
    Random::InitState(1);
    for (int i = 0; i < 10; ++i) {
        Random::value();  // draws elsewhere do not disturb a generator's own sequence
        EXPECT_EQ(a.NextUInt(), b.NextUInt());
    }
    std::uint32_t next = a.NextUInt();
    // Reseeding must rewind a generator that has already made eleven draws to the start of its
    // sequence.
    a.Seed(1234);
    Rng fresh(1234);
    EXPECT_EQ(a.NextUInt(), fresh.NextUInt());
    EXPECT_NE(next, 0u);
}

TEST(RandomShapes, PointsLieInsideOrOnTheirShapes) {
    Rng rng(77);
    float circleSum = 0, sphereSum = 0;
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        Vector2 c = rng.insideUnitCircle();
        ASSERT_LE(Vec2::Magnitude(c), 1.0f + 1e-6f);
        circleSum += Vec2::Magnitude(c);
        Vector3 s = rng.insideUnitSphere();
        ASSERT_LE(Vec3::Magnitude(s), 1.0f + 1e-6f);
        sphereSum += Vec3::Magnitude(s);
        ASSERT_NEAR(Vec3::Magnitude(rng.onUnitSphere()), 1.0f, 1e-5f);
        Quaternion q = rng.rotation();
        ASSERT_NEAR(Quat::Dot(q, q), 1.0f, 1e-5f);
    }
    // Uniform over the area / volume: mean distance 2/3 and 3/4 of the radius.
    EXPECT_NEAR(circleSum / n, 2.0f / 3.0f, 0.03f);
    // A radius drawn uniformly would average 0.5 and fail both checks.
    EXPECT_NEAR(sphereSum / n, 0.75f, 0.03f);
}
