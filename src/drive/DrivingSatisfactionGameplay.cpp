/*
 * Keeps a running satisfaction score for the drive and a short-lived list of the changes made to
 * it. Driving notifications are looked up in a table of impacts per type, while drive events bring
 * their own value; both then pass through Apply, which limits the change, and AddChange, which
 * records it. Update counts down the recorded changes and drops the expired ones. ApplySettings
 * has to run before notifications arrive, because a type with no entry in the table is ignored.
 */
#include "drive/DrivingSatisfactionGameplay.h"

#include <algorithm>

#include <boost/mp11/algorithm.hpp>

#include "app/common/TuningReader.h"
#include "drive/DrivingNotificationGameplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "routes/BusRoute.h"

namespace Taviq::Kelvor {

std::vector<DrivingEventRatingImpactSatisfaction> SatisfactionSettings::DefaultImpacts() {
    using T = DrivingNotificationsType;
    // These three shapes decide which sign of a notification counts. A hidden type still gets a
    // record, so ApplySettings does not warn about it, yet OnDrivingNotification drops it whether
    // it is a merit or a fault.
    auto fault = [](T type, float impact) { return DrivingEventRatingImpactSatisfaction{type, false, 0.0f, true, impact}; };
    auto both = [](T type, float merit, float impact) { return DrivingEventRatingImpactSatisfaction{type, true, merit, true, impact}; };
    auto hidden = [](T type) { return DrivingEventRatingImpactSatisfaction{type, false, 0.0f, false, 0.0f}; };
    return {fault(T::WrongDirection, -4.0f), both(T::Speeding, 1.0f, -5.0f), fault(T::HitObject, -4.0f), fault(T::HitPedestrian, -15.0f),
            fault(T::HitNPV, -8.0f), hidden(T::HitSpeedBump), fault(T::RanRedLight, -8.0f), both(T::StoppedAtBusStopPosition, 2.0f, -3.0f),
            both(T::StoppedAtBusStopTime, 2.0f, -3.0f), both(T::IndicatorBusStopLeaving, 1.0f, -2.0f),
            both(T::IndicatorBusStopEntering, 1.0f, -2.0f), both(T::IntersectionIndicator, 1.0f, -2.0f), hidden(T::IndicatorForgotten),
            // No control makes the bus kneel, so not kneeling costs nothing.
            hidden(T::BusStopKneeling), fault(T::PassengerForgotten, -6.0f), fault(T::MissedBusStop, -8.0f), fault(T::WrongBusStop, -4.0f),
            fault(T::BentTooFar, -3.0f), both(T::TicketSold, 3.0f, -3.0f), hidden(T::RouteEnded)};
}

SatisfactionSettings SatisfactionSettings::FromJson(std::string_view text, std::string_view file) {
    SatisfactionSettings settings;
    const auto tuning = TuningReader::Section(text, std::string(file), "DrivingSatisfactionGameplay");
    tuning.ReadOrdered("minimumSatisfaction", settings.minimumSatisfaction, "maximumSatisfaction", settings.maximumSatisfaction, true);
    tuning.Read("notificationTimeout", settings.notificationTimeout, AtLeast(0.0f));
    ReadTable(tuning, "ratingImpactSatisfactions", "type", settings.ratingImpactSatisfactions, &DrivingEventRatingImpactSatisfaction::type,
              [](const TuningReader& entry, DrivingEventRatingImpactSatisfaction& record) {
                  // The bounds keep the signs apart: a merit's impact may not be negative and a
                  // fault's may not be positive, so tuning cannot turn a reward into a penalty.
                  entry.Read("displayPositive", record.displayPositive);
                  entry.Read("impactPositive", record.impactPositive, AtLeast(0.0f));
                  entry.Read("displayNegative", record.displayNegative);
                  entry.Read("impactNegative", record.impactNegative, AtMost(0.0f));
              });
    tuning.ReportUnknown();
    return settings;
}

void DrivingSatisfactionGameplay::SetNotificationSource(DrivingNotificationGameplay& notifications) {
    // Removing the handler before adding it keeps a repeated call with the same source from
    // subscribing twice, which would score each notification double.
    notifications.OnDrivingNotification.Remove(*this, &DrivingSatisfactionGameplay::OnDrivingNotification);
    notifications.OnDrivingNotification.Add(*this, &DrivingSatisfactionGameplay::OnDrivingNotification);
}

void DrivingSatisfactionGameplay::ApplySettings() {
    mapSatisfactions.clear();
    for (const auto& record : settings.ratingImpactSatisfactions) {
        if (mapSatisfactions.contains(record.type)) {
            Engine::Log::Warning("There are multiple rating satisfactions for DrivingNotificationsType {}", NameOf(record.type));
        }
        mapSatisfactions[record.type] = record;
    }
    // Walks the described enumerators, so a newly added type without an impact record is reported
    // here instead of silently having no effect. None is exempt.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<DrivingNotificationsType>>([&](auto member) {
        if (member.value != DrivingNotificationsType::None && !mapSatisfactions.contains(member.value)) {
            Engine::Log::Warning("There is no rating satisfactions for DrivingNotificationsType {}", member.name);
        }
    });
}

void DrivingSatisfactionGameplay::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> spawned,
                                                      std::shared_ptr<BusRoute> route) {
    if (gameplayEvent == GameplayEvent::Reset) {
        ResetSatisfaction();
    } else if (gameplayEvent == GameplayEvent::BusSpawn) {
        bus = spawned;
        // The start value replaces the score but leaves the positive and negative totals alone, so
        // Reset has to come first for the score to equal start value plus both totals. Without a
        // route the score stays as it was.
        if (route) {
            currentRouteFixedSatisfaction = static_cast<float>(route->StartSatisfaction());
            currentSatisfaction = currentRouteFixedSatisfaction;
        }
    }
}

void DrivingSatisfactionGameplay::ResetSatisfaction() {
    currentRouteFixedSatisfaction = 0.0f;
    currentSatisfaction = 0.0f;
    positiveSatisfaction = 0.0f;
    negativeSatisfaction = 0.0f;
    satisfactionChanges.Clear();
}

// Returns the part of the value that fits between the limits, not the new score. With limits of 0
// and 100 and a score of 98, +5 yields 2; at a score of 3, -8 yields -3.
float DrivingSatisfactionGameplay::CalculateAppliedSatisfaction(float value) const {
    return std::max(settings.minimumSatisfaction, std::min(settings.maximumSatisfaction, currentSatisfaction + value)) -
           currentSatisfaction;
}

// The totals collect what was really applied, so points cut off at a limit appear in neither. The
// amount applied is handed back through the reference for the change record.
void DrivingSatisfactionGameplay::Apply(float amount, float& actual) {
    actual = CalculateAppliedSatisfaction(amount);
    currentSatisfaction += actual;
    if (actual > 0.0f) {
        positiveSatisfaction += actual;
    } else {
        negativeSatisfaction += actual;
    }
}

void DrivingSatisfactionGameplay::OnDrivingNotification(DrivingNotificationGameplay&, const DrivingNotification& notification) {
    auto record = mapSatisfactions.find(notification.type);
    if (record == mapSatisfactions.end()) {
        return;
    }
    // Only the sign of the severity matters.
    const bool merit = notification.severity >= 0.0f;
    // Severity 0 counts as a merit, so with the default table a HitObject of severity 0 ends here,
    // with no sound, score or list entry.
    if (merit ? !record->second.displayPositive : !record->second.displayNegative) {
        return;
    }
    // The size comes from the table alone: by default a HitObject costs 4 points at severity -0.2
    // just as at -1.
    const float amount = merit ? record->second.impactPositive : record->second.impactNegative;
    // Played before the limits are applied, so it is heard even when the score is already at its
    // limit and the change comes to 0.
    if (const auto sound = merit ? settings.successSound : settings.failSound; sound != Bindings::UISoundEvent::None) {
        Bindings::UISoundPlayerProxy::Instance().Play(sound);
    }
    float actual = 0.0f;
    Apply(amount, actual);
    AddChange(SatisfactionChangeReason{notification, DriveEvent::None, std::nullopt}, amount, actual);
}

// Uses neither the impact table nor a sound. The success flag is only recorded; the sign of the
// value decides whether the score rises or falls.
void DrivingSatisfactionGameplay::OnDriveEvent(DriveEvent driveEvent, bool success, float value) {
    float actual = 0.0f;
    Apply(value, actual);
    AddChange(SatisfactionChangeReason{std::nullopt, driveEvent, success}, value, actual);
}

void DrivingSatisfactionGameplay::AddChange(SatisfactionChangeReason reason, float requested, float actual) {
    // The list and the removal timer share this one object, and the timer later finds the entry by
    // that pointer. Requested and actual amounts are both kept because they differ at a limit.
    auto change = std::make_shared<SatisfactionChange>(SatisfactionChange{std::move(reason), requested, actual});
    satisfactionChanges.Add(change);
    SetAutoRemoveTime(change, settings.notificationTimeout);
}

void DrivingSatisfactionGameplay::SetAutoRemoveTime(const std::shared_ptr<SatisfactionChange>& change, float seconds) {
    auto found = std::ranges::find(autoRemoves, change, &AutoRemove::change);
    // An unknown change gets a new timer. For a known one, 0 cancels the timer and leaves the
    // change in the list, while another value restarts the countdown.
    if (found == autoRemoves.end()) {
        autoRemoves.push_back({change, seconds});
    } else if (seconds == 0.0f) {
        autoRemoves.erase(found);
    } else {
        found->timeLeft = seconds;
    }
}

void DrivingSatisfactionGameplay::AdvanceAutoRemoves(float seconds) {
    // Runs from the back so that erasing an entry shifts only those already visited. The test
    // happens before the decrement takes effect, so three entries give 2, 1, 0 and an empty vector
    // never enters the loop.
    for (size_t i = autoRemoves.size(); i-- > 0;) {
        autoRemoves[i].timeLeft -= seconds;
        if (autoRemoves[i].timeLeft <= 0.0f) {
            satisfactionChanges.Remove(autoRemoves[i].change);
            autoRemoves.erase(autoRemoves.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void DrivingSatisfactionGameplay::Update() {
    if (!autoRemoves.empty()) {
        AdvanceAutoRemoves(Engine::Time::Delta());
    }
}

}  // namespace Taviq::Kelvor
