/*
 * Simulates three minutes of traffic on a closed ring and gathers the worst values seen: overlaps,
 * lowest height and distance from the lanes. The checks come after the run, so one failure reports
 * the total and not thousands of frames. The density at the end shows whether a car was lost on
 * the way.
 */
#include "TrafficFixture.h"

namespace {

using Flowmere::AITrafficController;
using Flowmere::OrientedBox;

/// A square ring of four one-way lanes, 160 m a side, each running into the next: cars go round for ever.
TEST_F(TrafficTest, ARingFullOfCarsRunsForMinutesWithoutACarTouchingAnother) {
    const glm::vec3 corners[] = {{0, 0, 0}, {0, 0, 160}, {160, 0, 160}, {160, 0, 0}};
    std::vector<std::shared_ptr<Flowmere::AITrafficWaypointRoute>> sides;
    for (int side = 0; side < 4; ++side) {
        auto route = std::make_shared<Flowmere::AITrafficWaypointRoute>();
        glm::vec3 from = corners[side];
        glm::vec3 to = corners[(side + 1) % 4];
        for (int i = 0; i < 20; ++i) {
            Flowmere::AITrafficWaypoint point;
            // The points lie 8 m apart and end at 152 m; the corner itself is point 0 of the next
            // side, so it does not occur twice.
            point.pos = from + (to - from) * (static_cast<float>(i) / 20.0f);
            point.speedLimit = 12.0f;
            route->waypointDataList.push_back(point);
        }
        route->waypointDataList.back().speedLimit = 6.0f;  // slow into the corner
        route->maxCongestion = 160.0f;
        // Points 2, 8 and 14 of each side make twelve spawn points, one for each of the 12 cars.
        for (int i = 2; i < 20; i += 6) {
            route->spawnPoints.push_back({i});
        }
        sides.push_back(route);
    }
    // The links need a second pass, because the last side leads back to the first and all four
    // routes must exist by then.
    for (int side = 0; side < 4; ++side) {
        sides[static_cast<size_t>(side)]->waypointDataList.back().newRoutePoints.push_back({sides[static_cast<size_t>((side + 1) % 4)], 0});
    }
    centre->GetTransform().SetPosition({80.0f, 0.0f, 80.0f});
    AITrafficController& controller = Controller(sides, 12);
    ASSERT_EQ(controller.CurrentDensity(), 12);
    float overlapMost = 0;
    float lowest = 0;
    float offRingMost = 0;
    std::vector<int> lastRoute(static_cast<size_t>(controller.CarCount()), -1);
    // Starting at -1 lets the first route a car is seen on bring the count to 0, so only real
    // changes of side count as turns.
    std::vector<int> turns(static_cast<size_t>(controller.CarCount()), -1);
    for (int frame = 0; frame < 60 * 180; ++frame) {
        world.Tick(1.0f / 60.0f);
        for (int a = 0; a < controller.CarCount(); ++a) {
            const auto& car = controller.CarState(a);
            if (!car.isActive) {
                continue;
            }
            if (car.routeIndex != lastRoute[static_cast<size_t>(a)]) {
                lastRoute[static_cast<size_t>(a)] = car.routeIndex;
                ++turns[static_cast<size_t>(a)];
            }
            lowest = std::min(lowest, car.position.y);
            glm::vec3 p = car.position;
            // The distance to the nearest of the four lines that carry the sides: 0 on a lane, 80
            // in the middle of the ring.
            float offRing = std::min({std::abs(p.x), std::abs(p.x - 160.0f), std::abs(p.z), std::abs(p.z - 160.0f)});
            offRingMost = std::max(offRingMost, offRing);
            // Width and length shrink to nine tenths, so boxes that barely graze each other do not
            // count.
            OrientedBox boxA{p, car.halfExtents * glm::vec3(0.9f, 1.0f, 0.9f), car.rotation};
            for (int b = a + 1; b < controller.CarCount(); ++b) {
                const auto& other = controller.CarState(b);
                if (other.isActive && boxA.Overlaps({other.position, other.halfExtents * glm::vec3(0.9f, 1.0f, 0.9f), other.rotation})) {
                    overlapMost += 1;
                }
            }
        }
    }
    // Six turns on four sides are one and a half rounds. A car that was never active keeps -1 and
    // fails here.
    EXPECT_GE(*std::ranges::min_element(turns), 6) << "every car went round the corners, more than once round the ring";
    EXPECT_EQ(overlapMost, 0) << "frames × pairs of cars that drove into each other";
    EXPECT_GT(lowest, -0.2f) << "nobody sank or turned over";
    EXPECT_LT(offRingMost, 4.0f) << "m off the lanes at most";
    EXPECT_EQ(controller.CurrentDensity(), 12) << "nobody got stuck and was removed";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

}  // namespace
