/*
 * Moves one drive from stop to stop by events. PrepareStop makes a stop current, ServeCurrentStop
 * begins serving it once the assigned bus is registered there, ServedCheck marks it done when
 * unboarding has finished and nobody waits, and OnStopLeft advances the index and prepares the
 * next stop. The index currentStop and the flags started and isServingStop decide which incoming
 * events count. The budget for reaching a stop runs in game time from currentTimer, and heldSince
 * freezes it. StartRoute has to come before serving, and Dispose ends the subscriptions, whose
 * handlers capture this object.
 */
#include "routes/BusRoute.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "roadnet/PathfindingHelper.h"
#include "routes/BusStop.h"
#include "routes/BusStopData.h"
#include "routes/GameRandom.h"
#include "routes/IRoutePassengers.h"
#include "routes/Navigation.h"

namespace Taviq::Kelvor {

BusRoute::BusRoute(std::vector<Engine::Ref<BusStop>> routeStops, Engine::Ref<Bus> bus, int startValue, Services routeServices)
    : stops(std::move(routeStops)), assignedBus(std::move(bus)), services(std::move(routeServices)), startSatisfaction(startValue) {
    // An empty stop reference still gets an entry, with an empty identifier, so that busStopInfos
    // and stops stay the same length and share their indexes.
    for (const auto& stop : stops) {
        busStopInfos.push_back({stop ? stop->busStopID : std::string()});
    }
    if (services.passengers) {
        services.passengers->UnboardPassengersDone().Add(*this, [this] { OnUnboardDone(); });
        services.passengers->PassengerEnteredBus().Add(*this, [this] { ServedCheck(); });
    }
    // These two events are shared by the triggers of all stops, so the handlers sort out for
    // themselves whether the stop concerns them.
    BusStopTrigger::OnBusEnterdStop().Add(*this, [this](Engine::Ref<Bus>, Engine::Ref<BusStop>) { OnEnteredAnyStop(); });
    BusStopTrigger::OnBusLeftStop().Add(*this, [this](Engine::Ref<Bus>, Engine::Ref<BusStop> stop) { OnLeftAnyStop(stop); });
}

BusRoute::BusRoute(std::vector<Engine::Ref<BusStop>> routeStops, Engine::Ref<Bus> bus, const Route& record, Services routeServices)
    : BusRoute(std::move(routeStops), std::move(bus), record.StartSatisfaction, std::move(routeServices)) {
    routeData = record;
}

BusRoute::~BusRoute() { Dispose(); }

// The handlers hold a plain pointer to this route, and the trigger events do not belong to it, so
// they must be removed before the route goes. The flag lets an explicit call be followed by the
// destructor's.
void BusRoute::Dispose() {
    if (disposed) {
        return;
    }
    disposed = true;
    if (services.passengers) {
        services.passengers->UnboardPassengersDone().RemoveAll(*this);
        services.passengers->PassengerEnteredBus().RemoveAll(*this);
    }
    BusStopTrigger::OnBusEnterdStop().RemoveAll(*this);
    BusStopTrigger::OnBusLeftStop().RemoveAll(*this);
    if (leaveHandlerStop) {
        leaveHandlerStop->OnBusLeftStop.RemoveAll(*this);
    }
}

void BusRoute::StartRoute() {
    if (!IsValid()) {
        Engine::Log::Error("Route cannot be started because it has no stops!");
        return;
    }
    // The state is reset before PrepareStop, because that raises OnStopChange and its listeners
    // can read the route at once.
    RestartTimer();
    currentStop = 0;
    started = true;
    lastStopForgotPassengers = false;
    servedBusStopGroups.clear();
    PrepareStop(0);
}

void BusRoute::PrepareStop(int index) {
    Engine::Ref<BusStop> stop = GetBusStop(index);
    if (services.passengers) {
        services.passengers->AddBusStop(stop);
        // The last stop gets no waiting passengers, since nobody could ride on from there: with
        // three stops, indexes 0 and 1 spawn and index 2 does not.
        if (index + 1 < NumberofStopsInRoute()) {
            services.passengers->SpawnPassengers(stop);
        }
    }
    if (stop) {
        stop->SetState(BusStop::State::NeedToStop);
    }
    // The drive begins inside its first stop: nothing to lead to there.
    NavigateTo(index > 0 ? stop : Engine::Ref<BusStop>());
    if (index > 0) {
        Engine::Ref<BusStop> previous = GetBusStop(index - 1);
        const float distance = stop && previous ? LegLength(*previous, *stop) : 0.0f;
        // Only whole steps count. With the default values 430 m gives 8 steps and 80 s, while 275
        // m gives 5 steps and 50 s, which the minimum raises to 60 s. A step size of zero or less
        // gives no steps, which avoids a division by zero.
        const int steps = distanceStepSize > 0 ? static_cast<int>(distance / static_cast<float>(distanceStepSize)) : 0;
        timeToNextbusStop = std::max(minTimeBetweenBusStops, static_cast<float>(timePerDistanceStep * steps));
    }
    // Raised after the budget is set, so that listeners already read the new stop's time.
    OnStopChange.Raise(stop);
    NotifyPropertyChanged("PrepareStop");
}

float BusRoute::LegLength(const BusStop& from, const BusStop& to) const {
    const float straight = glm::distance(from.GetTransform().Position(), to.GetTransform().Position());
    if (services.network == nullptr) {
        return straight;
    }
    // A loop's road may be several times the line between its stops: the straight line alone gives a leg that no
    // driver keeping to the limits and the lights can make on time.
    try {
        const IRoadPositionProvider* ends[] = {&to};
        if (auto path = PathfindingHelper::FindShortestPath(*services.network, from, ends)) {
            return std::max(straight, path->TotalLength());
        }
        Engine::Log::Warning("No way by road leads from the stop {} to the stop {}; its time comes from the straight line", from.busStopID,
                             to.busStopID);
    } catch (const std::exception& error) {
        Engine::Log::Warning("The way from the stop {} to the stop {} cannot be measured ({}); its time comes from the straight line",
                             from.busStopID, to.busStopID, error.what());
    }
    return straight;
}

// A call while serving is already under way begins boarding instead and returns false, so the
// judge, the leave handler and the unboarding are set off once per visit.
bool BusRoute::ServeCurrentStop() {
    Engine::Ref<BusStop> stop = GetCurrentStop();
    if (!stop || !started || !stop->CanServeStop(assignedBus)) {
        return false;
    }
    if (isServingStop) {
        if (services.passengers) {
            services.passengers->StartBoarding(stop);
        }
        return false;
    }
    // The judge must hear the remaining time before isServingStop is set, because
    // GetRemainingTimeForCurrentStop returns 0 while serving.
    if (services.judge) {
        services.judge->StartedServing(stop, GetRemainingTimeForCurrentStop());
    }
    isServingStop = true;
    leaveHandlerStop = stop;
    // Subscribing here, and not in PrepareStop, means that driving out of a stop that was not
    // served does not advance the route.
    stop->OnBusLeftStop.Add(*this, [this] { OnStopLeft(); });
    if (services.passengers) {
        services.passengers->UnboardPassengers(GetAmountOfPassengersToUnboard(), stop);
    }
    if (services.catalogue != nullptr) {
        // A stop whose identifier does not parse or is not in the catalogue adds no group, so this
        // list can be shorter than the number of stops served.
        if (auto id = Guid::Parse(stop->busStopID)) {
            if (auto data = services.catalogue->TryGetStopData(*id)) {
                servedBusStopGroups.push_back(data->busStopGroupId);
            }
        }
    }
    OnServeCurrentStop.Raise(stop);
    NavigateTo({});
    return true;
}

void BusRoute::PauseServingStop() {
    if (services.passengers && GetCurrentStop()) {
        services.passengers->StopBoarding(GetCurrentStop());
    }
    ServedCheck();
}

void BusRoute::OnUnboardDone() {
    isUnboardDone = true;
    ServedCheck();
}

// Runs after unboarding, after each boarding passenger and when serving is paused, since any of
// these may be the last thing the stop was waiting for. Until both conditions hold it keeps the
// arrows off.
void BusRoute::ServedCheck() {
    Engine::Ref<BusStop> stop = GetCurrentStop();
    if (!stop || !started || !isServingStop) {
        return;
    }
    const int waiting = services.passengers ? services.passengers->GetAmountOfPassengersAtBusStop(stop) : 0;
    const bool served = isUnboardDone && waiting == 0;
    if (served) {
        // Done is also the state in which the stop's trigger lets a fast bus go early.
        stop->SetState(BusStop::State::Done);
    }
    NavigateTo(served && !IsLastStop() ? GetBusStop(currentStop + 1) : Engine::Ref<BusStop>());
    if (served && IsLastStop()) {
        EndRoute();
    }
}

// Called from the stop's own leave event, while BusStop::UnregisterBus is still running.
void BusRoute::OnStopLeft() {
    if (leaveHandlerStop) {
        leaveHandlerStop->OnBusLeftStop.RemoveAll(*this);
    }
    leaveHandlerStop.Reset();
    // This needs the old index: after the increment GetCurrentStop would name the next stop, or
    // none.
    const int forgotten = services.passengers ? services.passengers->RemoveBusStop(GetCurrentStop()) : 0;
    lastStopForgotPassengers = forgotten > 0;
    isServingStop = false;
    isUnboardDone = false;
    RestartTimer();
    ++currentStop;
    NotifyPropertyChanged("currentStop");
    if (HasCurrentStop()) {
        PrepareStop(currentStop);
    } else {
        EndRoute();
    }
}

// The drive begins inside the first stop, so the arrows are off there; should the bus drive off before anybody
// got on, they lead it back, and go off again once it is in.
void BusRoute::OnEnteredAnyStop() {
    if (currentStop == 0 && services.navigation) {
        if (auto stop = GetCurrentStop(); stop && stop->CanServeStop(assignedBus)) {
            services.navigation->UnsetNavigationTarget();
        }
    }
}

void BusRoute::OnLeftAnyStop(const Engine::Ref<BusStop>& stop) {
    if (!stop || stop != GetBusStop(0) || !services.navigation || !services.passengers) {
        return;
    }
    // The stop's own leave event has run before this one, so a served first stop has already been
    // given to RemoveBusStop when its waiting passengers are counted here.
    if (services.passengers->GetAmountOfPassengersAtBusStop(stop) > 0) {
        NavigateTo(stop);
    }
}

void BusRoute::NavigateTo(const Engine::Ref<BusStop>& stop) const {
    if (services.navigation) {
        services.navigation->SetRouteTarget(stop ? static_cast<const IRoadPositionProvider*>(stop.Get()) : nullptr);
    }
}

// Leaves currentStop alone, so the stops passed can still be queried after the end.
void BusRoute::EndRoute() {
    currentTimer = 0.0;
    started = false;
    OnRouteEnd.Raise();
}

void BusRoute::SetAssignedBus(Engine::Ref<Bus> bus) { assignedBus = std::move(bus); }

Engine::Ref<IBusStop> BusRoute::GetStop(int index) const { return GetBusStop(index); }

// An index outside the route gives an empty reference, which lets callers ask for the stop before
// or after the current one without checking first.
Engine::Ref<BusStop> BusRoute::GetBusStop(int index) const {
    if (index < 0 || index >= NumberofStopsInRoute()) {
        return {};
    }
    return stops[static_cast<size_t>(index)];
}

Engine::Ref<BusStop> BusRoute::GetCurrentStop() const { return HasCurrentStop() ? GetBusStop(currentStop) : Engine::Ref<BusStop>(); }

std::optional<StopInfo> BusRoute::CurrentStop() const {
    if (!HasCurrentStop()) {
        return std::nullopt;
    }
    return busStopInfos[static_cast<size_t>(currentStop)];
}

Engine::Ref<BusStop> BusRoute::GetPreviousStop() const { return currentStop == 0 ? Engine::Ref<BusStop>() : GetBusStop(currentStop - 1); }

// Counts the stops before the current index: with currentStop at 2, indexes 0 and 1 are compared.
// The current stop is left out even while it is being served.
bool BusRoute::WasStopServed(const std::string& stopID) const {
    for (int i = 0; i < std::min(currentStop, NumberofStopsInRoute()); ++i) {
        if (busStopInfos[static_cast<size_t>(i)].stopID == stopID) {
            return true;
        }
    }
    return false;
}

bool BusRoute::IsStopLaterInRoute(const Engine::Ref<BusStop>& stop) const {
    for (int i = currentStop + 1; i < NumberofStopsInRoute(); ++i) {
        if (stop && stops[static_cast<size_t>(i)] == stop) {
            return true;
        }
    }
    return false;
}

float BusRoute::GetRemainingTimeForCurrentStop() const {
    if (!started || isServingStop || currentStop == 0) {
        return 0.0f;
    }
    // During a hold the clock is read as it stood when the hold began. With a budget of 80 s
    // started at 100 and held at 120, the result stays at 60 s.
    const double until = heldSince.value_or(Engine::Time::GameTime());
    return timeToNextbusStop - static_cast<float>(until - currentTimer);
}

void BusRoute::RestartTimer() {
    currentTimer = Engine::Time::GameTime();
    // A hold that is running is moved to the new start, or its release would add time from before
    // the restart. Held at 100, restarted at 120 and released at 150, the start moves by 30 s to
    // 150, not by 50 s to 170.
    if (heldSince) {
        heldSince = currentTimer;
    }
}

void BusRoute::HoldTimetable(bool held) {
    const double now = Engine::Time::GameTime();
    if (held && !heldSince) {
        heldSince = now;
    } else if (!held && heldSince) {
        // Shifting the start by the length of the hold makes the budget go on where it stopped:
        // started at 100, held from 120 to 150, it counts from 130 and so has used 20 s.
        currentTimer += now - *heldSince;
        heldSince.reset();
    }
}

// Everybody gets off at the last stop. Elsewhere the number is drawn anew on each call, and a
// single passenger stays aboard.
int BusRoute::GetAmountOfPassengersToUnboard() const {
    const int inBus = services.passengers ? services.passengers->AmountOfPassengersInBus() : 0;
    if (IsLastStop()) {
        return inBus;
    }
    return inBus <= 1 ? 0 : GameRandom().Below(inBus);
}

}  // namespace Taviq::Kelvor
