#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "app/IInitWithApplicationManager.h"
#include "drive/DriveEvent.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "framework/binding/UISoundPlayer.h"
#include "services/AnalyticsSystem.h"

namespace Taviq::Kelvor {

class DriveFlagManager;
class DriveNotificationManager;
class DrivingSatisfactionGameplay;

/// Tuning of the incidents.
struct DriveEventSettings {
    float notSelectedChanceBoost = 1.0f;    ///< weight gained by each incident passed over
    glm::vec2 coolDownRange{45.0f, 90.0f};  ///< s of game time between incidents
    float driveEventEndTime = 5.0f;         ///< s a finished incident stays on show
    float maxEventsPerDrive = 5.0f;
    Bindings::UISoundEvent SoundNewEvent = Bindings::UISoundEvent::DriveEventPopup;
    Bindings::UISoundEvent SoundEventInteract = Bindings::UISoundEvent::DriveEventInteract;
    Bindings::UISoundEvent SoundEventSuccess = Bindings::UISoundEvent::DriveEventSuccess;
    Bindings::UISoundEvent SoundEventFail = Bindings::UISoundEvent::DriveEventFail;
    /// Incidents without an entry use the default configuration.
    std::map<DriveEvent, DriveEventConfig> configs = DefaultConfigs();
    /// The game's own configuration for every incident.
    [[nodiscard]] static std::map<DriveEvent, DriveEventConfig> DefaultConfigs();
    /// Reads the section "DriveEventGameplay" of the drive's tuning file; what is missing keeps its default, and what
    /// cannot be read or lies out of range (a reward or penalty below 0, a floor above 0, an incident that does not
    /// exist) is logged and keeps its default too. The sounds are no tuning and keep theirs.
    [[nodiscard]] static DriveEventSettings FromJson(std::string_view text, std::string_view file);
    bool operator==(const DriveEventSettings&) const = default;
};

/// Decides when the next incident comes and which one, hands it to the handler that runs it, charges or rewards the
/// passengers' satisfaction with its outcome and counts the results. At most one incident runs at a time.
class DriveEventGameplay : public Application::NotifyPropertyChangedComponent, public IGameplay {
public:
    /// Where its reports go: the analytics of the moment.
    AnalyticsLink analytics;
    DriveEventSettings settings;
    /// No incident is generated while set.
    bool SupressDriveEvents = false;

    Engine::Event<DriveEvent> OnEventPrepared;
    Engine::Event<DriveEvent> OnEventStarted;
    Engine::Event<DriveEvent, bool> OnEventEnded;

    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;

    void SetSatisfaction(Engine::Ref<DrivingSatisfactionGameplay> target) { satisfaction = std::move(target); }
    /// The on-screen notice list each running incident is shown in.
    void SetNoticeList(Engine::Ref<DriveNotificationManager> list) { notices = std::move(list); }
    /// Stops everything once the bus arrives at the last stop.
    void ListenToFlags(DriveFlagManager& flags);
    /// Adds a handler; an empty one is ignored.
    void RegisterDriveEvent(Engine::Ref<IDriveEventHandler> handler);
    /// Registers the handlers on this object, in the order they were added.
    void RegisterHandlers();
    /// Hands every registered handler the services it uses.
    void InitHandlers(ApplicationManager& registry);
    [[nodiscard]] const std::vector<Engine::Ref<IDriveEventHandler>>& Handlers() const { return handlers; }
    void StopAllEvents();
    void ForceEvent(DriveEvent driveEvent);
    void ForceComplited(bool success);
    void InteractPerformed();
    /// Starts a pause before the next incident unless one runs; a negative time draws it from the range.
    void WaitForCooldown(float seconds);
    [[nodiscard]] bool GenerateDriveEvent(DriveEvent forced);
    /// Lets `seconds` of game time pass for the pause and the running incident.
    void Advance(float seconds);
    void Update() override;

    [[nodiscard]] DriveEvent CurrentEvent() const { return current.event; }
    [[nodiscard]] const std::shared_ptr<DriveEventInstance>& CurrentInstance() const { return currentInstance; }
    [[nodiscard]] bool IsCoolingDown() const { return coolingDown; }
    [[nodiscard]] int StartedDriveEventCount() const { return startedDriveEventCount; }
    [[nodiscard]] int SucessfullDriveEventCount() const { return sucessfullDriveEventCount; }

private:
    struct Scope {
        DriveEvent event = DriveEvent::None;
        Engine::Ref<IDriveEventHandler> handler;
        DriveEventConfig config = DriveEventConfig::Null();
        bool active = false;   ///< the incident started and its time runs
        float elapsed = 0.0f;  ///< s since it started
    };
    [[nodiscard]] Scope SelectDriveEvent(DriveEvent forced);
    [[nodiscard]] DriveEventConfig ConfigOf(DriveEvent driveEvent) const;
    void EventStarted(DriveEvent driveEvent);
    void EndOfEvent(DriveEvent driveEvent, bool started, bool success);
    void ApplyPayOut(const DriveEventPayOut& payOut, float multiplier, bool isEventEnd);
    void OnCoolDownEnd();
    void FinishDriveEvent();
    void ResetAllEvents();
    void AdvanceActiveEvent(float seconds);

    std::vector<Engine::Ref<IDriveEventHandler>> handlers;
    std::vector<DriveEvent> blockedEvents;
    std::map<DriveEvent, float> chanceMod;  ///< bonus weights; kept for the life of the component
    Scope current;
    std::shared_ptr<DriveEventInstance> currentInstance;
    bool coolingDown = false;
    float cooldownLeft = 0.0f;  ///< s
    int finishedEventsThisDrive = 0;
    int startedDriveEventCount = 0;
    int sucessfullDriveEventCount = 0;
    Engine::Ref<DrivingSatisfactionGameplay> satisfaction;
    Engine::Ref<DriveNotificationManager> notices;
};

}  // namespace Taviq::Kelvor
