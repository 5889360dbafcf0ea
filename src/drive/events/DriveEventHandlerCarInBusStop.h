#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "drive/events/DriveEventHandlerBase.h"
#include "engine/scene/Routine.h"

namespace Pellacor::Flowmere {
class AITrafficController;
class AITrafficWaypointRoute;
}  // namespace Pellacor::Flowmere

namespace Taviq::Kelvor {
class ERINetwork;
class ERITrafficMapper;
}  // namespace Taviq::Kelvor

namespace Taviq::Kelvor::DriveEventHandlers {

/// While the bus is still some way off, a traffic car parks in the stop it is heading for. Near the stop the driver
/// sounds the horn, and the car drives off along the stop's lane.
class DriveEventHandlerCarInBusStop : public DriveEventHandlerBase {
public:
    static constexpr float StartDistance = 75.0f;  ///< m from the parked car at which the incident begins
    static constexpr int NearbyCarDistance = 6;    ///< m: no parking while another car is this close to the stop

    float minimumDistance = 50.0f;  ///< m the bus must still be from the stop
    float hornDistance = 100.0f;    ///< m within which the car hears the horn
    float moveTimeMin = 0.5f;       ///< s between the horn and the car leaving
    float moveTimeMax = 1.5f;       ///< s

    /// None keeps the handler idle; the traffic and the lane mapping are those of the loaded drive scene unless set.
    const ERINetwork* network = nullptr;
    Engine::Ref<ERITrafficMapper> eriTrafficMapper;
    Engine::Ref<Pellacor::Flowmere::AITrafficController> aiTrafficController;

    DriveEventHandlerCarInBusStop();
    ~DriveEventHandlerCarInBusStop() override;

    [[nodiscard]] bool Initialised() const override;
    void GetDependencies(ApplicationManager& registry) override;
    void SetTargetBus(Engine::Ref<Bus> bus) override;
    [[nodiscard]] std::vector<DriveEvent> ListValidEvents() override;
    void StartEvent(DriveEvent driveEvent) override;
    void Update() override;

    /// Sends the car on its way after a moment, unless it is leaving already.
    void ReturnCar();
    [[nodiscard]] bool IsReturningCar() const { return returning.IsRunning(); }
    [[nodiscard]] int CarIndex() const { return carIndex; }
    [[nodiscard]] const glm::vec3& BusStopPos() const { return busStopPos; }

protected:
    [[nodiscard]] bool DoPrepareEvent(DriveEvent driveEvent) override;
    /// A failed or cancelled incident also sends the car back into traffic.
    void DoEndEvent(DriveEvent driveEvent, bool success) override;

private:
    Engine::Routine DriveOff(float delay);
    [[nodiscard]] Engine::Ref<EffectHookup> CarEffects() const;

    Engine::Ref<BusStop> targetStop;
    std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute> routeToReturnTo;
    int carIndex = -1;
    glm::vec3 busStopPos{0.0f};
    Engine::RoutineHandle returning;
};

}  // namespace Taviq::Kelvor::DriveEventHandlers
