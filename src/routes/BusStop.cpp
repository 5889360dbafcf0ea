/*
 * Keeps track of which bus stands in which stop and tells the drive about it. A BusStopTrigger
 * turns collider contacts into Enter and TryExit, which register the bus with its BusStop and then
 * raise events shared by all triggers. The stop holds the serve state that the route sets and the
 * trigger reads, and its marker shows the boarding in colour. The shared events, the current stop
 * and the table of stops by identifier live in one registry.
 */
#include "routes/BusStop.h"

#include <map>

#include <glm/geometric.hpp>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "roadnet/ERINetwork.h"
#include "routes/BusStopData.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

namespace {
struct StopRegistry {
    std::map<std::string, Engine::Ref<BusStop>, std::less<>> stops;
    Engine::Event<Engine::Ref<Bus>, Engine::Ref<BusStop>> entered;
    Engine::Event<Engine::Ref<Bus>, Engine::Ref<BusStop>> left;
    Engine::Ref<BusStop> current;
};
Engine::Global<StopRegistry> registry;
}  // namespace

void BusStop::Start() {
    // A mark that was set through SetVisualsEnabled before Start keeps its setting; otherwise it
    // begins hidden.
    if (!visualSet) {
        SetVisualsEnabled(false);
    }
}

void BusStop::OnEnable() { RuntimeBusStopDatabase::RegisterBusStop(*this); }

void BusStop::OnDisable() { RuntimeBusStopDatabase::UnRegisterBusStop(*this); }

// Overwrites NeedToStop with BusInStop. Further colliders of the same bus change nothing here, so
// a state set later, such as Done, survives them.
void BusStop::RegisterBus(Engine::Ref<Bus> bus) {
    if (currentBus || !bus) {
        return;
    }
    currentBus = std::move(bus);
    serveState = State::BusInStop;
}

void BusStop::UnregisterBus(const Engine::Ref<Bus>& bus) {
    if (!currentBus || !(currentBus == bus)) {
        return;
    }
    // Raised while the bus is still registered, so that handlers can ask the stop for it. The
    // route moves on to its next stop inside this call.
    OnBusLeftStop.Raise();
    currentBus.Reset();
    serveState = State::None;
}

// The test for an empty reference keeps a missing bus from matching a stop in which no bus stands.
bool BusStop::CanServeStop(const Engine::Ref<Bus>& bus) const { return bus && currentBus == bus; }

// Drops the bus without raising OnBusLeftStop, so a listening route does not take it for a
// departure.
void BusStop::ClearServing() {
    currentBus.Reset();
    serveState = State::None;
    SetVisualsEnabled(false);
}

void BusStop::SetVisualsEnabled(bool enabled) {
    visualSet = true;
    if (busStopMarker) {
        busStopMarker->SetBoardingState(enabled ? BusStopMarker::BoardingState::Active : BusStopMarker::BoardingState::InActive);
    }
}

void BusStop::SetBoardingVisuals(BusStopMarker::BoardingState boardingState) {
    if (busStopMarker) {
        busStopMarker->SetBoardingState(boardingState);
    }
}

// The colours are copied into the table here, so changing the fields afterwards does not alter
// what is shown. InActive keeps its initial entry, as the mark is hidden in that state.
void BusStopMarker::Awake() {
    markerStates[BoardingState::Active] = Active;
    markerStates[BoardingState::Boarding] = Boarding;
    markerStates[BoardingState::BoardingInterrupted] = BoardingInterrupted;
    if (!visual) {
        visual = Owner().GetComponentInChildren<Engine::MeshRenderer>(true);
    }
    SetBoardingState(BoardingState::InActive);
}

void BusStopMarker::SetBoardingState(BoardingState state) {
    // Recorded even without a renderer, so CurrentBoardingState stays right for a marker that has
    // nothing to show.
    currentBoardingState = state;
    if (!visual) {
        return;
    }
    visual->SetEnabled(state != BoardingState::InActive);
    const auto found = markerStates.find(state);
    const glm::vec4 colour = found != markerStates.end() ? found->second : markerStates.at(BoardingState::InActive);
    Engine::MaterialValues& values = visual->Values();
    values.SetColour("_Color", colour);
    // It glows in its own colour, so that it reads in the shade and at dusk alike.
    values.SetColour("_EmissionColor", glm::vec4(glm::vec3(colour) * 0.6f, 1.0f));
}

glm::vec3 BusStop::GetBusStopPoint() const { return GetTransform().TransformPoint(stopPoint); }

std::optional<RoadPosition> BusStop::GetRoadPosition(const ERINetwork& network) const {
    // The qualified name is needed because the member StopRoadPosition would otherwise hide the
    // free function.
    return Kelvor::StopRoadPosition(network, GetBusStopPoint());
}

std::optional<RoadPosition> BusStop::StopRoadPosition() const {
    // A failure to get or search the shared network is logged and reported as no position, so
    // callers need not handle exceptions from it.
    try {
        return Kelvor::StopRoadPosition(ERINetwork::Instance(), GetBusStopPoint());
    } catch (const std::exception& error) {
        Engine::Log::Error("The stop {} finds no road network: {}", busStopID, error.what());
        return std::nullopt;
    }
}

// Height is ignored: with a radius of 1 m, points at (0, 0, 0) and (0.5, 3, 0.5) are about 0.71 m
// apart on the ground and overlap.
bool BusStop::ArePassengersOverlapping(const glm::vec3& a, const glm::vec3& b) const {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)) <= overlapRadius;
}

glm::vec3 BusStop::GetRandomPointInSpawnVolume() const {
    glm::vec3 local = spawnVolumeCentre;
    // Each axis moves by up to half the size to either side of the centre. The default size of 4,
    // 0, 2 gives 2 m along x, 1 m along z and no change in height, all before the stop's rotation
    // and position are applied.
    for (int axis = 0; axis < 3; ++axis) {
        local[axis] += GameRandom().Range(-spawnVolumeSize[axis] / 2.0f, spawnVolumeSize[axis] / 2.0f);
    }
    return GetTransform().TransformPoint(local);
}

int BusStop::GetPassengerSpawnAmount() const { return GameRandom().Range(passengersToSpawn.x, passengersToSpawn.y); }

Engine::Event<Engine::Ref<Bus>, Engine::Ref<BusStop>>& BusStopTrigger::OnBusEnterdStop() { return registry->entered; }

Engine::Event<Engine::Ref<Bus>, Engine::Ref<BusStop>>& BusStopTrigger::OnBusLeftStop() { return registry->left; }

Engine::Ref<BusStop>& BusStopTrigger::CurrentBusStop() { return registry->current; }

// Without a collider on its own object the trigger subscribes to nothing and reports no bus.
void BusStopTrigger::Awake() {
    AssociatedBusStop = Owner().GetComponentInParent<BusStop>();
    if (!AssociatedBusStop) {
        Engine::Log::Error("The bus stop trigger on {} finds no bus stop on its object or above it", Owner().Name());
    }
    // Every collider of a bus reports on its own: the first one in registers the bus, the first one out lets it go.
    if (auto volume = Owner().GetComponent<Engine::Collider>()) {
        volume->TriggerEntered.Add(*this, [this](Engine::Collider& other) {
            if (auto bus = other.Owner().GetComponentInParent<Bus>()) {
                Enter(bus);
            }
        });
        volume->TriggerExited.Add(*this, [this](Engine::Collider& other) {
            if (auto bus = other.Owner().GetComponentInParent<Bus>()) {
                TryExit(bus);
            }
        });
    }
}

void BusStopTrigger::Enter(Engine::Ref<Bus> bus) {
    if (!bus || !AssociatedBusStop) {
        return;
    }
    // Read before RegisterBus, which replaces NeedToStop. A second collider of the bus then finds
    // BusInStop and does not restart the watch.
    const BusStop::State before = AssociatedBusStop->ServeState();
    AssociatedBusStop->RegisterBus(bus);
    CurrentBusStop() = AssociatedBusStop;
    if (before == BusStop::State::NeedToStop) {
        watchedBus = bus;
        framesToCheck = 3;
    }
    OnBusEnterdStop().Raise(bus, AssociatedBusStop);
    inStop = true;
}

// The countdown from 3 goes to 2, 1 and 0, and the check runs at 0. The watch ends as soon as
// TryExit has cleared inStop.
void BusStopTrigger::Update() {
    if (!watchedBus || !inStop) {
        watchedBus.Reset();
        return;
    }
    if (--framesToCheck > 0) {
        return;
    }
    framesToCheck = 3;
    if (AssociatedBusStop && AssociatedBusStop->ServeState() == BusStop::State::Done &&
        glm::length(watchedBus->GetVelocity()) > EarlyLeaveSpeed) {
        // The bus is copied first because the watch is cleared before the exit, which makes the
        // early leave happen once per watch.
        Engine::Ref<Bus> leaving = watchedBus;
        watchedBus.Reset();
        TryExit(leaving);
    }
}

// May run again for the other colliders of a bus that has already left. The registration is gone
// by then, so the stop's own event stays silent, while the shared event is raised once more.
void BusStopTrigger::TryExit(Engine::Ref<Bus> bus) {
    inStop = false;
    if (!AssociatedBusStop) {
        return;
    }
    Engine::Ref<BusStop> stop = AssociatedBusStop;
    // The stop's own event comes first, so a route that served this stop has already advanced when
    // the shared event below reaches it.
    stop->UnregisterBus(bus);
    // Leaving another stop's area (the one across the road, say) leaves the bus in the one it is in.
    if (CurrentBusStop() == stop) {
        CurrentBusStop().Reset();
    }
    OnBusLeftStop().Raise(bus, stop);
}

namespace RuntimeBusStopDatabase {

// An identifier that is already present keeps its entry, so a later stop with the same one does
// not replace it.
void RegisterBusStop(BusStop& stop) { registry->stops.try_emplace(stop.busStopID, Engine::Ref<BusStop>(stop)); }

void UnRegisterBusStop(const BusStop& stop) { registry->stops.erase(stop.busStopID); }

Engine::Ref<BusStop> GetBusStop(const std::string& id) {
    auto found = registry->stops.find(id);
    // An entry holding an empty reference counts as not found, just like an unknown identifier.
    return found != registry->stops.end() && found->second ? found->second : Engine::Ref<BusStop>();
}

// Empties the table alone; the shared events keep their listeners and the current stop is
// unchanged.
void ClearData() { registry->stops.clear(); }

void RegisterEnabledStops() {
    if (!Engine::World::HasCurrent()) {
        return;
    }
    for (const auto& stop : Engine::World::Current().FindComponents<BusStop>()) {
        if (stop->IsActiveAndEnabled()) {
            // Clears what the last drive left behind, so that a bus from then cannot block
            // RegisterBus in the next one.
            stop->ClearServing();
            RegisterBusStop(*stop);
        }
    }
}

}  // namespace RuntimeBusStopDatabase

}  // namespace Taviq::Kelvor
