/*
 * Builds the stop catalogue from JSON and answers lookups by stop or group. `FromJson` makes one
 * stop and one matching group from each entry, and the constructor passes both lists on to
 * `BuildIndex`. That fills the identifier index first, then uses it to give each listed stop its
 * group number.
 */
#include "routes/BusStopDatabase.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

// Inside the initialisers' parentheses `stops` means the parameter, which is empty after the move;
// `BuildIndex` works on the member.
BusStopDatabase::BusStopDatabase(std::vector<BusStopData> stops, std::vector<BusStopGroup> groups)
    : stops(std::move(stops)), stopGroups(std::move(groups)) {
    BuildIndex();
}

void BusStopDatabase::BuildIndex() {
    stopsPerID.clear();
    for (size_t i = 0; i < stops.size(); ++i) {
        if (!stopsPerID.emplace(stops[i].stopID, i).second) {
            Engine::Log::Error("The stop catalogue lists the stop {} twice", stops[i].stopID.ToString());
            return;
        }
    }
    // This pass needs the finished index, because groups name their stops by identifier. Until it
    // runs, a stop read by `FromJson` has group -1.
    for (const BusStopGroup& group : stopGroups) {
        for (const Guid& id : group.busStops) {
            auto found = stopsPerID.find(id);
            if (found == stopsPerID.end()) {
                Engine::Log::Error("The stop group {} names the stop {}, which the catalogue lacks", group.groupId, id.ToString());
                return;
            }
            stops[found->second].busStopGroupId = group.groupId;
        }
    }
}

BusStopDatabase BusStopDatabase::FromJson(std::string_view text, const std::string& file) {
    nlohmann::ordered_json root;
    try {
        root = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(fmt::format("{}: {}", file, error.what()));
    }
    std::vector<BusStopData> stops;
    std::vector<BusStopGroup> groups;
    // An object without "stops" counts as an empty list and gives an empty catalogue.
    const auto list = root.value("stops", nlohmann::ordered_json::array());
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        try {
            BusStopData stop;
            auto id = Guid::Parse(entry.at("guid").get<std::string>());
            if (!id) {
                throw std::runtime_error("guid is not a GUID");
            }
            stop.stopID = *id;
            stop.stopName = entry.value("name", std::string());
            const auto& position = entry.at("position");
            stop.stopPosition = {position.at("x").get<float>(), position.at("y").get<float>(), position.at("z").get<float>()};
            // Any side other than 0 becomes 1, so the cast gets only those two values. A missing
            // lane index means lane 0.
            stop.lane = {entry.at("roadId").get<int32_t>(), static_cast<ERIRoadSide>(entry.at("side").get<int32_t>() != 0 ? 1 : 0),
                         entry.value("laneIndex", 0)};
            stop.laneT = entry.value("laneT", 0.5f);
            BusStopGroup group;
            // The group number is the list index, so the third stop gets group 2.
            group.groupId = static_cast<int32_t>(i);
            group.groupName = stop.stopName;
            group.busStops = {stop.stopID};
            // A missing district and an unknown one both end up as Meadowside, without an error.
            group.districtID = EnumFromName<DistrictID>(entry.value("district", std::string())).value_or(DistrictID::Meadowside);
            // The stop is moved away only after the group has copied its name and identifier.
            stops.push_back(std::move(stop));
            groups.push_back(std::move(group));
        } catch (const std::exception& error) {
            throw std::runtime_error(fmt::format("{}: stop {}: {}", file, i, error.what()));
        }
    }
    return {std::move(stops), std::move(groups)};
}

std::optional<BusStopData> BusStopDatabase::TryGetStopData(const Guid& id) const {
    auto found = stopsPerID.find(id);
    if (found == stopsPerID.end()) {
        return std::nullopt;
    }
    return stops[found->second];
}

std::optional<BusStopGroup> BusStopDatabase::TryGetGroupData(int32_t groupId) const {
    for (const BusStopGroup& group : stopGroups) {
        if (group.groupId == groupId) {
            return group;
        }
    }
    return std::nullopt;
}

}  // namespace Taviq::Kelvor
