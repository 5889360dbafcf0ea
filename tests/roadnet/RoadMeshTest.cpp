/*
 * Checks the geometry made for drawing roads and junctions, and the Bezier curves, against values
 * worked out by hand. Roads become strips with two vertices per centre line point, junctions
 * become fans built from the ends of those strips, and strips can be merged into one mesh. The
 * strips therefore have to exist before a junction's fan can be made.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "NetworkBuilder.h"
#include "engine/render/Mesh.h"
#include "roadnet/BezierCurves.h"
#include "roadnet/MeshGenUtils.h"

namespace {

using namespace Taviq::Kelvor;
using Testing::NetworkBuilder;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST(RoadMeshes, AStraightRoadIsAStripFromItsLeftEdgeToItsRight) {
    ERIRoadData road;
    road.width = 8.0f;
    road.centerSpline = std::make_shared<const LineSegmentSpline>(std::vector<glm::vec3>{{0, 0, 0}, {10, 0, 0}});
    const MeshGenUtils::ProcMesh mesh = MeshGenUtils::GenerateRoadMeshSegment(road);
    ASSERT_EQ(mesh.Vertices.size(), 4u);
    // Half of the 8 m width lies on each side of the centre line. Seen along +x the left edge is
    // at z = +4, and each centre line point gives its left vertex first.
    ExpectNear(mesh.Vertices[0], {0, 0, 4});
    ExpectNear(mesh.Vertices[1], {0, 0, -4});
    ExpectNear(mesh.Vertices[2], {10, 0, 4});
    ExpectNear(mesh.Vertices[3], {10, 0, -4});
    for (const auto& normal : mesh.Normals) {
        ExpectNear(normal, {0, 1, 0});
    }
    EXPECT_FLOAT_EQ(mesh.UV[0].y, -1.0f);
    EXPECT_FLOAT_EQ(mesh.UV[3].y, -0.5f);
    EXPECT_EQ(mesh.UV[1].x, 1.0f);
    // In both triangles the cross product of the edges from the first corner to the second and to
    // the third points along +y, matching the normals. Swapping two indices would turn a face
    // downwards.
    EXPECT_EQ(mesh.Triangles, (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
    EXPECT_TRUE(MeshGenUtils::GenerateRoadMeshSegment(ERIRoadData{}).Vertices.empty()) << "no centre line, no strip";
}

TEST(RoadMeshes, AJunctionOfThreeRoadsIsAFanRoundItsCentreThroughTheirEnds) {
    NetworkBuilder builder;
    const int centre = builder.AddJunction({0, 0, 0});
    const int east = builder.AddJunction({50, 0, 0});
    const int north = builder.AddJunction({0, 0, 50});
    const int west = builder.AddJunction({-50, 0, 0});
    builder.Connect(centre, east, 1, 1);
    // This road runs towards the centre while the other two run away from it, so the fan has to
    // pick up a road's end as well as road starts.
    builder.Connect(north, centre, 1, 1);
    builder.Connect(centre, west, 1, 1);
    const ERINetwork network = builder.Build();
    const auto roads = MeshGenUtils::GenerateRoadMeshSegments(network.roads);
    ASSERT_EQ(roads.size(), 3u);
    const MeshGenUtils::ProcMesh fan = MeshGenUtils::GenerateConnectorMeshSegment(network.GetConnector(centre), roads);
    // One centre vertex and two for each of the three roads make 7, and the six corners give six
    // triangles, or 18 indices. The last triangle joins corner 6 back to corner 1 to close the
    // fan.
    ASSERT_EQ(fan.Vertices.size(), 7u);
    ExpectNear(fan.Vertices[0], {0, 0, 0});
    ASSERT_EQ(fan.Triangles.size(), 18u);
    EXPECT_EQ(std::vector<uint32_t>(fan.Triangles.end() - 3, fan.Triangles.end()), (std::vector<uint32_t>{0, 6, 1}));
    // Every road end's two vertices are corners of the fan, each 8 m out and the road's half width aside.
    for (size_t i = 1; i < fan.Vertices.size(); ++i) {
        EXPECT_NEAR(glm::length(fan.Vertices[i]), std::sqrt(8.0f * 8.0f + 3.5f * 3.5f), 1e-3f) << i;
    }
    // The corners follow one way round the centre from the first.
    const glm::vec3 a = glm::normalize(fan.Vertices[1]);
    // Corner 1 is the direction the angles are measured from, so the first pair compared is
    // corners 2 and 3.
    for (size_t i = 3; i < fan.Vertices.size(); ++i) {
        EXPECT_LE(MeshGenUtils::CalcAngle(a, glm::normalize(fan.Vertices[i - 1])),
                  MeshGenUtils::CalcAngle(a, glm::normalize(fan.Vertices[i])));
    }

    const auto combined = MeshGenUtils::ProcMeshesToCombinedMesh(roads);
    EXPECT_EQ(combined->positions.size(), 12u);
    EXPECT_EQ(combined->indices.size(), 18u);
    EXPECT_EQ(combined->indices[6], 4u) << "the second strip's indices follow the first's vertices";
    EXPECT_EQ(MeshGenUtils::ProcMeshToMesh(roads[0], "ProcMeshSegment_0")->name, "ProcMeshSegment_0");
}

TEST(RoadMeshes, AnglesRunRoundTheUpAxis) {
    // The angle is directed and runs from 0 to 360 degrees: a quarter turn about +y takes +z to
    // +x, so going from +x to +z takes the other 270.
    EXPECT_NEAR(MeshGenUtils::CalcAngle({1, 0, 0}, {0, 0, 1}), 270.0f, 1e-3f);
    EXPECT_NEAR(MeshGenUtils::CalcAngle({0, 0, 1}, {1, 0, 0}), 90.0f, 1e-3f);
}

TEST(BezierCurves, PositionsClampToTheEndsAndTangentsAreUnitOrZero) {
    const BezierCubicCurve cubic({0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0});
    ExpectNear(cubic.GetPositionAtT(-1.0f), cubic.StartPosition());
    ExpectNear(cubic.GetPositionAtT(2.0f), cubic.EndPosition());
    // At the middle the control points weigh 1, 3, 3 and 1 eighths: x = (30 + 10) / 8 = 5 and z =
    // (30 + 30) / 8 = 7.5.
    ExpectNear(cubic.GetPositionAtT(0.5f), {5, 0, 7.5f});
    ExpectNear(cubic.GetTangentAtT(0.0f), {0, 0, 1});
    ExpectNear(cubic.GetTangentAtT(0.5f), {1, 0, 0});
    const BezierQuadraticCurve quadratic({0, 0, 0}, {5, 0, 5}, {10, 0, 0});
    ExpectNear(quadratic.GetPositionAtT(0.5f), {5, 0, 2.5f});
    ExpectNear(quadratic.GetTangentAtT(1.0f), glm::normalize(glm::vec3(1, 0, -1)));
    // With four equal control points the derivative is zero and has no direction, so the tangent
    // has to be a zero vector and not the result of dividing by a zero length.
    const BezierCubicCurve point({1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3});
    ExpectNear(point.GetTangentAtT(0.3f), {0, 0, 0});
}

}  // namespace
