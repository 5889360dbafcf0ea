#pragma once

#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "roadnet/RoadPosition.h"

namespace Taviq::Kelvor {

class Bus;

/// What the bus needs of a stop of the scene: where it stands on the network and where a bus halts.
class IBusStop {
public:
    virtual ~IBusStop() = default;
    [[nodiscard]] virtual std::optional<RoadPosition> StopRoadPosition() const = 0;
    [[nodiscard]] virtual glm::vec3 GetBusStopPoint() const = 0;
};

/// What the bus needs of the route it serves: the route reports door openings and closings as stop progress.
class IBusRoute {
public:
    virtual ~IBusRoute() = default;
    [[nodiscard]] virtual bool IsStarted() const = 0;
    [[nodiscard]] virtual bool IsServingStop() const = 0;
    virtual void TryServeCurrentStop() = 0;
    virtual void PauseServingStop() = 0;
    virtual void StartRoute() = 0;
    virtual void SetAssignedBus(Engine::Ref<Bus> bus) = 0;
    /// The stop of that index; empty outside the route.
    [[nodiscard]] virtual Engine::Ref<IBusStop> GetStop(int index) const = 0;
};

}  // namespace Taviq::Kelvor
