#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "roadnet/RoadPosition.h"
#include "vehicle/IBusRoute.h"

namespace Taviq::Kelvor {

class Bus;

/// The mark on the road over a stop's stopping area: shown while the route heads for the stop, in the colour of how
/// the boarding goes there.
class BusStopMarker : public Engine::Component {
public:
    enum class BoardingState : int32_t { InActive = 0, Active = 1, Boarding = 2, BoardingInterrupted = 3 };

    glm::vec4 Active{1.0f, 0.0f, 1.0f, 1.0f};               ///< linear RGBA: the stop to serve next
    glm::vec4 Boarding{1.0f, 0.0f, 1.0f, 1.0f};             ///< passengers get on and off
    glm::vec4 BoardingInterrupted{1.0f, 0.0f, 1.0f, 1.0f};  ///< the doors closed while people still wait
    Engine::Ref<Engine::MeshRenderer> visual;               ///< the mark; the first one below the object when unset

    /// Hides the mark for `InActive`, else shows it in that state's colour.
    void SetBoardingState(BoardingState state);
    [[nodiscard]] BoardingState CurrentBoardingState() const { return currentBoardingState; }

protected:
    void Awake() override;

private:
    BoardingState currentBoardingState = BoardingState::InActive;
    /// Magenta until the colours are taken: a state nobody gave a colour shows as a fault.
    std::map<BoardingState, glm::vec4> markerStates{{BoardingState::InActive, {1.0f, 0.0f, 1.0f, 1.0f}},
                                                    {BoardingState::Active, {1.0f, 0.0f, 1.0f, 1.0f}},
                                                    {BoardingState::Boarding, {1.0f, 0.0f, 1.0f, 1.0f}},
                                                    {BoardingState::BoardingInterrupted, {1.0f, 0.0f, 1.0f, 1.0f}}};
};

/// A stop placed in a drive scene: where the bus halts, where its passengers wait, whether the route wants it
/// served and which bus stands in it.
class BusStop : public Engine::Component, public IBusStop, public IRoadPositionProvider {
public:
    enum class State : int32_t { None = 0, NeedToStop = 1, BusInStop = 2, Serving = 3, Done = 4 };

    std::string busStopID;                        ///< the catalogue identifier of the stop
    glm::ivec2 passengersToSpawn{1, 4};           ///< waiting passengers, from x (inclusive) to y (exclusive)
    glm::vec3 spawnVolumeCentre{0.0f};            ///< m, in the stop's space
    glm::vec3 spawnVolumeSize{4.0f, 0.0f, 2.0f};  ///< m, the pavement box where passengers appear
    glm::vec3 stopPoint{0.0f};                    ///< m, in the stop's space: the centre of the stopping area
    float overlapRadius = 1.0f;                   ///< m, horizontal distance at which two waiting passengers overlap
    Engine::Ref<BusStopMarker> busStopMarker;     ///< the mark over the stopping area; may be missing

    /// The registered bus has left the stop.
    Engine::Event<> OnBusLeftStop;

    [[nodiscard]] State ServeState() const { return serveState; }
    void SetState(State state) { serveState = state; }
    [[nodiscard]] const Engine::Ref<Bus>& GetCurrentBus() const { return currentBus; }
    /// Only the first bus to come is registered.
    void RegisterBus(Engine::Ref<Bus> bus);
    /// Only the registered bus leaves: the stop's leave event comes first, then the registration ends.
    void UnregisterBus(const Engine::Ref<Bus>& bus);
    [[nodiscard]] bool CanServeStop(const Engine::Ref<Bus>& bus) const;
    /// Forgets the bus and the serve state, and hides the mark, for a stop that stays loaded between drives.
    void ClearServing();
    /// Shows the mark as the stop the route heads for, or hides it.
    void SetVisualsEnabled(bool enabled);
    /// The mark tells how the boarding goes.
    void SetBoardingVisuals(BusStopMarker::BoardingState boardingState);

    [[nodiscard]] glm::vec3 GetBusStopPoint() const override;
    /// Where the stopping point lies on the road network, by the stop catalogue's rule; none off the network.
    [[nodiscard]] std::optional<RoadPosition> StopRoadPosition() const override;
    /// The same on a given network: the stop is a navigation target this way.
    [[nodiscard]] std::optional<RoadPosition> GetRoadPosition(const ERINetwork& network) const override;
    [[nodiscard]] bool ArePassengersOverlapping(const glm::vec3& a, const glm::vec3& b) const;
    [[nodiscard]] glm::vec3 GetRandomPointInSpawnVolume() const;
    [[nodiscard]] int GetPassengerSpawnAmount() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    State serveState = State::None;
    Engine::Ref<Bus> currentBus;
    bool visualSet = false;  ///< the mark was shown or hidden at least once
};

/// Reports the bus entering and leaving a stop's stopping area; the events are heard by the whole drive.
class BusStopTrigger : public Engine::Component {
public:
    static constexpr float EarlyLeaveSpeed = 5.0f;  ///< m/s above which a bus leaves a finished stop at once

    [[nodiscard]] static Engine::Event<Engine::Ref<Bus>, Engine::Ref<BusStop>>& OnBusEnterdStop();
    [[nodiscard]] static Engine::Event<Engine::Ref<Bus>, Engine::Ref<BusStop>>& OnBusLeftStop();
    /// The stop the bus entered last; none after it left.
    [[nodiscard]] static Engine::Ref<BusStop>& CurrentBusStop();

    Engine::Ref<BusStop> AssociatedBusStop;

    /// A collider of `bus` came into the stopping area.
    void Enter(Engine::Ref<Bus> bus);
    /// A collider of `bus` left it, or a finished stop lets the bus go early.
    void TryExit(Engine::Ref<Bus> bus);
    [[nodiscard]] bool InStop() const { return inStop; }
    /// Every third frame: a finished stop lets a bus go at once that drives off faster than `EarlyLeaveSpeed`.
    void Update() override;

protected:
    void Awake() override;

private:
    bool inStop = false;
    Engine::Ref<Bus> watchedBus;  ///< the bus that entered while the stop was still to be served
    int framesToCheck = 0;
};

/// The enabled scene stops by their catalogue identifier; the first enabled stop of an identifier wins.
namespace RuntimeBusStopDatabase {
void RegisterBusStop(BusStop& stop);
void UnRegisterBusStop(const BusStop& stop);
[[nodiscard]] Engine::Ref<BusStop> GetBusStop(const std::string& id);
void ClearData();
/// Every enabled stop of the loaded scenes registers again, with no bus and nothing to serve: stops of scenes that
/// stayed loaded since the last drive would otherwise be missing after `ClearData`.
void RegisterEnabledStops();
}  // namespace RuntimeBusStopDatabase

}  // namespace Taviq::Kelvor
