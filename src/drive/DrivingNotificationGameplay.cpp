/*
 * Turns what happens to the bus into judged moments with a severity and tallies merits and faults.
 * Stop triggers, collision events and a look each frame at road, doors and bend all end in
 * AddGenericNotification, which filters the moments by pause, block, last context and cooldown and
 * announces the rest. Gameplay events frame this: Reset clears the state and pauses, BusSpawn
 * supplies bus and route, Start lets judgements through and Clear stops them again. The state
 * machine in JudgeRoadPosition remembers the last lane, the junction and the indicator, so that a
 * crossing can be judged once the bus is back on a road.
 */
#include "drive/DrivingNotificationGameplay.h"

#include <algorithm>

#include <boost/mp11/algorithm.hpp>

#include "app/common/TuningReader.h"
#include "drive/passengers/BarkManager.h"
#include "drive/traffic/AITrafficLightManager.h"
#include "drive/traffic/ERIAITrafficLight.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "vehicle/Bus.h"
#include "vehicle/BusCollisionHandler.h"

#include <glm/geometric.hpp>

namespace Taviq::Kelvor {

DrivingNotificationSettings DrivingNotificationSettings::FromJson(std::string_view text, std::string_view file) {
    DrivingNotificationSettings settings;
    const auto tuning = TuningReader::Section(text, std::string(file), "DrivingNotificationGameplay");
    tuning.Read("defaultCooldown", settings.defaultCooldown, AtLeast(0.0f));
    ReadTable(tuning, "cooldownOverrides", "type", settings.cooldownOverrides, &DrivingNotificationsCooldownOverride::type,
              [](const TuningReader& entry, DrivingNotificationsCooldownOverride& record) {
                  entry.Read("cooldown", record.cooldown, AtLeast(0.0f));
              });
    // The worst contact must be faster than the least, or every hard one would be divided by nothing.
    tuning.ReadOrdered("collisionMinimumKPH", settings.collisionMinimumKPH, "collisionMaximumSeverityKPH",
                       settings.collisionMaximumSeverityKPH, true, AtLeast(0));
    tuning.Read("stopTimeEarly", settings.stopTimeEarly, AtLeast(0.0f));
    tuning.Read("stopTimeLate", settings.stopTimeLate, AtLeast(0.0f));
    // Read as a pair because StopPositionSeverity is neutral only between the two: with both
    // equal, a distance at the limit is a merit and any greater one a fault.
    tuning.ReadOrdered("stopDistanceGood", settings.stopDistanceGood, "stopDistanceBad", settings.stopDistanceBad, false, AtLeast(0.0f));
    tuning.ReportUnknown();
    return settings;
}

// Compares the value with each described enumerator. The names are string literals, so the
// returned view stays valid.
std::string_view NameOf(DrivingNotificationsType type) {
    std::string_view name;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<DrivingNotificationsType>>([&](auto member) {
        if (member.value == type) {
            name = member.name;
        }
    });
    return name;
}

void DrivingNotificationGameplay::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) {
    switch (gameplayEvent) {
        case GameplayEvent::Reset:
            ResetGameplay();
            break;
        case GameplayEvent::BusSpawn:
            targetBus = bus;
            SetTargetRoute(std::move(route));
            break;
        case GameplayEvent::Start:
            pauseNotifications = false;
            break;
        case GameplayEvent::Clear:
            pauseNotifications = true;
            // Only pauses: the counts and the history stay as they are until the next Reset.
            break;
        default:
            break;
    }
}

// Leaves the old route before taking the new one, or the old one's end would still be reported
// here. An empty route is allowed and leaves nothing to listen to.
void DrivingNotificationGameplay::SetTargetRoute(std::shared_ptr<BusRoute> route) {
    if (targetRoute) {
        targetRoute->OnRouteEnd.RemoveAll(*this);
    }
    targetRoute = std::move(route);
    if (targetRoute) {
        targetRoute->OnRouteEnd.Add(*this, [this] { AddGenericNotification(DrivingNotificationsType::RouteEnded, 0.0f); });
    }
}

// Builds the full table of cooldown per type; changed settings need another call to reach it.
// Among several overrides for one type the last wins: 5 s and then 8 s gives 8 s after a warning.
// The default is filled in with try_emplace, which leaves existing entries alone, so an override
// of 0 s survives. Cooldowns already running keep their remaining time.
void DrivingNotificationGameplay::ApplySettings() {
    mapCooldowns.clear();
    for (const auto& entry : settings.cooldownOverrides) {
        if (mapCooldowns.contains(entry.type)) {
            Engine::Log::Warning("There are multiple cooldown overrides for DrivingEventType {}", NameOf(entry.type));
        }
        mapCooldowns[entry.type] = entry.cooldown;
    }
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<DrivingNotificationsType>>(
        [&](auto member) { mapCooldowns.try_emplace(member.value, settings.defaultCooldown); });
}

void DrivingNotificationGameplay::ResetGameplay() {
    // Holds back the judging of stop entries, punctuality and position until OnStopLeft clears it
    // at the first departure.
    blockEnterEvents = true;
    currentStop.Reset();
    // A drive that ended inside the stop whose departure would have lifted the block must not leave it on.
    if (autoUnblockStop.IsSet()) {
        BlockNotification(DrivingNotificationsType::WrongBusStop, false);
        autoUnblockStop.Reset();
    }
    mapCurrentCooldowns.clear();
    mapContextHistory.clear();
    roadState = RoadState::Offroad;
    previousJunction.reset();
    lastLaneBeforeIntersection.reset();
    justLeftIntersection = false;
    indicatorStateOnEnter = 0;
    lastIndicatorStateBeforeExit = 0;
    correctCount = 0;
    errorCount = 0;
    pauseNotifications = true;
}

// Returns true only when the moment was announced; the collision and red light judgements use this
// to keep the passengers quiet about a dropped one. A moment refused by the pause or a block
// leaves no trace in the history, so the same context can still be judged later.
bool DrivingNotificationGameplay::AddGenericNotification(DrivingNotificationsType type, float severity,
                                                         Engine::Ref<Engine::Trackable> context) {
    if (pauseNotifications || IsBlocked(type)) {
        return false;
    }
    // The context is remembered before the cooldown is tested, so one refused by its cooldown still counts as seen.
    if (context) {
        // Merits and faults have separate histories: a stop that earned a merit of this type can
        // still bring a fault. Just the last context of each is kept, so stop A, stop B and stop A
        // again pass as three moments, while A twice in a row passes once.
        const std::pair key{type, severity < 0.0f};
        auto seen = mapContextHistory.find(key);
        if (seen != mapContextHistory.end() && seen->second == context) {
            return false;
        }
        mapContextHistory[key] = context;
    }
    if (auto running = mapCurrentCooldowns.find(type); running != mapCurrentCooldowns.end() && running->second > 0.0f) {
        return false;
    }
    auto cooldown = mapCooldowns.find(type);
    // The cooldown belongs to the type, whatever the sign or context: with 10 s, a fault at 0 s
    // also suppresses a merit of the same type at 4 s. It is set before the event is raised, so a
    // listener that adds the same type again is already held to it.
    mapCurrentCooldowns[type] = cooldown != mapCooldowns.end() ? cooldown->second : settings.defaultCooldown;
    DrivingNotification notification{type, severity, std::move(context)};
    analytics->ReportDriveNotiofication(type, severity);
    OnDrivingNotification.Raise(*this, notification);
    // Counted after the listeners have run, so one that reads the counts during the event does not
    // see this moment in them yet.
    if (severity >= 0.0f) {
        ++correctCount;
    } else if (type != DrivingNotificationsType::BusStopKneeling) {
        // No control makes the bus kneel, so not kneeling at a stop is no fault of the driver's: it would stand in
        // the faults of every drive, one a stop. It is still told to whoever listens.
        ++errorCount;
    }
    return true;
}

// Blocks do not nest: blocking a type twice stores it once, and a single unblocking lifts it.
void DrivingNotificationGameplay::BlockNotification(DrivingNotificationsType type, bool blocked) {
    if (!blocked) {
        std::erase(blockedNotifications, type);
    } else if (!IsBlocked(type)) {
        blockedNotifications.push_back(type);
    }
}

bool DrivingNotificationGameplay::IsBlocked(DrivingNotificationsType type) const {
    return std::ranges::find(blockedNotifications, type) != blockedNotifications.end();
}

// Remembers the stop whose departure will lift the block on WrongBusStop; setting the block is
// left to the caller. Outside a stop it returns false and forgets any stop remembered earlier, so
// nothing will be lifted automatically.
bool DrivingNotificationGameplay::AutoUnblockCurrentBusStop() {
    autoUnblockStop = currentStop;
    return bool(currentStop);
}

void DrivingNotificationGameplay::OnEnable() {
    // These events are static and outlive the component's active time, so each subscription made
    // here needs its counterpart in OnDisable, or a disabled component would go on judging.
    BusStopTrigger::OnBusEnterdStop().Add(*this, [this](Engine::Ref<Bus>, Engine::Ref<BusStop> stop) { OnStopEntered(stop); });
    BusStopTrigger::OnBusLeftStop().Add(*this, [this](Engine::Ref<Bus>, Engine::Ref<BusStop> stop) { OnStopLeft(stop); });
    // A car or a person that moves into the bus where it stands is no fault of the driver's: a car rolling into it at
    // a stop cost the player a rank.
    BusCollisionHandler::OnCollisonNPV().Add(
        *this, [this](Engine::Object& bus, const Engine::Collision& collision, const Engine::Ref<IBusCollisionCar>&) {
            if (!BusCollisionHandler::StruckStanding(bus)) {
                OnCollisionTraffic(glm::length(collision.relativeVelocity));
            }
        });
    BusCollisionHandler::OnCollisonPedestrian().Add(*this, [this](Engine::Object& bus, const Engine::Collision&) {
        if (!BusCollisionHandler::StruckStanding(bus)) {
            OnCollisionPedestrian();
        }
    });
    BusCollisionHandler::OnCollisonEnvironment().Add(*this, [this](Engine::Object& bus, const Engine::Collision& collision) {
        if (BusCollisionHandler::StruckStanding(bus)) {
            return;
        }
        // The bus's own parts (an articulated bus's two halves) and the road it drives on are no accident.
        const int busLayer = Engine::Physics::LayerFromName("Bus");
        const int roadLayer = Engine::Physics::LayerFromName("RoadNetwork");
        // A negative index counts as no such layer; without the test an unknown layer could be
        // compared with a real one. With neither layer known, no contact is filtered out here.
        const bool ownPart = collision.rigidBody && busLayer >= 0 && collision.rigidBody->Owner().Layer() == busLayer;
        const bool road = collision.collider && roadLayer >= 0 && collision.collider->Owner().Layer() == roadLayer;
        OnCollisionEnvironment(glm::length(collision.relativeVelocity), ownPart, road);
    });
}

void DrivingNotificationGameplay::OnDisable() {
    if (targetRoute) {
        targetRoute->OnRouteEnd.RemoveAll(*this);
    }
    BusStopTrigger::OnBusEnterdStop().RemoveAll(*this);
    BusStopTrigger::OnBusLeftStop().RemoveAll(*this);
    BusCollisionHandler::OnCollisonNPV().RemoveAll(*this);
    BusCollisionHandler::OnCollisonPedestrian().RemoveAll(*this);
    BusCollisionHandler::OnCollisonEnvironment().RemoveAll(*this);
}

// Without a bus the answer is false, which the stop judgements treat as not indicated.
bool DrivingNotificationGameplay::Indicated(int side) const { return targetBus && targetBus->HasCorrectlyIndicated(side, 5.0f); }

// Records the stop even while entries are not judged, since JudgeStopDoors and
// AutoUnblockCurrentBusStop work from it. Entering the expected stop judges the right indicator;
// entering one that comes later in the route shows that the expected one was passed by. A stop
// that is neither is not judged here, but JudgeStopDoors watches the doors there.
void DrivingNotificationGameplay::OnStopEntered(Engine::Ref<Engine::Trackable> stop) {
    if (!stop) {
        return;
    }
    currentStop = stop;
    Engine::Ref<BusStop> busStop = stop.As<BusStop>();
    if (blockEnterEvents || !targetRoute || !busStop) {
        return;
    }
    if (targetRoute->GetCurrentStop() == busStop) {
        const bool indicated = Indicated(Vehicle::IndicatorStateRight);
        AddGenericNotification(DrivingNotificationsType::IndicatorBusStopEntering, indicated ? 1.0f : -1.0f, stop);
        if (!indicated) {
            PassengerSays(settings.DidntIndicateBark);
        }
    } else if (targetRoute->IsStopLaterInRoute(busStop)) {
        // The context is the stop reached, not the one passed over, so entering it again straight
        // away does not repeat the fault.
        AddGenericNotification(DrivingNotificationsType::MissedBusStop, -1.0f, stop);
        PassengerSays(settings.MissedStopBark);
    }
}

void DrivingNotificationGameplay::OnStopLeft(Engine::Ref<Engine::Trackable> stop) {
    if (!stop) {
        return;
    }
    // Done before the route is looked at, so the block is lifted even when there is no route.
    if (autoUnblockStop.IsSet() && autoUnblockStop == stop) {
        BlockNotification(DrivingNotificationsType::WrongBusStop, false);
        autoUnblockStop.Reset();
    }
    currentStop.Reset();
    blockEnterEvents = false;
    Engine::Ref<BusStop> busStop = stop.As<BusStop>();
    if (!targetRoute || !busStop) {
        return;
    }
    // The route has already moved on when the bus leaves a stop it served: the stop left is the previous one.
    if (targetRoute->GetPreviousStop() == busStop) {
        const bool indicated = Indicated(Vehicle::IndicatorStateLeft);
        AddGenericNotification(DrivingNotificationsType::IndicatorBusStopLeaving, indicated ? 1.0f : -1.0f, stop);
        if (!indicated) {
            PassengerSays(settings.DidntIndicateBark);
        }
        if (targetRoute->GetPreviousStopForgotPassengers()) {
            AddGenericNotification(DrivingNotificationsType::PassengerForgotten, -1.0f, stop);
        }
    } else if (targetRoute->NumberOfRemainingStops() > 0 && targetRoute->GetCurrentStop() == busStop && targetRoute->IsFirstStop()) {
        // The first stop is still the current one when the bus leaves it unserved, so it is judged
        // on departure. Later stops are found missed in OnStopEntered, when the bus reaches one
        // further along.
        AddGenericNotification(DrivingNotificationsType::MissedBusStop, -1.0f, stop);
        PassengerSays(settings.MissedStopBark);
    }
}

// Measures the straight distance from the stop's point to the bus's position and passes it on with
// the kneeling state; the overload below judges plain values and needs no BusStop.
void DrivingNotificationGameplay::StartedServing(Engine::Ref<BusStop> stop, float secondsLeft) {
    if (!stop || !targetBus) {
        return;
    }
    const float distance = glm::distance(stop->GetBusStopPoint(), targetBus->GetTransform().Position());
    StartedServing(Engine::Ref<Engine::Trackable>(stop), secondsLeft, distance, targetBus->IsKneeling());
}

void DrivingNotificationGameplay::StartedServing(Engine::Ref<Engine::Trackable> stop, float secondsLeft, float distanceToStoppingPoint,
                                                 bool kneeling) {
    if (!kneeling) {
        AddGenericNotification(DrivingNotificationsType::BusStopKneeling, -1.0f, stop);
    }
    // The bus begins the drive inside its first stop: nothing but the kneeling is judged there.
    if (blockEnterEvents) {
        return;
    }
    AddGenericNotification(DrivingNotificationsType::StoppedAtBusStopTime, StopTimeSeverity(secondsLeft), stop);
    AddGenericNotification(DrivingNotificationsType::StoppedAtBusStopPosition, StopPositionSeverity(distanceToStoppingPoint), stop);
    if (distanceToStoppingPoint <= settings.stopDistanceGood) {
        PassengerSays(settings.PerfectStopBark);
    }
}

// secondsLeft is positive before the due time and negative after it. With stopTimeEarly at 60 and
// stopTimeLate at 30, for example, 20 gives 1, while 0 and -30 give 0 and -31 gives -1. Arriving
// 60 s or more ahead is neutral as well, not a merit.
float DrivingNotificationGameplay::StopTimeSeverity(float secondsLeft) const {
    if (secondsLeft > 0.0f && secondsLeft < settings.stopTimeEarly) {
        return 1.0f;
    }
    return secondsLeft < -settings.stopTimeLate ? -1.0f : 0.0f;
}

// Both limits belong to the outer bands: with 1 and 3 as limits, a distance of 1 gives 1, 2 gives
// 0 and 3 gives -1.
float DrivingNotificationGameplay::StopPositionSeverity(float distance) const {
    if (distance <= settings.stopDistanceGood) {
        return 1.0f;
    }
    return distance >= settings.stopDistanceBad ? -1.0f : 0.0f;
}

// Falls in a straight line from 0 at the minimum speed to -1 at the maximum and stays there. The
// settings are in km/h and the argument in m/s, hence the 3.6. With limits of 18 and 54 km/h,
// which are 5 and 15 m/s, a contact at 10 m/s gives -(10 - 5) / (15 - 5) = -0.5.
float DrivingNotificationGameplay::CollisionSeverity(float relativeSpeed) const {
    const float minimum = static_cast<float>(settings.collisionMinimumKPH) / 3.6f;
    const float maximum = static_cast<float>(settings.collisionMaximumSeverityKPH) / 3.6f;
    if (relativeSpeed <= minimum) {
        return 0.0f;
    }
    // With equal or reversed limits the division below would be by zero or change the sign, so a
    // contact above the minimum then counts as the worst.
    if (maximum <= minimum) {
        return -1.0f;
    }
    return -std::min((relativeSpeed - minimum) / (maximum - minimum), 1.0f);
}

void DrivingNotificationGameplay::OnCollisionTraffic(float relativeSpeed) {
    // A contact at or below the minimum is not reported at all. Its severity would be 0, which
    // would be counted as correct and would start the cooldown, hiding a hard contact soon after.
    if (relativeSpeed > static_cast<float>(settings.collisionMinimumKPH) / 3.6f &&
        AddGenericNotification(DrivingNotificationsType::HitNPV, CollisionSeverity(relativeSpeed))) {
        PassengerSays(settings.AccidentBark);
    }
}

// Speed plays no part: a contact that passes the filters has the full severity of -1.
void DrivingNotificationGameplay::OnCollisionPedestrian() { AddGenericNotification(DrivingNotificationsType::HitPedestrian, -1.0f); }

void DrivingNotificationGameplay::OnCollisionEnvironment(float relativeSpeed, bool ownPart, bool road) {
    // Tested before the speed, so a hard knock between the bus's own halves or against the road
    // surface neither counts nor starts the cooldown of HitObject.
    if (ownPart || road) {
        return;
    }
    if (relativeSpeed > static_cast<float>(settings.collisionMinimumKPH) / 3.6f &&
        AddGenericNotification(DrivingNotificationsType::HitObject, CollisionSeverity(relativeSpeed))) {
        PassengerSays(settings.AccidentBark);
    }
}

void DrivingNotificationGameplay::PassengerSays(const std::string& line) {
    // An empty line in the settings silences that remark, and nothing is said in an empty bus.
    if (barks && !line.empty() && targetBus && barks->AnybodyAboard()) {
        barks->PlayBarkRandomPassenger(targetBus->Owner(), line);
    }
}

// Finished entries stay in the map, because anything at or below 0 reads as no cooldown: 0.01 s
// left minus a frame of 0.02 s gives -0.01, and the type is free again.
void DrivingNotificationGameplay::AdvanceCooldowns(float seconds) {
    for (auto& [type, left] : mapCurrentCooldowns) {
        if (left > 0.0f) {
            left -= seconds;
        }
    }
}

// Open doors are a fault at a stop that is neither the one to serve next nor the one served last.
// The last one is exempt because the route may have moved on while the bus still stands there.
// This runs each frame, and passing the stop as context keeps one long halt from being reported
// again and again.
void DrivingNotificationGameplay::JudgeStopDoors() {
    if (!targetBus || !targetRoute || !currentStop || targetRoute->NumberOfRemainingStops() <= 0) {
        return;
    }
    Engine::Ref<BusStop> stop = currentStop.As<BusStop>();
    if (!stop || targetRoute->GetCurrentStop() == stop || targetRoute->GetPreviousStop() == stop) {
        return;
    }
    if (targetBus->IsAnyDoorOpen()) {
        AddGenericNotification(DrivingNotificationsType::WrongBusStop, -1.0f, currentStop);
    }
}

void DrivingNotificationGameplay::Update() {
    AdvanceCooldowns(Engine::Time::Delta());
    if (!targetBus) {
        return;
    }
    // Caught here so that a failed road lookup does not keep the doors and the bend from being
    // judged in the same frame.
    try {
        JudgeRoadPosition();
    } catch (const std::exception&) {
        roadState = RoadState::Offroad;  // no road anywhere near: the bus is off the network this frame
    }
    JudgeStopDoors();
    JudgeBend();
}

// There is no context to tell one bend from the next, so the cooldown alone spaces the reports:
// with 10 s, a bus held bent for 25 s is reported at about 0, 10 and 20 s.
void DrivingNotificationGameplay::JudgeBend() {
    if (targetBus && targetBus->IsBendyBus() && targetBus->isBendyBusBendTooMuch()) {
        AddGenericNotification(DrivingNotificationsType::BentTooFar, -1.0f);
    }
}

// Sorts the bus into on a road, inside a junction or off the network, tested in that order, and
// judges on the changes between them: coming into a junction judges the red light, reaching a road
// afterwards judges the indicator. justLeftIntersection bridges frames in which the bus has left
// the junction's circle but is not on a road yet, so InIntersection, Offroad, Offroad, OnRoad
// still counts as one crossing.
void DrivingNotificationGameplay::JudgeRoadPosition() {
    if (network == nullptr) {
        return;
    }
    const glm::vec3 position = targetBus->GetTransform().Position();
    const glm::vec3 heading = targetBus->GetTransform().Forward();
    const RoadProjection projection = PathfindingHelper::ProjectOntoRoadWithEndCapClamped(*network, -1, position, heading);
    const int indicator = targetBus->getIndicatorState();
    if (projection.roadPosition && projection.point && projection.onRoad) {
        if (roadState == RoadState::InIntersection || (roadState == RoadState::Offroad && justLeftIntersection)) {
            justLeftIntersection = false;
            JudgeIntersectionIndicator(*projection.roadPosition);
        }
        // Must follow the judgement above, which compares the lane before the junction with the
        // one reached; updated earlier, the new lane would be compared with itself. The junction
        // is likewise forgotten only after it was judged.
        lastLaneBeforeIntersection = projection.roadPosition;
        if (!projection.facingSideHasLanes) {
            AddGenericNotification(DrivingNotificationsType::WrongDirection, -1.0f);
        }
        roadState = RoadState::OnRoad;
        previousJunction.reset();
        return;
    }
    const auto closest = PathfindingHelper::GetClosestConnectorId(*network, position);
    // The pair holds the connector's id and its distance from the bus. With a radius of 12, a
    // distance of 12 is inside and 12.5 is not.
    const bool inside = closest && network->GetConnector(closest->first).Radius() >= closest->second;
    if (inside) {
        previousJunction = closest->first;
        justLeftIntersection = false;
        // Only on the change into the junction: a light that turns red while the bus is already
        // inside is no fault, and the indicator is noted as it was at the edge.
        if (roadState != RoadState::InIntersection) {
            indicatorStateOnEnter = indicator;
            JudgeRedLight(closest->first);
        }
        // An indicator that is off does not overwrite the memory, so one that switched itself off
        // before the exit is still known.
        if (indicator != 0) {
            lastIndicatorStateBeforeExit = indicator;
        }
        roadState = RoadState::InIntersection;
        return;
    }
    if (roadState == RoadState::InIntersection || (roadState == RoadState::Offroad && justLeftIntersection)) {
        justLeftIntersection = true;
        if (indicator != 0) {
            lastIndicatorStateBeforeExit = indicator;
        }
    } else {
        // The bus left the road without coming out of a junction. Forgetting the old one keeps a
        // later return to the road from being judged as its exit.
        justLeftIntersection = false;
        previousJunction.reset();
    }
    roadState = RoadState::Offroad;
}

// Follows the approach from the last lane to its slot at the junction, from the slot to its light
// group and from the group to the red state. Where a link is missing, such as a junction without a
// light or a drive that has not touched a road yet, nothing is judged.
void DrivingNotificationGameplay::JudgeRedLight(int32_t junctionId) {
    const auto light = ERIAITrafficLightCoupler::GetTrafficLight(junctionId);
    if (!light || !light->trafficLightManager || !lastLaneBeforeIntersection) {
        return;
    }
    const ERIRoadLaneReference& lane = lastLaneBeforeIntersection->RoadLaneReference;
    // A right-side lane arrives at its road's end, a left-side lane at its start.
    const ERIRoadEnd arrives = lane.side == ERIRoadSide::Right ? ERIRoadEnd::End : ERIRoadEnd::Start;
    const int slot = network->GetConnector(junctionId).GetRoadConnectionIndexFromId(lane.roadId, arrives);
    if (slot < 0 || slot >= static_cast<int>(light->connectionLightGroups.size())) {
        return;
    }
    const int group = light->GroupForSlot(slot);
    const auto& red = light->trafficLightManager->isTrafficLightGroupRed;
    // Both bounds are tested before the index is used, and the fault must be announced before a
    // passenger remarks on it.
    if (group >= 0 && group < static_cast<int>(red.size()) && red[static_cast<size_t>(group)] &&
        AddGenericNotification(DrivingNotificationsType::RanRedLight, -1.0f)) {
        PassengerSays(settings.RedLightBark);
    }
}

// Works out which indicator the way through the junction called for and compares it with what was
// shown on entering, inside and on leaving. `current` is the lane just reached, while
// lastLaneBeforeIntersection still holds the one the bus came from.
void DrivingNotificationGameplay::JudgeIntersectionIndicator(const RoadPosition& current) {
    const auto junctionId = previousJunction;
    const auto last = lastLaneBeforeIntersection;
    const int onEnter = indicatorStateOnEnter;
    const int beforeExit = lastIndicatorStateBeforeExit;
    // Cleared before the first return, so a crossing that is not judged cannot hand its indicator
    // on to the next junction.
    indicatorStateOnEnter = 0;
    lastIndicatorStateBeforeExit = 0;
    if (!junctionId || !last) {
        return;
    }
    const ERIConnectorData& junction = network->GetConnector(*junctionId);
    // With two roads or fewer there is no choice of way, so no indicator is judged.
    if (junction.RoadCount() <= 2) {
        return;
    }
    // A right-side lane arrives at its road's end and leaves from its start; a left-side lane the other way round.
    const auto arrives = [](ERIRoadSide side) { return side == ERIRoadSide::Right ? ERIRoadEnd::End : ERIRoadEnd::Start; };
    const auto leaves = [](ERIRoadSide side) { return side == ERIRoadSide::Right ? ERIRoadEnd::Start : ERIRoadEnd::End; };
    const int from = junction.GetRoadConnectionIndexFromId(last->RoadLaneReference.roadId, arrives(last->RoadLaneReference.side));
    const int to = junction.GetRoadConnectionIndexFromId(current.RoadLaneReference.roadId, leaves(current.RoadLaneReference.side));
    if (from < 0 || to < 0) {
        return;
    }
    // Stays 0 when no indicator is called for.
    int expected = 0;
    if (junction.HasRoundaboutSegments()) {
        const auto& ring = junction.roundaboutSegments;
        const bool fromRing = static_cast<size_t>(from) < ring.size() && ring[static_cast<size_t>(from)];
        const bool toRing = static_cast<size_t>(to) < ring.size() && ring[static_cast<size_t>(to)];
        // Going from a ring road to one outside the ring is leaving the roundabout and calls for
        // the right indicator; entering it or going on round calls for none. A slot beyond the
        // table counts as outside the ring.
        expected = fromRing && !toRing ? Vehicle::IndicatorStateRight : 0;
    } else {
        const ERITurnDirection turn = junction.GetTurnDirection(from, to);
        expected = turn == ERITurnDirection::Right  ? Vehicle::IndicatorStateRight
                   : turn == ERITurnDirection::Left ? Vehicle::IndicatorStateLeft
                                                    : 0;
    }
    // A bus cutting the corner over the verge swings its middle into the junction only as it straightens out, when
    // the indicator has just switched itself off: one shown a moment ago counts as at the stops.
    const bool correct = expected == onEnter || (expected != 0 && (expected == beforeExit || Indicated(expected))) ||
                         expected == targetBus->getIndicatorState();
    // A turn earns a merit or a fault, while going straight on is mentioned only when wrong, so
    // simply driving on collects no merits. Where none is called for, the indicator must be on
    // both at the entry and on reaching the road to be a fault; off at either moment is enough. A
    // left turn with the left indicator shown only inside the junction is correct, through the
    // remembered state.
    if (expected != 0) {
        AddGenericNotification(DrivingNotificationsType::IntersectionIndicator, correct ? 1.0f : -1.0f);
    } else if (!correct) {
        AddGenericNotification(DrivingNotificationsType::IntersectionIndicator, -1.0f);
    }
}

}  // namespace Taviq::Kelvor
