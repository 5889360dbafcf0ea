/*
 * Carries a drive event through the states None, HasBus, Prepared and Started, and adds a variant
 * whose events depend on the distance to the next bus stop. SetTargetBus supplies the bus,
 * PrepareEvent claims an event, StartEvent begins it, and the ways of ending it meet in EndEvent,
 * which returns to HasBus. Update moves this along by starting prepared events and ending finished
 * ones. For the bus stop variant ListValidEvents has to run before PrepareEvent, since it fills
 * the map of start distances that preparing reads.
 */
#include "drive/events/DriveEventHandlerBase.h"

#include <glm/geometric.hpp>

#include "app/ApplicationManager.h"
#include "drive/passengers/BarkManager.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "settings/audio/AudioManager.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAudio.h"

namespace Taviq::Kelvor::DriveEventHandlers {

namespace {
// Turns a missing service into an empty Ref, so the null pointer is not dereferenced.
template <class T>
Engine::Ref<T> RefTo(T* service) {
    return service != nullptr ? Engine::Ref<T>(*service) : Engine::Ref<T>();
}
}  // namespace

void DriveEventHandlerBase::GetDependencies(ApplicationManager& registry) {
    audioManager = RefTo(registry.Get<AudioManager>());
    barkManager = RefTo(registry.Get<BarkManager>());
}

// The new state is stored before the hook runs, so code called from OnStateChanged already sees
// it. The hook also runs when both states are equal, as when one bus replaces another.
void DriveEventHandlerBase::SetState(State next) {
    const State previous = state;
    state = next;
    OnStateChanged(next, previous);
}

void DriveEventHandlerBase::SetTargetBus(Engine::Ref<Bus> bus) {
    // Cancelled while playerBus is still the old one, so DoEndEvent and the listeners work with
    // the bus the event ran on.
    if ((state == State::Prepared || state == State::Started) && currentEvent) {
        CancelEvent(*currentEvent, true);
    }
    playerBus = std::move(bus);
    busAudio = playerBus ? playerBus->Owner().GetComponentInChildren<BusAudio>(true) : Engine::Ref<BusAudio>();
    busEffectHookup = playerBus ? playerBus->Owner().GetComponentInChildren<EffectHookup>(true) : Engine::Ref<EffectHookup>();
    SetState(playerBus ? State::HasBus : State::None);
}

bool DriveEventHandlerBase::IsInEvent(DriveEvent driveEvent) const {
    return currentEvent && (driveEvent == DriveEvent::Any || driveEvent == *currentEvent) &&
           (state == State::Prepared || state == State::Started);
}

bool DriveEventHandlerBase::PrepareEvent(DriveEvent driveEvent) {
    // DoPrepareEvent may refuse; state and currentEvent are then untouched and another event can
    // be tried.
    if (state != State::HasBus || !DoPrepareEvent(driveEvent)) {
        return false;
    }
    currentEvent = driveEvent;
    SetState(State::Prepared);
    return true;
}

void DriveEventHandlerBase::StartEvent(DriveEvent driveEvent) {
    if (!IsInEventPrepared(driveEvent)) {
        return;
    }
    SetState(State::Started);
    eventStarted.Raise(*currentEvent);
}

void DriveEventHandlerBase::EndEvent(DriveEvent driveEvent, bool triggerEvents, bool success) {
    if (!IsInEvent(driveEvent)) {
        return;
    }
    // The event and whether it had started are kept aside, because the reset and the state change
    // below wipe both before the listeners are told.
    const DriveEvent ending = *currentEvent;
    const bool started = state == State::Started;
    DoEndEvent(ending, success);
    currentEvent.reset();
    SetState(playerBus ? State::HasBus : State::None);
    if (triggerEvents) {
        // Raised last, when the handler is free again, so a listener may prepare the next event
        // from here.
        eventEnded.Raise(ending, started, success);
    }
}

void DriveEventHandlerBase::CancelEvent(DriveEvent driveEvent, bool triggerEvents) {
    if (IsInEvent(driveEvent)) {
        EndEvent(driveEvent, triggerEvents, false);
    }
}

void DriveEventHandlerBase::SetResult(bool result) {
    if (currentEvent) {
        EndEvent(*currentEvent, true, result);
    }
}

void DriveEventHandlerBase::Update() {
    if (!Initialised()) {
        return;
    }
    // One step per call: an event started in the branch below is first tested for its end in a
    // later call.
    if (state == State::Started && IsFinished()) {
        SetResult(FinishedSuccessfully());
    } else if (state == State::Prepared && AutoStartWhenPrepared() && currentEvent) {
        StartEvent(*currentEvent);
    }
}

// Turns the exception from Instance() into null, so callers must check the result.
const ERINetwork* DriveEventHandlerBase::RoadNetwork() {
    try {
        return &ERINetwork::Instance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Null without a bus, without a route, or when the route is of another kind. The pointer does not
// keep the route alive, so use it at once and do not store it.
BusRoute* DriveEventHandlerBase::Route() const {
    if (!playerBus) {
        return nullptr;
    }
    return dynamic_cast<BusRoute*>(playerBus->CurrentRoute().get());
}

void DriveEventHandlerBase::ShowMarker(EffectType type, const glm::vec3& over) {
    if (!busEffectHookup) {
        return;
    }
    // Over that point, at the height the bus's template gave the marker: above the roof, where it is seen.
    for (auto& effect : busEffectHookup->effects) {
        if (effect.Type == type && effect.SpawnPos) {
            Engine::Transform& anchor = effect.SpawnPos->GetTransform();
            const Engine::Object* parent = effect.SpawnPos->ParentPointer();
            // `over` is a world position, while the anchor is placed relative to its parent. If it
            // converts to (2, 0.5, 7) and the anchor's height is 3.2, the marker goes to (2, 3.2,
            // 7).
            const glm::vec3 local = parent != nullptr ? parent->GetTransform().InverseTransformPoint(over) : over;
            anchor.SetLocalPosition({local.x, anchor.LocalPosition().y, local.z});
        }
    }
    busEffectHookup->TriggerEffectStart(type);
}

void DriveEventHandlerBase::HideMarker(EffectType type) {
    if (busEffectHookup) {
        busEffectHookup->TriggerEffectEnd(type);
    }
}

// At a stop

std::vector<DriveEvent> DriveEventHandlerAtBusStop::ListValidEvents() {
    std::vector<DriveEvent> listed;
    BusRoute* route = Route();
    if (state != State::HasBus || route == nullptr || route->NumberOfRemainingStops() <= 0) {
        return listed;
    }
    Engine::Ref<BusStop> stop = route->GetCurrentStop();
    if (!stop) {
        return listed;
    }
    const glm::vec3 offset = playerBus->GetTransform().Position() - stop->GetBusStopPoint();
    const float d2 = glm::dot(offset, offset);
    // Filled anew together with the list, so DoPrepareEvent turns down events that were out of
    // range this time.
    startDistanceMap.clear();
    for (const BusStopDriveEvent& entry : BusStopDriveEvents()) {
        // Squares are compared to avoid a root: limits of 50 and 200 admit squares from 2500 to
        // 40000, so a bus 120 away (14400) passes. A negative maximum means no upper limit.
        const bool valid = d2 >= entry.minimumDistance * entry.minimumDistance &&
                           (entry.maximumDistance < 0.0f || d2 <= entry.maximumDistance * entry.maximumDistance);
        if (valid) {
            startDistanceMap[entry.driveEvent] = entry.startDistance;
            listed.push_back(entry.driveEvent);
        }
    }
    return listed;
}

bool DriveEventHandlerAtBusStop::DoPrepareEvent(DriveEvent driveEvent) {
    auto found = startDistanceMap.find(driveEvent);
    if (found == startDistanceMap.end()) {
        return false;
    }
    currentStartDistance = found->second;
    BusRoute* route = Route();
    if (route == nullptr || route->NumberOfRemainingStops() <= 0 || !route->GetCurrentStop()) {
        return false;
    }
    targetStop = route->GetCurrentStop();
    // A copy taken now: Update keeps measuring to this stop even if the route moves on to the next
    // one.
    targetStopPos = targetStop->GetBusStopPoint();
    return true;
}

void DriveEventHandlerAtBusStop::DoEndEvent(DriveEvent, bool) { targetStop = nullptr; }

void DriveEventHandlerAtBusStop::Update() {
    if (Initialised() && currentEvent && state == State::Prepared && playerBus) {
        const glm::vec3 offset = playerBus->GetPosition() - targetStopPos;
        // A negative distance starts it wherever the bus is; a positive one once the bus is that near the stop.
        if (currentStartDistance < 0.0f ||
            (currentStartDistance > 0.0f && glm::dot(offset, offset) <= currentStartDistance * currentStartDistance)) {
            StartEvent(*currentEvent);
        }
    }
    // Runs after the distance check, so an event started just above can be tested for its end in
    // the same call. The base class also starts a prepared event at any distance if
    // AutoStartWhenPrepared() is true.
    DriveEventHandlerBase::Update();
}

}  // namespace Taviq::Kelvor::DriveEventHandlers
