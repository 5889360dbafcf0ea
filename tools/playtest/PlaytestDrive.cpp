// The autopilot's drive: `drive careful|reckless [SECONDS]`, through a virtual gamepad.

#include <cmath>
#include <cstdlib>
#include <map>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "Autopilot.h"
#include "Playtest.h"
#include "app/ApplicationManager.h"
#include "app/common/EnumHelper.h"
#include "app/common/PauseManager.h"
#include "app/states/GameStateManager.h"
#include "career/BusManager.h"
#include "career/ExperienceManager.h"
#include "content/Game.h"
#include "drive/DriveEventGameplay.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/RatingGameplay.h"
#include "drive/SpeedCameraGameplay.h"
#include "drive/events/BugSplash.h"
#include "drive/events/DriveEventMarker.h"
#include "drive/passengers/PassengerComponent.h"
#include "drive/state/StateDriveRoute.h"
#include "drive/state/StateRouteEnd.h"
#include "drive/traffic/AITrafficController.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "persistence/EnumNames.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/NavigationRenderer.h"
#include "ui/bindings/DriveEventBindings.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAudio.h"
#include "vehicle/BusCollisionHandler.h"
#include "vehicle/BusCustomizationHookup.h"
#include "vehicle/BusResetHandler.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

namespace {
constexpr int kPad = 7;  ///< the autopilot's gamepad
// The conversion between seconds and frames: a limit of 10 s becomes 600 passes of a loop, and
// kLeavingSeconds becomes 900. The same step is handed to the autopilot, so its sense of time and
// the frame limits agree only while both use this constant.
constexpr float kFrameSeconds = 1.0f / 60.0f;
/// s that people who got off, or were sent away from a stop, may still take to walk off and fade out after a drive
constexpr float kLeavingSeconds = 15.0f;
// Indexed by the integer value of the rating's Rank, so the order must follow that enum: 0 reads
// "None", 1 reads "D" and 5 reads "S". A rank added to the enum needs its entry here, or the
// lookup in DriveCommand runs past the end.
constexpr const char* kRanks[] = {"None", "D", "C", "B", "A", "S"};

// Only queues the event. DriveCommand queues a whole set of controls and then runs a frame, so the
// game sees them together. The left stick carries two axes and is therefore queued by hand, not
// through here.
void Send(Engine::InputSystem& input, const char* control, float value) { input.Queue(Engine::PadControlEvent{kPad, control, value, {}}); }

/// How many wheels of the bus and of its rear part have just run off the asphalt: onto the city's land, the pavement
/// past a kerb, a verge or a lawn. `off` keeps each wheel's last state between calls.
int WheelsRunOffAsphalt(const Bus& bus, std::vector<bool>& off, bool trace) {
    // The front part goes in before the rear part, and that order must hold from call to call:
    // `off` knows a wheel only by its position in this sequence. A bus without a rear part simply
    // yields one entry.
    std::vector<const VehicleController*> parts;
    if (auto front = bus.GetVehicleController()) {
        parts.push_back(&*front);
    }
    if (auto rear = bus.GetBendyBusRearPart(); rear && rear->GetVehicleController()) {
        parts.push_back(&*rear->GetVehicleController());
    }
    int ran = 0;
    // Runs on across both parts and does not restart at the rear one. With four wheels in front,
    // the rear part's first wheel is off[4].
    size_t n = 0;
    for (const VehicleController* part : parts) {
        const char* partName = part == parts.front() ? "bus" : "rear part";
        for (const Wheel& wheel : part->wheels) {
            // The conditional yields an optional by value, and the const reference keeps that
            // temporary alive for the body of the loop. A wheel without a collider, or with no
            // ground under it, counts as not on the land, so one that lifts off a lawn and comes
            // down on it again counts a second time.
            const auto& hit = wheel.wheelCollider ? wheel.wheelCollider->GroundHit() : std::nullopt;
            const bool now = hit && hit->collider && hit->collider->Owner().Name() == "Land";
            // Grows the list the first time a wheel is met. It starts as false, so a wheel that
            // already stands on the land at the first call counts as having just run onto it.
            if (n >= off.size()) {
                off.push_back(false);
            }
            // Counts the change and not the state: a wheel that rolls over a lawn for 100 frames
            // adds one, and adds another only after it has been back off the land in between.
            if (now && !off[n]) {
                ++ran;
                if (trace) {
                    fmt::print(stderr, "drive: a wheel of the {} ran onto the pavement at ({:.1f}, {:.1f}) after {:.1f} s\n", partName,
                               hit->point.x, hit->point.z, Engine::Time::GameTime());
                }
            }
            off[n++] = now;
        }
    }
    return ran;
}

/// Tells, once, of every car that has stood half a minute in sight near the bus, with what holds it, and how it ended:
/// drove on, or left the road. `told` keeps, per car, the game time it was told at (0 for none).
void TraceStandingCars(const glm::vec3& bus, std::vector<double>& told) {
    constexpr double kStood = 30.0;  // s
    constexpr float kNear = 130.0f;  // m
    const auto controller = Pellacor::Flowmere::AITrafficController::Instance();
    if (!controller) {
        return;
    }
    const double now = Engine::Time::GameTime();
    // Fits the list to the present number of cars while keeping what was told of the earlier ones.
    // New places start at 0, which means not told yet.
    told.resize(static_cast<size_t>(controller->CarCount()), 0.0);
    for (int i = 0; i < controller->CarCount(); ++i) {
        const auto& car = controller->CarState(i);
        double& at = told[static_cast<size_t>(i)];
        // A car set static is left out, since it is meant to stand; DriveEventLeftovers is what
        // reports those.
        const bool standing = car.isActive && !car.carStatic && now - car.lastMovedTime > kStood;
        // Only a car that was told of gets an ending, so the two messages come in pairs. The
        // telling comes at least kStood after the last movement, hence the addition: told at 100 s
        // and moving again at 112 s reads as 42 s. A car that came near only later had stood
        // longer than that, so the figure is a lower bound.
        if (at > 0.0 && !standing) {
            fmt::print(stderr, "drive: car {} {} after {:.0f} s standing, at {:.1f} s\n", i, car.isActive ? "drove on" : "left the road",
                       now - at + kStood, now);
            at = 0.0;
        } else if (at == 0.0 && standing && car.visible && glm::distance(car.position, bus) < kNear) {
            at = now;
            // Turns the offset to the bus into the car's own frame, where x is to its right and z
            // is ahead of it. A negative z in the message thus means that the bus is behind the
            // car.
            const glm::vec3 local = glm::inverse(car.rotation) * (bus - car.position);
            fmt::print(stderr,
                       "drive: car {} stands in sight at ({:.1f}, {:.1f}), {:.0f} m from the bus ({:.1f} right, {:.1f} ahead), route {} "
                       "point {}/{}, front {} {} {:.1f} m, yield {}, hold {}, light {}, bus nose {:.1f} turning {:.1f} beside {:.1f}, "
                       "backing {} backed {:.1f}, {:.2f} m off its lane, waits for room {}, its lane in junction {}, at {:.1f} s\n",
                       i, car.position.x, car.position.z, glm::distance(car.position, bus), local.x, local.z, car.routeIndex,
                       car.currentWaypoint, car.waypointCount, car.frontHit, car.frontCar, car.frontHitDistance,
                       car.yieldForCrossingTraffic, car.holdAtJunction, car.stopForTrafficLight, car.busNose, car.busTurning, car.busBeside,
                       car.backingOff, car.backedOff, controller->LaneOffset(i), car.waitsForRoom,
                       car.routeIndex >= 0 ? controller->Routes()[static_cast<size_t>(car.routeIndex)]->junctionId : -2, now);
        }
    }
}

}  // namespace

// Sets two things for the DriveCommand that follows. `forcedEvent` is the request, cleared once
// the game has generated the event; `watchedEvent` stays, so that a drive until the event's start
// or end knows which one to wait for. With "random" both are cleared and the game picks its own
// events again.
bool Playtest::GivenEvent(const std::vector<std::string>& w) {
    auto* events = game->Registry().Get<DriveEventGameplay>();
    if (events == nullptr) {
        return Fail("the game has no drive events");
    }
    if (w.size() == 3 && w[2] == "random") {
        forcedEvent.reset();
        watchedEvent.reset();
        events->SupressDriveEvents = false;
        return true;
    }
    // The name must match NameOf exactly, capitals included. A wrong number of words matches
    // nothing in this loop and so ends in the same message as an unknown name.
    for (DriveEvent candidate : kAllDriveEvents) {
        if (w.size() == 3 && NameOf(candidate) == w[2]) {
            forcedEvent = candidate;
            watchedEvent = candidate;
            events->SupressDriveEvents = true;  // the chosen one alone, so a script sees what it asked for
            return true;
        }
    }
    return Fail("given event takes random or a drive event, such as PassengerAsleep");
}

// Judges the newest entry of `endedEvents`, which DriveCommand fills while it drives. An event
// that was dropped before it started is not entered there, so it cannot satisfy or spoil this
// check.
bool Playtest::ExpectEvent(const std::vector<std::string>& w) {
    if (w.size() != 3 || (w[2] != "success" && w[2] != "fail")) {
        return Fail("expect-event takes a drive event and success or fail");
    }
    if (endedEvents.empty()) {
        return Fail("no drive event has ended");
    }
    const EventRecord& last = endedEvents.back();
    const bool success = w[2] == "success";
    const std::string seen = fmt::format("{} {} {:+.1f}", NameOf(last.event), last.success ? "success" : "fail", last.satisfaction);
    if (NameOf(last.event) != w[1] || last.success != success) {
        return Fail("the last drive event was " + seen);
    }
    // The sign must agree with the result: +5.0 suits a success and -5.0 a failure, while a change
    // of exactly 0 is refused for both.
    if (success ? last.satisfaction <= 0.0f : last.satisfaction >= 0.0f) {
        return Fail("the passengers' satisfaction moved the wrong way: " + seen);
    }
    return true;
}

bool Playtest::ExpectLane(const std::vector<std::string>& w) {
    char* end = nullptr;
    const float within = w.size() == 2 ? std::strtof(w[1].c_str(), &end) : 0.0f;
    // The word count is tested first because `end` is set only when there is a number to read. The
    // whole word must be a number, so "1.5m" is refused for the "m" left over, and writing the
    // range as a negated comparison also refuses NaN.
    if (w.size() != 2 || end == w[1].c_str() || *end != '\0' || !(within > 0.0f)) {
        return Fail("expect-lane takes a distance in metres");
    }
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive == nullptr || !drive->PlayerBus()) {
        return Fail("expect-lane needs a running drive: the state is " + StateName());
    }
    const Engine::Transform& bus = drive->PlayerBus()->GetTransform();
    const ERINetwork& network = ERINetwork::Instance();
    const ClosestRoad road = PathfindingHelper::GetClosestRoadIndex(network, bus.Position(), bus.Forward());
    if (road.roadId < 0) {
        return Fail("no road runs the bus's way near it");
    }
    // A road has lanes on two sides that run opposite ways. The sign of the dot product tells
    // whether the bus heads along the road's direction or against it, and only the lanes of that
    // side are measured, so a bus on the wrong side of the road is measured against the lanes it
    // should be in.
    const ERIRoadSide side = glm::dot(bus.Forward(), road.direction) >= 0.0f ? ERIRoadSide::Right : ERIRoadSide::Left;
    const auto& lanes = network.GetRoad(road.roadId).GetLaneDatasForSide(side);
    // Sideways from each lane's middle, on the ground: the nearest lane is the one the bus drives in.
    float nearest = INFINITY;
    // Excluded lanes and those without a spline have no middle to measure from. If none remains,
    // `nearest` stays infinite, and the check after the loop turns that into a message of its own.
    for (int32_t lane = 0; lane < static_cast<int32_t>(lanes.size()); ++lane) {
        if (lanes[static_cast<size_t>(lane)].IsExcluded() || !lanes[static_cast<size_t>(lane)].spline) {
            continue;
        }
        // The closest point is given as a position along the road, while a lane is addressed by
        // its own parameter for its side, so it has to be converted before the middle can be
        // looked up.
        const RoadPosition at({road.roadId, side, lane}, ERINetwork::RoadTToLaneT(side, road.roadT));
        const PosDir middle = PathfindingHelper::GetPosDir(network, at);
        // The lane's direction turned a quarter on the ground: (0, 0, 1) becomes (-1, 0, 0).
        // Projecting onto it drops the difference in height and the distance along the lane, and
        // the absolute value makes 0.4 m to the left and 0.4 m to the right count alike.
        const glm::vec3 across = glm::normalize(glm::vec3(-middle.dir.z, 0.0f, middle.dir.x));
        nearest = std::min(nearest, std::abs(glm::dot(bus.Position() - middle.pos, across)));
    }
    if (!std::isfinite(nearest)) {
        return Fail(fmt::format("road {} has no lane the bus's way", road.roadId));
    }
    return nearest <= within || Fail(fmt::format("the bus is {:.2f} m beside the middle of its lane on road {}", nearest, road.roadId));
}

// Takes up to two optional words after the command: a distance, then "clear". The last word is
// taken off first, so "expect-arrows 30 clear" is read on as "expect-arrows 30"; without a
// distance the limit is 20 m.
bool Playtest::ExpectArrows(const std::vector<std::string>& w) {
    std::vector<std::string> words = w;
    // With "clear", no arrow in sight ahead may lie under a panel of the interface: the way must stay readable.
    const bool clear = words.size() > 1 && words.back() == "clear";
    if (clear) {
        words.pop_back();
    }
    float within = 20.0f;  ///< m
    char* end = nullptr;
    if (words.size() == 2) {
        within = std::strtof(words[1].c_str(), &end);
    }
    if (words.size() > 2 || (words.size() == 2 && (end == words[1].c_str() || *end != '\0' || !(within > 0.0f)))) {
        return Fail("expect-arrows takes at most a distance in metres, and then \"clear\"");
    }
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive == nullptr || !drive->PlayerBus()) {
        return Fail("expect-arrows needs a running drive: the state is " + StateName());
    }
    const glm::vec3 bus = drive->PlayerBus()->GetTransform().Position();
    size_t shown = 0;
    float nearest = INFINITY;
    std::vector<glm::vec3> positions;
    for (const auto& arrows : Engine::World::Current().FindComponents<NavigationRenderer>()) {
        if (const auto* markers = arrows->Markers()) {
            for (const auto& entry : markers->EnabledElements()) {
                // Only markers that are active in the scene count as shown, and their positions
                // are kept because the "clear" check needs each one, not just the nearest.
                if (entry->Marker && entry->Marker->ActiveInHierarchy()) {
                    ++shown;
                    positions.push_back(entry->Marker->GetTransform().Position());
                    nearest = std::min(nearest, glm::distance(positions.back(), bus));
                }
            }
        }
    }
    if (shown == 0) {
        return Fail("no arrows lead the way");
    }
    if (nearest > within) {
        return Fail(fmt::format("the nearest of {} arrows is {:.0f} m from the bus", shown, nearest));
    }
    // Reached only with at least one arrow within the distance, so the look at the interface never
    // passes for want of arrows on the road.
    return !clear || ExpectArrowsInSight(positions, bus);
}

// Projects each arrow to the screen and looks for an image of the interface over that point. It
// fails on the first one covered. Arrows too far away or out of view are passed over, so it
// succeeds when none is in view.
bool Playtest::ExpectArrowsInSight(const std::vector<glm::vec3>& arrows, const glm::vec3& bus) {
    constexpr float kAhead = 120.0f;  ///< m: the arrows a driver reads the way by
    auto camera = Engine::Camera::Main();
    if (!camera) {
        return Fail("expect-arrows clear needs the drive's camera");
    }
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    // The rectangles compared below come from the layout, so it is brought up to date before any
    // of them is read.
    ui.LayoutAll();
    const glm::vec2 screen(ui.ScreenSize());
    for (const glm::vec3& arrow : arrows) {
        const glm::vec3 seen = camera->WorldToViewportPoint(arrow);
        // In viewport coordinates the picture spans 0 to 1 both ways, and z is the depth in front
        // of the camera. A point behind the camera can still land between 0 and 1 in x and y, so z
        // has to be tested as well.
        if (glm::distance(arrow, bus) > kAhead || seen.z <= 0.0f || seen.x < 0.0f || seen.x > 1.0f || seen.y < 0.0f || seen.y > 1.0f) {
            continue;
        }
        // From fractions of the picture to the units of ScreenRect: (0.5, 0.25) on a screen of
        // 1920 by 1080 becomes (960, 270).
        const glm::vec2 point = glm::vec2(seen) * screen;
        for (auto& canvas : ui.Canvases()) {
            // A canvas in world mode stands in the scene like any other object and is not laid
            // over the picture, so its rectangles are not compared with a point on the screen.
            if (canvas->mode == Engine::Canvas::Mode::World) {
                continue;
            }
            for (auto& image : canvas->Owner().GetComponentsInChildren<Engine::UiImage>()) {
                // An image hides the arrow only if enough of it is seen: its own alpha times that
                // of its canvas groups must exceed 0.2. An image of alpha 0.5 in a group faded to
                // 0.3 comes to 0.15 and is let through.
                if (image && image->Owner().ActiveInHierarchy() &&
                    image->DrawColour().a * Engine::CanvasGroup::AlphaOf(image->Owner()) > 0.2f &&
                    image->Owner().GetComponent<Engine::RectTransform>()->ScreenRect().Contains(point)) {
                    return Fail(fmt::format("\"{}\" covers the arrow {:.0f} m from the bus, at {:.0f}, {:.0f} on the screen",
                                            image->Owner().Name(), glm::distance(arrow, bus), point.x, point.y));
                }
            }
        }
    }
    return true;
}

// Each pass of the main loop asks the autopilot for controls, queues them as input and runs a
// frame. Callbacks count meanwhile what the game raises, and the totals go into a DriveRecord at
// the end. The command stops at its `until` condition, after `seconds`, on quitting, or when the
// drive state is left; `until` also decides what counts as success.
bool Playtest::DriveCommand(const std::string& manner, double seconds, DriveUntil until, bool answersEvents, const std::string& untilText) {
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive == nullptr || !drive->PlayerBus() || !drive->PlayerRoute()) {
        return Fail("drive needs a running drive: the state is " + StateName());
    }
    auto& input = Engine::InputSystem::Current();
    // The gamepad is connected once and stays so for later commands. The frame in between lets the
    // game take in the new device before any control of it is sent.
    if (!autopilotPadConnected) {
        input.Queue(Engine::PadConnectedEvent{kPad, "Autopilot", "Gamepad"});
        Frame();
        autopilotPadConnected = true;
    }
    const bool halt = manner == "halt";
    // The autopilot is kept while manner and route stay the same, so what it has in hand carries
    // over from one command to the next. `pilotRoute` is held weakly: once a route is gone, lock()
    // gives null and a new autopilot is built. A halt neither builds nor discards one, so the
    // drive after it goes on with the same autopilot.
    if (!halt && (!pilot || pilotManner != manner || pilotRoute.lock() != drive->PlayerRoute())) {
        pilot = std::make_unique<Autopilot>(manner == "careful" ? Autopilot::Style::Careful : Autopilot::Style::Reckless, game->Registry());
        pilotRoute = drive->PlayerRoute();
        pilotManner = manner;
    }
    if (pilot) {
        pilot->SetAnswersEvents(answersEvents);
    }
    // A drive driven over several commands is one drive of the summary.
    DriveRecord record;
    double earlier = 0.0;  ///< s driven by the commands before on this drive
    if (!drives.empty() && recordRoute.lock() == drive->PlayerRoute()) {
        record = drives.back();
        earlier = record.gameSeconds;
        // Taken off here and pushed back at the end with the new totals, which keeps one entry per
        // drive. A return added between here and those pushes would lose the record.
        drives.pop_back();
    }
    recordRoute = drive->PlayerRoute();
    const auto& route = *drive->PlayerRoute();
    // atoi reads the leading digits only: "12A" is recorded as 12, and a number that starts with a
    // letter as 0.
    record.route = route.RouteData() ? std::atoi(route.RouteData()->RouteNumber.c_str()) : 0;
    record.stops = route.NumberofStopsInRoute();
    record.bus = drive->PlayerBus()->Owner().Name();
    // Holds the route alive through this call. The frames below may end the drive state, and the
    // stops served are read from the route after that.
    const std::shared_ptr<BusRoute> kept = drive->PlayerRoute();
    // The counts go on from the record, so that they cover the whole drive and not just this
    // command.
    int collisions = record.collisions;
    int flashes = record.flashes;
    int fines = record.speedingFines;
    // The key under which the callbacks are added. They capture local variables of this call by
    // reference, so none of them may still be raised once the call has returned.
    Engine::Trackable counter;
    const bool traceFaults = std::getenv("KELVOR_AUTOPILOT_LOG") != nullptr;  // where each collision and fault was
    if (auto* notifications = game->Registry().Get<DrivingNotificationGameplay>()) {
        notifications->OnDrivingNotification.Add(counter, [&](DrivingNotificationGameplay&, const DrivingNotification& n) {
            using T = DrivingNotificationsType;
            const bool collision = n.type == T::HitObject || n.type == T::HitNPV || n.type == T::HitPedestrian;
            collisions += collision ? 1 : 0;
            if (traceFaults && (collision || n.type == T::RanRedLight || n.severity < 0.0f)) {
                const glm::vec3 at = drive->PlayerBus()->GetTransform().Position();
                fmt::print(stderr, "drive: {} {:.2f} at ({:.1f}, {:.1f}) after {:.1f} s\n", NameOf(n.type), n.severity, at.x, at.z,
                           Engine::Time::GameTime());
            }
            // A speeding notification counts as a fine only if its severity is negative; others of
            // the same type are not counted.
            fines += n.type == T::Speeding && n.severity < 0.0f ? 1 : 0;
        });
    }
    if (traceFaults) {
        // Captures nothing and is copied into each callback. It must not be captured by reference,
        // because this block has ended by the time the first contact is raised.
        auto describe = [](const char* kind, Engine::Object& bus, const Engine::Collision& collision) {
            const Engine::Object* hit = collision.collider ? &collision.collider->Owner() : nullptr;
            const glm::vec3 at = bus.GetTransform().Position();
            fmt::print(stderr, "drive: contact with {} {} ({}) at {:.1f} m/s, bus at ({:.1f}, {:.1f}), {:.1f} s{}\n", kind,
                       hit != nullptr ? hit->Name() : "?",
                       hit != nullptr && hit->ParentPointer() != nullptr ? hit->ParentPointer()->Name() : "",
                       glm::length(collision.relativeVelocity), at.x, at.z, Engine::Time::GameTime(),
                       BusCollisionHandler::StruckStanding(bus) ? ", it ran into the bus" : "");
        };
        BusCollisionHandler::OnCollisonNPV().Add(
            counter, [describe](Engine::Object& bus, const Engine::Collision& c, const Engine::Ref<IBusCollisionCar>& hit) {
                describe("car", bus, c);
                auto controller = Pellacor::Flowmere::AITrafficController::Instance();
                auto car = hit.As<Pellacor::Flowmere::AITrafficCar>();
                if (controller && car && car->assignedIndex >= 0) {
                    const auto& state = controller->CarState(car->assignedIndex);
                    const glm::vec3 local = glm::inverse(bus.GetTransform().Rotation()) * (state.position - bus.GetTransform().Position());
                    // The car's forward direction as seen from the bus: (0, 1) is a car going the
                    // same way, (0, -1) an oncoming one, and (1, 0) one that points to the bus's
                    // right.
                    const glm::vec3 heading = glm::inverse(bus.GetTransform().Rotation()) * (state.rotation * glm::vec3(0, 0, 1));
                    const float strayed = controller->LaneOffset(car->assignedIndex);
                    fmt::print(
                        stderr,
                        "drive:   the car is {:.1f} m right, {:.1f} m ahead, heading ({:.2f}, {:.2f}), {:.1f} m/s, route {} point {}/{}, "
                        "front {} {} {:.1f} m, yield {}, hold {}, light {}, {:.1f} m from its lane's end, {:.2f} m right of its lane, "
                        "kept {:.2f} m right, backing off {}\n",
                        local.x, local.z, heading.x, heading.z, state.speed, state.routeIndex, state.currentWaypoint, state.waypointCount,
                        state.frontHit, state.frontCar, state.frontHitDistance, state.yieldForCrossingTraffic, state.holdAtJunction,
                        state.stopForTrafficLight, glm::distance(state.position, state.finalPointPosition), strayed, state.keepRight,
                        state.backingOff);
                }
            });
        BusCollisionHandler::OnCollisonEnvironment().Add(counter, [describe](Engine::Object& bus, const Engine::Collision& c) {
            describe("something", bus, c);
            fmt::print(stderr, "drive:   on layer {}, body on layer {}\n", c.collider ? c.collider->Owner().Layer() : -1,
                       c.rigidBody ? c.rigidBody->Owner().Layer() : -1);
        });
        BusCollisionHandler::OnCollisonPedestrian().Add(
            counter, [describe](Engine::Object& bus, const Engine::Collision& c) { describe("person", bus, c); });
    }
    bool flashed = false;
    if (auto cameras = SpeedCameraGameplay::Instance()) {
        // `flashes` adds up over the whole drive, while `flashed` starts afresh with each command.
        // A drive until a flash therefore waits for a new one, even if an earlier command already
        // had one.
        cameras->SpeedingEvent.Add(counter, [&](SpeedCamera&, bool wasSpeeding) {
            flashes += wasSpeeding ? 1 : 0;
            flashed = flashed || wasSpeeding;
        });
    }
    // Every drive event that ends, with its result and what it did to the satisfaction.
    bool watchedStarted = false;
    bool watchedEnded = false;
    const std::optional<DriveEvent> watched = watchedEvent;
    auto* driveEvents = game->Registry().Get<DriveEventGameplay>();
    auto* satisfaction = game->Registry().Get<DrivingSatisfactionGameplay>();
    std::shared_ptr<SatisfactionChange> lastChange;
    if (driveEvents != nullptr) {
        driveEvents->OnEventStarted.Add(counter,
                                        [&](DriveEvent started) { watchedStarted = watchedStarted || (watched && started == *watched); });
        // An event that had started has just added its change of satisfaction when its end is raised.
        driveEvents->OnEventEnded.Add(counter, [&](DriveEvent ended, bool success) {
            const auto* changes = satisfaction != nullptr ? &satisfaction->SatisfactionChanges() : nullptr;
            const auto change = changes != nullptr && changes->Count() > 0 ? (*changes)[changes->Count() - 1] : nullptr;
            // The newest change belongs to this event only if it is there, was not already taken
            // for an earlier event, and names this event as its reason. Without the comparison
            // with `lastChange`, an event that succeeded once and was then dropped at its next try
            // would be entered a second time with the old change.
            if (!change || change == lastChange || !change->IsEvent() || change->changeReason.driveEvent != ended) {
                // Dropped before it started (nobody boarded to block the door, the next stop came too near): the
                // event asked for is forced again at the next chance.
                if (watched && ended == *watched) {
                    forcedEvent = *watched;
                }
                return;
            }
            lastChange = change;
            EventRecord entry{ended, success, change->requestedChange};
            endedEvents.push_back(entry);
            record.events.push_back(fmt::format("{} {} {:+.1f}", NameOf(ended), success ? "success" : "fail", entry.satisfaction));
            watchedEnded = watchedEnded || (watched && ended == *watched);
        });
    }
    // How early or late each stop is reached: the time left as it read in the frame before serving began (serving
    // stops the clock, so it reads 0 by the time the route says so).
    float timeLeft = kept->GetRemainingTimeForCurrentStop();
    kept->OnServeCurrentStop.Add(counter, [&](const Engine::Ref<BusStop>&) {
        // The stop with ID 0 gets no timetable entry. For the others the time left is rounded to
        // tenths: 12.34 becomes 12.3.
        if (kept->GetCurrentStopID() > 0) {
            record.timetable.emplace_back(kept->TimeToNextBusStop(), std::round(timeLeft * 10.0) / 10.0);
        }
    });
    // Set back by the seconds already driven, so that the time now minus `start` gives the whole
    // drive. With 40 s driven before and a clock at 100 s, `start` is 60, and at 130 s the record
    // reads 70 s.
    const double start = Engine::Time::GameTime() - earlier;
    // Limits the passes of the loop, not the game's clock. A pass that touches a control of the
    // interface runs frames of its own, so the command can take longer than `seconds`.
    const int frames = static_cast<int>(std::lround(seconds / kFrameSeconds));
    bool pressed = false;
    int resets = record.resets;
    int kerbs = record.kerbs;
    std::vector<bool> offAsphalt;  // each wheel of the bus and then of its rear part, as last seen
    glm::vec3 last = drive->PlayerBus()->GetTransform().Position();
    // The starting values for spotting a reset. Without the present fade as a start, a command
    // given in the middle of a fade would count that reset again.
    float lastFadeIn = drive->ResetHandler() ? drive->ResetHandler()->FadeInValue() : 0.0f;
    bool resetKeyDown = false;
    bool seen = false;
    std::vector<double> standingTold;
    TrafficWatch watch;
    // The same drive, whichever drive state plays it (the route drive or the developers' one).
    const std::string driveState = StateName();
    for (int i = 0; i < frames && !Engine::App::IsQuitting() && StateName() == driveState; ++i) {
        // Tested at the top of a pass, so the frame that brought the event has already been
        // counted in full, with its resets, kerbs and traffic.
        if ((until == DriveUntil::EventStarted && watchedStarted) || (until == DriveUntil::EventEnded && watchedEnded) ||
            (until == DriveUntil::Flash && flashed)) {
            break;
        }
        if (until == DriveUntil::Text && Expect(untilText)) {
            seen = true;
            break;
        }
        // The forced event comes at the first moment one of the handlers offers it.
        if (forcedEvent && driveEvents != nullptr && driveEvents->CurrentEvent() == DriveEvent::None) {
            bool offered = false;
            for (const auto& handler : driveEvents->Handlers()) {
                if (handler) {
                    const auto listed = handler->ListValidEvents();
                    offered = offered || std::ranges::find(listed, *forcedEvent) != listed.end();
                }
            }
            // The request is cleared only when the event was really generated. Otherwise it stands
            // and is tried again in the next frame, as long as no other event is running.
            if (offered && driveEvents->GenerateDriveEvent(*forcedEvent)) {
                forcedEvent.reset();
            }
        }
        Autopilot::Controls pad;
        if (halt) {
            // Stands where it is, doors shut, whatever happens: the brake brings it to rest and is let go there; a
            // brake pressed afresh at a standstill reverses, and a bus halted in a junction once backed into a tree.
            auto* now = states->GetCurrentState<StateDriveRoute>();
            const auto controller = now != nullptr && now->PlayerBus() ? now->PlayerBus()->GetVehicleController() : nullptr;
            // Without a controller to ask, the bus is taken to be rolling forward, which holds the
            // brake. Between -0.1 and 0.1 it counts as at rest and both pedals are let go.
            const float speed = controller ? controller->Speed() : 1.0f;
            pad.brake = speed > 0.1f ? 1.0f : 0.0f;
            pad.throttle = speed < -0.1f ? 1.0f : 0.0f;  // the throttle brakes a bus rolling backwards
        } else {
            pad = pilot->Step(kFrameSeconds);
        }
        Send(input, "rightTrigger", pad.throttle);
        Send(input, "leftTrigger", pad.brake);
        input.Queue(Engine::PadControlEvent{kPad, "leftStick", 0.0f, {pad.steer, 0.0f}});
        // Buttons go down for a frame and up the next, as a thumb would.
        Send(input, "buttonWest", pad.doors ? 1.0f : 0.0f);
        Send(input, "leftShoulder", pad.indicatorLeft ? 1.0f : 0.0f);
        Send(input, "rightShoulder", pad.indicatorRight ? 1.0f : 0.0f);
        Send(input, "buttonSouth", pad.interact && (i % 2 == 0) ? 1.0f : 0.0f);  // pressed and let go, until answered
        Send(input, "rightStickPress", pad.horn ? 1.0f : 0.0f);
        Send(input, "dpad/right", pad.wipers ? 1.0f : 0.0f);
        Send(input, "buttonNorth", pad.headlights ? 1.0f : 0.0f);
        // The reset has no pad button: the autopilot presses the key a player presses, down for a frame.
        if (resetKeyDown || pad.reset) {
            input.Queue(Engine::KeyEvent{"r", !resetKeyDown});
            resetKeyDown = !resetKeyDown;
        }
        // While one of these buttons is down, the tap below is put off. It runs frames of its own,
        // and the button would stay down through them instead of for a single frame.
        pressed = pad.doors || pad.indicatorLeft || pad.indicatorRight || pad.wipers || pad.headlights;
        // The game puts a bus back on the road now and then, with the screen faded out; no bus covers 5 m in a frame
        // by driving. A bus put back close to where it stood shows only in the fade.
        if (auto* now = states->GetCurrentState<StateDriveRoute>(); now != nullptr && now->PlayerBus()) {
            const glm::vec3 at = now->PlayerBus()->GetTransform().Position();
            const auto handler = now->ResetHandler();
            const float fadeIn = handler ? handler->FadeInValue() : 0.0f;
            // Both signs in the same frame add one reset, not two. The jump of 5 m would need 300
            // m/s at 60 frames a second. Only a rising fade counts, so the frames in which the
            // picture clears again add nothing.
            resets += glm::distance(at, last) > 5.0f || fadeIn > lastFadeIn ? 1 : 0;
            last = at;
            lastFadeIn = fadeIn;
            kerbs += WheelsRunOffAsphalt(*now->PlayerBus(), offAsphalt, traceFaults);
            if (traceFaults && i % 60 == 0) {
                TraceStandingCars(at, standingTold);
            }
        }
        // Has to stay ahead of the frame below. The callback for a served stop is raised inside
        // that frame and reads the value from here.
        timeLeft = kept->GetRemainingTimeForCurrentStop();
        // Touching a control runs its own frames; a screen that does not offer the sale yet is no failure.
        if (pad.tap.empty() || pressed || !Tap(pad.tap, false)) {
            failure.clear();
            Frame();
        }
        // Put back on the road with the screen faded out, the bus takes the cars round it off the road unseen.
        if (auto* now = states->GetCurrentState<StateDriveRoute>(); now != nullptr && now->PlayerBus()) {
            const auto handler = now->ResetHandler();
            if (!handler || handler->FadeInValue() <= 0.0f) {
                watch.Look(now->PlayerBus()->GetTransform().Position(), traceFaults);
            }
        }
    }
    record.traffic += watch.Found();
    // Frames also run between commands. Without this the last throttle, brake or button would stay
    // in force there and the bus would drive on with nobody steering.
    for (const char* control :
         {"rightTrigger", "leftTrigger", "buttonWest", "leftShoulder", "rightShoulder", "buttonSouth", "rightStickPress", "dpad/right"}) {
        Send(input, control, 0.0f);
    }
    input.Queue(Engine::PadControlEvent{kPad, "leftStick", 0.0f, {0.0f, 0.0f}});
    if (resetKeyDown) {
        input.Queue(Engine::KeyEvent{"r", false});
    }
    // The callbacks refer to variables of this call, so they are taken off before the frames of
    // the end shot and before any return.
    kept->OnServeCurrentStop.RemoveAll(counter);
    BusCollisionHandler::OnCollisonNPV().RemoveAll(counter);
    BusCollisionHandler::OnCollisonPedestrian().RemoveAll(counter);
    BusCollisionHandler::OnCollisonEnvironment().RemoveAll(counter);
    if (driveEvents != nullptr) {
        driveEvents->OnEventStarted.RemoveAll(counter);
        driveEvents->OnEventEnded.RemoveAll(counter);
    }
    record.flashes = flashes;
    record.speedingFines = fines;
    // A drive that was not asked to reach the end stores its record here as it stands, before the
    // result is judged, so that a command that fails still shows in the summary.
    if (until != DriveUntil::RouteEnd) {
        record.gameSeconds = Engine::Time::GameTime() - start;
        record.collisions = collisions;
        record.resets = resets;
        record.kerbs = kerbs;
        // The ID of the current stop equals the number of stops already behind the bus; once the
        // route is no longer active, the current one is served too. With 8 stops and ID 7 that
        // gives 7 while active and 8 afterwards. The cap keeps the count within the route.
        record.served = std::min(kept->GetCurrentStopID() + (kept->Active() ? 0 : 1), record.stops);
        drives.push_back(record);  // a drive stopped in the middle: the next command goes on with it
        if (until == DriveUntil::Text) {
            return seen;
        }
        if (until == DriveUntil::Flash) {
            return flashed || Fail("no speed camera flashed the bus in time");
        }
        // Both flags need a watched event to become true. Without one the drive runs until its
        // time is up, and the message then tells that an event has to be given first.
        return (until == DriveUntil::EventStarted ? watchedStarted : watchedEnded) ||
               Fail(watched ? NameOf(*watched) + " did not " + (until == DriveUntil::EventStarted ? "start" : "end") + " in time"
                            : std::string("until event-... needs given event NAME first"));
    }
    // The end shot runs after the last stop; the results follow it.
    for (int i = 0; i < 900 && StateName() == driveState && !kept->Active() && kept->NumberOfRemainingStops() <= 1; ++i) {
        Frame();
    }
    record.served = std::min(kept->GetCurrentStopID() + (kept->Active() ? 0 : 1), record.stops);
    record.collisions = collisions;
    record.resets = resets;
    record.kerbs = kerbs;
    record.gameSeconds = Engine::Time::GameTime() - start;
    record.peakMb = std::max(record.peakMb, PeakMbSinceLast());  // before the free pages go back, which the mark may miss
    record.residentMb = ResidentMb();
    record.programs = rendering && game->Renderer() != nullptr ? game->Renderer()->LastFrame().programs : 0;
    // The rating is read only once the results are up. A drive that ended in any other state keeps
    // the rank the record already had.
    if (StateName() == "RouteEnd") {
        if (auto* rating = game->Registry().Get<RatingGameplay>()) {
            record.rank = kRanks[static_cast<int>(rating->CurrentResult().Rank)];
        }
    }
    drives.push_back(record);
    return until != DriveUntil::Text || seen || Expect(untilText);
}

// Changes the bus in the middle of a drive and checks that the drive goes on: the new model is in
// place, the route is the same as before, a single bus is on a route, and no drive event has left
// anything behind.
bool Playtest::GivenBusChange(const std::vector<std::string>& w) {
    BusID model{};
    if (w.size() != 3 || !EnumHelper::TryParseString(w[2], model) || model == BusID::None) {
        return Fail("given bus-change takes a bus model, such as Voltara18");
    }
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive == nullptr || !drive->PlayerBus()) {
        return Fail("given bus-change needs a running drive: the state is " + StateName());
    }
    const std::shared_ptr<BusRoute> route = drive->PlayerRoute();
    auto changed = drive->ChangeBus(model);
    // The change runs over several frames, so the game has to be kept going until it is done, for
    // at most 600 frames. One that is still not done then fails the check below.
    for (int i = 0; i < 600 && !changed.IsDone() && !Engine::App::IsQuitting(); ++i) {
        Frame();
    }
    if (!changed.IsSucceeded() || !changed.Result()) {
        return Fail("the bus could not be changed to " + w[2]);
    }
    Frame();  // the old bus goes at the end of the frame
    // Compares the route itself and not its number: an equal route built anew would have lost the
    // stops already served. The drive and the new bus must both hold the very one from before the
    // change.
    if (!drive->PlayerBus() || drive->PlayerBus()->Owner().Name() != w[2] || drive->PlayerRoute() != route ||
        drive->PlayerBus()->CurrentRoute() != route) {
        return Fail("the drive does not go on with a " + w[2] + " on its route");
    }
    size_t buses = 0;
    // Counts the buses that have a route, so an old bus that is still around but off its route
    // does no harm, while two on a route, or none, fail.
    for (const auto& bus : Engine::World::Current().FindComponents<Bus>(true)) {
        buses += bus->CurrentRoute() ? 1 : 0;
    }
    if (buses != 1) {
        return Fail(fmt::format("{} buses drive the route after the change", buses));
    }
    // An incident of the old bus ends with it: nothing of it stays on the new one or in the street.
    std::vector<std::string> left;
    DriveEventLeftovers(left);
    std::string what;
    for (const auto& item : left) {
        what += (what.empty() ? "" : ", ") + item;
    }
    return left.empty() || Fail("the bus change left " + what + " behind");
}

// Adds a line to `left` for each trace of a drive event still in the world and leaves what is
// already there alone, so a caller can gather its own findings first, as CancelDrive does. If
// nothing is added, nothing was found. Several static cars add a line each.
void Playtest::DriveEventLeftovers(std::vector<std::string>& left) const {
    if (auto* events = game->Registry().Get<DriveEventGameplay>(); events != nullptr && events->CurrentEvent() != DriveEvent::None) {
        left.push_back("the drive event " + NameOf(events->CurrentEvent()));
    }
    auto& world = Engine::World::Current();
    if (!world.FindComponents<DriveEventHandlers::DriveEventMarker>().empty()) {
        left.push_back("a drive event's marker");
    }
    if (!world.FindComponents<DriveEventHandlers::BugSplashControllerData>().empty()) {
        left.push_back("the insect splash");
    }
    for (const auto& door : world.FindComponents<Bus>(true)) {
        if (door->areAnyDoorsBlocked()) {
            left.push_back("a blocked door on " + door->Owner().Name());
        }
    }
    for (const auto& audio : world.FindComponents<BusAudio>(true)) {
        if (audio->SleepingPassenger().IsValid()) {
            left.push_back("a snoring passenger");
        }
    }
    if (auto traffic = Pellacor::Flowmere::AITrafficController::Instance()) {
        for (int i = 0; i < traffic->CarCount(); ++i) {
            if (traffic->CarState(i).carStatic) {
                left.push_back("a car parked in a stop");
            }
        }
    }
}

// Returns an empty string when nobody is left, otherwise a text for the message. It may run frames
// for up to kLeavingSeconds, so the game can have moved on when it returns.
std::string Playtest::PassengersLeft() {
    // Those who got off, and those sent away from a stop, walk or fade out and go by themselves, also after the
    // drive: they get the time that takes. Anyone else still there is one the drive forgot.
    auto leaving = [](const PassengerComponent& passenger) {
        return passenger.IsReleased() || passenger.BoardingState == EBoardingState::GotOff;
    };
    auto passengers = Engine::World::Current().FindComponents<PassengerComponent>(true);
    const int frames = static_cast<int>(std::lround(kLeavingSeconds / kFrameSeconds));
    // Waits only while everyone still there is on the way out. A single passenger who is not ends
    // the wait at once, since more time would not remove that one. The list is fetched anew after
    // each frame because people vanish from it.
    for (int i = 0; i < frames && !passengers.empty() && std::ranges::all_of(passengers, [&](const auto& p) { return leaving(*p); }); ++i) {
        Frame();
        passengers = Engine::World::Current().FindComponents<PassengerComponent>(true);
    }
    if (passengers.empty()) {
        return {};
    }
    std::map<std::string, int> kinds;
    for (const auto& passenger : passengers) {
        const EBoardingState state = passenger->BoardingState;
        // Leaving is tested first, so someone sent away from a stop counts as leaving even if the
        // boarding state still says otherwise. The counts per kind are joined to a text such as "3
        // passengers (2 aboard, 1 at a stop)".
        ++kinds[leaving(*passenger)                 ? fmt::format("still leaving after {} s", kLeavingSeconds)
                : state == EBoardingState::Boarded  ? std::string("aboard")
                : state == EBoardingState::Boarding ? std::string("at a stop")
                                                    : fmt::format("in state {}", static_cast<int>(state))];
    }
    std::string what;
    for (const auto& [kind, count] : kinds) {
        what += fmt::format("{}{} {}", what.empty() ? "" : ", ", count, kind);
    }
    return fmt::format("{} passengers ({})", passengers.size(), what);
}

bool Playtest::CancelDrive() {
    auto* states = game->Registry().Get<GameStateManager>();
    if (states == nullptr || states->GetCurrentState<StateDriveRoute>() == nullptr) {
        return Fail("cancel-drive needs a running drive: the state is " + StateName());
    }
    // As a player does it: the pause menu, its end button, and yes to the question.
    if (!Pad("start", "press")) {
        return false;
    }
    // Half a second at 60 frames a second for the pause menu to come up before its button is
    // tapped; the question after it gets the same.
    Frames(30);
    if (!Tap("pause_end", false)) {
        return false;
    }
    Frames(30);
    if (!Tap("PopupConfirm", false)) {
        return false;
    }
    const int frames = static_cast<int>(std::lround(60.0 / kFrameSeconds));
    // The menu must also take input, not just be the current state, before the wait ends early.
    // Otherwise it goes on for up to 3600 frames.
    for (int i = 0; i < frames && !(StateName() == "MainMenu" && TakesInput()) && !Engine::App::IsQuitting(); ++i) {
        Frame();
    }
    if (StateName() != "MainMenu") {
        return Fail("the cancelled drive did not return to the main menu: the state is " + StateName());
    }
    // Nothing of the drive may stay behind: no bus on a route, no passenger, no pause, no stop to serve.
    std::vector<std::string> left;
    for (const auto& bus : Engine::World::Current().FindComponents<Bus>(true)) {
        if (bus->CurrentRoute()) {
            left.push_back("the bus " + bus->Owner().Name());
        }
    }
    if (const std::string passengers = PassengersLeft(); !passengers.empty()) {
        left.push_back(passengers);
    }
    if (auto* pause = game->Registry().Get<PauseManager>(); pause != nullptr && pause->IsPaused()) {
        left.push_back("the pause " + pause->Tokens().front());
    }
    // Asks for the drive state by type, as it is no longer the current one. The state object
    // outlives the drive, so a bus or route it still holds would carry over into the next.
    if (auto* drive = states->GetState<StateDriveRoute>(); drive != nullptr && (drive->PlayerBus() || drive->PlayerRoute())) {
        left.push_back("the drive's bus or route");
    }
    DriveEventLeftovers(left);
    if (!left.empty()) {
        std::string what;
        for (const auto& item : left) {
            what += (what.empty() ? "" : ", ") + item;
        }
        return Fail("the cancelled drive left " + what + " behind");
    }
    return true;
}

// Compares the total experience of the driver or of the management, as `driver` says, with a lower
// limit. A total equal to `least` passes.
bool Playtest::ExpectExperience(bool driver, int64_t least) {
    auto* experience = game->Registry().Get<ExperienceManager>();
    if (experience == nullptr) {
        return Fail("the game has no experience service");
    }
    const int64_t total = driver ? experience->DriverInfo().TotalXP() : experience->ManagmentInfo().TotalXP();
    return total >= least || Fail(fmt::format("the {} experience is {}, not at least {}", driver ? "driver" : "management", total, least));
}

// Compares the colours stored for the active bus of the fleet with those on the materials of the
// bus that drives, part by part. It needs a bus with colours of its own, since the maker's paint
// gives nothing to compare.
bool Playtest::ExpectPaint() {
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive == nullptr || !drive->PlayerBus()) {
        return Fail("expect-paint needs a running drive: the state is " + StateName());
    }
    auto* fleet = game->Registry().Get<BusManager>();
    if (fleet == nullptr || !fleet->HasActiveBus()) {
        return Fail("the company has no bus to drive");
    }
    const BusCustomization& paint = fleet->ActiveBus().Customization;
    if (!paint.OverrideColor) {
        return Fail("the bus driven wears the maker's paint, not colours of its own");
    }
    const glm::vec4 primary = PaintColour(paint.PrimaryColor);
    const glm::vec4 secondary = PaintColour(paint.SecondaryColor);
    int painted = 0;
    for (const auto& hookup : drive->PlayerBus()->Owner().GetComponentsInChildren<BusCustomizationHookup>(true)) {
        for (const auto& element : hookup->elements) {
            // Parts that take no paint are passed over and not counted. This is decided before the
            // material is looked at, so from here on anything missing is an error.
            if (!element.renderer || !element.customizableMaterial || element.materialIndex < 0) {
                continue;
            }
            const auto& materials = element.renderer->materials;
            const auto slot = static_cast<size_t>(element.materialIndex);
            // A slot past the end of the renderer's materials gives null and so fails the check
            // below like a wrong colour; it is not passed over.
            const Engine::Material* worn = slot < materials.size() ? materials[slot].get() : nullptr;
            const glm::vec4* first = worn != nullptr ? worn->values.FindColour("_PrimaryColor") : nullptr;
            const glm::vec4* second = worn != nullptr ? worn->values.FindColour("_SecondaryColor") : nullptr;
            // The colours are floats, so they are compared by distance with a small tolerance and
            // not for equality. All four channels enter into it, alpha included.
            if (first == nullptr || second == nullptr || glm::distance(*first, primary) > 1e-4f ||
                glm::distance(*second, secondary) > 1e-4f) {
                return Fail(fmt::format("{} of the bus on the road is not in the garage's colours", element.renderer->Owner().Name()));
            }
            ++painted;
        }
    }
    // Without this a bus on which no part could be compared would pass, as the loop finds nothing
    // wrong when it has nothing to look at.
    return painted > 0 || Fail("the bus on the road has no painted part");
}

}  // namespace Taviq::Kelvor
