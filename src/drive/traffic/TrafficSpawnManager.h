#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/RoadPosition.h"

namespace Taviq::Kelvor {

/// A junction reached along a street: its id, its data and the slot of the road that arrives there.
struct ConnectorReached {
    int32_t connectorId = -1;
    const ERIConnectorData* connector = nullptr;  ///< inside the network; none with an id of -1
    int slot = -1;
};

/// Keeps the traffic's spawning to the streets that matter for the bus: the approaches of the next real junction
/// ahead of it and the oncoming lanes of its own street.
class TrafficSpawnManager : public Engine::Component {
public:
    std::shared_ptr<const ERINetwork> network;
    /// Where the bus is on the road network; none while there is no bus on a road.
    std::function<std::optional<RoadPosition>()> busRoadPosition;

    [[nodiscard]] static ConnectorReached GetNextConnector(const ERINetwork& network, int roadId, ERIRoadSide side, bool reverse);
    /// Follows the street through plain two-road joints to the next junction; stops at any junction already passed,
    /// so a closed ring of joints ends.
    [[nodiscard]] static ConnectorReached FollowRoadToNextNonIConnector(const ERINetwork& network, int roadId, ERIRoadSide side,
                                                                        bool reverse,
                                                                        const std::function<void(int, ERIRoadSide)>& forEachRoad = {});
    void RebuildSpawnRoutes();
    [[nodiscard]] const std::vector<std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute>>& SpawningRoutes() const {
        return spawningRoutes;
    }

    void Update() override;

private:
    void AddRoutesOf(int roadId, ERIRoadSide side);

    Engine::Ref<ERITrafficMapper> trafficMapper;
    Engine::Ref<Pellacor::Flowmere::AITrafficController> trafficController;
    int lastRoadPos = -1;
    ERIRoadSide lastRoadSide = ERIRoadSide::Left;
    std::vector<std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute>> spawningRoutes;
};

}  // namespace Taviq::Kelvor
