#pragma once

#include <memory>
#include <optional>
#include <string>

#include "drive/events/DriveEventHandlerBase.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {
class DrivingNotificationGameplay;
class ERINetwork;
class PassengerComponent;
class PassengerManager;
class RoadPositionProviderTransform;
}  // namespace Taviq::Kelvor

namespace Taviq::Kelvor::DriveEventHandlers {

/// Between two stops a seated passenger notices too late that the bus passed their stop and asks to be let off. The
/// driver stops and opens a door; two seconds later the passenger steps out onto the pavement and says thanks.
/// Opening the doors away from a stop is no fault while the passenger asks.
class DriveEventHandlerPassengerMissedStop : public DriveEventHandlerAtBusStop {
public:
    float minTimeBeforeNoticing = 5.0f;       ///< s of closed-door driving
    float maxTimeBeforeNoticing = 10.0f;      ///< s
    float minimumDistanceToNextStop = 50.0f;  ///< m: nearer the next stop the passenger just waits for it
    float alightDelay = 2.0f;                 ///< s of game time between an open door and the passenger getting off
    std::string PassengerGetOffEvent = "event:/Barks/LetMeOff";
    std::string ThanksEvent = "event:/Barks/Thanks";

    Engine::Ref<PassengerManager> passengerManager;
    Engine::Ref<DrivingNotificationGameplay> drivingNotifications;
    /// The road network; none keeps the handler idle.
    const ERINetwork* network = nullptr;

    DriveEventHandlerPassengerMissedStop();
    ~DriveEventHandlerPassengerMissedStop() override;

    [[nodiscard]] bool Initialised() const override { return network != nullptr; }
    void GetDependencies(ApplicationManager& registry) override;
    void SetTargetBus(Engine::Ref<Bus> bus) override;
    void StartEvent(DriveEvent driveEvent) override;
    void Update() override;

    [[nodiscard]] bool IsTooCloseToNextStop() const;
    /// The bus's side of its road has more than one lane: no place to let anybody off.
    [[nodiscard]] bool IsOnHighway() const;
    /// A point 3 m beyond the road's edge on the bus's side, level with `start`; none off the network.
    [[nodiscard]] std::optional<glm::vec3> GetPositionOnSidewalk(const glm::vec3& start) const;
    [[nodiscard]] const Engine::Ref<PassengerComponent>& Passenger() const { return passenger; }
    [[nodiscard]] float TimeBeforeNoticing() const { return timeBeforeNoticing; }
    [[nodiscard]] bool IsAlighting() const { return alighting.IsRunning(); }

protected:
    [[nodiscard]] std::vector<BusStopDriveEvent> BusStopDriveEvents() const override;
    [[nodiscard]] bool DoPrepareEvent(DriveEvent driveEvent) override;
    /// Stops a passenger who is about to get off: after a failure or a cancelled drive nobody alights.
    void DoEndEvent(DriveEvent driveEvent, bool success) override;
    void OnDisable() override;

private:
    Engine::Routine Alight(int door, float delay);
    void StopAlighting();

    float timeBeforeNoticing = 0.0f;  ///< s
    Engine::Ref<PassengerComponent> passenger;
    std::unique_ptr<RoadPositionProviderTransform> busRoadPosProvider;
    Engine::RoutineHandle alighting;
};

}  // namespace Taviq::Kelvor::DriveEventHandlers
