#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "drive/traffic/AITrafficRoute.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "roadnet/RoadNetworkTypes.h"

namespace Taviq::Kelvor {

class ERINetwork;

struct ERITrafficMapEntry {
    ERIRoadLaneReference roadLaneReference;
    std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute> route;
};

struct ERITrafficMapConnectorEntry {
    ERIConnectorLaneReference connectorLaneReference;
    std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute> route;
};

/// Joins the road network's lanes to the traffic's routes: each road lane and junction lane that carries traffic
/// has one route. Baked with the city.
class ERITrafficMapper : public Engine::Component {
public:
    /// The mapper of the loaded drive scene; empty when there is none.
    [[nodiscard]] static Engine::Ref<ERITrafficMapper> Instance();

    /// Replaces the tables and rebuilds the look-ups. A lane or route named twice is found through its later entry.
    void SetData(std::vector<ERITrafficMapEntry> roadEntries, std::vector<ERITrafficMapConnectorEntry> connectorLaneEntries);
    [[nodiscard]] const std::vector<ERITrafficMapEntry>& Entries() const { return entries; }

    [[nodiscard]] std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute> GetRouteForRoadLane(const ERIRoadLaneReference& lane) const;
    [[nodiscard]] std::optional<ERIRoadLaneReference> GetRoadLaneRefForRoute(const Pellacor::Flowmere::AITrafficWaypointRoute& route) const;
    /// In table order; empty for a road without routes.
    [[nodiscard]] std::vector<ERITrafficMapEntry> GetRoutesForRoad(int roadId) const;
    [[nodiscard]] std::vector<ERITrafficMapConnectorEntry> GetRoutesForConnector(int connectorId) const;

    /// The routes a car within `radiusSq` (m²) of `point` may drive on when it comes towards or follows that lane's
    /// side of its road: that side itself, and through every junction whose road end lies within the radius, the
    /// junction's lanes and the roads feeding it (behind) or fed by it (ahead), on and on. Each route once.
    [[nodiscard]] std::vector<std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute>> GetRoutesAround(const ERINetwork& network,
                                                                                                           const ERIRoadLaneReference& lane,
                                                                                                           const glm::vec3& point,
                                                                                                           float radiusSq) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<ERITrafficMapEntry> entries;
    std::vector<ERITrafficMapConnectorEntry> connectorEntries;
    std::unordered_map<int, std::vector<size_t>> mapRoadIdToEntries;
    std::unordered_map<ERIRoadLaneReference, size_t> mapRoadLaneRefToEntry;
    std::unordered_map<const Pellacor::Flowmere::AITrafficWaypointRoute*, size_t> mapRouteToEntry;
    std::unordered_map<int, std::vector<size_t>> mapConnectorIdToEntries;
};

}  // namespace Taviq::Kelvor
