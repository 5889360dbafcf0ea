/*
 * Checks that seeded generators repeat, that integer and float ranges treat their ends as
 * intended, and that a run seed makes generators built without a seed repeat as well. The range
 * tests draw many numbers from a fixed seed, so a result is the same on every run. The run seed
 * belongs to the class and not to one generator, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"

namespace {

using Engine::Random;

TEST(Random, TheSameSeedGivesTheSameNumbers) {
    Random a(42);
    Random b(42);
    Random c(43);
    std::vector<uint32_t> fromA;
    std::vector<uint32_t> fromB;
    std::vector<uint32_t> fromC;
    for (int i = 0; i < 8; ++i) {
        fromA.push_back(a.NextBits());
        fromB.push_back(b.NextBits());
        fromC.push_back(c.NextBits());
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // Eight numbers have been drawn by now; seeding again goes back to the first.
    a.Seed(42);
    EXPECT_EQ(a.NextBits(), fromA.front());
}

TEST(Random, IntegerRangesExcludeTheTopAndAnEmptyOneGivesTheBottom) {
    Random random(7);
    std::set<int> seen;
    // Enough draws for all five values to turn up, so the set below proves that -2 is included and
    // 3 is not.
    for (int i = 0; i < 2000; ++i) {
        int value = random.Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(random.Range(5, 5), 5);
    // With the ends reversed the range counts as empty and gives its first argument.
    EXPECT_EQ(random.Range(5, 1), 5);
    EXPECT_EQ(random.Below(0), 0);
    EXPECT_THROW((void)random.Below(-1), std::invalid_argument);

    // The widest range does not overflow.
    for (int i = 0; i < 100; ++i) {
        // The width is 2^32 - 1, which does not fit an int, so top minus bottom cannot be computed
        // in one.
        int value = random.Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(value, INT32_MAX);
    }
}

TEST(Random, FloatRangesIncludeBothEnds) {
    Random random(11);
    // Each starts at the opposite end, so the first draw already replaces them.
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float value = random.Range(0.0f, 1.0f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
    // Unlike the integer version, reversed float ends still span the range between them.
    float reversed = random.Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
    for (int i = 0; i < 1000; ++i) {
        double value = random.NextDouble();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
}

}  // namespace

namespace {

TEST(Random, ARunSeedRepeatsEveryUnseededGeneratorInOrder) {
    auto firstNumbers = [] {
        // Setting the seed also restarts the series handed to new generators; without that, the
        // second call of this lambda would give other numbers.
        Engine::Random::SetRunSeed(11);
        Engine::Random first;
        Engine::Random second;
        return std::vector<uint32_t>{first.NextBits(), first.NextBits(), second.NextBits(), second.NextBits()};
    };
    const auto once = firstNumbers();
    const auto again = firstNumbers();
    EXPECT_EQ(once, again);
    EXPECT_NE(once[0], once[2]) << "the second generator of a run follows the first";
    Engine::Random::SetRunSeed(12);
    Engine::Random other;
    EXPECT_NE(other.NextBits(), once[0]);
    // Otherwise the seed would stay in force for later tests in the same process.
    Engine::Random::SetRunSeed(std::nullopt);
}

}  // namespace
