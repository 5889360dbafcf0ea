#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "routes/RouteData.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class DriveEventGameplay;
class DrivingNotificationGameplay;
class DrivingSatisfactionGameplay;
class TicketGameplay;

/// The stars of a drive.
enum class Rank : int32_t { None = 0, D = 1, C = 2, B = 3, A = 4, S = 5 };
BOOST_DESCRIBE_ENUM(Rank, None, D, C, B, A, S)

/// The lowest satisfaction that earns a rank.
struct Rating {
    Kelvor::Rank Rank = Kelvor::Rank::None;
    float Threshold = 0.0f;  ///< satisfaction points
    bool operator==(const Rating&) const = default;
};

/// What a finished drive earned, for the route-end screen.
struct RatingResult {
    Kelvor::Rank Rank = Kelvor::Rank::None;
    int TicketsSold = 0;
    int FaresDoged = 0;
    int PassengerSatisfaction = 0;
    int FixedPassengerSatisfaction = 0;
    int PositivePassengerSatisfaction = 0;
    int NegativePassengerSatisfaction = 0;
    int DriveEvents = 0;  ///< drive events ended with success
    int DriveError = 0;   ///< accepted driving faults
    int64_t DiverXP = 0;
    int64_t ManagerXP = 0;
    int64_t Currency = 0;
    BusID Bus = BusID::None;            ///< the model of the company's active bus, whose track the driver's experience joins
    std::vector<DistrictID> Districts;  ///< the districts of the route driven, whose tracks the driver's experience joins too
};

/// Tuning of the rating.
struct RatingSettings {
    std::vector<Rating> ExperienceToRating{{Rank::D, 0.0f}, {Rank::C, 40.0f}, {Rank::B, 60.0f}, {Rank::A, 75.0f}, {Rank::S, 90.0f}};
    int BaseManagementXPEarned = 50;
    int ManagementXPScaleFactor = 100;
    int BaseDriveXPEarned = 100;
    float DriveXPFactor = 0.1f;

    /// Reads the section "RatingGameplay" of the drive's tuning file; what is missing keeps its default, and what
    /// cannot be read or lies out of range is logged and keeps its default too. The threshold table is taken whole or
    /// not at all: each rank once, none of them `None`, and the thresholds rising with the rank.
    [[nodiscard]] static RatingSettings FromJson(std::string_view text, std::string_view file);
    bool operator==(const RatingSettings&) const = default;
};

/// Rates a finished drive: the final satisfaction gives the rank, rank and satisfaction the driver's experience.
class RatingGameplay : public Application::NotifyPropertyChangedComponent {
public:
    RatingSettings settings;

    /// Sorts the threshold table; call again after changing the settings.
    void SortRanks();
    /// The modules whose values the rating reads; any may be missing, and then counts nothing.
    void SetSources(Engine::Ref<DrivingSatisfactionGameplay> satisfaction, Engine::Ref<DrivingNotificationGameplay> notifications,
                    Engine::Ref<TicketGameplay> tickets);
    void SetDriveEvents(Engine::Ref<DriveEventGameplay> source) { driveEvents = std::move(source); }
    /// What the rating reads of the company: the reputation its assigned buses earn and the model of its active
    /// bus. Without them the reputation is 0 and the result names no bus.
    void SetCompany(std::function<int64_t()> reputation, std::function<BusID()> activeBus) {
        reputationFromAssignedBusses = std::move(reputation);
        activeBusModel = std::move(activeBus);
    }
    /// The districts a drive serves: those of the route driven. Without them a drive pays no district.
    void SetRouteDistricts(std::function<std::vector<DistrictID>()> districts) { routeDistricts = std::move(districts); }
    /// `CurrentResult` becomes the rating of the drive just ended.
    void CreateResult();
    [[nodiscard]] RatingResult RateRoute() const;
    /// The rank a satisfaction earns; `None` with an empty table.
    [[nodiscard]] Rank RankFor(float satisfaction) const;
    /// The driver experience of a rank and a rounded satisfaction.
    [[nodiscard]] int64_t DriverExperience(Rank rank, int satisfaction) const;
    /// The management experience for a reputation from the assigned buses.
    [[nodiscard]] int64_t ManagerExperience(int64_t reputation) const;
    /// The management experience a route stands for on the route screen, from its best rank (0 when never rated).
    [[nodiscard]] int64_t CalculateAssignedBusXPForRoute(int rating) const {
        return static_cast<int64_t>(settings.ManagementXPScaleFactor) * std::max(rating, 0);
    }

    [[nodiscard]] const RatingResult& CurrentResult() const { return currentResult; }

private:
    std::vector<Rating> sortedRanks;
    RatingResult currentResult;
    Engine::Ref<DrivingSatisfactionGameplay> satisfaction;
    Engine::Ref<DrivingNotificationGameplay> notifications;
    Engine::Ref<TicketGameplay> tickets;
    Engine::Ref<DriveEventGameplay> driveEvents;
    std::function<int64_t()> reputationFromAssignedBusses;
    std::function<BusID()> activeBusModel;
    std::function<std::vector<DistrictID>()> routeDistricts;
};

}  // namespace Taviq::Kelvor
