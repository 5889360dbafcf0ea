#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "app/IInitWithApplicationManager.h"
#include "drive/passengers/KeepClearOfBus.h"
#include "drive/passengers/PassengerComponent.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "routes/IRoutePassengers.h"

namespace Taviq::Kelvor {

class AudioManager;
class BusStop;

/// One seat of a bus.
struct SeatTransform {
    int SeatID = 0;  ///< its index in the seat list
    bool used = false;
    bool isOnBendyPart = false;                  ///< on the rear part of an articulated bus
    glm::vec3 Position{0.0f};                    ///< m, in the space of the bus body, or of the rear part
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< in the same space
    bool isStanding = false;                     ///< a place to stand on the floor, taken once every seat is
    [[nodiscard]] bool Used() const { return used; }
    [[nodiscard]] bool IsOnBendyPart() const { return isOnBendyPart; }
    [[nodiscard]] int GetSeatID() const { return SeatID; }
    [[nodiscard]] const glm::vec3& GetSeatPosition() const { return Position; }
    [[nodiscard]] const glm::quat& GetSeatRotation() const { return Rotation; }
};

/// The seats of a bus, built from marker objects when the bus's template is made.
class PassengerSeatManager : public Engine::Component {
public:
    std::vector<SeatTransform> Seats;
    /// Each child marks a seat of the body, facing the way a passenger sits.
    Engine::Ref<Engine::Object> NormalPart;
    /// Each child marks a seat of an articulated bus's rear part; may be empty.
    Engine::Ref<Engine::Object> BendyPart;
    /// Each child marks a place to stand, on the floor of the body or of the rear part, facing the way a passenger
    /// stands there; either may be empty.
    Engine::Ref<Engine::Object> NormalStanding;
    Engine::Ref<Engine::Object> BendyStanding;

    /// Rebuilds `Seats` from the markers, which are switched off: the body's seats first, then the rear part's, then
    /// the places to stand. Nothing without a bus below the parent; rear markers on a bus without a rear part are an
    /// error.
    void SetupSeats();
    /// A free seat drawn uniformly and marked used; once every seat is taken, a free place to stand drawn so; none
    /// when the bus is full.
    [[nodiscard]] std::optional<SeatTransform> GetRandomAvailableSeat();
    /// The free seat nearest to `place` on the same part of the bus (on the other part when that has none), marked
    /// used; none once every seat is taken. Places to stand are not offered.
    [[nodiscard]] std::optional<SeatTransform> TakeSeatNearest(const SeatTransform& place);
    void SetSeatUnused(int seatID);
    /// Free seats and places to stand.
    [[nodiscard]] int FreeSeatCount() const;
    [[nodiscard]] const SeatTransform* Seat(int seatID) const;
};

/// Owns the passengers of a drive: those waiting at the current stop, those seated in the bus, who walks to which
/// open door, the passenger who blocks a door, and who gets off.
class PassengerManager : public Application::NotifyPropertyChangedComponent,
                         public IInitWithApplicationManager,
                         public ILoadAsyncWithApplicationManager,
                         public IGameplay,
                         public IRoutePassengers {
public:
    static constexpr int SpawnTries = 20;
    static constexpr float UnboardDelay = 0.75f;       ///< s before the first passenger gets off
    static constexpr float UnboardInterval = 0.25f;    ///< s between two
    static constexpr float GroundProbeHeight = 1.0f;   ///< m above a spawn point where the ground test starts
    static constexpr float GroundProbeLength = 10.0f;  ///< m

    /// The characters passengers are drawn from; loaded from "CharacterDB" at start-up when not given.
    std::shared_ptr<const CharacterAssetDatabase> characterDB;
    PassengerConfig passengerConfig;
    /// Set by the door-blocking drive event: the next passenger to board while nobody else walks to a door stays
    /// in the door.
    bool PassengerBlockRequested = false;
    /// A seated passenger who must not be chosen to get off.
    Engine::Ref<PassengerComponent> PreventUnboardingTarget;
    /// The layers the ground test of spawn points hits: the road network's.
    static inline uint32_t SpawnRayCastMask = 0;

    /// A passenger sat down, or stays in a door as the blocking one.
    Engine::Event<PassengerComponent&> OnPassengerEnteredBus;
    Engine::Event<> OnUnboardPassengersDone;

    // Start-up.
    void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) override;
    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager& applicationManager) override;
    /// Reset and Clear empty everything; BusSpawn takes the bus.
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;
    /// The bus and its seats; seated passengers move to random free seats of it.
    void SetBus(Engine::Ref<Bus> bus);
    /// Destroys every passenger at once, without fading.
    void Clear();

    // What the route asks.
    void AddBusStop(Engine::Ref<BusStop> stop) override;
    void SpawnPassengers(Engine::Ref<BusStop> stop) override;
    void StartBoarding(Engine::Ref<BusStop> stop) override;
    void StopBoarding(Engine::Ref<BusStop> stop) override;
    int RemoveBusStop(Engine::Ref<BusStop> stop) override;
    void UnboardPassengers(int count, Engine::Ref<BusStop> stop) override;
    void StartUnboardPassengers(int count, Engine::Ref<BusStop> stop) { UnboardPassengers(count, std::move(stop)); }
    [[nodiscard]] int GetAmountOfPassengersAtBusStop(const Engine::Ref<BusStop>& stop) const override;
    [[nodiscard]] int AmountOfPassengersInBus() const override { return static_cast<int>(passengersInBus.size()); }
    void GetPassengersNotDone(const Engine::Ref<BusStop>& stop, int& notSeated, int& notAlighted) const override;
    [[nodiscard]] Engine::Event<>& UnboardPassengersDone() override { return OnUnboardPassengersDone; }
    [[nodiscard]] Engine::Event<>& PassengerEnteredBus() override { return enteredBusPlain; }

    // What the rest of the drive reads.
    [[nodiscard]] std::vector<Engine::Ref<PassengerComponent>> GetPassengersInBus() const;
    [[nodiscard]] std::optional<Engine::Ref<PassengerComponent>> GetRandomPassengerInBus() const;
    [[nodiscard]] std::optional<Engine::Ref<PassengerComponent>> GetPassengerInBusWithPredicate(
        const std::function<bool(const PassengerComponent&)>& predicate) const;
    [[nodiscard]] std::optional<Engine::Ref<PassengerComponent>> BlockingPassenger() const;
    [[nodiscard]] bool HasBlockingPassenger() const { return static_cast<bool>(blockingPassenger); }
    [[nodiscard]] int BlockedDoor() const { return blockedDoor; }
    /// The current stop: nobody blocks a door and nobody is on the way to one; another stop: nobody waits there.
    [[nodiscard]] bool HasFinishedBoarding(const Engine::Ref<BusStop>& stop) const;
    [[nodiscard]] bool HasPassangersWithState(const Engine::Ref<BusStop>& stop, EBoardingState state) const;
    [[nodiscard]] int GetPassangersWithState(const Engine::Ref<BusStop>& stop, EBoardingState state) const;
    [[nodiscard]] const Engine::Ref<BusStop>& CurrentBusstop() const { return currentBusstop; }
    [[nodiscard]] const Engine::Ref<Bus>& CurrentBus() const { return currentBus; }
    /// The body of the current bus, that people waiting for it step back from as it pulls in.
    [[nodiscard]] const KeepClearOfBus& BusClearance() const { return busClearance; }
    [[nodiscard]] int DoorOccupation(int door) const;

    // What the drive events ask.
    /// Seats the blocking passenger and frees its door.
    void StopBlockingPassenger();
    void PreventPassengerUnboarding(Engine::Ref<PassengerComponent> passenger) { PreventUnboardingTarget = std::move(passenger); }
    /// Lets that seated passenger out at `doorPos`; it walks to `endPos` and vanishes when it touches traffic.
    void UnboardPassenger(PassengerComponent& passenger, const glm::vec3& doorPos, const glm::vec3& endPos);

    /// A passenger reached its door and faded out there. A door without a count is left alone.
    void PassengerEntersBus(PassengerComponent& passenger, int door);
    /// A spot in the stop's spawn box away from the waiting passengers and from the spots `chosen` for others, on the
    /// ground; none after all tries.
    [[nodiscard]] std::optional<glm::vec3> GetValidPassengerSpawnPoint(const BusStop& stop, int tries,
                                                                       std::span<const glm::vec3> chosen = {}) const;
    /// Tops the bus up to `numPassengers` seated passengers.
    void FillBusWithPassengers(Engine::Ref<Bus> bus, int numPassengers);

    void Update() override;

private:
    mutable uint64_t speakerChoices = 0;  ///< how many random speakers were chosen, which seeds the next choice
    /// A figure on its way: instantiated, not yet on its stop's list or seat.
    struct Pending {
        Engine::AssetHandle<Engine::Object> handle;
        Engine::Ref<PassengerComponent> passenger;
        Engine::Ref<BusStop> stop;  ///< empty for one that goes straight to a seat
        glm::vec3 point{0.0f};
        CharacterInfo character;
        int framesLeft = 1;
        bool arrived = false;
    };
    struct Unboarding {
        int left = 0;
        float wait = 0.0f;  ///< s until the next step
        Engine::Ref<BusStop> stop;
        bool delayed = false;  ///< the first wait is over
    };
    [[nodiscard]] std::vector<Engine::Ref<PassengerComponent>>* WaitingAt(const BusStop* stop);
    [[nodiscard]] const std::vector<Engine::Ref<PassengerComponent>>* WaitingAt(const BusStop* stop) const;
    void RequestFigure(const Engine::Ref<BusStop>& stop, const glm::vec3& point);
    /// The drawn character or, when someone of its look waits at `stop` already, the next in the catalogue whose look
    /// nobody there wears: a stop's crowd is no row of twins while the catalogue has looks enough. It draws nothing,
    /// so that the drive's draws stay as they were.
    [[nodiscard]] CharacterAsset UnlikeTheOthersAt(const BusStop& stop, CharacterAsset drawn);
    void FigureArrived(Pending& pending);
    [[nodiscard]] PassengerComponent& PreparePassenger(Engine::Object& figure, const CharacterInfo& character);
    void StepPending();
    void AssignDoors();
    /// Free places aboard that nobody on the way to a door has taken yet.
    [[nodiscard]] int PlacesLeft() const;
    /// With no place left aboard and nobody else to get off, those who still wait at the open doors stay behind.
    void TurnAwayTheRest();
    /// Those standing take the seats that people getting off left free, each the one nearest to it.
    void SitDownStanding();
    /// False for a full bus: the passenger is turned away.
    bool SitPassengerInsideBus(PassengerComponent& passenger);
    void RemoveFromStop(const PassengerComponent& passenger);
    void UnboardPassengerInBus();
    void AdvanceUnboarding(float seconds);
    void ForgetSeat(const PassengerComponent& passenger);
    [[nodiscard]] glm::vec3 GroundPoint(const glm::vec3& point) const;

    std::map<const BusStop*, std::vector<Engine::Ref<PassengerComponent>>> passengersAtBusstops;
    std::map<const BusStop*, std::vector<std::string>> looksAtBusstops;  ///< the templates drawn for each stop's crowd
    std::map<int, Engine::Ref<PassengerComponent>> passengersInBus;      ///< by seat id
    std::map<int, int> doorOccupations;                                  ///< door index to passengers sent there
    std::vector<std::unique_ptr<Pending>> pending;
    std::optional<Unboarding> unboarding;
    bool seatsFreed = false;  ///< somebody got off a seat since those standing last sat down
    Engine::Ref<Bus> currentBus;
    KeepClearOfBus busClearance;
    Engine::Ref<PassengerSeatManager> passengerSeatManager;
    Engine::Ref<BusStop> currentBusstop;
    Engine::Ref<Bus> busWithBlockingPassenger;
    Engine::Ref<PassengerComponent> blockingPassenger;
    int blockedDoor = -1;
    Engine::Ref<AudioManager> audioManager;
    Engine::AssetHandle<CharacterAssetDatabase> characterDBHandle;
    Engine::Event<> enteredBusPlain;
    /// Turns each waiting passenger a little; apart from the drive's generator, whose draws decide the drive.
    Engine::Random facingRandom{0x66616365ULL};
};

}  // namespace Taviq::Kelvor
