#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "drive/traffic/AITrafficLightManager.h"
#include "drive/traffic/AITrafficRoute.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/RoadPosition.h"

namespace Taviq::Kelvor {

struct YieldIntersectionRoadEntry {
    int roadId = -1;
    std::vector<std::shared_ptr<Pellacor::Flowmere::AITrafficYieldTrigger>> yieldTriggers;
};

/// A junction without lights; its roads in the junction's slot order.
struct YieldIntersectionEntry {
    int connectorId = -1;
    std::vector<YieldIntersectionRoadEntry> roads;
};

struct TrafficLightIntersectionCycleEntry {
    std::vector<int> fromRoadIndices;  ///< the junction's road slots served by this light group
};

struct TrafficLightIntersectionEntry {
    int connectorId = -1;
    std::vector<TrafficLightIntersectionCycleEntry> cycles;
    Engine::Ref<Pellacor::Flowmere::AITrafficLightManager> lightManager;
};

/// Steers the traffic round the player's bus: the side roads give way to it at the yield junction ahead, a junction
/// where every approach waits is let go one approach at a time, the lights ahead serve the bus's approach, and cars
/// behind a bus pulling out of a stop wait for it.
class YieldIntersectionManager : public Engine::Component {
public:
    std::vector<YieldIntersectionEntry> yieldIntersections;
    std::vector<TrafficLightIntersectionEntry> trafficLightIntersections;
    float busOverrideDistance = 120;  ///< m from a junction's edge within which the bus has priority there

    Engine::Ref<Engine::Object> busTransform;
    /// The bus's place on the road network; none while it is off the roads.
    std::function<std::optional<RoadPosition>()> busRoadPosition;
    /// Whether the bus stands at a stop with the indicator on to pull out to the left.
    std::function<bool()> busLeavingStop;
    std::shared_ptr<const ERINetwork> network;

    /// After the tables change.
    void RebuildLookups();
    /// From the bus's road and side to the road and side that enter the next real junction; false without one.
    [[nodiscard]] bool GetFinalRoadBeforeConnector(int& roadId, ERIRoadSide& side) const;
    /// The nearest point of the bus's lanes at least 10 m behind it.
    [[nodiscard]] std::optional<Pellacor::Flowmere::AITrafficRoutePoint> WalkTowardsBus(const RoadPosition& busRoadPos) const;

    void Update() override;

protected:
    void Awake() override { RebuildLookups(); }
    void Start() override;

private:
    void UpdateYieldJunctions(const std::optional<std::pair<int, ERIRoadSide>>& busEnd);
    void UpdateLightPriority(const std::optional<std::pair<int, ERIRoadSide>>& busEnd);
    [[nodiscard]] float DistanceToEdge(const ERIConnectorData& connector) const;

    Engine::Ref<ERITrafficMapper> mapper;
    int lastIndex = 0;
    std::map<int, size_t> connIdToTrafficLightIntersectionMap;
    std::map<std::pair<int, int>, std::pair<size_t, int>> connFromRoadMap;
    int lastBusOverrideConnector = -1;
    int lastBusOverrideGroup = -1;
};

}  // namespace Taviq::Kelvor
