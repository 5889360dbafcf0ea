#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "app/IInitWithApplicationManager.h"
#include "drive/passengers/PassengerComponent.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "routes/IRoutePassengers.h"

namespace Taviq::Kelvor {

class BusStop;

/// One seat of a bus, in the bus's space.
struct SeatTransform {
    int SeatID = 0;
    bool used = false;
    glm::vec3 Position{0.0f};  ///< m, in the bus's space
};

/// The seats of a bus.
class PassengerSeatManager : public Engine::Component {
public:
    std::vector<SeatTransform> Seats;
    /// A free seat drawn uniformly and marked used; none when all are taken.
    [[nodiscard]] std::optional<SeatTransform> GetRandomAvailableSeat();
    void SetSeatUnused(int seatID);
};

/// Owns the passengers of a drive: those waiting at the current stop, those seated in the bus, who walks to which
/// open door, and who gets off.
class PassengerManager : public Application::NotifyPropertyChangedComponent, public IGameplay, public IRoutePassengers {
public:
    static constexpr int SpawnTries = 20;
    static constexpr float UnboardDelay = 0.75f;     ///< s before the first passenger gets off
    static constexpr float UnboardInterval = 0.25f;  ///< s between two

    PassengerConfig passengerConfig;
    /// The characters passengers are drawn from.
    std::vector<CharacterInfo> characters{{CharacterInfo::Age::Young, CharacterInfo::Gender::Male},
                                          {CharacterInfo::Age::Young, CharacterInfo::Gender::Female},
                                          {CharacterInfo::Age::Old, CharacterInfo::Gender::Male},
                                          {CharacterInfo::Age::Old, CharacterInfo::Gender::Female}};
    /// Builds the figure of a passenger under `parent`; a bare object when not set.
    std::function<Engine::Object&(Engine::Object& parent, const CharacterInfo& character)> figureFactory;

    /// A passenger sat down (or stays in a door as the blocking one).
    Engine::Event<PassengerComponent&> OnPassengerEnteredBus;
    Engine::Event<> OnUnboardPassengersDone;

    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;
    void SetBus(Engine::Ref<Bus> bus);
    /// Destroys every passenger at once.
    void Clear();

    // What the route asks.
    void AddBusStop(Engine::Ref<BusStop> stop) override;
    void SpawnPassengers(Engine::Ref<BusStop> stop) override;
    void StartBoarding(Engine::Ref<BusStop> stop) override;
    void StopBoarding(Engine::Ref<BusStop> stop) override;
    int RemoveBusStop(Engine::Ref<BusStop> stop) override;
    void UnboardPassengers(int count, Engine::Ref<BusStop> stop) override;
    [[nodiscard]] int GetAmountOfPassengersAtBusStop(const Engine::Ref<BusStop>& stop) const override;
    [[nodiscard]] int AmountOfPassengersInBus() const override { return static_cast<int>(passengersInBus.size()); }
    void GetPassengersNotDone(const Engine::Ref<BusStop>& stop, int& notSeated, int& notAlighted) const override;
    [[nodiscard]] Engine::Event<>& UnboardPassengersDone() override { return OnUnboardPassengersDone; }
    [[nodiscard]] Engine::Event<>& PassengerEnteredBus() override { return enteredBusPlain; }

    /// A passenger reached its door and faded out there. A door without a count is left alone.
    void PassengerEntersBus(PassengerComponent& passenger, int door);
    /// A spot in the stop's spawn box away from the waiting passengers; none after all tries.
    [[nodiscard]] std::optional<glm::vec3> GetValidPassengerSpawnPoint(const BusStop& stop, int tries) const;
    [[nodiscard]] std::vector<Engine::Ref<PassengerComponent>> GetPassengersInBus() const;
    [[nodiscard]] const Engine::Ref<BusStop>& CurrentBusstop() const { return currentBusstop; }
    [[nodiscard]] int DoorOccupation(int door) const;

    void Update() override;

private:
    struct Pending {
        Engine::Ref<PassengerComponent> passenger;
        Engine::Ref<BusStop> stop;
        bool waitedAFrame = false;
    };
    struct Unboarding {
        int left = 0;
        float wait = 0.0f;  ///< s until the next step
        Engine::Ref<BusStop> stop;
        bool delayed = false;  ///< the first wait is over
    };
    [[nodiscard]] std::vector<Engine::Ref<PassengerComponent>>* WaitingAt(const BusStop* stop);
    void AssignDoors();
    /// False for a full bus: the passenger is turned away.
    bool SitPassengerInsideBus(PassengerComponent& passenger);
    void UnboardPassengerInBus();
    void AdvanceUnboarding(float seconds);
    void JoinPendingPassengers();

    std::map<const BusStop*, std::vector<Engine::Ref<PassengerComponent>>> passengersAtBusstops;
    std::map<int, Engine::Ref<PassengerComponent>> passengersInBus;  ///< by seat id
    std::map<int, int> doorOccupations;                              ///< door index to passengers sent there
    std::vector<Pending> pending;
    std::optional<Unboarding> unboarding;
    Engine::Ref<Bus> currentBus;
    Engine::Ref<PassengerSeatManager> seatManager;
    Engine::Ref<BusStop> currentBusstop;
    Engine::Event<> enteredBusPlain;
};

}  // namespace Taviq::Kelvor
