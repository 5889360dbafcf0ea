/*
 * Checks the small helpers that other code builds on: angle and line arithmetic, enum flags and
 * names, indexed iteration, change notification, the dictionary kept as rows, camera projection
 * and currency symbols. Nearly all of it is pure calculation, so no fixture, world or frame is
 * needed and the tests do not depend on each other. The weight lies on the edges: zero and
 * negative divisors, parallel lines, repeated or empty keys, null lists and unknown codes. The
 * dictionary tests follow one rule throughout, that the row list and the lookup by key must keep
 * naming the same positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "app/common/CameraUtils.h"
#include "app/common/CurrencyCodeMapper.h"
#include "app/common/EnumHelper.h"
#include "app/common/ListExtensions.h"
#include "app/common/MathUtils.h"
#include "app/common/NotifyingProperty.h"
#include "app/common/SerializableDictionary.h"
#include "framework/application/NotifyPropertyChangedBase.h"

namespace Taviq::Kelvor {
// The single flags are powers of two and Both is Options | Map, 2 + 4 = 6. The value 3 is left
// without a name, which the encoding test relies on. The describe macro supplies the names that
// EnumHelper reads, so a new value has to be added there too.
enum class MenuState { None = 0, Pause = 1, Options = 2, Map = 4, Both = 6 };
BOOST_DESCRIBE_ENUM(MenuState, None, Pause, Options, Map, Both)
}  // namespace Taviq::Kelvor

namespace {

using namespace Taviq::Kelvor;
constexpr float kPi = MathUtils::kPi;

TEST(MathUtils, AnglesAndModuli) {
    // The difference is wrapped into the range from -pi up to but not including +pi: 1.5 pi
    // becomes 1.5 pi - 2 pi = -0.5 pi, and exactly pi comes out as -pi.
    EXPECT_NEAR(MathUtils::AngleDiff(0, 1.5f * kPi), -0.5f * kPi, 1e-5f);
    EXPECT_NEAR(MathUtils::AngleDiff(0, kPi), -kPi, 1e-5f) << "the range excludes +pi";
    // Going counter-clockwise from 1 to 0 cannot be -1, so a full turn is added: 2 pi - 1.
    EXPECT_NEAR(MathUtils::AngleFromToCCW(1, 0), MathUtils::kTwoPi - 1, 1e-5f);
    EXPECT_NEAR(MathUtils::PositiveMod(-1.0f, 3.0f), 2.0f, 1e-6f);
    struct Case {
        int a, m, expected;
    };
    // A divisor of 0 returns the number unchanged instead of dividing. INT32_MIN with -1 needs
    // care because the plain % is undefined there in C++: the quotient does not fit an int. For -1
    // and 3 the remainder -1 is lifted by 3 to give 2.
    for (auto c : {Case{-1, 3, 2}, Case{7, 0, 7}, Case{5, -1, 0}, Case{INT32_MIN, -1, 0}, Case{7, 3, 1}, Case{-3, 3, 0}}) {
        EXPECT_EQ(MathUtils::PositiveMod(c.a, c.m), c.expected) << c.a << " mod " << c.m;
    }
    EXPECT_FLOAT_EQ(MathUtils::FRemap(5, 0, 10, 0, 1), 0.5f);
}

TEST(MathUtils, LinesAndSegments) {
    glm::vec2 point(9.0f);
    // Each line is given as a point and a direction, not as two points. Here both directions run
    // along x, so there is no crossing, and the output is set to zero instead of keeping the 9 it
    // came in with.
    EXPECT_FALSE(MathUtils::Line2DIntersection({0, 0}, {1, 0}, {0, 1}, {2, 0}, point));
    EXPECT_EQ(point, glm::vec2(0.0f));
    EXPECT_TRUE(MathUtils::Line2DIntersection({0, 0}, {1, 0}, {3, -1}, {0, 1}, point));
    EXPECT_NEAR(point.x, 3.0f, 1e-5f);
    EXPECT_NEAR(point.y, 0.0f, 1e-5f);
    EXPECT_EQ(MathUtils::ProjectPointOntoLine({2, 5, 0}, {0, 0, 0}, {1, 0, 0}), glm::vec3(2, 0, 0));

    glm::vec3 closest;
    float scalar = 0;
    // The nearest point is held within the segment. (3, 1, 0) lies beyond the end at x = 1, so the
    // scalar stops at 1 and the squared distance is 2 * 2 + 1 * 1 = 5. In the second case x = 1 on
    // a length of 4 gives 0.25, with 2 * 2 = 4 left.
    EXPECT_FLOAT_EQ(GeometryFuncs::GetDistanceSqLinePoint({0, 0, 0}, {1, 0, 0}, {3, 1, 0}, closest, scalar), 5.0f);
    EXPECT_EQ(closest, glm::vec3(1, 0, 0));
    EXPECT_EQ(scalar, 1.0f);
    EXPECT_FLOAT_EQ(GeometryFuncs::GetDistanceSqLinePoint({0, 0, 0}, {4, 0, 0}, {1, 2, 0}, closest, scalar), 4.0f);
    EXPECT_EQ(scalar, 0.25f);
}

TEST(EnumHelper, FlagsAndNames) {
    EXPECT_FALSE(EnumHelper::IsOnlyOneFlagSet(MenuState::None));
    EXPECT_TRUE(EnumHelper::IsOnlyOneFlagSet(MenuState::Map));
    EXPECT_FALSE(EnumHelper::IsOnlyOneFlagSet(MenuState::Both));
    EXPECT_TRUE(EnumHelper::Overlaps(MenuState::Both, MenuState::Options));
    EXPECT_FALSE(EnumHelper::Overlaps(MenuState::Both, MenuState::Pause));

    std::string_view name;
    EXPECT_TRUE(EnumHelper::TryEncodeString(MenuState::Options, name));
    EXPECT_EQ(name, "Options");
    // 3 is Pause and Options together. Names exist only for the listed values and are not put
    // together from flags, so the encoding fails.
    EXPECT_FALSE(EnumHelper::TryEncodeString(static_cast<MenuState>(3), name));
    // Starts at Map so that the last check can show that a failed parse does not leave the old
    // value alone: it writes None.
    MenuState value = MenuState::Map;
    EXPECT_TRUE(EnumHelper::TryParseString("Pause", value));
    EXPECT_EQ(value, MenuState::Pause);
    EXPECT_FALSE(EnumHelper::TryParseString("pause", value)) << "case-sensitive";
    EXPECT_EQ(value, MenuState::None);
}

TEST(ListExtensions, WithIndexPairsItemsWithTheirPositions) {
    std::vector<std::string> items{"a", "b"};
    std::vector<std::pair<std::string, int>> pairs;
    for (auto [item, index] : ListExtensions::WithIndex(items)) {
        pairs.emplace_back(item, index);
    }
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 1}}));
    // A null list gives an empty range, so callers can loop over it without a check of their own.
    const std::vector<std::string>* absent = nullptr;
    auto none = ListExtensions::WithIndex(absent);
    EXPECT_TRUE(none.begin() == none.end());
}

TEST(NotifyingProperty, TheGamesOwnCacheIsApartFromTheFrameworks) {
    // The addresses are compared, not the contents. One cache gives the same object for a name
    // every time, and the two caches never share one.
    EXPECT_NE(&PropertyChangedEventArgsCache::Get("Value"), &Taviq::Application::PropertyChangedEventArgsCache::Get("Value"));
    EXPECT_EQ(&PropertyChangedEventArgsCache::Get("Value"), &PropertyChangedEventArgsCache::Get("Value"));
    Taviq::Application::NotifyPropertyChangedBase sender;
    NotifyingProperty<std::string> property("a");
    // Setting an equal value returns false, and only the real change from "a" to "b" returns true.
    EXPECT_FALSE(property.Set("a", &sender.PropertyChanged(), sender, "Value"));
    EXPECT_TRUE(property.Set("b", &sender.PropertyChanged(), sender, "Value"));
}

using Table = SerializableDictionary<std::string, int>;

TEST(InspectorDictionary, RebuildSkipsAndFlagsEmptyAndRepeatedKeys) {
    // All three rows are kept, including the second "A", but only two keys can be looked up. The
    // flag reports that some row is out of reach.
    Table table({{"A", 1}, {"B", 2}, {"A", 3}});
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.At("A"), 1) << "the first row with a key wins";
    EXPECT_TRUE(table.KeyCollision());
    EXPECT_EQ(table.Rows().size(), 3u);

    Table empty({{"", 1}, {"B", 2}});
    EXPECT_TRUE(empty.KeyCollision());
    EXPECT_FALSE(empty.ContainsKey(""));
    EXPECT_FALSE(Table({{"A", 1}}).KeyCollision());
}

TEST(InspectorDictionary, ChangesKeepRowsAndLookupInStep) {
    Table table({{"A", 1}, {"B", 2}});
    table.Add("C", 4);
    table.Set("B", 9);
    EXPECT_EQ(table.Rows()[1].Value, 9);
    EXPECT_EQ(table.Rows()[2].Key, "C");
    // The failed Add must leave no trace; a row appended before the check for the key would show
    // as a fourth one.
    EXPECT_THROW(table.Add("C", 5), std::invalid_argument);
    EXPECT_EQ(table.Rows().size(), 3u);

    EXPECT_TRUE(table.Remove("A"));
    EXPECT_FALSE(table.Remove("A"));
    // Removing "A" moved B from row 1 to 0 and C from 2 to 1. If the stored positions were not
    // moved along, this write would go past the end of the two rows.
    table.Set("C", 7);
    EXPECT_EQ(table.Rows()[1].Key, "C");
    EXPECT_EQ(table.Rows()[1].Value, 7) << "C moved up to row 1 and its position with it";

    EXPECT_TRUE(table.Contains({"B", 9}));
    EXPECT_FALSE(table.Contains({"B", 3}));
    // Removal by pair needs key and value to match. B holds 9 by now, so the pair with 3 removes
    // nothing.
    EXPECT_FALSE(table.Remove(std::pair<std::string, int>{"B", 3}));
    EXPECT_TRUE(table.ContainsKey("B"));

    // Two entries starting at index 1 just fill the three places. From index 2 only one place is
    // left, which is an invalid argument, while a negative index is out of range.
    std::vector<std::pair<std::string, int>> array(3);
    table.CopyTo(array, 1);
    EXPECT_EQ(array[1].first, "B");
    try {
        table.CopyTo(array, 2);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The destination array has fewer elements than the collection.");
    }
    EXPECT_THROW(table.CopyTo(array, -1), std::out_of_range);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_TRUE(table.Rows().empty());
}

TEST(InspectorDictionary, RemovingBeforeASkippedRowKeepsTheRightPositions) {
    // The second B, row 2, is skipped by the lookup but still takes up a place. Once "A" is gone
    // the positions must be B 0 and C 2; counting only the rows that can be looked up would put C
    // at 1 and overwrite the skipped row.
    Table table({{"A", 1}, {"B", 2}, {"B", 3}, {"C", 4}});
    table.Remove("A");
    table.Set("B", 20);
    table.Set("C", 40);
    EXPECT_EQ(table.Rows()[0].Value, 20);
    EXPECT_EQ(table.Rows()[1].Value, 3) << "the skipped row is left alone";
    EXPECT_EQ(table.Rows()[2].Value, 40);
}

TEST(CameraUtils, ViewportOfAProjectedPoint) {
    glm::mat4 projection(1.0f);
    // glm matrices are indexed by column first, so [3][3] is the last element and view[3] below is
    // the translation. The point (1, 2, 0) moves to (2, 2, 0) and gets w = 2, so x and y have the
    // size 1 after the division and land on the viewport's 0 edge.
    projection[3][3] = 2.0f;  // w = 2
    glm::mat4 view(1.0f);
    view[3] = glm::vec4(1, 0, 0, 1);  // moves x by 1
    glm::vec3 viewport = CameraUtils::WorldToViewport(CameraUtils::GetWorldToNDCMatrix(projection, view), {1, 2, 0});
    EXPECT_EQ(viewport, glm::vec3(0.0f, 0.0f, -2.0f));
}

}  // namespace

namespace {

TEST(CurrencyCodeMapper, KnowsTheSymbolsOfTheRegionsThatUseACode) {
    using Taviq::Kelvor::CurrencyCodeMapper;
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("EUR"), "€");
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("JPY").empty(), false);
    EXPECT_GT(CurrencyCodeMapper::SymbolsByCode().size(), 100u);
    // An unknown code throws instead of giving an empty text, so callers have to be ready for
    // that.
    EXPECT_THROW((void)CurrencyCodeMapper::GetSymbol("XXQ"), std::out_of_range);
}

}  // namespace
