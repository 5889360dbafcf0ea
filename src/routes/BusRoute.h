#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "routes/RouteData.h"
#include "vehicle/IBusRoute.h"

namespace Taviq::Kelvor {

class Bus;
class BusStop;
class IRoutePassengers;
class IServingJudge;
class BusStopDatabase;
class ERINetwork;
class Navigation;

/// One stop of the route, as the stop list shows it.
struct StopInfo {
    std::string stopID;
};

/// The route being driven: the stops of one drive in order, which is current, whether the bus is serving it, the
/// time left to reach it and the end of the route. It turns door openings and the passengers' progress into stop by
/// stop progress. It outlives the drive's scene, so the route-end screen can still read it.
class BusRoute : public Application::NotifyPropertyChangedBase, public IBusRoute {
public:
    /// Whom the route tells of its stops; either may be missing.
    struct Services {
        Engine::Ref<IRoutePassengers> passengers;
        Engine::Ref<IServingJudge> judge;
        const BusStopDatabase* catalogue = nullptr;  ///< gives the served stops' groups; kept by the stop manager
        Engine::Ref<Navigation> navigation{};        ///< leads the bus to each stop; may be missing
        /// The roads between the stops, which a stop's time budget is measured along; without it the budget comes
        /// from the straight line. Kept by its owner for the whole drive.
        const ERINetwork* network = nullptr;
    };

    float minTimeBetweenBusStops = 60.0f;  ///< s, the least budget for reaching a stop
    int timePerDistanceStep = 10;          ///< s added per distance step
    int distanceStepSize = 50;             ///< m

    /// Raised when the last stop has been served, and again when it is left.
    Engine::Event<> OnRouteEnd;
    /// A stop has become the current stop.
    Engine::Event<Engine::Ref<BusStop>> OnStopChange;
    Engine::Event<Engine::Ref<BusStop>> OnServeCurrentStop;

    BusRoute() = default;
    /// A route without stops, for a start value alone.
    explicit BusRoute(int startSatisfaction) : startSatisfaction(startSatisfaction) {}
    BusRoute(std::vector<Engine::Ref<BusStop>> stops, Engine::Ref<Bus> bus, int startSatisfaction, Services services);
    /// The drive of a catalogue route; the satisfaction starts at the route's value.
    BusRoute(std::vector<Engine::Ref<BusStop>> stops, Engine::Ref<Bus> bus, const Route& record, Services services);
    BusRoute(const BusRoute&) = delete;
    BusRoute& operator=(const BusRoute&) = delete;
    ~BusRoute() override;
    /// Stops hearing the passengers, the stops and the stop being served.
    void Dispose();

    // What the bus drives.
    [[nodiscard]] bool IsStarted() const override { return started; }
    [[nodiscard]] bool IsServingStop() const override { return isServingStop; }
    void StartRoute() override;
    void TryServeCurrentStop() override { (void)ServeCurrentStop(); }
    /// True when serving began with this call.
    bool ServeCurrentStop();
    void PauseServingStop() override;
    void SetAssignedBus(Engine::Ref<Bus> bus) override;
    [[nodiscard]] Engine::Ref<IBusStop> GetStop(int index) const override;
    void EndRoute();

    [[nodiscard]] bool Active() const { return started; }
    [[nodiscard]] bool IsValid() const { return !stops.empty(); }
    [[nodiscard]] int StartSatisfaction() const { return startSatisfaction; }
    /// The catalogue record; none for a route made without one.
    [[nodiscard]] const std::optional<Route>& RouteData() const { return routeData; }
    [[nodiscard]] int NumberofStopsInRoute() const { return static_cast<int>(stops.size()); }
    [[nodiscard]] int NumberOfRemainingStops() const { return NumberofStopsInRoute() - currentStop; }
    [[nodiscard]] bool HasCurrentStop() const { return currentStop < NumberofStopsInRoute(); }
    /// None once the last stop was left.
    [[nodiscard]] Engine::Ref<BusStop> GetCurrentStop() const;
    [[nodiscard]] std::optional<StopInfo> CurrentStop() const;
    [[nodiscard]] int GetCurrentStopID() const { return currentStop; }
    [[nodiscard]] Engine::Ref<BusStop> GetBusStop(int index) const;
    [[nodiscard]] Engine::Ref<BusStop> GetPreviousStop() const;
    [[nodiscard]] bool GetPreviousStopForgotPassengers() const { return lastStopForgotPassengers; }
    [[nodiscard]] bool IsFirstStop() const { return currentStop == 0; }
    [[nodiscard]] bool IsLastStop() const { return NumberofStopsInRoute() == currentStop + 1; }
    [[nodiscard]] bool WasStopServed(const std::string& stopID) const;
    [[nodiscard]] bool IsStopLaterInRoute(const Engine::Ref<BusStop>& stop) const;
    /// s; 0 when not started, while serving and at the first stop; negative once the budget is overrun.
    [[nodiscard]] float GetRemainingTimeForCurrentStop() const;
    [[nodiscard]] float TimeToNextBusStop() const { return timeToNextbusStop; }
    /// m from one stop to the next: along the shortest way by road, the one the arrows show, and never less than
    /// the straight line, which stands in where no way is known.
    [[nodiscard]] float LegLength(const BusStop& from, const BusStop& to) const;
    /// While held, the budget of the current stop does not run down: time the driver spends being taught is not
    /// counted against the timetable. Holding twice, or releasing what is not held, changes nothing.
    void HoldTimetable(bool held);
    [[nodiscard]] bool IsTimetableHeld() const { return heldSince.has_value(); }
    /// The way to the current stop has a clock that runs down: the route has started, the first stop is behind, no
    /// stop is being served, one is left, and the timetable is not held.
    [[nodiscard]] bool IsClockRunning() const {
        return started && !IsFirstStop() && !isServingStop && HasCurrentStop() && !IsTimetableHeld();
    }
    [[nodiscard]] int GetAmountOfPassengersToUnboard() const;
    [[nodiscard]] const std::vector<StopInfo>& BusStopInfos() const { return busStopInfos; }
    /// The groups of the stops served in this drive, in serving order, repeats kept.
    [[nodiscard]] const std::vector<int32_t>& ServedBusStopGroups() const { return servedBusStopGroups; }

private:
    void PrepareStop(int index);
    /// The arrows lead to `stop`, or nowhere for none.
    void NavigateTo(const Engine::Ref<BusStop>& stop) const;
    void ServedCheck();
    /// The budget starts now (or when the hold ends).
    void RestartTimer();
    void OnStopLeft();
    void OnUnboardDone();
    void OnEnteredAnyStop();
    void OnLeftAnyStop(const Engine::Ref<BusStop>& stop);

    std::vector<Engine::Ref<BusStop>> stops;
    std::vector<StopInfo> busStopInfos;
    std::vector<int32_t> servedBusStopGroups;
    Engine::Ref<Bus> assignedBus;
    Services services;
    std::optional<Route> routeData;
    int startSatisfaction = 0;
    int currentStop = 0;
    float timeToNextbusStop = 0.0f;   ///< s
    double currentTimer = 0.0;        ///< s of game time when the budget started, moved on by the time it was held
    std::optional<double> heldSince;  ///< s of game time when the timetable was last held; none while it runs
    bool started = false;
    bool isServingStop = false;
    bool isUnboardDone = false;
    bool lastStopForgotPassengers = false;
    Engine::Ref<BusStop> leaveHandlerStop;
    bool disposed = false;
};

}  // namespace Taviq::Kelvor
