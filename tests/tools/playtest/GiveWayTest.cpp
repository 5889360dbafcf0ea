// The careful driver at a give-way line: a side road comes into a main road with the right of way, and before the bus
// pulls out it looks along the main road for what comes.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <glm/geometric.hpp>

#include "../../roadnet/NetworkBuilder.h"
#include "GiveWay.h"
#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/TrafficNetworkBuilder.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;
namespace Flowmere = Pellacor::Flowmere;

class GiveWayTest : public ::testing::Test {
protected:
    /// A T-junction at the origin: the main road from the west on to the east, the side road from the south.
    void SetUp() override {
        Testing::NetworkBuilder builder;
        const int junction = builder.AddJunction({0.0f, 0.0f, 0.0f});
        west = builder.AddRoad({{-150.0f, 0.0f, 0.0f}, {-8.0f, 0.0f, 0.0f}}, -1, junction, 1, 1);
        east = builder.AddRoad({{8.0f, 0.0f, 0.0f}, {150.0f, 0.0f, 0.0f}}, junction, -1, 1, 1);
        side = builder.AddRoad({{0.0f, 0.0f, -150.0f}, {0.0f, 0.0f, -8.0f}}, -1, junction, 1, 1);
        network = builder.Build();
        auto& connector = network.connectors[static_cast<size_t>(junction)];
        for (size_t slot = 0; slot < connector.connectedRoadIds.size(); ++slot) {
            connector.priorities[slot] = connector.connectedRoadIds[slot] != side;
        }
        traffic = BuildTrafficNetwork(network, {});
        Engine::Object& object = world.PersistentScene().CreateObject("traffic", false);
        controller = &object.AddComponent<Flowmere::AITrafficController>();
        for (const auto& route : traffic.routes) {
            controller->RegisterRoute(route);
        }
    }

    /// The traffic's lane through the junction from road `from` into road `to`.
    [[nodiscard]] int Through(int from, int to) const {
        const ERIConnectorData& junction = network.connectors.front();
        for (const auto& entry : traffic.connectorEntries) {
            const auto& lane = entry.connectorLaneReference;
            if (junction.connectedRoadIds[static_cast<size_t>(lane.fromRoadIndex)] == from &&
                junction.connectedRoadIds[static_cast<size_t>(lane.toRoadIndex)] == to) {
                return entry.route->routeIndex;
            }
        }
        ADD_FAILURE() << "no way from road " << from << " into road " << to;
        return -1;
    }

    /// The lane of `road` that runs towards the junction, or away from it.
    [[nodiscard]] const Flowmere::AITrafficWaypointRoute& Lane(int road, bool towards) const {
        for (const auto& entry : traffic.entries) {
            const auto& points = entry.route->waypointDataList;
            const bool comes = glm::length(points.back().pos) < glm::length(points.front().pos);
            if (entry.roadLaneReference.roadId == road && comes == towards) {
                return *entry.route;
            }
        }
        throw std::logic_error("no such lane");
    }

    /// A car on `lane` `back` m short of its end, going along it at `speed` m/s.
    [[nodiscard]] static SeenCar On(const Flowmere::AITrafficWaypointRoute& lane, float back, float speed) {
        const auto& points = lane.waypointDataList;
        const glm::vec3 end = points.back().pos;
        const glm::vec3 along = glm::normalize(end - points[points.size() - 2].pos);
        SeenCar car;
        car.position = end - along * back;
        car.heading = glm::normalize(glm::vec2(along.x, along.z));
        car.speed = speed;
        car.shown = true;
        return car;
    }

    [[nodiscard]] std::optional<float> Arrival(int busWay, const SeenCar& car) const {
        const std::vector<SeenCar> cars{car};
        return GiveWayLook::For(*controller, busWay).FirstArrival(cars);
    }

    Engine::World world;
    ERINetwork network;
    TrafficNetwork traffic;
    Flowmere::AITrafficController* controller = nullptr;
    int west = -1;
    int east = -1;
    int side = -1;
};

// Only the side road has a line to give way at, and it lies where the bus's way through the junction begins.
TEST_F(GiveWayTest, TheSideRoadGivesWayAndTheMainRoadDoesNot) {
    EXPECT_FALSE(GiveWayLook::For(*controller, Through(west, east)).BusGivesWay());
    EXPECT_FALSE(GiveWayLook::For(*controller, Through(east, side)).BusGivesWay());
    for (int to : {west, east}) {
        const GiveWayLook look = GiveWayLook::For(*controller, Through(side, to));
        ASSERT_FALSE(look.Empty());
        EXPECT_TRUE(look.BusGivesWay());
        EXPECT_LT(glm::distance(look.Line(), Lane(side, true).waypointDataList.back().pos), 0.01f);
    }
}

// Along the main road the bus lets by only a car that has gone into the junction across its way, pulling out of the
// side road before the bus came up; one that still comes up the side road, or waits at its line, gives way to it.
TEST_F(GiveWayTest, OnTheMainRoadOnlyACarInTheJunctionIsWaitedFor) {
    const auto& points = traffic.routes[static_cast<size_t>(Through(side, west))]->waypointDataList;
    SeenCar pulling;
    pulling.position = points[1].pos;
    pulling.heading = glm::normalize(glm::vec2(points[2].pos.x - points[1].pos.x, points[2].pos.z - points[1].pos.z));
    pulling.speed = 4.0f;
    pulling.shown = true;
    EXPECT_TRUE(Arrival(Through(west, east), pulling)) << "pulling out of the side road";
    EXPECT_FALSE(Arrival(Through(west, east), On(Lane(side, true), 20.0f, 8.0f))) << "coming up the side road";
    EXPECT_FALSE(Arrival(Through(west, east), On(Lane(side, true), 1.0f, 0.0f))) << "waiting at its line";
}

// Pulling out of the side road either way the bus lets a car coming along the main road from the west go first,
// while it comes on within the driver's look; what stands, goes away, comes up behind or is far off it does not wait
// for.
TEST_F(GiveWayTest, ACarComingAlongTheMainRoadIsWaitedFor) {
    struct Case {
        const char* car;
        bool towards;  ///< on `road`'s lane towards the junction, else away from it
        float back;    ///< m short of that lane's end
        float speed;   ///< m/s
        bool waited;
    };
    const auto road = [&](const char* car) {
        const std::string what = car;
        return what.find("side road") != std::string::npos ? side : what.find("east") != std::string::npos ? east : west;
    };
    const Case cases[] = {
        {"coming from the west, 40 m off", true, 40.0f, 10.0f, true},
        {"coming from the west slowly, 10 m off", true, 10.0f, 2.0f, true},
        {"coming from the west, far off", true, 120.0f, 10.0f, false},
        {"standing on the west, waiting in a queue", true, 20.0f, 0.0f, false},
        {"gone by, going away east", false, 100.0f, 10.0f, false},
        {"coming up the side road behind the bus", true, 30.0f, 8.0f, false},
    };
    for (int to : {west, east}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.car) + (to == west ? ", the bus turning west" : ", the bus turning east"));
            const std::optional<float> arrival = Arrival(Through(side, to), On(Lane(road(c.car), c.towards), c.back, c.speed));
            EXPECT_EQ(arrival.has_value(), c.waited);
            if (arrival && c.speed > 5.0f) {
                EXPECT_GT(*arrival, c.back / c.speed) << "it still has the way to the junction to go";
                EXPECT_LT(*arrival, (c.back + 20.0f) / c.speed) << "but no more than the junction's width beyond";
            }
        }
    }
}

// Turning west the bus crosses the main road's eastbound lane: a car crossing the junction along it is waited for
// until it has gone by, and so is one coming from the east into the lane the bus joins.
TEST_F(GiveWayTest, ACarInTheJunctionIsWaitedForUntilItHasGoneBy) {
    const auto& across = *traffic.routes[static_cast<size_t>(Through(west, east))];
    const size_t points = across.waypointDataList.size();
    ASSERT_GE(points, 3u);
    EXPECT_TRUE(Arrival(Through(side, west),
                        On(across, glm::distance(across.waypointDataList.front().pos, across.waypointDataList.back().pos), 6.0f)));
    EXPECT_FALSE(Arrival(Through(side, west), On(across, 0.0f, 6.0f))) << "at the far side of the junction";
    EXPECT_TRUE(Arrival(Through(side, west), On(Lane(east, true), 30.0f, 10.0f)));
    // Backing inside the junction, as a car does out of the way of the bus's nose, it swings its tail over the bus's
    // way; backing away along its road, it goes nowhere near it.
    const SeenCar backing =
        On(across, glm::distance(across.waypointDataList.front().pos, across.waypointDataList.back().pos) - 2.0f, -1.0f);
    EXPECT_EQ(Arrival(Through(side, west), backing), std::optional(0.0f));
    EXPECT_FALSE(Arrival(Through(side, west), On(Lane(west, true), 20.0f, -1.0f)));
}

}  // namespace
