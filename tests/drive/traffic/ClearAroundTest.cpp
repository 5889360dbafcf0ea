#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "drive/traffic/AITrafficRoute.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "roadnet/NetworkBuilder.h"

namespace {

using namespace Taviq::Kelvor;
using Route = std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute>;
constexpr ERIRoadSide L = ERIRoadSide::Left;
constexpr ERIRoadSide R = ERIRoadSide::Right;

/// Along z: junction 4 at -200, 0 at 0, 1 at 40, 2 at 240 and 5 at 400, joined by roads 3 (4 to 0), 0 (0 to 1),
/// 1 (1 to 2) and 4 (2 to 5); road 2 leaves junction 1 towards junction 3 at x 200. Far off, roads 5 and 6 join
/// junctions 6 and 7 both ways into a ring. One lane a side, each with a route of its own, and one route per junction.
class ClearAroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::NetworkBuilder builder;
        for (glm::vec3 centre : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 40), glm::vec3(0, 0, 240), glm::vec3(200, 0, 40),
                                 glm::vec3(0, 0, -200), glm::vec3(0, 0, 400), glm::vec3(1000, 0, 0), glm::vec3(1020, 0, 0)}) {
            builder.AddJunction(centre);
        }
        builder.Connect(0, 1, 1, 1);
        builder.Connect(1, 2, 1, 1);
        builder.Connect(1, 3, 1, 1);
        builder.Connect(4, 0, 1, 1);
        builder.Connect(2, 5, 1, 1);
        builder.AddRoad({{1002, 0, 2}, {1018, 0, 2}}, 6, 7, 1, 1);
        builder.AddRoad({{1018, 0, -2}, {1002, 0, -2}}, 7, 6, 1, 1);
        network = builder.Build();

        std::vector<ERITrafficMapEntry> entries;
        for (int32_t road = 0; road < static_cast<int32_t>(network.roads.size()); ++road) {
            for (ERIRoadSide side : {L, R}) {
                auto route = std::make_shared<Pellacor::Flowmere::AITrafficWaypointRoute>();
                names[route.get()] = fmt::format("{}{}", road, side == L ? 'L' : 'R');
                entries.push_back({{road, side, 0}, route});
            }
        }
        std::vector<ERITrafficMapConnectorEntry> junctions;
        for (int32_t id = 0; id < static_cast<int32_t>(network.connectors.size()); ++id) {
            auto route = std::make_shared<Pellacor::Flowmere::AITrafficWaypointRoute>();
            names[route.get()] = fmt::format("J{}", id);
            junctions.push_back({{id, 0, 0, 0}, route});
        }
        mapper = &world.PersistentScene().CreateObject("mapper").AddComponent<ERITrafficMapper>();
        mapper->SetData(entries, junctions);
    }
    void TearDown() override { Engine::ResetGlobals(); }

    std::set<std::string> Around(ERIRoadLaneReference lane, glm::vec3 point, float radius) {
        std::set<std::string> found;
        auto routes = mapper->GetRoutesAround(network, lane, point, radius * radius);
        for (const Route& route : routes) {
            found.insert(names.at(route.get()));
        }
        EXPECT_EQ(found.size(), routes.size()) << "each route once";
        return found;
    }

    Engine::World world;
    ERINetwork network;
    ERITrafficMapper* mapper = nullptr;
    std::map<const void*, std::string> names;
};

TEST_F(ClearAroundTest, TheLaneItsNearJunctionsAndTheirRoadsOnThatSideAreTaken) {
    struct Case {
        ERIRoadLaneReference lane;
        glm::vec3 point;
        float radius;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        // behind: road 3 into junction 0; ahead: junction 1 out to roads 1 and 2; never the oncoming side
        {{0, R, 0}, {0, 0, 20}, 30.0f, {"0R", "J0", "3R", "J1", "1R", "2R"}},
        {{0, L, 0}, {0, 0, 20}, 30.0f, {"0L", "J1", "1L", "2L", "J0", "3L"}},
        // junction 1's side of the road lies beyond 10 m: only what comes from behind
        {{0, R, 0}, {0, 0, 10}, 10.0f, {"0R", "J0", "3R"}},
        // far from both ends: the lane alone
        {{1, R, 0}, {0, 0, 140}, 30.0f, {"1R"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Around(c.lane, c.point, c.radius), c.expected) << c.lane.ToString() << " at z " << c.point.z;
    }
}

TEST_F(ClearAroundTest, ARingOfRoadsEndsAndBadLanesGiveNothing) {
    EXPECT_EQ(Around({5, R, 0}, {1010, 0, 0}, 500.0f), (std::set<std::string>{"5R", "6R", "J6", "J7"}));
    EXPECT_TRUE(Around({99, R, 0}, {0, 0, 0}, 30.0f).empty());
}

}  // namespace
