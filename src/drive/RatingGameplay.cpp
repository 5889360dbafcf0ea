/*
 * Reads the rating's tuning and turns the state of the drive's modules into one result. The
 * settings hold the threshold table as read, while ranks are looked up in a copy that SortRanks
 * orders, so it has to run before the first rating. CreateResult takes a snapshot through
 * RateRoute: rounded satisfaction gives the rank, and both together give the driver's experience.
 * Sources that are not set leave their fields at the defaults.
 */
#include "drive/RatingGameplay.h"

#include <algorithm>
#include <cmath>

#include "app/common/TuningReader.h"
#include "drive/DriveEventGameplay.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/TicketGameplay.h"

namespace Taviq::Kelvor {

namespace {
/// To the nearest whole number, halves to the even one.
int64_t RoundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }
/// The threshold table of the file, or nothing with the fault logged.
std::optional<std::vector<Rating>> ReadRanks(const TuningReader& tuning) {
    constexpr std::string_view kKeeps = "the table keeps its default";
    std::vector<Rating> table;
    // One bad entry spoils the table, but the loop goes on so that the faults of later entries are
    // reported as well.
    bool whole = true;
    for (const TuningReader& entry : tuning.Entries("ExperienceToRating")) {
        auto rank = entry.Get<Rank>("Rank", true, kKeeps);
        auto threshold = entry.Get<float>("Threshold", true, kKeeps);
        entry.ReportUnknown();
        whole = whole && rank && threshold;
        if (rank && threshold) {
            table.push_back({*rank, *threshold});
        }
    }
    if (!whole) {
        return std::nullopt;
    }
    // With the ranks in order, comparing neighbours is enough to find both a repeated rank and a
    // threshold that does not rise. None is the lowest value, so it can only show up at the front.
    std::ranges::stable_sort(table, {}, &Rating::Rank);
    std::string fault;
    if (table.empty()) {
        fault = "has no rank";
    } else if (table.front().Rank == Rank::None) {
        fault = "None is no rank";
    }
    // Stops at the first fault, so one message is logged per table. C at 40 followed by B at 40 is
    // refused, since the threshold has to rise strictly.
    for (size_t i = 1; i < table.size() && fault.empty(); ++i) {
        if (table[i].Rank == table[i - 1].Rank) {
            fault = fmt::format("{} is given twice", EnumHelper::ToString(table[i].Rank));
        } else if (table[i].Threshold <= table[i - 1].Threshold) {
            fault = fmt::format("{} at {} is not above {} at {}", EnumHelper::ToString(table[i].Rank), table[i].Threshold,
                                EnumHelper::ToString(table[i - 1].Rank), table[i - 1].Threshold);
        }
    }
    if (!fault.empty()) {
        tuning.Fault(fmt::format("ExperienceToRating {}; {}", fault, kKeeps));
        return std::nullopt;
    }
    return table;
}

}  // namespace

RatingSettings RatingSettings::FromJson(std::string_view text, std::string_view file) {
    RatingSettings settings;
    const auto tuning = TuningReader::Section(text, std::string(file), "RatingGameplay");
    if (tuning.Has("ExperienceToRating")) {
        // A refused table leaves the default in place, as nothing is assigned.
        if (auto ranks = ReadRanks(tuning)) {
            settings.ExperienceToRating = std::move(*ranks);
        }
    }
    tuning.Read("BaseManagementXPEarned", settings.BaseManagementXPEarned, AtLeast(0));
    tuning.Read("ManagementXPScaleFactor", settings.ManagementXPScaleFactor, AtLeast(0));
    tuning.Read("BaseDriveXPEarned", settings.BaseDriveXPEarned, AtLeast(0));
    tuning.Read("DriveXPFactor", settings.DriveXPFactor, AtLeast(0.0f));
    tuning.ReportUnknown();
    return settings;
}

void RatingGameplay::SortRanks() {
    // Ordered by threshold here, not by rank, because RankFor searches by satisfaction. It is a
    // copy, so later changes to the settings have no effect until the next call.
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
    // Stored before the notification, so that listeners read the new result.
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
    // The rounded satisfaction decides the rank, so it agrees with the number in the result: 89.6
    // becomes 90 and earns S with the default table.
    result.Rank = RankFor(static_cast<float>(result.PassengerSatisfaction));
    result.DiverXP = DriverExperience(result.Rank, result.PassengerSatisfaction);
    // Without a reputation source only the base amount is left.
    result.ManagerXP = ManagerExperience(reputationFromAssignedBusses ? reputationFromAssignedBusses() : 0);
    return result;
}

Rank RatingGameplay::RankFor(float value) const {
    if (sortedRanks.empty()) {
        return Rank::None;
    }
    // Finds the first threshold strictly above the value; the rank before it is the one earned.
    // With the default table 59 stops at B (60) and gives C, while exactly 60 stops at A (75) and
    // gives B.
    auto above = std::ranges::find_if(sortedRanks, [value](const Rating& rating) { return rating.Threshold > value; });
    if (above == sortedRanks.end()) {
        return sortedRanks.back().Rank;
    }
    // A value below the lowest threshold still earns the lowest rank.
    return above == sortedRanks.begin() ? above->Rank : std::prev(above)->Rank;
}

int64_t RatingGameplay::DriverExperience(Rank rank, int passengerSatisfaction) const {
    const int64_t value = static_cast<int64_t>(rank);
    // Integer division drops the fraction before the factor applies. With the default settings,
    // rank A (4) at 80 gives 16 * 80 / 10 = 128, then 0.1 * 128 + 100 = 112.8, rounded to 113.
    const int64_t base = value * value * passengerSatisfaction / 10;
    const float experience = settings.DriveXPFactor * static_cast<float>(base) + static_cast<float>(settings.BaseDriveXPEarned);
    return RoundHalfEven(experience);
}

int64_t RatingGameplay::ManagerExperience(int64_t reputation) const {
    // The 64-bit reputation widens the product. With the defaults a reputation of 3 gives 100 * 3
    // + 50 = 350.
    return settings.ManagementXPScaleFactor * reputation + settings.BaseManagementXPEarned;
}

}  // namespace Taviq::Kelvor
