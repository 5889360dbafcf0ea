/*
 * Lets a passenger notice too late that they wanted to get off, and has the driver stop and open a
 * door for them between stops. Preparing picks the passenger and a random delay; the per-frame
 * update counts that delay down while the doors are shut, then starts the incident, or cancels it
 * where stopping would not suit. Once started, an open door launches a routine that walks the
 * passenger to the roadside and reports success. The chosen passenger is shared by all these steps
 * and released by the clean-up, which also lifts the holds placed on the passenger manager and the
 * notifications.
 */
#include "drive/events/DriveEventHandlerPassengerMissedStop.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/ApplicationManager.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/passengers/BarkManager.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/RoadPosition.h"
#include "roadnet/Spline.h"
#include "roadnet/SplinePosition.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "settings/audio/AudioManager.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor::DriveEventHandlers {

namespace {
constexpr float kMarkerHeight = 1.9f;  ///< m over a seated passenger's origin
constexpr std::string_view kLetOffParameter = "LetOff";
}  // namespace

DriveEventHandlerPassengerMissedStop::DriveEventHandlerPassengerMissedStop() = default;
DriveEventHandlerPassengerMissedStop::~DriveEventHandlerPassengerMissedStop() = default;

void DriveEventHandlerPassengerMissedStop::GetDependencies(ApplicationManager& registry) {
    DriveEventHandlerAtBusStop::GetDependencies(registry);
    auto* passengers = registry.Get<PassengerManager>();
    // Services that are not registered leave empty references; the code below tests them and skips
    // the part that needs them.
    passengerManager = passengers != nullptr ? Engine::Ref<PassengerManager>(*passengers) : Engine::Ref<PassengerManager>();
    auto* notifications = registry.Get<DrivingNotificationGameplay>();
    drivingNotifications =
        notifications != nullptr ? Engine::Ref<DrivingNotificationGameplay>(*notifications) : Engine::Ref<DrivingNotificationGameplay>();
}

void DriveEventHandlerPassengerMissedStop::SetTargetBus(Engine::Ref<Bus> bus) {
    DriveEventHandlerAtBusStop::SetTargetBus(std::move(bus));
    if (network == nullptr && playerBus) {
        network = RoadNetwork();
    }
    // The provider is tied to one bus's transform, so it is rebuilt with every bus and dropped
    // when there is none. Without it the highway test answers no and no sidewalk position is
    // found.
    busRoadPosProvider = playerBus ? std::make_unique<RoadPositionProviderTransform>(playerBus->GetTransform(), true)
                                   : std::unique_ptr<RoadPositionProviderTransform>();
}

std::vector<DriveEventHandlerAtBusStop::BusStopDriveEvent> DriveEventHandlerPassengerMissedStop::BusStopDriveEvents() const {
    BusRoute* route = Route();
    // Stop IDs 0 and 1 are turned down, so the incident is first offered when the current stop's
    // ID is 2.
    if (state != State::HasBus || !passengerManager || passengerManager->AmountOfPassengersInBus() <= 0 || route == nullptr ||
        route->GetCurrentStopID() < 2) {
        return {};
    }
    return {{DriveEvent::PassengerLateToGetOff, 0.0f, -1.0f, 0.0f}};
}

bool DriveEventHandlerPassengerMissedStop::DoPrepareEvent(DriveEvent driveEvent) {
    if (!DriveEventHandlerAtBusStop::DoPrepareEvent(driveEvent) || driveEvent != DriveEvent::PassengerLateToGetOff || !passengerManager) {
        return false;
    }
    const auto seated = passengerManager->GetPassengersInBus();
    if (seated.empty()) {
        return false;
    }
    // Drawn anew for each preparation, because Update counts this same field down.
    timeBeforeNoticing = GameRandom().Range(minTimeBeforeNoticing, maxTimeBeforeNoticing);
    passenger = seated.front();
    // Set only once nothing can fail any more. It stays in force through both the prepared and
    // started states until DoEndEvent clears it.
    passengerManager->PreventUnboardingTarget = passenger;
    return true;
}

bool DriveEventHandlerPassengerMissedStop::IsTooCloseToNextStop() const {
    BusRoute* route = Route();
    // Route() gives none without a bus, so playerBus can be used once this check has passed. With
    // no current stop there is nothing to be close to.
    if (route == nullptr || !route->GetCurrentStop()) {
        return false;
    }
    return glm::distance(playerBus->GetPosition(), route->GetCurrentStop()->GetBusStopPoint()) < minimumDistanceToNextStop;
}

bool DriveEventHandlerPassengerMissedStop::IsOnHighway() const {
    if (network == nullptr || !busRoadPosProvider) {
        return false;
    }
    try {
        const auto position = busRoadPosProvider->GetRoadPosition(*network);
        if (!position) {
            return false;
        }
        const auto& lane = position->RoadLaneReference;
        // What counts as a highway is more than one lane on the bus's side: two lanes there say
        // yes, while one lane each way says no. A bus whose position is unknown is taken not to be
        // on one, which lets the incident go on.
        return network->GetRoad(lane.roadId).GetLaneDatasForSide(lane.side).size() > 1;
    } catch (const std::exception&) {
        return false;  // off the network
    }
}

// Finds a point beyond the right-hand edge of the road near `start`, as seen in the direction of
// travel. It places `start` on the network, moves to the same place on the road's centre line and
// steps sideways from there. None is returned when the bus has no road position or the road has no
// centre line, and the caller then uses its own offset.
std::optional<glm::vec3> DriveEventHandlerPassengerMissedStop::GetPositionOnSidewalk(const glm::vec3& start) const {
    if (network == nullptr || !busRoadPosProvider) {
        return std::nullopt;
    }
    std::optional<RoadPosition> busPosition;
    try {
        busPosition = busRoadPosProvider->GetRoadPosition(*network);
    } catch (const std::exception&) {
        busPosition.reset();  // off the network: the caller steps out beside the door
    }
    if (!busPosition) {
        return std::nullopt;
    }
    const ERIRoadSide side = busPosition->RoadLaneReference.side;
    // The bus's side is passed on so that the search keeps to the side it is driving on. If
    // `start` has no road position, the bus's own serves instead.
    const RoadPosition at = RoadPositionProviderVector3(start, side).GetRoadPosition(*network).value_or(*busPosition);
    const ERIRoadData& road = network->GetRoad(at.RoadLaneReference.roadId);
    if (!road.centerSpline) {
        return std::nullopt;
    }
    const float roadT = std::clamp(ERINetwork::LaneTToRoadT(at.RoadLaneReference.side, at.LaneT), 0.0f, 1.0f);
    PosDir pd = road.centerSpline->GetPosDir(SplinePosition::FromSplineParameter(road.centerSpline->SegmentCount(), roadT));
    // The centre line has one direction for both sides of the road. Where the lane runs against it
    // the direction is turned round, or the right-hand side would come out across the road. The
    // point itself stays the same.
    if (ERINetwork::LaneTToRoadTSwaps(at.RoadLaneReference.side)) {
        pd.dir = -pd.dir;
    }
    // A quarter turn to the right of the way the lane runs (positive yaw turns right).
    const glm::vec3 right = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * pd.dir;
    // Half the width reaches the edge, and 3 m more clears it: a road 8 m wide puts the point 7 m
    // from the centre line.
    return pd.pos + right * (road.width * 0.5f + 3.0f);
}

void DriveEventHandlerPassengerMissedStop::Update() {
    DriveEventHandlerAtBusStop::Update();
    if (!Initialised() || !playerBus || !IsInEvent(DriveEvent::PassengerLateToGetOff)) {
        return;
    }
    if (state == State::Prepared) {
        // Checked every frame until the start, since the bus moves on while the delay runs. Once
        // started, neither condition ends the incident any more.
        if (IsTooCloseToNextStop() || IsOnHighway()) {
            CancelEvent(DriveEvent::PassengerLateToGetOff, true);
        } else if (!playerBus->IsAnyDoorOpen()) {
            // The delay stands still while a door is open. At 0.02 s a frame, 10 s takes 500
            // frames with the doors shut.
            timeBeforeNoticing -= Engine::Time::Delta();
            if (timeBeforeNoticing <= 0.0f) {
                StartEvent(DriveEvent::PassengerLateToGetOff);
            }
        }
    } else if (state == State::Started && !alighting.IsRunning() && playerBus->IsAnyDoorOpen()) {
        const auto open = playerBus->GetOpenDoors();
        if (!open.empty()) {
            // One routine at a time, for the first open door in the list; further open doors are
            // not considered while it runs.
            alighting = StartRoutine(Alight(open.front(), alightDelay));
        }
    }
}

void DriveEventHandlerPassengerMissedStop::StartEvent(DriveEvent driveEvent) {
    if (!IsInEventPrepared(driveEvent)) {
        return;
    }
    DriveEventHandlerAtBusStop::StartEvent(driveEvent);
    if (drivingNotifications) {
        // Held back from the start onwards, as the driver is now meant to open the doors away from
        // the regular stop. DoEndEvent sees to lifting it.
        drivingNotifications->BlockNotification(DrivingNotificationsType::WrongBusStop, true);
    }
    if (passenger && barkManager && playerBus) {
        barkManager->PlayBark(playerBus->Owner(), PassengerGetOffEvent, passenger->Character(), std::string(kLetOffParameter));
    }
    if (passenger) {
        ShowMarker(EffectType::PassengerMissedStop, passenger->GetTransform().Position() + glm::vec3(0.0f, kMarkerHeight, 0.0f));
    }
}

Engine::Routine DriveEventHandlerPassengerMissedStop::Alight(int door, float delay) {
    co_await Engine::Wait::Seconds(delay);
    // Emptied before any exit: Update can then begin a new attempt after a closed door, and
    // DoEndEvent does not stop this routine while it is reporting.
    alighting = {};
    if (!playerBus || !IsInEventStarted(DriveEvent::PassengerLateToGetOff) || !playerBus->IsDoorOpen(door)) {
        co_return;  // the door closed again: the next opening tries anew
    }
    if (passengerManager && passenger) {
        Engine::Ref<Engine::Object> doorObject = playerBus->GetDoorTransform(door);
        const glm::vec3 right = playerBus->GetTransform().Right();
        const glm::vec3 start = (doorObject ? doorObject->GetTransform().Position() : playerBus->GetTransform().Position()) + right;
        // Without a sidewalk position the passenger walks five more steps of the bus's right
        // vector, ending six from the door.
        const glm::vec3 end = GetPositionOnSidewalk(start).value_or(start + right * 5.0f);
        passengerManager->UnboardPassenger(*passenger, start, end);
    }
    // Copied before the result is reported, because the clean-up that follows empties `passenger`
    // and the thanks below still need the character.
    const CharacterInfo character = passenger ? passenger->Character() : CharacterInfo{};
    SetResult(true);
    if (audioManager) {
        audioManager->PlayThanksBark(kLetOffParameter);
        if (playerBus) {
            audioManager->PlayBark(playerBus->Owner(), ThanksEvent, character);
        }
    }
}

// Harmless when nothing is running, so both the clean-up and the disabling of the handler call it
// without asking.
void DriveEventHandlerPassengerMissedStop::StopAlighting() {
    if (alighting.IsRunning()) {
        StopRoutine(alighting);
    }
    alighting = {};
}

void DriveEventHandlerPassengerMissedStop::DoEndEvent(DriveEvent driveEvent, bool success) {
    StopAlighting();
    if (passengerManager) {
        passengerManager->PreventUnboardingTarget = nullptr;
    }
    // Only a started incident has blocked the notification, so one cancelled while prepared has
    // nothing to lift. This relies on the state still being the old one during clean-up. When
    // AutoUnblockCurrentBusStop says yes, the block is left in place here.
    if (drivingNotifications && state == State::Started && !drivingNotifications->AutoUnblockCurrentBusStop()) {
        drivingNotifications->BlockNotification(DrivingNotificationsType::WrongBusStop, false);
    }
    DriveEventHandlerAtBusStop::DoEndEvent(driveEvent, success);
    // A failure or cancellation cuts off speech that may still be playing; after a success it is
    // left to finish.
    if (!success && audioManager) {
        audioManager->StopBark();
    }
    HideMarker(EffectType::PassengerMissedStop);
    passenger = nullptr;
}

void DriveEventHandlerPassengerMissedStop::OnDisable() { StopAlighting(); }

}  // namespace Taviq::Kelvor::DriveEventHandlers
