#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "persistence/Guid.h"
#include "roadnet/RoadNetworkTypes.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor {

/// One stop of the stop catalogue: where it stands in the city and which map group it belongs to.
struct BusStopData {
    Guid stopID;
    std::string stopName;
    glm::vec3 stopPosition{0.0f};  ///< m, world; the kerb beside the stopping lane
    ERIRoadLaneReference lane;     ///< the lane the bus halts in
    float laneT = 0.5f;            ///< 0 to 1 along the lane's driving direction
    int32_t busStopGroupId = -1;

    [[nodiscard]] const Guid& ID() const { return stopID; }
    [[nodiscard]] const std::string& Name() const { return stopName; }
    [[nodiscard]] const glm::vec3& Position() const { return stopPosition; }
};

/// Stops that the map shows together.
struct BusStopGroup {
    int32_t groupId = 0;
    std::string groupName;
    std::string localizedName;  ///< text key; empty shows `groupName`
    bool showSeparateIcons = false;
    std::vector<Guid> busStops;
    DistrictID districtID = DistrictID::Meadowside;
};

/// The stop catalogue, with its index by stop identifier.
class BusStopDatabase {
public:
    static constexpr std::string_view Address = "BusStopDatabase";

    BusStopDatabase() = default;
    BusStopDatabase(std::vector<BusStopData> stops, std::vector<BusStopGroup> groups);
    /// Reads the baked stop list (`file` names it in errors). Every stop forms a group of its own, in the district
    /// it stands in. Throws on a stop without a readable identifier or position.
    [[nodiscard]] static BusStopDatabase FromJson(std::string_view text, const std::string& file);

    [[nodiscard]] std::optional<BusStopData> TryGetStopData(const Guid& id) const;
    [[nodiscard]] std::optional<BusStopGroup> TryGetGroupData(int32_t groupId) const;
    [[nodiscard]] const std::vector<BusStopData>& GetAllBusStops() const { return stops; }
    [[nodiscard]] const std::vector<BusStopGroup>& GetAllBusStopGroups() const { return stopGroups; }

private:
    /// A duplicate stop or a group entry naming no stop is logged, and indexing stops there.
    void BuildIndex();

    std::vector<BusStopData> stops;
    std::vector<BusStopGroup> stopGroups;
    std::map<Guid, size_t> stopsPerID;
};

}  // namespace Taviq::Kelvor
