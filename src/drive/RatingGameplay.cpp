#include "drive/RatingGameplay.h"

#include <algorithm>
#include <cmath>

#include "drive/DriveEventGameplay.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/TicketGameplay.h"

namespace Taviq::Kelvor {

namespace {
/// To the nearest whole number, halves to the even one.
int64_t RoundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }
}  // namespace

void RatingGameplay::SortRanks() {
    sortedRanks = settings.ExperienceToRating;
    std::ranges::stable_sort(sortedRanks, {}, &Rating::Threshold);
}

void RatingGameplay::SetSources(Engine::Ref<DrivingSatisfactionGameplay> satisfactionSource,
                                Engine::Ref<DrivingNotificationGameplay> notificationSource, Engine::Ref<TicketGameplay> ticketSource) {
    satisfaction = std::move(satisfactionSource);
    notifications = std::move(notificationSource);
    tickets = std::move(ticketSource);
}

void RatingGameplay::CreateResult() {
    currentResult = RateRoute();
    NotifyPropertyChanged("CurrentResult");
}

RatingResult RatingGameplay::RateRoute() const {
    RatingResult result;
    if (tickets) {
        result.TicketsSold = tickets->TicketsSold();
        result.FaresDoged = tickets->FaresDoged();
    }
    if (satisfaction) {
        result.PassengerSatisfaction = static_cast<int>(RoundHalfEven(satisfaction->CurrentSatisfaction()));
        result.FixedPassengerSatisfaction = static_cast<int>(RoundHalfEven(satisfaction->CurrentRouteFixedSatisfaction()));
        result.PositivePassengerSatisfaction = static_cast<int>(RoundHalfEven(satisfaction->PositiveSatisfaction()));
        result.NegativePassengerSatisfaction = static_cast<int>(RoundHalfEven(satisfaction->NegativeSatisfaction()));
    }
    if (notifications) {
        result.DriveError = notifications->ErrorCount();
    }
    if (driveEvents) {
        result.DriveEvents = driveEvents->SucessfullDriveEventCount();
    }
    if (activeBusModel) {
        result.Bus = activeBusModel();
    }
    if (routeDistricts) {
        result.Districts = routeDistricts();
    }
    result.Rank = RankFor(static_cast<float>(result.PassengerSatisfaction));
    result.DiverXP = DriverExperience(result.Rank, result.PassengerSatisfaction);
    result.ManagerXP = ManagerExperience(reputationFromAssignedBusses ? reputationFromAssignedBusses() : 0);
    return result;
}

Rank RatingGameplay::RankFor(float value) const {
    if (sortedRanks.empty()) {
        return Rank::None;
    }
    auto above = std::ranges::find_if(sortedRanks, [value](const Rating& rating) { return rating.Threshold > value; });
    if (above == sortedRanks.end()) {
        return sortedRanks.back().Rank;
    }
    return above == sortedRanks.begin() ? above->Rank : std::prev(above)->Rank;
}

int64_t RatingGameplay::DriverExperience(Rank rank, int passengerSatisfaction) const {
    const int64_t value = static_cast<int64_t>(rank);
    const int64_t base = value * value * passengerSatisfaction / 10;
    const float experience = settings.DriveXPFactor * static_cast<float>(base) + static_cast<float>(settings.BaseDriveXPEarned);
    return RoundHalfEven(experience);
}

int64_t RatingGameplay::ManagerExperience(int64_t reputation) const {
    return settings.ManagementXPScaleFactor * reputation + settings.BaseManagementXPEarned;
}

}  // namespace Taviq::Kelvor
