#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <boost/describe/enum.hpp>

#include "engine/core/Event.h"
#include "framework/application/NotifyPropertyChangedBase.h"

namespace Taviq::Kelvor {

class ApplicationManager;
class Bus;

/// Incidents that interrupt a route now and then. `Any` is a wildcard for cancelling and is never chosen.
enum class DriveEvent : int32_t {
    None = 0,
    Any = 1,
    PassengerBlocksDoor = 2,
    PassengerLateToGetOff = 3,
    PassengerNotSeated = 4,
    PassengerLoudMusic = 5,
    PassengerDisability = 6,
    BusWindscreenDirty = 7,
    RoadPuddles = 8,
    BusStopBlockedByCar = 9,
    PassengerAsleep = 10,
    Debug = 265,
};
BOOST_DESCRIBE_ENUM(DriveEvent, None, Any, PassengerBlocksDoor, PassengerLateToGetOff, PassengerNotSeated, PassengerLoudMusic,
                    PassengerDisability, BusWindscreenDirty, RoadPuddles, BusStopBlockedByCar, PassengerAsleep, Debug)
inline constexpr DriveEvent kAllDriveEvents[] = {DriveEvent::PassengerBlocksDoor, DriveEvent::PassengerLateToGetOff,
                                                 DriveEvent::PassengerNotSeated,  DriveEvent::PassengerLoudMusic,
                                                 DriveEvent::PassengerDisability, DriveEvent::BusWindscreenDirty,
                                                 DriveEvent::RoadPuddles,         DriveEvent::BusStopBlockedByCar,
                                                 DriveEvent::PassengerAsleep,     DriveEvent::Debug};

struct DriveEventPayOut {
    float Satisfaction = 0.0f;  ///< satisfaction points
    bool operator==(const DriveEventPayOut&) const = default;
};

/// How one incident is chosen, limited and paid.
struct DriveEventConfig {
    float Chance = 1.0f;                ///< weight of the random choice; 0 or less: only ever forced
    float TimeLimit = 0.0f;             ///< s of game time before it fails; 0 or less: none
    DriveEventPayOut Reward;            ///< added on success
    DriveEventPayOut Panelty;           ///< subtracted on failure
    float PeneltyOverTimeDelay = 0.0f;  ///< s before the penalty over time begins
    DriveEventPayOut PaneltyOverTime;   ///< satisfaction points lost per second while it runs; 0: none
    float MaximumTimePenalty = 0.0f;    ///< the floor of the penalty over time (negative)
    /// Every member 0.
    [[nodiscard]] static DriveEventConfig Null() {
        DriveEventConfig config;
        config.Chance = 0.0f;
        return config;
    }
    [[nodiscard]] bool HasPanltyOverTime() const { return PaneltyOverTime.Satisfaction != 0.0f; }
    bool operator==(const DriveEventConfig&) const = default;
};

/// An entry of the drive's notice list.
class IDriveNotification {
public:
    virtual ~IDriveNotification() = default;
    [[nodiscard]] virtual bool Interactable() const = 0;
    [[nodiscard]] virtual const std::function<void()>& InteractCallback() const = 0;
};

/// A started incident as the notice list shows it.
class DriveEventInstance : public Application::NotifyPropertyChangedBase, public IDriveNotification {
public:
    DriveEventInstance(Kelvor::DriveEvent driveEvent, bool interactable, std::function<void()> callback)
        : event(driveEvent), interactable(interactable), callback(std::move(callback)) {}
    [[nodiscard]] Kelvor::DriveEvent Event() const { return event; }
    [[nodiscard]] float SatisfactionAccumulator() const { return accumulator; }
    void SetSatisfactionAccumulator(float value) {
        accumulator = value;
        NotifyPropertyChanged("SatisfactionAccumulator");
    }
    [[nodiscard]] const std::optional<bool>& Result() const { return result; }
    void SetResult(std::optional<bool> value) {
        result = value;
        NotifyPropertyChanged("Result");
    }
    [[nodiscard]] bool Interactable() const override { return interactable; }
    void SetInteractable(bool value) {
        interactable = value;
        NotifyPropertyChanged("Interactable");
    }
    [[nodiscard]] const std::function<void()>& InteractCallback() const override { return callback; }

private:
    Kelvor::DriveEvent event;
    float accumulator = 0.0f;  ///< satisfaction points gathered so far
    std::optional<bool> result;
    bool interactable;
    std::function<void()> callback;
};

/// A component that runs incidents. It raises its start event when a prepared incident begins, and its end event
/// (event, started, success) when it ends by itself or is cancelled with `triggerEvents`.
class IDriveEventHandler {
public:
    virtual ~IDriveEventHandler() = default;
    [[nodiscard]] virtual Engine::Event<DriveEvent>& OnEventStarted() = 0;
    [[nodiscard]] virtual Engine::Event<DriveEvent, bool, bool>& OnEventEnded() = 0;
    [[nodiscard]] virtual bool IsStarted() const = 0;
    /// Takes references to the services it uses.
    virtual void GetDependencies(ApplicationManager&) {}
    /// Cancels an incident in progress, reporting its end.
    virtual void SetTargetBus(Engine::Ref<Bus> bus) = 0;
    [[nodiscard]] virtual std::vector<DriveEvent> ListValidEvents() = 0;
    virtual bool PrepareEvent(DriveEvent driveEvent) = 0;
    [[nodiscard]] virtual bool IsInteractable(DriveEvent driveEvent) const = 0;
    virtual void InteractPressed(DriveEvent driveEvent) = 0;
    /// `Any` cancels whatever the handler holds.
    virtual void CancelEvent(DriveEvent driveEvent, bool triggerEvents) = 0;
};

}  // namespace Taviq::Kelvor
