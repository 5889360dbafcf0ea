#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "drive/DriveEvent.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "vehicle/EffectHookup.h"

namespace Taviq::Kelvor {
class AudioManager;
class BarkManager;
class BusAudio;
class BusRoute;
class BusStop;
class ERINetwork;
}  // namespace Taviq::Kelvor

namespace Taviq::Kelvor::DriveEventHandlers {

/// The base of every incident's handler: one current incident at a time, taken from idle through prepared (waiting
/// for its own start condition) to started (shown to the player), and ended by the handler's result, a
/// cancellation or a new bus. The drive-event gameplay chooses, scores and shows the incident.
class DriveEventHandlerBase : public Engine::Component, public IDriveEventHandler {
public:
    enum class State : int32_t { None = 0, HasBus = 1, Prepared = 2, Started = 3 };

    /// The services every handler may use; filled by `GetDependencies`, or by a test.
    Engine::Ref<AudioManager> audioManager;
    Engine::Ref<BarkManager> barkManager;

    [[nodiscard]] Engine::Event<DriveEvent>& OnEventStarted() override { return eventStarted; }
    [[nodiscard]] Engine::Event<DriveEvent, bool, bool>& OnEventEnded() override { return eventEnded; }

    /// Its services and scene objects are present; nothing happens per frame until they are.
    [[nodiscard]] virtual bool Initialised() const { return true; }
    void GetDependencies(ApplicationManager& registry) override;
    /// Cancels a prepared or started incident with its end reported, then takes the bus and its sound and effects.
    void SetTargetBus(Engine::Ref<Bus> bus) override;
    [[nodiscard]] std::vector<DriveEvent> ListValidEvents() override = 0;
    /// Only while idle with a bus, and only when the handler can set the incident up.
    bool PrepareEvent(DriveEvent driveEvent) final;
    /// From prepared to started; raises the start. Anything else is ignored.
    virtual void StartEvent(DriveEvent driveEvent);
    [[nodiscard]] bool IsInteractable(DriveEvent) const override { return false; }
    void InteractPressed(DriveEvent) override {}
    void CancelEvent(DriveEvent driveEvent, bool triggerEvents) final;

    [[nodiscard]] bool IsStarted() const override { return state == State::Started; }
    [[nodiscard]] bool IsInEvent(DriveEvent driveEvent) const;
    [[nodiscard]] bool IsInEventPrepared(DriveEvent driveEvent) const { return IsInEvent(driveEvent) && state == State::Prepared; }
    [[nodiscard]] bool IsInEventStarted(DriveEvent driveEvent) const { return IsInEvent(driveEvent) && state == State::Started; }
    /// Ends the current incident when it is `driveEvent` (or `Any`): the handler's clean-up, back to idle, and the
    /// end reported when asked, saying whether it had started.
    void EndEvent(DriveEvent driveEvent, bool triggerEvents, bool success);
    /// How a handler reports its outcome.
    void SetResult(bool result);

    [[nodiscard]] State CurrentState() const { return state; }
    [[nodiscard]] const std::optional<DriveEvent>& CurrentEvent() const { return currentEvent; }
    [[nodiscard]] const Engine::Ref<Bus>& PlayerBus() const { return playerBus; }

    void Update() override;

protected:
    virtual void OnStateChanged(State, State) {}
    void SetState(State next);
    [[nodiscard]] virtual bool DoPrepareEvent(DriveEvent driveEvent) = 0;
    /// The handler's own clean-up, for every ending.
    virtual void DoEndEvent(DriveEvent driveEvent, bool success) = 0;
    [[nodiscard]] virtual bool AutoStartWhenPrepared() const { return false; }
    [[nodiscard]] virtual bool IsFinished() const { return false; }
    [[nodiscard]] virtual bool FinishedSuccessfully() const { return false; }

    /// The road network, read when the first drive needs it rather than at start-up; none when it cannot be read
    /// (its load has said why).
    [[nodiscard]] static const ERINetwork* RoadNetwork();
    /// The route the bus serves; none without a bus or a route.
    [[nodiscard]] BusRoute* Route() const;
    /// Puts the bus's marker of that kind over a point (world, m), at its own height, and shows it.
    void ShowMarker(EffectType type, const glm::vec3& over);
    void HideMarker(EffectType type);

    State state = State::None;
    std::optional<DriveEvent> currentEvent;
    Engine::Ref<Bus> playerBus;
    Engine::Ref<BusAudio> busAudio;
    Engine::Ref<EffectHookup> busEffectHookup;

private:
    Engine::Event<DriveEvent> eventStarted;
    Engine::Event<DriveEvent, bool, bool> eventEnded;
};

/// The base of the incidents that belong to the stop the bus is heading for: each is offered within a window of
/// distance from that stop and may start itself when the bus comes within a start distance.
class DriveEventHandlerAtBusStop : public DriveEventHandlerBase {
public:
    struct BusStopDriveEvent {
        DriveEvent driveEvent = DriveEvent::None;
        float minimumDistance = 0.0f;   ///< m from the stop, at least
        float maximumDistance = -1.0f;  ///< m, at most; negative: no limit
        /// m: positive starts the prepared incident within it, negative at the next frame, 0 leaves it to the handler.
        float startDistance = 0.0f;
    };

    /// Lists nothing unless idle with a bus whose route has a stop left. Refills the start distances.
    [[nodiscard]] std::vector<DriveEvent> ListValidEvents() override;
    void Update() override;

    [[nodiscard]] const Engine::Ref<BusStop>& TargetStop() const { return targetStop; }

protected:
    /// The incidents offered now, asked afresh at each listing.
    [[nodiscard]] virtual std::vector<BusStopDriveEvent> BusStopDriveEvents() const = 0;
    /// Only for an incident of the last listing, with a stop left: that stop becomes the target.
    [[nodiscard]] bool DoPrepareEvent(DriveEvent driveEvent) override;
    void DoEndEvent(DriveEvent driveEvent, bool success) override;

    Engine::Ref<BusStop> targetStop;
    glm::vec3 targetStopPos{0.0f};
    std::map<DriveEvent, float> startDistanceMap;
    float currentStartDistance = 0.0f;  ///< m
};

}  // namespace Taviq::Kelvor::DriveEventHandlers
