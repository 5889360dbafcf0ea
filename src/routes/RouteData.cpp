/*
 * Turns the route catalogue's JSON into route records and answers lookups by identifier, name,
 * district and tag. FromJson reads each entry on its own, so a faulty one costs only itself, and
 * passes the rest to the constructor, which builds the indexes once. The lookups only read after
 * that.
 */
#include "routes/RouteData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

std::string Route::RouteName() const { return LocalizedRouteName.empty() ? DebugName : Engine::Localization::Get(LocalizedRouteName); }

// The key follows whatever EnumText returns, so the text tables have to use the same spelling.
std::string Route::RouteTagLocaKey(RouteTag tag) { return "ui_route_tag_" + EnumText(tag); }

std::string District::GetDistrictNameShort(DistrictID id) { return fmt::format("District_{}_Name", EnumText(id)); }
std::string District::GetDistrictNameFull(DistrictID id) { return fmt::format("District_{}_NameFull", EnumText(id)); }

BusRouteDatabase::BusRouteDatabase(std::vector<Route> routes) : routes(std::move(routes)) { BuildIndexes(); }

// The indexes hold copies of the routes, so they must be built again whenever the list changes.
// Clearing first keeps a second run from doubling the entries.
void BusRouteDatabase::BuildIndexes() {
    routesPerDistrict.clear();
    routesPerTag.clear();
    for (DistrictID district : kAllDistricts) {
        // The bare lookup inserts an empty list, so a district without routes has an entry too;
        // tags get one only when a route uses them.
        routesPerDistrict[district];
    }
    for (const Route& route : routes) {
        routesPerDistrict[route.District].push_back(route);
        routesPerTag[route.Tag].push_back(route);
    }
}

namespace {

// Only RouteID is required: the default is a newly made identifier, which no stored reference
// could match. Other absent fields keep their defaults, but a value of the wrong type throws.
Route ReadRoute(const nlohmann::ordered_json& entry) {
    Route route;
    auto id = Guid::Parse(entry.at("RouteID").get<std::string>());
    if (!id) {
        throw std::runtime_error("RouteID is not a GUID");
    }
    route.RouteID = *id;
    route.LocalizedRouteName = entry.value("LocalizedRouteName", std::string());
    route.RouteNumber = entry.value("RouteNumber", std::string());
    route.DebugName = entry.value("DebugName", route.DebugName);
    for (const auto& stop : entry.value("Stops", nlohmann::ordered_json::array())) {
        auto stopId = Guid::Parse(stop.get<std::string>());
        if (!stopId) {
            // One unreadable stop rejects the whole route, so no route is loaded with a gap in its
            // stops.
            throw std::runtime_error("a stop is not a GUID");
        }
        route.Stops.push_back(*stopId);
    }
    route.StartSatisfaction = entry.value("StartSatisfaction", route.StartSatisfaction);
    route.District = EnumAt(entry, "District", route.District);
    route.Tag = EnumAt(entry, "RouteTag", route.Tag);
    route.RoutePrice = entry.value("RoutePrice", route.RoutePrice);
    route.NeedsPurchase = entry.value("NeedsPurchase", route.NeedsPurchase);
    route.MaxNumberOfAssignedBusses = entry.value("MaxNumberOfAssignedBusses", route.MaxNumberOfAssignedBusses);
    route.isHidden = entry.value("isHidden", route.isHidden);
    route.isHiddenWhenFinished = entry.value("isHiddenWhenFinished", route.isHiddenWhenFinished);
    return route;
}

}  // namespace

BusRouteDatabase BusRouteDatabase::FromJson(std::string_view text) {
    std::vector<Route> routes;
    // With exceptions turned off, a syntax error gives a discarded value, which is checked before
    // any access.
    auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.contains("routes") || !json["routes"].is_array()) {
        Engine::Log::Error("The route catalogue cannot be read");
        return BusRouteDatabase();
    }
    for (size_t i = 0; i < json["routes"].size(); ++i) {
        try {
            routes.push_back(ReadRoute(json["routes"][i]));
        } catch (const std::exception& error) {
            // The number is the entry's place in the catalogue, counted from 0, and not its place
            // among the loaded routes.
            Engine::Log::Error("Route {} of the route catalogue: {}", i, error.what());
        }
    }
    return BusRouteDatabase(std::move(routes));
}

std::optional<Route> BusRouteDatabase::TryGetRouteByGUID(const Guid& id) const {
    auto found = std::ranges::find(routes, id, &Route::RouteID);
    return found == routes.end() ? std::nullopt : std::optional<Route>(*found);
}

std::optional<Route> BusRouteDatabase::TryGetRouteByName(std::string_view debugName) const {
    // The first match wins, so routes that share the default debug name are found only as the
    // first of them.
    auto found = std::ranges::find(routes, debugName, &Route::DebugName);
    return found == routes.end() ? std::nullopt : std::optional<Route>(*found);
}

const std::vector<Route>& BusRouteDatabase::GetRoutesForDistrict(DistrictID district) const {
    // The result is a reference, so the empty case needs a list that outlives the call. A
    // default-constructed catalogue has no entries at all and ends here.
    static const std::vector<Route> none;
    auto found = routesPerDistrict.find(district);
    return found == routesPerDistrict.end() ? none : found->second;
}

const std::vector<Route>& BusRouteDatabase::GetRoutesForTag(RouteTag tag) const {
    static const std::vector<Route> none;
    auto found = routesPerTag.find(tag);
    return found == routesPerTag.end() ? none : found->second;
}

}  // namespace Taviq::Kelvor
