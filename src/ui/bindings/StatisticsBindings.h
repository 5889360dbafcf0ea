#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "career/GameProgressionTracker.h"
#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor {

class RouteManager;

/// What a figure of the statistics screen counts.
struct StatisticsFigure {
    /// Where the parameter of the progress key comes from.
    enum class Param {
        Fixed,       ///< `param` as it stands ("" for the company's totals)
        AllEntries,  ///< the sum over every parameter of the type: every mission's completion, for instance
        Route,       ///< the identifier of the route in the entry's data context
        District     ///< the name of the district in the entry's data context
    };
    TrackType type = TrackType::RouteDriven;
    TrackMode mode = TrackMode::Increment;
    Param from = Param::Fixed;
    std::string param;

    StatisticsFigure(TrackType type = TrackType::RouteDriven, TrackMode mode = TrackMode::Increment, Param from = Param::Fixed,
                     std::string param = {})
        : type(type), mode(mode), from(from), param(std::move(param)) {}

    /// The recorded value, or none when nothing was ever recorded under that key (or any key, for `AllEntries`).
    /// `entryParam` stands for the route's or district's parameter.
    [[nodiscard]] std::optional<int64_t> Read(const GameProgressionTracker& tracker, std::string_view entryParam = {}) const;
};

/// A count of the progress table in the player's language's grouping ("1,234"); 0 before anything was recorded.
/// With a `textKey` the count is that text's argument {0} ("{0:plural:{} drive|{} drives}").
class BindText_Statistics_Track final : public Bindings::BindTMPText {
public:
    StatisticsFigure figure;
    std::string textKey;

protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedText() override;

private:
    GameProgressionTracker* tracker = nullptr;  // a service that outlives the screens
    std::string entryParam;
};

/// The best rank the company ever drove, as its letter ("A"), or a dash before the first rated drive. With
/// `from` `Route` it is the best of the entry's route.
class BindText_Statistics_BestRank final : public Bindings::BindTMPText {
public:
    StatisticsFigure figure{TrackType::RouteRating, TrackMode::Highest};

    /// "D" to "S" for the ranks 1 to 5; "–" for none or anything else.
    [[nodiscard]] static std::string RankText(std::optional<int64_t> rank);

protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedText() override;

private:
    GameProgressionTracker* tracker = nullptr;
    std::string entryParam;
};

/// The company's routes, in the catalogue's order; each entry gets its `Route`. Hidden routes are left out.
class BindList_Statistics_OwnedRoutes final : public Bindings::BindList<Route> {
public:
    /// The purchased routes of `routes` that the catalogue knows and that are not hidden, in catalogue order.
    [[nodiscard]] static std::vector<Route> OwnedRoutes(const RouteManager& routes);

protected:
    void BindData() override;
    [[nodiscard]] std::vector<Route> List() override;

private:
    RouteManager* routes = nullptr;
};

}  // namespace Taviq::Kelvor
