#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "BusSweep.h"

namespace {

using Taviq::Kelvor::Advance;
using Taviq::Kelvor::BendLine;
using Taviq::Kelvor::BusOutline;
using Taviq::Kelvor::BusPose;
using Taviq::Kelvor::EighteenMetreBus;
using Taviq::Kelvor::FlatBox;
using Taviq::Kelvor::PartsOf;
using Taviq::Kelvor::RightOf;
using Taviq::Kelvor::TwelveMetreBus;
using Taviq::Kelvor::TyrePoints;
using Taviq::Kelvor::WheelToFollow;

BusPose Standing(const BusOutline& bus) {
    BusPose pose;
    pose.rearAxle = {0.0f, 0.0f};
    pose.forward = {0.0f, 1.0f};
    pose.trailerAxle = pose.Joint(bus) - pose.forward * bus.trailerAxle;
    return pose;
}

// Turned to the right, the rear axle runs on a circle round a centre on the bus's right (x right of z), and the nose
// swings out past it: the two facts the swept look-ahead is built on.
TEST(BusSweepTest, RigidBusTurnsAboutItsRearAxle) {
    const BusOutline bus = TwelveMetreBus();
    const float wheel = 0.5f;  // rad, to the right
    const float radius = bus.WheelBase() / std::tan(wheel);
    const glm::vec2 centre{radius, 0.0f};
    BusPose pose = Standing(bus);
    for (int quarter = 1; quarter <= 4; ++quarter) {
        pose = Advance(bus, pose, wheel, radius * 3.14159265f / 8.0f);
        EXPECT_NEAR(glm::distance(pose.rearAxle, centre), radius, 0.02f) << "after " << quarter << " eighths of a circle";
        // The heading stays square to the line from the centre: the rear axle has no sideways slip.
        EXPECT_NEAR(glm::dot(pose.forward, pose.rearAxle - centre), 0.0f, 0.02f);
    }
    EXPECT_GT(pose.forward.x, 0.99f) << "a quarter of a circle to the right ends heading along +x";
    const glm::vec2 outerNose = pose.At(bus, -bus.halfWidth, bus.nose);
    const float swing = std::hypot(radius + bus.halfWidth, bus.nose - bus.rearAxle);
    EXPECT_NEAR(glm::distance(outerNose, centre), swing, 0.02f);
    // Backing out retraces the same circle.
    const BusPose back = Advance(bus, pose, wheel, -radius * 3.14159265f / 2.0f);
    EXPECT_NEAR(back.rearAxle.x, 0.0f, 0.05f);
    EXPECT_NEAR(back.rearAxle.y, 0.0f, 0.05f);
}

// The rear part of an articulated bus cuts inside the front part's track, settling on the circle that its joint's
// circle leaves for an axle drawn along behind it; on a straight it falls back in line.
TEST(BusSweepTest, RearPartCutsInsideTheFrontPart) {
    const BusOutline bus = EighteenMetreBus();
    const float wheel = -0.45f;  // rad, to the left
    const float radius = bus.WheelBase() / std::tan(-wheel);
    const glm::vec2 centre{-radius, 0.0f};
    BusPose pose = Advance(bus, Standing(bus), wheel, 4.0f * radius);  // round and round until it has settled
    const float jointRadius = std::hypot(radius, bus.joint - bus.rearAxle);
    const float settled = std::sqrt(jointRadius * jointRadius - bus.trailerAxle * bus.trailerAxle);
    EXPECT_NEAR(glm::distance(pose.trailerAxle, centre), settled, 0.05f);
    EXPECT_LT(settled, radius - 0.5f) << "the rear part runs more than half a metre inside the front part's rear axle";
    EXPECT_NEAR(glm::distance(pose.Joint(bus), pose.trailerAxle), bus.trailerAxle, 1e-3f);
    pose = Advance(bus, pose, 0.0f, 40.0f);
    EXPECT_GT(glm::dot(pose.TrailerForward(bus), pose.forward), 0.999f);
}

TEST(BusSweepTest, BoxesOverlapOnlyWhereNoAxisSeparatesThem) {
    const FlatBox bus{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.3f, 6.0f}};
    const glm::vec2 diagonal = glm::normalize(glm::vec2(1.0f, 1.0f));
    struct Case {
        const char* what;
        FlatBox car;
        bool overlaps;
    };
    const Case cases[] = {
        {"beside, a hand's width apart", {{3.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 2.4f}}, false},
        {"beside, touching the side", {{2.2f, 0.0f}, {0.0f, 1.0f}, {1.0f, 2.4f}}, true},
        {"square across the nose", {{0.0f, 6.8f}, {1.0f, 0.0f}, {1.0f, 2.4f}}, true},
        // Their bounding squares overlap, but the turned car stands clear of the corner.
        {"turned, off the front corner", {{3.6f, 7.8f}, diagonal, {1.0f, 2.4f}}, false},
        {"turned, over the front corner", {{2.2f, 6.8f}, diagonal, {1.0f, 2.4f}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bus.Overlaps(c.car), c.overlaps) << c.what;
        EXPECT_EQ(c.car.Overlaps(bus), c.overlaps) << c.what << ", the other way round";
    }
}

TEST(BusSweepTest, PartsFollowTheBusAndItsJoint) {
    const BusOutline bus = EighteenMetreBus();
    BusPose pose = Advance(bus, Standing(bus), 0.4f, 10.0f);
    const auto parts = PartsOf(bus, pose, 0.5f);
    ASSERT_EQ(parts.size(), 2u);
    // Grown by the margin, each part holds its own corners, and the rear part's front edge is at the joint.
    EXPECT_TRUE(parts[0].Contains(pose.At(bus, bus.halfWidth + 0.45f, bus.nose + 0.45f)));
    EXPECT_FALSE(parts[0].Contains(pose.At(bus, bus.halfWidth + 0.6f, bus.nose)));
    const glm::vec2 rearFront = parts[1].centre + parts[1].forward * (parts[1].half.y - 0.5f);
    EXPECT_NEAR(glm::distance(rearFront, pose.Joint(bus)), 0.0f, 1e-3f);
}

// Steered round a long bend to the right, the middle of the wheelbase keeps to the bend's line inside the lane's
// middle: a 12 m bus sweeps a band from its nose's outer corner to its innermost wheel that lies evenly either side of
// the lane's middle, and an 18 m bus keeps its rear wheels off the kerb of a lane of 3.5 m round Lighthouse Road's
// 43 m. The wheel once read the bus's own angle to the way on a circle as a heading off and turned in until the
// middle ran some 19 m divided by the radius inside, and the 18 m bus's rear wheels over that kerb.
TEST(BusSweepTest, RoundALongBendTheBusKeepsItsSweptBandOnItsLane) {
    constexpr float kKerb = 1.75f;  ///< m from the lane's middle
    struct Case {
        const char* name;
        BusOutline bus;
        float radius;  ///< m, of the lane's middle
    };
    for (const Case& c : {Case{"12 m", TwelveMetreBus(), 25.0f}, Case{"12 m", TwelveMetreBus(), 45.0f},
                          Case{"18 m", EighteenMetreBus(), 43.0f}, Case{"18 m", EighteenMetreBus(), 60.0f}}) {
        SCOPED_TRACE(testing::Message() << c.name << " bus round " << c.radius << " m");
        const BusOutline& bus = c.bus;
        const glm::vec2 centre{c.radius, 0.0f};  // the lane's middle starts at the origin heading along +z, turning right
        BusPose pose = Standing(bus);
        pose.rearAxle = -pose.forward * (bus.WheelBase() * 0.5f);
        pose.trailerAxle = pose.Joint(bus) - pose.forward * bus.trailerAxle;
        float outer = 0.0f;  // m outside the lane's middle, the most
        float inner = 0.0f;  // m inside it, of a tyre's outer edge
        float middleOff = 0.0f;
        const float quarter = c.radius * 3.14159265f * 0.5f;
        for (float rolled = 0.0f; rolled < 2.0f * quarter; rolled += 0.25f) {
            const glm::vec2 middle = pose.rearAxle + pose.forward * (bus.WheelBase() * 0.5f);
            const glm::vec2 fromCentre = middle - centre;
            const glm::vec2 along = glm::normalize(glm::vec2(fromCentre.y, -fromCentre.x));  // the way round
            const float offset = c.radius - glm::length(fromCentre);                         // m right of the lane's middle
            const float heading = std::atan2(along.y * pose.forward.x - along.x * pose.forward.y, glm::dot(along, pose.forward));
            pose = Advance(bus, pose, WheelToFollow(bus, {1.0f / c.radius, offset, heading}, 0.0f, 0.78f), 0.25f);
            if (rolled < quarter) {
                continue;  // settled into the bend
            }
            middleOff = offset;
            outer = std::max(outer, glm::distance(pose.At(bus, -bus.halfWidth, bus.nose), centre) - c.radius);
            for (const glm::vec2& tyre : TyrePoints(bus, pose)) {
                inner = std::max(inner, c.radius - glm::distance(tyre, centre));
            }
        }
        EXPECT_NEAR(middleOff, BendLine(bus, 1.0f / c.radius), 0.05f) << "the middle of the wheelbase on the bend's line";
        EXPECT_GT(middleOff, 0.0f) << "inside the lane's middle";
        if (bus.articulated) {
            EXPECT_LT(inner, kKerb) << "the rear wheels off the kerb";
            EXPECT_LT(inner, outer - 0.05f) << "further from the kerb than the nose from the middle";
        } else {
            EXPECT_NEAR(outer, inner + 0.05f, 0.1f) << "the nose swings out as far as the wheels cut in";
        }
    }
}

}  // namespace
