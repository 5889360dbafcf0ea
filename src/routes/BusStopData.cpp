/*
 * Turns the baked stop list into a searchable catalogue and works out where on the road network a
 * stop lies. `FromJson` reads the stops, then either reads the groups or makes one per stop, and
 * hands both lists to the constructor. `BuildIndexes` then maps each identifier to a place in
 * `stops` and writes the group numbers back into the stops. The index stores list positions, so
 * the order of `stops` must not change without building it again. The lookups answer with copies.
 */
#include "routes/BusStopData.h"

#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "persistence/EnumNames.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"

namespace Taviq::Kelvor {

std::optional<RoadPosition> StopRoadPosition(const ERINetwork& network, const glm::vec3& point) {
    ClosestRoad closest = PathfindingHelper::GetClosestRoadIndex(network, point);
    // The road number is checked before it is used as an index; a negative one or one past the
    // list gives no position.
    if (closest.roadId < 0 || closest.roadId >= static_cast<int32_t>(network.roads.size())) {
        return std::nullopt;
    }
    const ERIRoadData& road = network.roads[static_cast<size_t>(closest.roadId)];
    ERIRoadLaneReference best{closest.roadId, ERIRoadSide::Left, 0};
    float bestDistance = std::numeric_limits<float>::max();
    auto examine = [&](const std::vector<ERIRoadLaneData>& lanes, ERIRoadSide side) {
        for (size_t i = 0; i < lanes.size(); ++i) {
            if (lanes[i].IsExcluded() || !lanes[i].spline) {
                continue;
            }
            glm::vec3 projected = lanes[i].spline->GetPos(lanes[i].spline->ProjectPoint(point));
            glm::vec3 d = projected - point;
            // Squared distances are enough for comparing and save the root. The strict comparison
            // keeps the earlier lane on a tie, so a left lane wins over an equally near right one.
            if (float distance = glm::dot(d, d); distance < bestDistance) {
                bestDistance = distance;
                best = {closest.roadId, side, static_cast<int32_t>(i)};
            }
        }
    };
    examine(road.laneDatasLeft, ERIRoadSide::Left);
    examine(road.laneDatasRight, ERIRoadSide::Right);
    // Right lanes run with the road and left lanes against it, so the parameter is mirrored for
    // the left: a road parameter of 0.25 stays 0.25 on a right lane and becomes 0.75 on a left
    // one.
    float laneT = best.side == ERIRoadSide::Right ? closest.roadT : 1.0f - closest.roadT;
    return RoadPosition(best, laneT);
}

std::optional<RoadPosition> BusStopData::GetRoadPosition(const ERINetwork& network) const {
    // A baked position wins, and the network is then not searched at all.
    if (bakedRoadPosition) {
        return bakedRoadPosition;
    }
    return StopRoadPosition(network, stopPosition);
}

std::string BusStopGroup::GroupName() const {
    return localizedName.empty() || !Engine::Localization::Has(localizedName) ? groupName : Engine::Localization::Get(localizedName);
}

std::string BusStopGroup::NameKey(std::string_view name) {
    std::string key = "stop_";
    bool gap = false;
    for (char c : name) {
        // Only ASCII letters and digits count as part of a word. Each byte of an accented UTF-8
        // letter therefore acts as a gap, just like a space or a hyphen.
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!word) {
            gap = true;
            continue;
        }
        // The underscore is written only when the next word begins, so a trailing gap leaves none.
        // The 5 is the length of "stop_", which keeps a leading gap from adding a second one: "
        // Bus - Depot!" gives "stop_bus_depot".
        if (gap && key.size() > 5) {
            key += '_';
        }
        gap = false;
        key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return key;
}

BusStopDatabase::BusStopDatabase(std::vector<BusStopData> newStops, std::vector<BusStopGroup> groups)
    : stops(std::move(newStops)), stopGroups(std::move(groups)) {
    BuildIndexes();
}

void BusStopDatabase::BuildIndexes() {
    stopsPerID.clear();
    for (size_t i = 0; i < stops.size(); ++i) {
        // `emplace` leaves an existing entry alone, so the first stop with an identifier keeps it.
        // The return also skips the group pass below, and the stops then keep the group numbers
        // they were read with.
        if (!stopsPerID.emplace(stops[i].stopID, i).second) {
            Engine::Log::Error("The stop catalogue lists stop {} twice; the stops after it are not indexed", stops[i].stopID.ToString());
            return;
        }
    }
    for (const BusStopGroup& group : stopGroups) {
        for (const Guid& id : group.busStops) {
            auto found = stopsPerID.find(id);
            if (found == stopsPerID.end()) {
                Engine::Log::Error("Stop group {} lists stop {}, which the catalogue lacks", group.groupId, id.ToString());
                return;
            }
            // This overwrites the number read from the stop's own entry. A stop listed in several
            // groups ends up with the last of them; one listed in none keeps what it had.
            stops[found->second].busStopGroupId = group.groupId;
        }
    }
}

namespace {

// A missing key or a value that is no string throws from the JSON library; text that does not
// parse throws here. `FromJson` catches both and adds the place.
Guid ReadGuid(const nlohmann::json& entry, const char* key) {
    auto id = Guid::Parse(entry.at(key).get<std::string>());
    if (!id) {
        throw std::runtime_error(fmt::format("{} is not a GUID", key));
    }
    return *id;
}

BusStopData ReadStop(const nlohmann::json& entry) {
    BusStopData stop;
    stop.stopID = ReadGuid(entry, "guid");
    stop.stopName = entry.at("name").get<std::string>();
    const auto& position = entry.at("position");
    stop.stopPosition = {position.at("x").get<float>(), position.at("y").get<float>(), position.at("z").get<float>()};
    stop.busStopGroupId = entry.value("group", 0);
    // `roadId` decides whether the stop has a baked lane. Once it is present, `side`, `laneIndex`
    // and `laneT` are required too, and a missing one throws.
    if (entry.contains("roadId")) {
        ERIRoadLaneReference lane{entry.at("roadId").get<int32_t>(), static_cast<ERIRoadSide>(entry.at("side").get<int>()),
                                  entry.at("laneIndex").get<int32_t>()};
        stop.bakedRoadPosition = RoadPosition(lane, entry.at("laneT").get<float>());
    }
    return stop;
}

DistrictID ReadDistrict(const nlohmann::json& entry) {
    std::string name = entry.value("district", std::string());
    // A missing or empty district falls back to Meadowside, while a name that matches no district
    // is an error.
    if (name.empty()) {
        return DistrictID::Meadowside;
    }
    if (auto district = EnumFromName<DistrictID>(name)) {
        return *district;
    }
    throw std::runtime_error(fmt::format("district names no district: {}", name));
}

}  // namespace

BusStopDatabase BusStopDatabase::FromJson(std::string_view text, const std::string& file) {
    // With exceptions switched off, malformed text comes back as a discarded value, so the check
    // below covers bad syntax and a wrong layout with one message.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("stops") || !json["stops"].is_array()) {
        throw std::runtime_error(fmt::format("{}: no list \"stops\"", file));
    }
    std::vector<BusStopData> stops;
    std::vector<BusStopGroup> groups;
    const auto& list = json["stops"];
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            stops.push_back(ReadStop(list[i]));
            if (!json.contains("groups")) {
                BusStopGroup group;
                // Numbers start at 1, so the first stop gets group 1 and 0 remains the value of a
                // stop read without a group.
                group.groupId = static_cast<int32_t>(i) + 1;
                group.groupName = stops.back().stopName;
                group.localizedName = BusStopGroup::NameKey(group.groupName);  // a stop alone is named in the stop texts
                group.busStops = {stops.back().stopID};
                group.districtID = ReadDistrict(list[i]);
                groups.push_back(std::move(group));
            }
        } catch (const std::exception& error) {
            // The inner message gets the file and the entry in front, for example "stops[3]: guid
            // is not a GUID" after the file name.
            throw std::runtime_error(fmt::format("{}: stops[{}]: {}", file, i, error.what()));
        }
    }
    // The presence of the key counts, not its content: an empty list gives a catalogue without
    // groups. Whether the listed stops exist is checked later, in `BuildIndexes`.
    if (json.contains("groups")) {
        const auto& entries = json["groups"];
        for (size_t i = 0; i < entries.size(); ++i) {
            try {
                BusStopGroup group;
                group.groupId = entries[i].at("id").get<int32_t>();
                group.groupName = entries[i].at("name").get<std::string>();
                group.localizedName = entries[i].value("localizedName", std::string());
                group.showSeparateIcons = entries[i].value("showSeparateIcons", false);
                for (const auto& stop : entries[i].at("stops")) {
                    auto id = Guid::Parse(stop.get<std::string>());
                    if (!id) {
                        throw std::runtime_error("a stop is not a GUID");
                    }
                    group.busStops.push_back(*id);
                }
                group.districtID = ReadDistrict(entries[i]);
                groups.push_back(std::move(group));
            } catch (const std::exception& error) {
                throw std::runtime_error(fmt::format("{}: groups[{}]: {}", file, i, error.what()));
            }
        }
    }
    return BusStopDatabase(std::move(stops), std::move(groups));
}

std::optional<BusStopData> BusStopDatabase::TryGetStopData(const Guid& id) const {
    auto found = stopsPerID.find(id);
    if (found != stopsPerID.end()) {
        return stops[found->second];
    }
    return std::nullopt;
}

std::optional<BusStopGroup> BusStopDatabase::TryGetGroupData(int32_t groupId) const {
    // A linear search in list order; if two groups share a number, the first one is returned.
    for (const BusStopGroup& group : stopGroups) {
        if (group.groupId == groupId) {
            return group;
        }
    }
    return std::nullopt;
}

}  // namespace Taviq::Kelvor
