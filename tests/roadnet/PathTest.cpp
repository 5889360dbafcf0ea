/*
 * Checks pieces of a route, whole routes and tracked positions on one small straight road whose
 * geometry can be worked out by hand. Each test builds the road, makes pieces from a lane
 * reference, a start lane index and two lane parameters, and strings them into a path with PathOf.
 * Points are then projected onto the path and the positions that come back are fed into its other
 * queries. The excluded lane supplies pieces without a curve, which the path has to step over or
 * reject.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "roadnet/ERIPath.h"
#include "roadnet/NetworkBuilder.h"

namespace {

using namespace Taviq::Kelvor;
using Testing::NetworkBuilder;

/// One two-way road along +x from 0 to 100 with two lanes a side, the outer right lane excluded.
ERINetwork Road() {
    NetworkBuilder builder;
    builder.AddRoad({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}}, -1, -1, 2, 2);
    builder.Exclude(0, ERIRoadSide::Right, 1);
    return builder.Build();
}

ERIPath PathOf(const ERINetwork& network, std::vector<ERIPathSegment> segments) {
    ERIPath path(network);
    path.SetSegments(std::move(segments));
    return path;
}

TEST(PathSegment, LaneChangesAndExcludedLanes) {
    ERINetwork network = Road();
    // The reference names the lane the piece ends in and the number after it the lane it starts
    // in, so this one moves from left lane 1 to left lane 0.
    ERIPathSegment change(network, {0, ERIRoadSide::Left, 0}, 1, 0.4f, 0.6f);
    ASSERT_TRUE(change.Spline());
    EXPECT_EQ(change.Spline(), change.OverrideSpline());
    EXPECT_EQ(change.Ts(), (std::pair{0.0f, 1.0f})) << "the whole merged curve, whatever was asked for";
    // The piece spans the whole 100 m road; the 0.4 to 0.6 asked for would give about 20 m.
    EXPECT_GT(change.Length(), 99.0f);
    const auto& points = change.Spline()->Points();
    EXPECT_NEAR(points.front().z, 5.25f, 1e-4f) << "starts in the outer left lane";
    EXPECT_NEAR(points.back().z, 1.75f, 1e-4f) << "ends in the inner one";

    ERIPathSegment excluded(network, {0, ERIRoadSide::Right, 1}, 1, 0.2f, 0.8f);
    EXPECT_FALSE(excluded.Spline());
    EXPECT_FALSE(excluded.Start());
    EXPECT_EQ(excluded.Length(), 0.0f);
    ERIPathSegment intoExcluded(network, {0, ERIRoadSide::Right, 0}, 1, 0.2f, 0.8f);
    EXPECT_FALSE(intoExcluded.OverrideSpline()) << "no curve out of an excluded lane";
    EXPECT_EQ(intoExcluded.Ts(), (std::pair{0.0f, 1.0f}));

    // Length is signed: (0.25 - 0.75) * 100 = -50.
    ERIPathSegment backwards(network, {0, ERIRoadSide::Right, 0}, 0, 0.75f, 0.25f);
    EXPECT_FLOAT_EQ(backwards.Length(), -50.0f);
    EXPECT_THROW(ERIPathSegment(network, {0, ERIRoadSide::Right, 0}, 0, 1.5f, 0.25f), std::invalid_argument);
    EXPECT_FALSE(ERIPathSegment(network, ERIConnectorLaneReference(3, 0, 1, 0), 0, 1).Spline()) << "no such junction";
}

TEST(Path, ProjectsPreferringPiecesAlongTheHeading) {
    ERINetwork network = Road();
    // out along the right lane (z = -1.75), back along the left one (z = +1.75), with an excluded piece between
    ERIPath path = PathOf(network, {ERIPathSegment(network, {0, ERIRoadSide::Right, 0}, 0, 0.0f, 1.0f),
                                    ERIPathSegment(network, {0, ERIRoadSide::Right, 1}, 1, 0.0f, 1.0f),
                                    ERIPathSegment(network, {0, ERIRoadSide::Left, 0}, 0, 0.0f, 1.0f)});
    EXPECT_FLOAT_EQ(path.TotalLength(), 200.0f);
    glm::vec3 nearLeft(30, 0, 1.0f);
    auto fresh = path.ProjectPoint(nearLeft, {1, 0, 0});
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Index(), 2) << "the nearer box is measured first, and the other lane lies farther than it";
    // An ERIPathPosition takes the number of pieces, the piece index and the place along that
    // piece. The point is 0.75 m from the left lane and 2.75 m from the right one, so only the
    // previous position on piece 0 makes the farther lane win.
    auto kept = path.ProjectPoint(nearLeft, {1, 0, 0}, ERIPathPosition(3, 0, 0.2f));
    EXPECT_EQ(kept->Index(), 0) << "from a place along the heading, a nearer piece against it does not take over";
    EXPECT_FLOAT_EQ(path.GetPosDir(*kept).pos.x, 30.0f);
    EXPECT_EQ(path.ProjectPoint({30, 0, -1.0f}, {1, 0, 0}, ERIPathPosition(3, 2, 0.5f))->Index(), 0)
        << "from a place against the heading, a nearer piece along it does";
    EXPECT_EQ(path.ProjectPoint({30, 0, 1.5f}, {0, 0, 1}, ERIPathPosition(3, 0, 0.5f))->Index(), 2)
        << "across the road neither faces: the nearer wins";

    auto end = path.ProjectPoint({120, 0, -1.75f}, {1, 0, 0});
    EXPECT_EQ(*end, ERIPathPosition(3, 1, 0)) << "the end of a piece reads as the start of the next";
    PosDir at = path.GetPosDir(*end);
    EXPECT_NEAR(at.pos.x, 100.0f, 1e-3f) << "the excluded piece has no spline: the next one's start stands in";

    // Lane parameters run in the direction of travel, so 0.3 along a left lane is 1 - 0.3 = 0.7
    // along the road.
    auto roadT = path.GetRoadT(ERIPathPosition(3, 2, 0.3f));
    ASSERT_TRUE(roadT);
    EXPECT_EQ(roadT->first, 0);
    EXPECT_FLOAT_EQ(roadT->second, 0.7f) << "a left lane runs against the road";

    ERITrackedPath tracked(path);
    EXPECT_FLOAT_EQ(tracked.CachedRemainingLength(), path.TotalLength());
    tracked.position = ERIPathPosition(3, 2, 0.25f);
    EXPECT_FLOAT_EQ(tracked.CachedRemainingLength(), 200.0f) << "only an update counts again";
    tracked.UpdateRemainingLength();
    // From a quarter of the way along the last piece, 0.75 * 100 = 75 m remain.
    EXPECT_FLOAT_EQ(tracked.CachedRemainingLength(), 75.0f);
}

TEST(Path, APathWithoutSplinesHasNoPositions) {
    ERINetwork network = Road();
    ERIPath path = PathOf(network, {ERIPathSegment(network, {0, ERIRoadSide::Right, 1}, 1, 0.0f, 1.0f)});
    EXPECT_FALSE(path.ProjectPoint({0, 0, 0}, {1, 0, 0}));
    // The message is compared as well as the type, hence a try block in place of EXPECT_THROW.
    try {
        (void)path.GetPosDir(ERIPathPosition(1, 0, 0));
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "ERIPathPosition does not describe a valid position on this path - Maybe it has no splines?");
    }
    EXPECT_THROW(ERITrackedPath(ERIPath(network)), std::invalid_argument) << "a tracked path needs a segment";
}

}  // namespace
