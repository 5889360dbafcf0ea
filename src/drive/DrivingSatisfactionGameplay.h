#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "drive/DriveEvent.h"
#include "drive/DrivingNotification.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "framework/binding/UISoundPlayer.h"
#include "framework/containers/ObservableList.h"

namespace Taviq::Kelvor {

class DrivingNotificationGameplay;

/// What one type of notification does to the satisfaction. Impacts are signed as they are added.
struct DrivingEventRatingImpactSatisfaction {
    DrivingNotificationsType type = DrivingNotificationsType::None;
    bool displayPositive = false;
    float impactPositive = 0.0f;  ///< satisfaction points for a merit (severity 0 or above)
    bool displayNegative = false;
    float impactNegative = 0.0f;  ///< satisfaction points for a fault
    bool operator==(const DrivingEventRatingImpactSatisfaction&) const = default;
};

struct SatisfactionChangeReason {
    std::optional<DrivingNotification> notification;
    DriveEvent driveEvent = DriveEvent::None;
    std::optional<bool> driveEventSuccess;
};

/// One movement of the satisfaction, shown for a few seconds.
struct SatisfactionChange {
    SatisfactionChangeReason changeReason;
    float requestedChange = 0.0f;  ///< satisfaction points asked for
    float actualChange = 0.0f;     ///< satisfaction points the limits allowed

    [[nodiscard]] bool IsEvent() const { return changeReason.driveEvent != DriveEvent::None; }
    [[nodiscard]] bool IsEventSuccess() const { return IsEvent() && changeReason.driveEventSuccess.value_or(false); }
    [[nodiscard]] bool IsEventSuccessPositive() const { return IsEventSuccess() && requestedChange > 0.0f; }
    [[nodiscard]] bool IsEventSuccessNegative() const { return IsEventSuccess() && requestedChange < 0.0f; }
};

/// Tuning of the satisfaction.
struct SatisfactionSettings {
    std::vector<DrivingEventRatingImpactSatisfaction> ratingImpactSatisfactions = DefaultImpacts();
    float minimumSatisfaction = 0.0f;                                    ///< satisfaction points
    float maximumSatisfaction = 100.0f;                                  ///< satisfaction points
    float notificationTimeout = 5.0f;                                    ///< s a change stays in the list
    Bindings::UISoundEvent successSound = Bindings::UISoundEvent::None;  ///< a judged merit raises the satisfaction
    Bindings::UISoundEvent failSound = Bindings::UISoundEvent::None;     ///< a judged fault lowers it

    /// The game's own table: merits and faults of every judged type.
    [[nodiscard]] static std::vector<DrivingEventRatingImpactSatisfaction> DefaultImpacts();
    /// Reads the section "DrivingSatisfactionGameplay" of the drive's tuning file; what is missing keeps its default,
    /// and what cannot be read or lies out of range (a merit below 0, a fault above 0) is logged and keeps its
    /// default too. The sounds are no tuning and stay none.
    [[nodiscard]] static SatisfactionSettings FromJson(std::string_view text, std::string_view file);
    bool operator==(const SatisfactionSettings&) const = default;
};

/// The passengers' satisfaction, the score of a drive: it starts at the route's start value and moves with every
/// accepted notification and every finished drive event, within its limits.
class DrivingSatisfactionGameplay : public Application::NotifyPropertyChangedComponent, public IGameplay {
public:
    SatisfactionSettings settings;

    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;

    /// Builds the impact table; warns of a type given twice (the later wins) and of every type without a record.
    void ApplySettings();
    /// Listens to the notifications of `notifications`.
    void SetNotificationSource(DrivingNotificationGameplay& notifications);
    void ResetSatisfaction();
    void OnDrivingNotification(DrivingNotificationGameplay& sender, const DrivingNotification& notification);
    void OnDriveEvent(DriveEvent driveEvent, bool success, float value);
    /// The change that the limits allow for adding `value` now.
    [[nodiscard]] float CalculateAppliedSatisfaction(float value) const;
    /// 0 keeps the change until the list is emptied.
    void SetAutoRemoveTime(const std::shared_ptr<SatisfactionChange>& change, float seconds);
    /// Lets `seconds` of game time pass for the changes on show.
    void AdvanceAutoRemoves(float seconds);
    void Update() override;

    [[nodiscard]] float CurrentSatisfaction() const { return currentSatisfaction; }
    [[nodiscard]] float CurrentRouteFixedSatisfaction() const { return currentRouteFixedSatisfaction; }
    [[nodiscard]] float PositiveSatisfaction() const { return positiveSatisfaction; }
    [[nodiscard]] float NegativeSatisfaction() const { return negativeSatisfaction; }
    [[nodiscard]] const Core::Containers::ObservableList<std::shared_ptr<SatisfactionChange>>& SatisfactionChanges() const {
        return satisfactionChanges;
    }

private:
    struct AutoRemove {
        std::shared_ptr<SatisfactionChange> change;
        float timeLeft = 0.0f;  ///< s
    };
    void Apply(float amount, float& actual);
    void AddChange(SatisfactionChangeReason reason, float requested, float actual);

    std::map<DrivingNotificationsType, DrivingEventRatingImpactSatisfaction> mapSatisfactions;
    float currentRouteFixedSatisfaction = 0.0f;
    float currentSatisfaction = 0.0f;
    float positiveSatisfaction = 0.0f;
    float negativeSatisfaction = 0.0f;
    Core::Containers::ObservableList<std::shared_ptr<SatisfactionChange>> satisfactionChanges;
    std::vector<AutoRemove> autoRemoves;
    Engine::Ref<Bus> bus;
};

}  // namespace Taviq::Kelvor
