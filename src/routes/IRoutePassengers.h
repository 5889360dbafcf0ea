#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Taviq::Kelvor {

class BusStop;

/// What a route asks of the drive's passengers, stop by stop.
class IRoutePassengers {
public:
    virtual ~IRoutePassengers() = default;
    /// The stop becomes the passengers' current stop, with an empty waiting list.
    virtual void AddBusStop(Engine::Ref<BusStop> stop) = 0;
    virtual void SpawnPassengers(Engine::Ref<BusStop> stop) = 0;
    virtual void StartBoarding(Engine::Ref<BusStop> stop) = 0;
    virtual void StopBoarding(Engine::Ref<BusStop> stop) = 0;
    /// Removes the stop with the passengers still waiting there; answers how many they were.
    virtual int RemoveBusStop(Engine::Ref<BusStop> stop) = 0;
    /// Starts letting `count` passengers off at the stop, one after another.
    virtual void UnboardPassengers(int count, Engine::Ref<BusStop> stop) = 0;
    [[nodiscard]] virtual int GetAmountOfPassengersAtBusStop(const Engine::Ref<BusStop>& stop) const = 0;
    [[nodiscard]] virtual int AmountOfPassengersInBus() const = 0;
    /// Of the stop's passengers: how many that board are not seated yet, and how many that alight are still aboard.
    virtual void GetPassengersNotDone(const Engine::Ref<BusStop>& stop, int& notSeated, int& notAlighted) const = 0;
    /// The alighting at the current stop has finished.
    [[nodiscard]] virtual Engine::Event<>& UnboardPassengersDone() = 0;
    /// A passenger got on, or was turned away at a full bus: the stop's waiting list changed.
    [[nodiscard]] virtual Engine::Event<>& PassengerEnteredBus() = 0;
};

/// Judges the start of serving a stop.
class IServingJudge {
public:
    virtual ~IServingJudge() = default;
    virtual void StartedServing(Engine::Ref<BusStop> stop, float secondsLeft) = 0;
};

}  // namespace Taviq::Kelvor
