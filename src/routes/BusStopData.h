#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "persistence/Guid.h"
#include "roadnet/RoadPosition.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor {

/// One stop of the stop catalogue: where its shelter stands and the lane the bus halts on.
struct BusStopData final : public IRoadPositionProvider {
    Guid stopID;
    std::string stopName;
    glm::vec3 stopPosition{0.0f};  ///< m, world
    int32_t busStopGroupId = 0;    ///< filled in from the groups when the catalogue is read
    /// The lane the bake placed the stop on; without one the nearest usable lane of the nearest road.
    std::optional<RoadPosition> bakedRoadPosition;

    [[nodiscard]] const Guid& ID() const { return stopID; }
    [[nodiscard]] const std::string& Name() const { return stopName; }
    [[nodiscard]] const glm::vec3& Position() const { return stopPosition; }
    [[nodiscard]] std::optional<RoadPosition> GetRoadPosition(const ERINetwork& network) const override;
};

/// Stops that the map shows together under one icon (or one icon each with `showSeparateIcons`).
struct BusStopGroup {
    int32_t groupId = 0;
    std::string groupName;
    std::string localizedName;  ///< text key; empty, or a key the tables lack, shows `groupName`
    bool showSeparateIcons = false;
    std::vector<Guid> busStops;
    DistrictID districtID = DistrictID::Meadowside;

    [[nodiscard]] int32_t GroupId() const { return groupId; }
    [[nodiscard]] bool ShowSeparateIcons() const { return showSeparateIcons; }
    [[nodiscard]] const std::vector<Guid>& BusStops() const { return busStops; }
    /// The localised name, or the plain one when there is no key or no text for it.
    [[nodiscard]] std::string GroupName() const;
    /// The text key of a stop's name: "stop_" and the name in lower case, with underscores between its words
    /// ("Bus Depot" gives "stop_bus_depot").
    [[nodiscard]] static std::string NameKey(std::string_view name);
};

/// "BusStopDatabase": every stop of the city and the groups the map shows them in, read from the baked stop list.
class BusStopDatabase {
public:
    static constexpr std::string_view Address = "BusStopDatabase";

    BusStopDatabase() = default;
    BusStopDatabase(std::vector<BusStopData> stops, std::vector<BusStopGroup> groups);
    /// Reads `{"stops": [...], "groups": [...]}`. Without groups every stop is a group of its own, numbered from 1 in
    /// list order and named after the stop. A broken entry throws, naming `file` and the entry.
    [[nodiscard]] static BusStopDatabase FromJson(std::string_view text, const std::string& file);

    [[nodiscard]] std::optional<BusStopData> TryGetStopData(const Guid& id) const;
    [[nodiscard]] std::optional<BusStopGroup> TryGetGroupData(int32_t groupId) const;
    [[nodiscard]] const std::vector<BusStopData>& GetAllBusStops() const { return stops; }
    [[nodiscard]] const std::vector<BusStopGroup>& GetAllBusStopGroups() const { return stopGroups; }

private:
    void BuildIndexes();

    std::vector<BusStopData> stops;
    std::vector<BusStopGroup> stopGroups;
    std::unordered_map<Guid, size_t> stopsPerID;
};

/// The stop's road position by the catalogue's rule: the nearest road to `point`, then of its usable lanes (left
/// ones first, each side in index order) the one nearest to the point; the lane parameter follows from the road's.
[[nodiscard]] std::optional<RoadPosition> StopRoadPosition(const ERINetwork& network, const glm::vec3& point);

}  // namespace Taviq::Kelvor
