#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>

#include "persistence/Guid.h"

namespace Taviq::Kelvor {

/// The six districts of Quenwick, in the order every walk over them takes.
enum class DistrictID : int32_t { Meadowside = 0, Linden = 1, Park = 2, Northgate = 3, Harbor = 4, OldTown = 5 };
BOOST_DESCRIBE_ENUM(DistrictID, Meadowside, Linden, Park, Northgate, Harbor, OldTown)
inline constexpr DistrictID kAllDistricts[] = {DistrictID::Meadowside, DistrictID::Linden, DistrictID::Park,
                                               DistrictID::Northgate,  DistrictID::Harbor, DistrictID::OldTown};

/// The theme of a route.
enum class RouteTag : int32_t { University = 0, Nature = 1, Tourism = 2, Commute = 3, Nightlife = 4, Sport = 5 };
BOOST_DESCRIBE_ENUM(RouteTag, University, Nature, Tourism, Commute, Nightlife, Sport)

/// One purchasable route of the route catalogue.
struct Route {
    Guid RouteID = Guid::NewGuid();
    std::string LocalizedRouteName;  ///< text key of the display name; empty shows `DebugName`
    std::string RouteNumber;
    std::string DebugName = "NO_DEBUG_NAME";
    std::vector<Guid> Stops;  ///< stop identifiers in driving order
    int32_t StartSatisfaction = 0;
    DistrictID District = DistrictID::Meadowside;
    RouteTag Tag = RouteTag::University;
    int32_t RoutePrice = 50000;  ///< money units
    bool NeedsPurchase = true;
    int32_t MaxNumberOfAssignedBusses = 2;
    bool isHidden = false;
    bool isHiddenWhenFinished = false;

    [[nodiscard]] const Guid& ID() const { return RouteID; }
    [[nodiscard]] int NumStops() const { return static_cast<int>(Stops.size()); }
    [[nodiscard]] int32_t XPPerShift() const { return 0; }
    /// The name shown to the player, in the selected language; the debug name for a route without a text key.
    [[nodiscard]] std::string RouteName() const;
    /// The same in every language: the text key, or the debug name when there is none. For reports and logs.
    [[nodiscard]] const std::string& RouteNameKey() const { return LocalizedRouteName.empty() ? DebugName : LocalizedRouteName; }
    /// Hidden routes take no buses.
    [[nodiscard]] int32_t MaxNumberOfAssignedBussesValue() const {
        return isHidden || isHiddenWhenFinished ? 0 : MaxNumberOfAssignedBusses;
    }
    [[nodiscard]] static std::string RouteTagLocaKey(RouteTag tag);

    bool operator==(const Route& other) const { return RouteID == other.RouteID; }
};

/// A district with its experience level, made afresh on request. Compared by value.
struct District {
    DistrictID ID = DistrictID::Meadowside;
    int32_t Level = 0;

    [[nodiscard]] bool IsValid() const { return true; }
    [[nodiscard]] std::string DistrictNameShort() const { return GetDistrictNameShort(ID); }
    [[nodiscard]] std::string DistrictNameFull() const { return GetDistrictNameFull(ID); }
    [[nodiscard]] static std::string GetDistrictNameShort(DistrictID id);
    [[nodiscard]] static std::string GetDistrictNameFull(DistrictID id);

    bool operator==(const District&) const = default;
};

/// A route named from another catalogue.
struct RouteReference {
    Guid routeGuid;
    bool operator==(const RouteReference&) const = default;
};

/// The route catalogue, with its indexes by district and by tag.
class BusRouteDatabase {
public:
    static constexpr std::string_view Address = "BusRouteDatabase";

    BusRouteDatabase() = default;
    explicit BusRouteDatabase(std::vector<Route> routes);
    /// Reads the catalogue's JSON form; entries that cannot be read are logged and left out.
    [[nodiscard]] static BusRouteDatabase FromJson(std::string_view text);

    [[nodiscard]] std::optional<Route> TryGetRouteByGUID(const Guid& id) const;
    [[nodiscard]] std::optional<Route> TryGetRouteByName(std::string_view debugName) const;
    [[nodiscard]] const std::vector<Route>& GetAllRoutes() const { return routes; }
    [[nodiscard]] const std::vector<Route>& GetRoutesForDistrict(DistrictID district) const;
    [[nodiscard]] const std::vector<Route>& GetRoutesForTag(RouteTag tag) const;

private:
    void BuildIndexes();

    std::vector<Route> routes;
    std::map<DistrictID, std::vector<Route>> routesPerDistrict;
    std::map<RouteTag, std::vector<Route>> routesPerTag;
};

}  // namespace Taviq::Kelvor

/// Routes hash by identifier, districts by district, as they compare.
template <>
struct std::hash<Taviq::Kelvor::Route> {
    size_t operator()(const Taviq::Kelvor::Route& route) const noexcept { return std::hash<Taviq::Kelvor::Guid>()(route.RouteID); }
};
template <>
struct std::hash<Taviq::Kelvor::District> {
    size_t operator()(const Taviq::Kelvor::District& district) const noexcept { return static_cast<size_t>(district.ID); }
};
