/*
 * Pins down the edge cases of the container and number helpers: searches, weighted random choice,
 * shuffling, swap removal, mapping, rounding and clamping. Most expectations concern ties, empty
 * input, overflow and halves, where a rewrite could easily change the result unnoticed. Random
 * cases use generators with fixed seeds, so their outcome repeats from run to run. The sequence
 * and list helpers share some names but differ in their rules, so the namespace alias in front of
 * a call matters.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/containers/IEnumerableExtensions.h"
#include "framework/containers/ListExtensions.h"
#include "framework/containers/NumberExtensions.h"

namespace {

namespace Seq = Taviq::Core::Extensions::IEnumerableExtensions;
namespace Lists = Taviq::Core::Extensions::ListExtensions;
namespace Ext = Taviq::Core::Extensions;
using Engine::Random;

struct Keyed {
    char name;
    int key;
};

TEST(IEnumerableExtensions, SearchesAndBestByKey) {
    std::list<char> letters{'a', 'b', 'a'};
    EXPECT_EQ(Seq::IndexOf(letters, 'a'), 0);
    EXPECT_EQ(Seq::IndexOf(letters, 'z'), -1);
    int asked = 0;
    EXPECT_EQ(Seq::FirstIndexWhere(letters, [&](char c) { return ++asked, c == 'b'; }), 1);
    EXPECT_EQ(asked, 2) << "nothing after the match is asked";
    char found = 'x';
    EXPECT_FALSE(Seq::TryFirst(
        letters, [](char c) { return c == 'q'; }, found));
    // A failed search overwrites the output with a default value, so the earlier 'x' does not
    // survive.
    EXPECT_EQ(found, '\0');

    std::vector<int> keys{1, 3, 2};
    auto same = [](int v) { return v; };
    EXPECT_EQ(Seq::Max(keys, same, 0), 3);
    // The last argument takes part in the comparison: 5 beats the largest key, 3. With no elements
    // it is itself the result.
    EXPECT_EQ(Seq::Max(keys, same, 5), 5);
    EXPECT_EQ(Seq::Min(std::vector<int>{}, same, 7), 7);

    std::vector<Keyed> items{{'x', 2}, {'y', 3}, {'z', 3}};
    // Both y and z have key 3, and the first of equal elements wins. With no elements the result
    // is a zeroed Keyed.
    EXPECT_EQ(Seq::MaxByOrDefault(items, &Keyed::key).name, 'y');
    EXPECT_EQ(Seq::MinByOrDefault(std::vector<Keyed>{{'x', 1}, {'y', 1}}, &Keyed::key).name, 'x');
    EXPECT_EQ(Seq::MaxByOrDefault(std::vector<Keyed>{}, &Keyed::key).name, '\0');

    std::vector<std::optional<double>> values{1.0, std::nullopt, 2.0};
    auto value = [](const std::optional<double>& v) { return v; };
    // Missing values are left out of the count as well as the sum: 3 divided by 2 is 1.5, not 3
    // divided by 3.
    EXPECT_EQ(Seq::TryAverage(values, value), 1.5);
    EXPECT_EQ(Seq::TryAverage(std::vector<std::optional<double>>{std::nullopt}, value), std::nullopt);
}

TEST(IEnumerableExtensions, ShuffledYieldsEachOnceAndEachEnumerationDrawsAnew) {
    Random random(3);
    std::vector<int> items{1, 2, 3, 4, 5, 6};
    // The result is lazy: starting an enumeration draws from the generator, so two loops over the
    // same object give two orders.
    auto shuffled = Seq::Shuffled(items, random);
    std::vector<int> first;
    std::vector<int> second;
    for (int value : shuffled) {
        first.push_back(value);
    }
    for (int value : shuffled) {
        second.push_back(value);
    }
    EXPECT_EQ(std::multiset<int>(first.begin(), first.end()), std::multiset<int>(items.begin(), items.end()));
    EXPECT_EQ(std::multiset<int>(second.begin(), second.end()), std::multiset<int>(items.begin(), items.end()));
    // Two shuffles of six items can coincide by chance; with this fixed seed they do not. Another
    // seed or a different number of draws could break this line.
    EXPECT_NE(first, second);
    std::vector<int> none;
    auto empty = Seq::Shuffled(none, random);
    EXPECT_TRUE(empty.begin() == empty.end());
}

TEST(IEnumerableExtensions, RandomChoicesHonourTheirWeights) {
    Random random(5);
    std::map<char, int> counts;
    std::list<char> letters{'a', 'b', 'c'};
    for (int i = 0; i < 300; ++i) {
        ++counts[Seq::RandomElementOrDefault(letters, random)];
    }
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_EQ(Seq::RandomElementOrDefault(std::vector<char>{}, random), '\0');

    std::vector<char> pair{'p', 'q'};
    for (int i = 0; i < 20; ++i) {
        // With real weights that sum to zero the choice falls on the last element, while the
        // integer version below falls on the first.
        EXPECT_EQ(Seq::RandomElementOrDefault(pair, random, [](char) { return 0.0; }), 'q') << "all zero: the last";
        EXPECT_EQ(Seq::RandomElementOrDefault(pair, random, [](char c) { return c == 'p' ? 1.0 : 0.0; }), 'p');
        EXPECT_EQ(Lists::RandomElementOrDefault(pair, random, [](char) { return 0; }), 'p') << "integer, all zero: the first";
        EXPECT_EQ(Lists::RandomElementOrDefault(pair, random, [](char c) { return c == 'q' ? 5 : 0; }), 'q');
    }
    // The weighted list version treats an empty list as an error, unlike the sequence version
    // above, which returns a default.
    EXPECT_THROW((void)Lists::RandomElementOrDefault(std::vector<char>{}, random, [](char) { return 1; }), std::logic_error);
    // Two weights of INT32_MAX exceed a 32-bit sum, which must be reported instead of wrapping
    // round.
    EXPECT_THROW((void)Lists::RandomElementOrDefault(pair, random, [](char) { return INT32_MAX; }), std::overflow_error);
    EXPECT_THROW((void)Lists::RandomElementOrDefault(pair, random, [](char) { return -1; }), std::invalid_argument);
}

TEST(ListExtensions, SwapRemoveShuffleAndCopy) {
    std::vector<char> list{'a', 'b', 'c', 'd'};
    // The last element fills the gap, so d moves to position 1 and the order is not kept. Removing
    // the last position, as below, moves nothing.
    Lists::RemoveAtSwap(list, 1);
    EXPECT_EQ(list, (std::vector<char>{'a', 'd', 'c'}));
    Lists::RemoveAtSwap(list, 2);
    EXPECT_EQ(list, (std::vector<char>{'a', 'd'}));
    EXPECT_THROW(Lists::Swap(list, 0, 2), std::out_of_range);
    EXPECT_EQ(list, (std::vector<char>{'a', 'd'}));
    std::vector<char> empty;
    EXPECT_THROW(Lists::RemoveAtSwap(empty, 0), std::out_of_range);

    // n - 1 draws, the k-th below n - k + 1: replay them on a generator with the same seed.
    Random random(9);
    Random replay(9);
    std::vector<int> shuffled{0, 1, 2, 3, 4};
    Lists::Shuffle(shuffled, random);
    std::vector<int> expected{0, 1, 2, 3, 4};
    for (int n = 5; n > 1; --n) {
        std::swap(expected[static_cast<size_t>(replay.Range(0, n))], expected[static_cast<size_t>(n - 1)]);
    }
    EXPECT_EQ(shuffled, expected);
    // Equal next values show that both generators have advanced by the same amount.
    EXPECT_EQ(random.NextBits(), replay.NextBits()) << "no extra draw";

    std::vector<char> target{'x'};
    Lists::CopyIntoWithClear(std::vector<char>{'a', 'b', 'c'}, target);
    EXPECT_EQ(target, (std::vector<char>{'a', 'b', 'c'}));
    std::vector<char> fresh;
    Lists::CopyIntoWithClear(std::vector<char>{'a', 'b', 'c'}, fresh);
    // The target reserves just what the source needs, with no room to grow.
    EXPECT_EQ(fresh.capacity(), 3u);
    // Source and target are the same list here, and the clear leaves nothing to copy, so a list
    // copied into itself ends up empty.
    Lists::CopyIntoWithClear(target, target);
    EXPECT_TRUE(target.empty());

    auto temporary = Lists::ToListTemp(std::list<int>{4, 5});
    EXPECT_EQ(temporary.List(), (std::vector<int>{4, 5}));
}

TEST(NumberExtensions, IntegerMapsRoundAndNeverOverflow) {
    struct Case {
        int32_t value, srcMin, srcMax, destMin, destMax, expected;
    };
    // 1 of 0 to 3 maps to 3.33 and becomes 3, 2 maps to 6.67 and becomes 7, and 5 of 0 to 10 maps
    // to 1.5 and becomes 2. The cases with the limits have products or range widths that do not
    // fit in 32 bits. A source range of zero width gives the lower end of the destination.
    for (auto c :
         {Case{1, 0, 3, 0, 10, 3}, Case{2, 0, 3, 0, 10, 7}, Case{5, 0, 10, 0, 3, 2}, Case{INT32_MAX, 0, INT32_MAX, 0, INT32_MAX, INT32_MAX},
          Case{0, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, 0}, Case{3, 3, 3, 8, 9, 8}}) {
        EXPECT_EQ(Ext::IntExtensions::Map(c.value, c.srcMin, c.srcMax, c.destMin, c.destMax), c.expected) << c.value << " " << c.srcMax;
    }
    EXPECT_EQ(Ext::IntExtensions::MapPrecomputedRange(1, 0, 3, 0, 10), 3);
    struct Division {
        int32_t value, divider, expected;
    };
    // Halves go towards positive infinity: 3.5 becomes 4, but -3.5 becomes -3, whichever operand
    // is negative. The quotient of INT32_MIN and -1 does not fit in 32 bits and comes back as
    // INT32_MIN.
    for (auto d : {Division{7, 2, 4}, Division{10, 4, 3}, Division{9, 4, 2}, Division{-7, 2, -3}, Division{7, -2, -3},
                   Division{INT32_MAX, 2, 1073741824}, Division{INT32_MIN, -1, INT32_MIN}}) {
        EXPECT_EQ(Ext::IntExtensions::DivideRound(d.value, d.divider), d.expected) << d.value << " / " << d.divider;
    }
    // 16777217 has no exact float and falls to 16777216.
    EXPECT_EQ(Ext::LongExtensions::Map((1 << 24) + 1, 0, 1, 0, 1), 1 << 24) << "single precision on purpose";
}

TEST(NumberExtensions, RealRoundingClampingAndRandomRanges) {
    EXPECT_EQ(Ext::DoubleExtensions::Round(2.5, 1), 2);
    EXPECT_EQ(Ext::DoubleExtensions::Round(3.5, 1), 4);
    // The second argument is the step. 12.5 is 2.5 steps of 5, the half goes to the even 2, and
    // the result is 10. Likewise 0.375 is 1.5 steps of 0.25, which becomes 2 steps or 0.5.
    EXPECT_EQ(Ext::DoubleExtensions::Round(12.5, 5), 10);
    EXPECT_EQ(Ext::DoubleExtensions::Round(0.375, 0.25), 0.5);
    EXPECT_EQ(Ext::IntExtensions::Clamp(5, 10, 0), 10) << "min wins when above max";
    EXPECT_EQ(Ext::DoubleExtensions::Clamp(5, 10, 0), 10);
    // The factor comes first, then the two ends: 0 plus 2 times 10.
    EXPECT_EQ(Ext::DoubleExtensions::Lerp(2, 0, 10), 20) << "not clamped";
    EXPECT_FLOAT_EQ(Ext::FloatExtensions::Map(5, 0, 10, 100, 200), 150);
    Random random(1);
    for (int i = 0; i < 100; ++i) {
        double value = Ext::RandomExtensios::NextDouble(random, -2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 2);
    }
}

}  // namespace
