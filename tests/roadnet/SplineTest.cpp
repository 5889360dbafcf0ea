/*
 * Pins down how positions on a polyline are made, compared, measured and walked, and how two lanes
 * are joined into one. A position is a segment count, a segment index and a local t. A joint
 * between two segments is read as the start of the later one, and a local t of one exists only at
 * the very end. The tests build small splines with lengths that can be checked by hand, then ask
 * the spline, its helpers and its iterators about the same points. Refused input is checked by its
 * exact message.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "roadnet/Spline.h"
#include "roadnet/SplineIterator.h"
#include "roadnet/SplineMergeHelper.h"

namespace {

using namespace Taviq::Kelvor;

// Catches std::invalid_argument alone, so an exception of another type escapes and fails the test.
// A call that throws nothing yields "no error", which then shows up in the comparison with the
// expected message.
std::string ErrorOf(auto&& call) {
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "no error";
}

// Measures the length of the whole difference vector, so small errors on several axes add up
// against one tolerance.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_LE(glm::length(actual - expected), tolerance) << actual.x << ", " << actual.y << ", " << actual.z;
}

/// An L: 10 m along x, then 10 m along z.
LineSegmentSpline Corner() { return LineSegmentSpline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}); }

TEST(SplinePosition, RefusesEveryBrokenRuleWithItsMessage) {
    struct Case {
        int count, index;
        float localT;
        const char* message;
    };
    for (auto c :
         {Case{0, 0, 0, "SplinePosition segmentCount cannot be less than one!"}, Case{4, -1, 0, "SplinePosition index cannot be negative!"},
          Case{4, 4, 0, "SplinePosition index must be smaller than segmentCount!"},
          Case{4, 1, -0.1f, "SplinePosition localT cannot be negative!"},
          Case{4, 1, 1.1f, "SplinePosition localT cannot be greater than one!"},
          Case{4, 1, 1, "SplinePosition localT can only be one for the last segment!"}}) {
        EXPECT_EQ(ErrorOf([&] { SplinePosition(c.count, c.index, c.localT); }), c.message) << c.count << " " << c.index << " " << c.localT;
    }
    EXPECT_EQ(SplinePosition(4, 3, 1).LocalT(), 1.0f) << "the end of the last segment";
    SplinePosition kept(4, 1, 0.5f);
    // Segment 1 of 4 is not the last, so a local t of one is refused. Set has to check before it
    // writes, or the position would be left half changed.
    EXPECT_THROW(kept.Set(1, 1.0f), std::invalid_argument);
    EXPECT_EQ(kept, SplinePosition(4, 1, 0.5f)) << "a refused Set changes nothing";
}

TEST(SplinePosition, ConvertsParametersAndCompares) {
    // 0.5 * 4 = 2.0 gives segment 2 at its start. A parameter of 1 would give index 4, which is
    // out of range, so it becomes the end of segment 3.
    EXPECT_EQ(SplinePosition::FromSplineParameter(4, 0.5f), SplinePosition(4, 2, 0));
    EXPECT_EQ(SplinePosition::FromSplineParameter(4, 1.0f), SplinePosition(4, 3, 1));
    EXPECT_EQ(ErrorOf([] { (void)SplinePosition::FromSplineParameter(4, 1.0001f); }),
              "SplinePosition.FromSplineParameter requires that 0 <= t <= 1!");
    // Comparisons with NaN are false, so a range check that only looks for t < 0 or t > 1 would
    // let it through.
    EXPECT_THROW((void)SplinePosition::FromSplineParameter(4, std::nanf("")), std::invalid_argument);
    // Overshoot is not carried over: 1.3 on segment 1 lands on the start of segment 2, not 0.3
    // into it. On the last segment it stops at one, and below zero it stops at the start of its
    // own segment.
    EXPECT_EQ(SplinePosition::FromCalculatedLocalT(4, 1, 1.3f), SplinePosition(4, 2, 0));
    EXPECT_EQ(SplinePosition::FromCalculatedLocalT(4, 3, 1.3f), SplinePosition(4, 3, 1));
    EXPECT_EQ(SplinePosition::FromCalculatedLocalT(4, 2, -0.5f), SplinePosition(4, 2, 0));
    // (2 + 0.5) / 4 = 0.625.
    EXPECT_FLOAT_EQ(SplinePosition(4, 2, 0.5f).ToSplineParameter(), 0.625f);

    EXPECT_EQ(ErrorOf([] { (void)(SplinePosition(3, 0, 0) < SplinePosition(4, 0, 0)); }),
              "SplinePosition (3, 0, 0) and (4, 0, 0) are not compatible!");
    EXPECT_LT(SplinePosition(4, 1, 0.2f), SplinePosition(4, 2, 0));
    EXPECT_EQ(SplinePosition(4, 2, 0.5f).ToString(), "(4, 2, 0.5)");
    // The bounds may come in either order: 3.5 held between 2 and 1 ends on the larger, 2.
    EXPECT_EQ(SplinePosition(4, 3, 0.5f).Clamped(SplinePosition(4, 2, 0), SplinePosition(4, 1, 0)), SplinePosition(4, 2, 0));
    EXPECT_TRUE(SplinePosition::IsBetweenInclusive(SplinePosition(4, 1, 0), SplinePosition(4, 2, 0), SplinePosition(4, 1, 0)));
}

TEST(LineSegmentSpline, MeasuresAndProjects) {
    LineSegmentSpline spline = Corner();
    EXPECT_FLOAT_EQ(spline.Length(), 20.0f);
    EXPECT_EQ(spline.SegmentCount(), 2);
    ExpectNear(spline.Bounds().center, {5, 0, 5});
    ExpectNear(spline.Bounds().extents, {5, 0, 5});
    // 10 m is exactly the corner, so the result is the start of segment 1. Only the full 20 m
    // gives a local t of one, and distances outside 0 to 20 give no position.
    EXPECT_EQ(spline.GetSplinePositionAtDistance(10), SplinePosition(2, 1, 0));
    EXPECT_EQ(spline.GetSplinePositionAtDistance(20), SplinePosition(2, 1, 1));
    EXPECT_FALSE(spline.GetSplinePositionAtDistance(20.5f));
    EXPECT_FALSE(spline.GetSplinePositionAtDistance(-0.1f));
    // The distance is signed: from 15 m along back to 5 m along is -10.
    EXPECT_FLOAT_EQ(spline.GetDistanceBetween({2, 1, 0.5f}, {2, 0, 0.5f}), -10.0f);
    EXPECT_EQ(spline.ProjectPoint({5, 3, 0}), SplinePosition(2, 0, 0.5f));
    EXPECT_EQ(spline.ProjectPoint({10, 0, 0}), SplinePosition(2, 1, 0)) << "a tie keeps the earlier segment, read as the joint";
    // Index 2 is one past the last segment. Its length is simply zero, while asking for a local t
    // on it throws. A distance beyond a valid segment, 25 m on one of 10 m, is held at its end.
    EXPECT_EQ(spline.GetSegmentLength(2), 0.0f);
    EXPECT_EQ(ErrorOf([&] { (void)spline.GetSegmentLocalTAtLocalDistance(2, 1); }), "Invalid segment index");
    EXPECT_FLOAT_EQ(spline.GetSegmentLocalTAtLocalDistance(1, 25), 1.0f);
    EXPECT_EQ(ErrorOf([&] { (void)spline.GetPos({3, 0, 0}); }), "Invalid position!");
    ExpectNear(spline.GetPosDir({2, 1, 0.5f}).dir, {0, 0, 1});

    LineSegmentSpline doubled({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}});
    // Normalising a zero vector would give NaN, so the direction has to come out as exactly zero.
    EXPECT_EQ(doubled.GetPosDir({2, 0, 0.5f}).dir, glm::vec3(0.0f)) << "a segment of no length has no direction";
    EXPECT_EQ(doubled.ProjectPoint({1, 0, 1}), SplinePosition(2, 1, 0.25f)) << "nor ever wins a projection";
    EXPECT_EQ(ErrorOf([] { LineSegmentSpline({{1, 2, 3}}); }), "SplinePosition segmentCount cannot be less than one!");
}

TEST(SplineHelper, MakesNewSplines) {
    LineSegmentSpline spline = Corner();
    // The cuts at 5 m and 15 m become new end points, and the corner at 10 m between them is kept.
    auto sub = SplineHelper::GetSubSpline(spline, 5, 15);
    ASSERT_EQ(sub->Points().size(), 3u);
    ExpectNear(sub->Points()[0], {5, 0, 0});
    ExpectNear(sub->Points()[1], {10, 0, 0});
    ExpectNear(sub->Points()[2], {10, 0, 5});
    EXPECT_EQ(ErrorOf([&] { (void)SplineHelper::GetSubSpline(spline, 5, 25); }), "input distance not valid!");
    EXPECT_EQ(ErrorOf([&] { (void)SplineHelper::GetPositionFromDistance(spline, 21); }), "Invalid position!");

    std::vector<glm::vec3> line{{0, 0, 0}, {10, 0, 0}};
    auto left = SplineHelper::OffsetSplineInXAxis(line, 2);
    // For a line heading along +x, a positive X offset moves it towards +z, while a positive Y
    // offset moves it down.
    ExpectNear(left[0], {0, 0, 2});
    ExpectNear(left[1], {10, 0, 2});
    ExpectNear(SplineHelper::OffsetSplineInYAxis(line, 1)[1], {10, -1, 0});

    // The second point lies 0.05 m off the line between its neighbours, under the tolerance of 0.1
    // m. The corner is about 7 m off the line between the ends, so it has to stay.
    LineSegmentSpline wobbly({{0, 0, 0}, {5, 0, 0.05f}, {10, 0, 0}, {10, 0, 10}});
    auto simple = SplineHelper::SimplifySpline(wobbly, 0.1f);
    ASSERT_EQ(simple->Points().size(), 3u) << "the wobble goes, the corner stays";
    ExpectNear(simple->Points()[1], {10, 0, 0});
}

TEST(SplineIterator, WalksForwardsAndBackwards) {
    LineSegmentSpline spline = Corner();
    auto forwards = spline.IteratorPos();
    EXPECT_TRUE(forwards.Advance(5));
    ExpectNear(forwards.Value(), {5, 0, 0});
    EXPECT_TRUE(forwards.Advance(5));
    EXPECT_EQ(forwards.Position(), SplinePosition(2, 1, 0));
    // Only 10 m are left, so the iterator stops at the end and reports false. Reset is needed
    // before it can walk again from its start.
    EXPECT_FALSE(forwards.Advance(20));
    EXPECT_EQ(forwards.Position(), SplinePosition(2, 1, 1));
    forwards.Reset();
    EXPECT_TRUE(forwards.Advance(-3)) << "never before the start";
    ExpectNear(forwards.Value(), {0, 0, 0});

    // A range given from end to start is walked backwards, and the directions turn with it. 15 m
    // back from 20 m leaves 5 m, on the first leg.
    auto backwards = spline.IteratorPosDir(spline.End(), spline.Start());
    ExpectNear(backwards.Value().pos, {10, 0, 10});
    ExpectNear(backwards.Value().dir, {0, 0, -1});
    EXPECT_TRUE(backwards.Advance(15));
    ExpectNear(backwards.Value().pos, {5, 0, 0});
    ExpectNear(backwards.Value().dir, {-1, 0, 0});
    EXPECT_TRUE(backwards.Advance(5)) << "reaching the spline's start exactly";
    EXPECT_FALSE(backwards.Advance(0.1f));

    SplinePosition middle(2, 0, 0.5f);
    auto still = spline.IteratorPos(middle, middle);
    EXPECT_FALSE(still.Advance(1));
    EXPECT_EQ(still.Position(), middle);
}

TEST(SplineIterator, FixedStepsStopBeforeTheVeryEnd) {
    // Takes the walk by reference because iterating uses it up: a second pass finds nothing until
    // Reset.
    auto xs = [](FixedSplineIterator<glm::vec3>& walk) {
        std::vector<float> found;
        for (const glm::vec3& p : walk) {
            found.push_back(p.x);
        }
        return found;
    };
    LineSegmentSpline ten({{0, 0, 0}, {10, 0, 0}});
    auto walk = ten.FixedIteratorPos(4);
    EXPECT_EQ(xs(walk), (std::vector<float>{0, 4, 8}));
    EXPECT_TRUE(xs(walk).empty()) << "the sequence is the walk itself";
    walk.Reset();
    EXPECT_EQ(xs(walk).size(), 3u);

    // 8 is a whole number of steps and also the end, and the end itself is left out.
    LineSegmentSpline eight({{0, 0, 0}, {8, 0, 0}});
    auto shorter = eight.FixedIteratorPos(4);
    EXPECT_EQ(xs(shorter), (std::vector<float>{0, 4}));
}

TEST(SplineMergeHelper, CrossesBetweenParallelLanes) {
    auto first = std::make_shared<const LineSegmentSpline>(std::vector<glm::vec3>{{0, 0, 0}, {100, 0, 0}});
    auto second = std::make_shared<const LineSegmentSpline>(std::vector<glm::vec3>{{0, 0, 3.5f}, {100, 0, 3.5f}});
    auto merged = SplineMergeHelper::MergeSplines(first, second, 50.0f, 10.0f, 0.5f);
    ASSERT_TRUE(merged);
    const auto& points = merged->Points();
    // start, the crossing from x 40 to x 60 with floor(20.3 / 3) = 6 inner points, the end
    ASSERT_EQ(points.size(), 10u);
    ExpectNear(points.front(), {0, 0, 0});
    ExpectNear(points[1], {40, 0, 0});
    ExpectNear(points[8], {60, 0, 3.5f});
    ExpectNear(points.back(), {100, 0, 3.5f});
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        EXPECT_GE(points[i + 1].x, points[i].x) << "the curve keeps going forwards";
        EXPECT_GT(glm::length(points[i + 1] - points[i]), 0.01f) << "no zero-length joint";
    }
    EXPECT_FALSE(SplineMergeHelper::MergeSplines(first, second, 101.0f, 10.0f, 0.5f)) << "a centre beyond the first lane";

    auto near = std::make_shared<const LineSegmentSpline>(std::vector<glm::vec3>{{0, 0, 0}, {2, 0, 0}});
    auto across = std::make_shared<const LineSegmentSpline>(std::vector<glm::vec3>{{0, 0, 3}, {2, 0, 3}});
    // From (0, 0, 0) to (2, 0, 3) is about 3.6 m, and floor(3.6 / 3) = 1 inner point. The crossing
    // starts and ends on the lanes' own end points, so those must not appear twice.
    auto hop = SplineMergeHelper::MergeSplines(near, across, near->Start(), across->End(), 0.5f);
    EXPECT_EQ(hop->Points().size(), 3u) << "under 6 m: one inner point, joints merged into their neighbours";
}

}  // namespace
