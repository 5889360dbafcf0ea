#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Taviq::Kelvor {

/// The route being driven: the stops of one drive in order and how far the bus has come. It outlives the drive's
/// scene, so the route-end screen can still read it.
class BusRoute : public Engine::Trackable {
public:
    /// Raised when the current stop moves on.
    Engine::Event<> OnStopChange;
    /// Raised when the last stop has been served and left.
    Engine::Event<> OnRouteEnd;

    BusRoute() = default;
    explicit BusRoute(int startSatisfaction) : startSatisfaction(startSatisfaction) {}

    /// The passengers' satisfaction at the start of the route, in satisfaction points.
    [[nodiscard]] int StartSatisfaction() const { return startSatisfaction; }

private:
    int startSatisfaction = 0;
};

}  // namespace Taviq::Kelvor
