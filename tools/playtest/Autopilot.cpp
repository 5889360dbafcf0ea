#include "Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include <glm/geometric.hpp>

#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "drive/DriveEventGameplay.h"
#include "drive/TicketGameplay.h"
#include "drive/events/DriveEventHandlerCarInBusStop.h"
#include "drive/events/DriveEventHandlerWindscreenDirty.h"
#include "drive/state/StateDriveRoute.h"
#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/ERIAITrafficLight.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Transform.h"
#include "roadnet/AutoLights.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/ERIPath.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/RoadPosition.h"
#include "roadnet/Spline.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"
#include "vehicle/BusCollisionHandler.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

namespace {

constexpr float kSpacing = 2.0f;     ///< m between path points
constexpr float kIntoStop = 14.0f;   ///< m of path before the stopping point steered by heading for it
constexpr float kOtherWay = 40.0f;   ///< m round the place it backed off from that the bus steers another way
constexpr float kShiftRate = 0.12f;  ///< m the line followed moves across for each metre rolled
constexpr float kRoundRate = 0.3f;   ///< m across for each metre rolled while it pulls out round a car
constexpr float kInLane = 1.5f;      ///< m right or left of the lane's middle that the line stays within unless it goes round
constexpr float kCheckAt = 8.0f;     ///< m rolled at which the log compares the foreseen nose with the real one

struct Manner {
    float cruise;     ///< m/s on a straight
    float cornering;  ///< m/s through a sharp turn
    float braking;    ///< m/s² it plans to stop with
    float halt;       ///< m from the stopping point at which it counts as there
    bool indicates;
    bool sellsTickets;
    bool lightsUp;  ///< switches the headlamps on while the town's lamps are lit
};

Manner MannerOf(Autopilot::Style style) {
    if (style == Autopilot::Style::Careful) {
        return {8.0f, 4.0f, 1.0f, 1.5f, true, true, true};
    }
    return {15.0f, 9.0f, 5.0f, 7.0f, false, false, false};
}

/// The points of a path segment, along its lane from where the segment starts to where it ends.
void Sample(const ERIPathSegment& segment, std::vector<glm::vec3>& points) {
    const auto& spline = segment.Spline();
    if (!spline || !segment.Start() || !segment.End()) {
        return;
    }
    const float from = spline->GetDistanceBetween(spline->Start(), *segment.Start());
    const float to = spline->GetDistanceBetween(spline->Start(), *segment.End());
    for (float d = from; d < to; d += kSpacing) {
        if (auto at = spline->GetSplinePositionAtDistance(d)) {
            points.push_back(spline->GetPos(*at));
        }
    }
    points.push_back(spline->GetPos(*segment.End()));
}

/// The brake that stops the bus without reversing it: on a standing bus the brake pedal drives backwards.
float Hold(float speed) { return speed > 0.15f ? 1.0f : 0.0f; }

/// rad of heading change over the few metres of path round point i, seen from above.
float HeadingChange(const std::vector<glm::vec3>& path, size_t i) {
    if (i < 2 || i + 2 >= path.size()) {
        return 0.0f;
    }
    const glm::vec2 a(path[i].x - path[i - 2].x, path[i].z - path[i - 2].z);
    const glm::vec2 b(path[i + 2].x - path[i].x, path[i + 2].z - path[i].z);
    if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) {
        return 0.0f;
    }
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

glm::vec2 Flat2(const glm::vec3& v) { return {v.x, v.z}; }

glm::vec2 SafeNormalize(glm::vec2 v, glm::vec2 fallback) { return glm::length(v) > 1e-4f ? glm::normalize(v) : fallback; }

/// How far `v` points to the right of the direction `along`, seen from above (x right of z).
float Rightness(glm::vec2 along, glm::vec2 v) { return along.y * v.x - along.x * v.y; }

/// 1/m of the path's bend round point i over a few metres, positive to the right.
float Curvature(const std::vector<glm::vec3>& path, size_t i) {
    const size_t from = i >= 2 ? i - 2 : 0;
    const size_t to = std::min(path.size() - 1, i + 2);
    if (to < from + 2) {
        return 0.0f;
    }
    const glm::vec2 a = Flat2(path[from + 1]) - Flat2(path[from]);
    const glm::vec2 b = Flat2(path[to]) - Flat2(path[to - 1]);
    float length = 0.0f;
    for (size_t k = from; k < to; ++k) {
        length += glm::distance(Flat2(path[k]), Flat2(path[k + 1]));
    }
    if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f || length < 1e-3f) {
        return 0.0f;
    }
    // The heading change from the first piece to the last, over the distance between their middles.
    const float turn = std::atan2(Rightness(a, b), glm::dot(a, b));
    return turn / std::max(length - 0.5f * (glm::length(a) + glm::length(b)), 1.0f);
}

/// The middles of the bus's front and rear axles, seen from above; left as they are for a bus without wheels.
void Axles(const Bus& bus, glm::vec2& front, glm::vec2& rear) {
    // Slots 0 and 3 are the steered front wheels, the others the rear axle or axles.
    glm::vec2 frontSum{0.0f};
    glm::vec2 rearSum{0.0f};
    int frontCount = 0;
    int rearCount = 0;
    for (size_t slot = 0; slot < bus.allWheels.size(); ++slot) {
        if (const auto& wheel = bus.allWheels[slot]) {
            const glm::vec2 at = Flat2(wheel->GetTransform().Position());
            if (slot == 0 || slot == 3) {
                frontSum += at;
                ++frontCount;
            } else {
                rearSum += at;
                ++rearCount;
            }
        }
    }
    if (frontCount > 0 && rearCount > 0) {
        front = frontSum / static_cast<float>(frontCount);
        rear = rearSum / static_cast<float>(rearCount);
    }
}

/// The bus as its colliders and wheels have it: the body's box, the axles, an articulated bus's joint and rear part.
BusOutline OutlineOf(const Bus& bus) {
    BusOutline outline;
    const auto& transform = bus.GetTransform();
    if (auto box = bus.Owner().GetComponent<Engine::BoxCollider>()) {
        outline.halfWidth = box->Size().x * 0.5f;
        outline.nose = box->Centre().z + box->Size().z * 0.5f;
        outline.tail = box->Centre().z - box->Size().z * 0.5f;
    }
    glm::vec2 front = Flat2(transform.Position()) + Flat2(transform.Forward()) * 3.0f;
    glm::vec2 rear = Flat2(transform.Position()) - Flat2(transform.Forward()) * 3.0f;
    Axles(bus, front, rear);
    const glm::vec2 origin = Flat2(transform.Position());
    const glm::vec2 forward = SafeNormalize(Flat2(transform.Forward()), {0.0f, 1.0f});
    outline.frontAxle = glm::dot(front - origin, forward);
    outline.rearAxle = glm::dot(rear - origin, forward);
    const Engine::Transform* part = bus.GetBendyBusRear();
    if (part == nullptr) {
        return outline;
    }
    outline.articulated = true;
    outline.joint = glm::dot(Flat2(part->Position()) - origin, forward);
    const Engine::Object& rearPart = part->Owner();
    if (auto box = rearPart.GetComponent<Engine::BoxCollider>()) {
        outline.trailerTail = -(box->Centre().z - box->Size().z * 0.5f);
    }
    float axle = 0.0f;
    int count = 0;
    for (const auto& wheel : rearPart.GetComponentsInChildren<Engine::WheelCollider>()) {
        axle += -part->InverseTransformPoint(wheel->GetTransform().Position()).z;
        ++count;
    }
    if (count > 0) {
        outline.trailerAxle = axle / static_cast<float>(count);
    }
    return outline;
}

/// Where the bus stands now.
BusPose PoseOf(const Bus& bus, const BusOutline& outline) {
    const auto& transform = bus.GetTransform();
    BusPose pose;
    pose.forward = SafeNormalize(Flat2(transform.Forward()), {0.0f, 1.0f});
    pose.rearAxle = Flat2(transform.Position()) + pose.forward * outline.rearAxle;
    if (const Engine::Transform* part = bus.GetBendyBusRear()) {
        pose.trailerAxle = Flat2(part->Position()) - SafeNormalize(Flat2(part->Forward()), pose.forward) * outline.trailerAxle;
    }
    return pose;
}

/// Whether the light of the junction shows green to the approach nearest `point`; none for a junction without one.
std::optional<bool> LightShowsGreen(const ERIConnectorData& junction, int32_t id, const glm::vec3& point) {
    auto light = ERIAITrafficLightCoupler::GetTrafficLight(id);
    if (!light || !light->trafficLightManager) {
        return std::nullopt;
    }
    int slot = -1;
    float closest = 1e9f;
    for (int k = 0; k < junction.RoadCount(); ++k) {
        const float d = glm::distance(junction.connectionPoints[static_cast<size_t>(k)], point);
        if (d < closest) {
            closest = d;
            slot = k;
        }
    }
    const auto& manager = *light->trafficLightManager;
    return light->GroupForSlot(slot) == manager.currentGroupIndex &&
           manager.currentGroupCycle == Pellacor::Flowmere::TrafficLightCycle::Green;
}

const ERINetwork* NetworkOrNone() {
    try {
        return &ERINetwork::Instance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

Autopilot::Autopilot(Style style, ApplicationManager& registry, bool answersEvents)
    : style(style), registry(&registry), answersEvents(answersEvents), debug(std::getenv("KELVOR_AUTOPILOT_LOG") != nullptr) {}

StateDriveRoute* Autopilot::Drive() const {
    auto* states = registry->Get<GameStateManager>();
    return states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
}

void Autopilot::PlanTo(const BusStop& stop, const Bus& bus) {
    path.clear();
    turning.clear();
    crossings.clear();
    nearest = 0;
    const ERINetwork& network = ERINetwork::Instance();
    const auto& transform = bus.GetTransform();
    RoadPositionProviderPosDir start(transform.Position(), transform.Forward());
    const auto end = stop.StopRoadPosition();
    if (end) {
        RoadPositionProviderPassthrough target(*end);
        const IRoadPositionProvider* ends[] = {&target};
        try {
            if (auto found = PathfindingHelper::FindShortestPath(network, start, ends)) {
                for (const auto& segment : found->Segments()) {
                    const size_t from = path.size();
                    Sample(segment, path);
                    turning.resize(path.size(), segment.ConnectorLaneRef().has_value());
                    if (segment.ConnectorLaneRef()) {
                        NoteCrossing(*segment.ConnectorLaneRef(), from);
                    }
                }
            }
        } catch (const std::exception&) {
            path.clear();  // off the network: head for the stop in a straight line
            turning.clear();
        }
    }
    // The lane's sampled end lands a few centimetres either side of the stopping point. One just past it made the path
    // double back at its very end, and the look-out, rolling the bus on along it, swung its nose hard onto the pavement
    // and into somebody on a bench there: the bus then stood before the stop for ever.
    const glm::vec3 stopping = stop.GetBusStopPoint();
    while (path.size() >= 2 && glm::dot(Flat2(stopping) - Flat2(path.back()), Flat2(path.back()) - Flat2(path[path.size() - 2])) <= 0.0f) {
        path.pop_back();
    }
    path.push_back(stopping);
    turning.resize(path.size(), false);
    if (debug) {
        std::fprintf(stderr, "autopilot: the way to the next stop planned, %zu give-way lines on it\n", crossings.size());
    }
}

void Autopilot::NoteCrossing(const ERIConnectorLaneReference& lane, size_t from) {
    constexpr size_t kBack = 12;  ///< path points before the junction within which its line may lie
    const auto traffic = Pellacor::Flowmere::AITrafficController::Instance();
    const auto mapper = ERITrafficMapper::Instance();
    if (!traffic || !mapper || path.size() <= from) {
        return;
    }
    for (const auto& entry : mapper->GetRoutesForConnector(lane.connectorId)) {
        if (!(entry.connectorLaneReference == lane) || !entry.route || entry.route->routeIndex < 0) {
            continue;
        }
        Crossing crossing{GiveWayLook::For(*traffic, entry.route->routeIndex)};
        if (crossing.look.Empty()) {
            return;
        }
        float best = 1e9f;
        for (size_t i = from >= kBack ? from - kBack : 0; i < path.size(); ++i) {
            if (const float d = FlatDistance(path[i], crossing.look.Line()); d < best) {
                best = d;
                crossing.line = i;
            }
        }
        for (size_t i = crossing.line; i + 1 < path.size(); ++i) {
            crossing.through += glm::distance(path[i], path[i + 1]);
        }
        crossings.push_back(std::move(crossing));
        return;
    }
}

int Autopilot::TurnAhead() const {
    // The heading change over the stretch from a little behind to some way ahead: a turn to come or under way.
    const size_t from = nearest >= 4 ? nearest - 4 : 0;
    const size_t to = std::min(path.size() - 1, nearest + 14);
    if (to < from + 3) {
        return 0;
    }
    const glm::vec3 a = path[from + 1] - path[from];
    const glm::vec3 b = path[to] - path[to - 1];
    const float cross = a.z * b.x - a.x * b.z;
    const float angle = std::atan2(cross, a.x * b.x + a.z * b.z);
    constexpr float kTurn = 0.6f;  ///< rad
    return angle > kTurn ? Vehicle::IndicatorStateRight : angle < -kTurn ? Vehicle::IndicatorStateLeft : 0;
}

bool Autopilot::InJunction() const {
    constexpr float kClear = 2.0f;  ///< m beyond the nose and the tail that count too
    if (turning.empty() || nearest >= turning.size()) {
        return false;
    }
    const float ahead = outline.nose + kClear;
    const float behind = -(outline.articulated ? outline.joint - outline.trailerTail : outline.tail) + kClear;
    float walked = 0.0f;
    for (size_t i = nearest; i < turning.size() && walked <= ahead; ++i) {
        if (turning[i]) {
            return true;
        }
        walked += i + 1 < path.size() ? glm::distance(path[i], path[i + 1]) : ahead;
    }
    walked = 0.0f;
    for (size_t i = nearest; i > 0 && walked <= behind; --i) {
        walked += glm::distance(path[i], path[i - 1]);
        if (turning[i - 1]) {
            return true;
        }
    }
    return false;
}

float Autopilot::RemainingPath(const glm::vec3& position) {
    // The nearest point ahead of the last one, within a short window so a loop in the path is not cut short.
    float best = 1e9f;
    const size_t last = std::min(path.size(), nearest + 30);
    for (size_t i = nearest; i < last; ++i) {
        const float d = glm::distance(glm::vec2(path[i].x, path[i].z), glm::vec2(position.x, position.z));
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    float remaining = 0.0f;
    for (size_t i = nearest; i + 1 < path.size(); ++i) {
        remaining += glm::distance(path[i], path[i + 1]);
    }
    if (nearest + 1 >= path.size()) {
        // At the end: what is left is the distance to the stopping point, counted as negative once passed.
        const glm::vec3 toEnd = path.back() - position;
        return glm::length(glm::vec2(toEnd.x, toEnd.z));
    }
    return remaining;
}

void Autopilot::Steer(Controls& out, const Bus& bus, float speed) const {
    if (path.size() < 2) {
        return;
    }
    float left = 0.0f;  // m of path to the stopping point
    for (size_t i = nearest; i + 1 < path.size() && left < kIntoStop; ++i) {
        left += glm::distance(path[i], path[i + 1]);
    }
    // After backing off from something it was wedged against, the bus takes the next stretch another way: it heads
    // for a point ahead, which cuts a corner where following the lane swung it into a tree.
    const bool otherWay = wedgedOnce && FlatDistance(bus.GetTransform().Position(), backedFrom) < kOtherWay;
    if (left < kIntoStop || style == Style::Reckless || otherWay) {
        // Into the stop the path leaves the lane for the kerb: the bus heads for the stopping point itself. The
        // reckless driver heads for a point ahead all the way, cutting the corners it takes too fast.
        SteerAt(out, bus, speed);
        return;
    }
    // The middle of the wheelbase follows the path, as a bus driver steers: the wheel turns with the bend ahead and
    // corrects what that point is off the path and the bus's heading off the path's. Round a corner the front then
    // swings a little wide and the rear cuts a little inside, each by a metre or less in the tightest; following a
    // point ahead of the bus instead cut every corner by metres, onto the pavement.
    size_t at = nearest;
    const float wheel = WheelFor(outline, PoseOf(bus, outline), speed, shift, at);
    out.steer = StickFor(glm::degrees(wheel) / glm::degrees(maxWheel));
}

float Autopilot::WheelFor(const BusOutline& shape, const BusPose& pose, float speed, float across, size_t& at) const {
    const float wheelBase = std::max(shape.WheelBase(), 2.0f);
    const glm::vec2 forward = pose.forward;
    const glm::vec2 middle = pose.rearAxle + forward * (wheelBase * 0.5f);
    // The path's point nearest to that middle, near the one given.
    size_t found = at;
    float best = 1e9f;
    for (size_t i = at >= 10 ? at - 10 : 0; i < std::min(path.size() - 1, at + 4); ++i) {
        const float d = glm::distance(Flat2(path[i]), middle);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    at = std::min(found, path.size() - 2);
    const glm::vec2 along = SafeNormalize(Flat2(path[at + 1]) - Flat2(path[at]), forward);
    const float offset = Rightness(along, middle - Flat2(path[at]));
    const float heading = std::atan2(Rightness(along, forward), glm::dot(along, forward));
    // The bend a little ahead, the wheel taking a moment to turn.
    const float preview = 1.0f + std::abs(speed) * 0.4f;
    const size_t bend = std::min(path.size() - 1, at + static_cast<size_t>(preview / kSpacing));
    return WheelToFollow(shape, {Curvature(path, bend), offset, heading, bend < turning.size() && turning[bend]}, across, maxWheel);
}

void Autopilot::SteerAt(Controls& out, const Bus& bus, float speed) const {
    const auto& transform = bus.GetTransform();
    const glm::vec3 position = transform.Position();
    const float lookahead = std::clamp(speed * 1.1f + 6.0f, 7.0f, 20.0f);
    glm::vec3 target = path.back();
    float walked = 0.0f;
    for (size_t i = nearest; i + 1 < path.size(); ++i) {
        walked += glm::distance(path[i], path[i + 1]);
        if (walked >= lookahead) {
            target = path[i + 1];
            break;
        }
    }
    const glm::vec3 to = target - position;
    const float alpha = std::atan2(glm::dot(to, transform.Right()), glm::dot(to, transform.Forward()));
    // Pure pursuit with the front axle some metres ahead of the bus's origin.
    constexpr float kWheelBase = 6.0f;
    const float distance = std::max(glm::length(to), 1.0f);
    const float wheel = std::atan(2.0f * kWheelBase * std::sin(alpha) / distance);
    out.steer = StickFor(std::clamp(wheel / glm::radians(35.0f), -1.0f, 1.0f));
}

float Autopilot::StickFor(float steer) {
    // A thumb pushes the stick past its dead zone for the slightest turn of the wheel; a stick held inside it steers
    // nothing, and the bus ran a metre and more beside its lane until the pursuit asked for more than the dead zone.
    if (std::abs(steer) < 1e-3f || !Engine::InputSystem::HasCurrent()) {
        return steer;
    }
    const Engine::InputSettings& settings = Engine::InputSystem::Current().settings;
    const float span = settings.stickDeadZoneMax - settings.stickDeadZoneMin;
    return std::copysign(std::min(settings.stickDeadZoneMin + span * std::abs(steer), 1.0f), steer);
}

float Autopilot::TrafficLimit(float speed, float braking) const {
    // What stands on the way ahead: the first traffic car on the path, and a light that does not show green.
    constexpr float kLook = 50.0f;       ///< m of path looked along
    constexpr float kCarGap = 9.0f;      ///< m from the bus's middle to a car's middle when queued behind it
    constexpr float kLineBefore = 3.0f;  ///< m short of a junction's edge where the bus waits at a light
    constexpr float kHalfBus = 9.0f;     ///< m from the middle of the longest rigid bus to its tail
    constexpr float kStraighten = 5.0f;  ///< m past a turn that an articulated bus's rear part takes to come straight
    float stopAt = 1e9f;
    const ERINetwork* network = NetworkOrNone();
    float walked = 0.0f;
    int junctionChecked = -1;
    float junctionEntry = -1.0f;  // m along the path where the next junction begins, and where it ends
    float junctionExit = -1.0f;
    for (size_t i = nearest; i + 1 < path.size() && walked < kLook; ++i) {
        walked += glm::distance(path[i], path[i + 1]);
        const glm::vec3& at = path[i + 1];
        // A car coming the other way in the next lane is passed, not queued behind: waiting for it while it waits
        // for the bus holds both for good.
        const glm::vec2 along = SafeNormalize(Flat2(path[i + 1] - path[i]), {0.0f, 1.0f});
        for (const SeenCar& car : cars) {
            const bool oncoming = glm::dot(car.heading, along) < -0.5f;
            if (car.shown && !oncoming && FlatDistance(car.position, at) < 2.0f) {
                stopAt = std::min(stopAt, walked - kCarGap);
            }
        }
        if (network == nullptr) {
            continue;
        }
        if (junctionChecked >= 0) {
            const ERIConnectorData& junction = network->GetConnector(junctionChecked);
            if (junctionExit < 0.0f && glm::distance(junction.centerPoint, at) > junction.Radius()) {
                junctionExit = walked;
            }
            continue;
        }
        for (int32_t id = 0; id < static_cast<int32_t>(network->connectors.size()); ++id) {
            const ERIConnectorData& junction = network->GetConnector(id);
            if (glm::distance(junction.centerPoint, at) > junction.Radius()) {
                continue;
            }
            junctionChecked = id;
            junctionEntry = walked;
            const std::optional<bool> green = LightShowsGreen(junction, id, at);
            if (!green) {
                break;
            }
            const float line = walked - kLineBefore;
            // Past the point where it could stop kindly, the bus goes on over the line.
            if (!*green && line > speed * speed / (2.0f * braking * 2.0f)) {
                stopAt = std::min(stopAt, line);
            }
            break;
        }
    }
    // The junction is kept clear: when the queue ahead would leave the bus standing in it, where it blocks the
    // crossing traffic, the bus waits before it, unless it is over the line already. An articulated bus needs room
    // for its rear part too, and for that to come straight: queued in the turn, it stood bent across the lane beside.
    if (junctionChecked >= 0 && stopAt < 1e8f) {
        const float line = junctionEntry - kLineBefore;
        const float exit = junctionExit >= 0.0f ? junctionExit : walked;
        const float tail = outline.articulated ? outline.trailerTail - outline.joint + kStraighten : kHalfBus;
        if (line > 0.0f && stopAt > line && stopAt - tail < exit) {
            stopAt = line;
        }
    }
    return stopAt >= 1e8f ? 1e9f : std::sqrt(2.0f * braking * std::max(0.0f, stopAt));
}

float Autopilot::GiveWayLimit(float speed, float braking, float seconds) {
    constexpr float kLook = 60.0f;    ///< m of path looked along for a line
    constexpr float kShort = 0.5f;    ///< m between the nose and the line where the bus waits
    constexpr float kPickUp = 1.0f;   ///< m/s² the bus gathers speed with from the line
    constexpr float kSpare = 1.0f;    ///< s more than the bus takes to get through that it wants before the next car
    constexpr float kLooking = 4.0f;  ///< m/s it comes up to the line at, looking, from where it still stops kindly
    constexpr float kFirm = 3.0f;     ///< m/s² it still stops with for a car that comes
    float walked = 0.0f;
    size_t at = nearest;
    for (const Crossing& crossing : crossings) {
        if (crossing.line < nearest) {
            continue;
        }
        for (; at < crossing.line && at + 1 < path.size(); ++at) {
            walked += glm::distance(path[at], path[at + 1]);
        }
        if (walked > kLook) {
            break;
        }
        const float toLine = walked - outline.nose;  // m from the nose
        const float stopAt = toLine - kShort;
        // Over the line, or past where it could still stop with a firm foot, the bus goes on through. Going on from
        // where it could stop kindly, as at a light, it went into the junction at 7 m/s 12 m out and met a car
        // turning across it there.
        if (stopAt < 0.0f || (stopAt < speed * speed / (2.0f * kFirm) && speed > 1.0f)) {
            continue;
        }
        const std::optional<float> arrival = crossing.look.FirstArrival(cars);
        // Time for the whole bus to be through the junction, pulling away from where it is.
        const float length = outline.nose - (outline.articulated ? outline.joint - outline.trailerTail : outline.tail);
        const float distance = std::max(toLine, 0.0f) + crossing.through + length;
        const float v = std::max(speed, 0.0f);
        const float needed = (std::sqrt(v * v + 2.0f * kPickUp * distance) - v) / kPickUp + kSpare;
        // Where its lane has the right of way, or a green light, the bus only lets by what has gone in before it:
        // coming on a fresh green at a town speed, it met a car still turning into its way out of the junction.
        if (!crossing.look.BusGivesWay()) {
            if (!arrival || *arrival > needed) {
                continue;
            }
            return std::sqrt(2.0f * braking * stopAt);
        }
        if (!arrival || *arrival > needed) {
            if (debug && giveWayWait > 0.0f) {
                std::fprintf(stderr, "autopilot: gave way for %.1f s at %.1f %.1f\n", giveWayWait, crossing.look.Line().x,
                             crossing.look.Line().z);
            }
            giveWayWait = 0.0f;
            return std::sqrt(kLooking * kLooking + 2.0f * braking * stopAt);
        }
        giveWayWait += std::abs(speed) < 0.3f ? seconds : 0.0f;
        return std::sqrt(2.0f * braking * stopAt);
    }
    return 1e9f;
}

float Autopilot::CornerLimit(float speed, float braking, float seconds) {
    constexpr float kLook = 40.0f;         ///< m of path looked along for a corner
    constexpr float kSharp = 0.3f;         ///< rad of heading change over 8 m of path: a corner a long bus swings wide in
    constexpr float kSwing = 5.0f;         ///< m round the corner's path that the bus's nose and tail sweep
    constexpr float kAfter = 12.0f;        ///< m of path beyond the corner that the nose still swings over
    constexpr float kNose = 6.5f;          ///< m from the bus's origin to its nose
    constexpr float kPatience = 15.0f;     ///< s it waits, about a light's red
    constexpr float kRedPatience = 60.0f;  ///< s it waits for a car that stands at a red light, which will turn
    // A rigid bus's nose swings over the lane beside in a tight turn: a car standing there, waiting at its light or
    // to come out, is hit unless the bus waits for it to go.
    const float swing = longBus ? kSwing : 4.2f;
    if (cars.empty() || path.size() < 5) {
        cornerWait = 0.0f;
        return 1e9f;
    }
    float walked = 0.0f;
    float entry = -1.0f;   // m along the path where the corner begins
    float exitAt = -1.0f;  // m along the path where it has last been sharp
    bool blocked = false;
    bool atRed = false;  // the car in the way waits at a light
    for (size_t i = nearest; i + 1 < path.size() && !blocked; ++i) {
        walked += glm::distance(path[i], path[i + 1]);
        const bool sharp = HeadingChange(path, i + 1) > kSharp;
        if (entry < 0.0f) {
            if (walked > kLook) {
                break;
            }
            if (!sharp) {
                continue;
            }
            entry = walked;
        }
        if (sharp) {
            exitAt = walked;
        } else if (walked > exitAt + kAfter) {
            break;
        }
        for (size_t c = 0; c < cars.size() && !blocked; ++c) {
            const SeenCar& car = cars[c];
            // A rigid bus minds the cars that stand beside its way; those on it the traffic limit stops for.
            const float apart = FlatDistance(car.position, path[i + 1]);
            blocked = car.shown && apart < swing && (longBus || (std::abs(car.speed) < 1.0f && apart > 1.5f));
            atRed = blocked && WaitsAtRed(car);
        }
    }
    // Once its nose is at the corner the bus goes on round it; short of it, it waits for the corner to clear.
    const float stopAt = entry - kNose - 1.0f;
    if (!blocked || stopAt < 0.0f) {
        cornerWait = 0.0f;
        return 1e9f;
    }
    cornerWait += std::abs(speed) < 0.5f ? seconds : 0.0f;
    return cornerWait > (atRed ? kRedPatience : kPatience) ? 1e9f : std::sqrt(2.0f * braking * stopAt);
}

bool Autopilot::OnCarriageway(glm::vec2 point, float height) const {
    constexpr float kCell = 0.25f;  ///< m
    const int64_t key = (static_cast<int64_t>(std::lround(point.x / kCell)) << 32) ^
                        static_cast<int64_t>(static_cast<uint32_t>(std::lround(point.y / kCell)));
    if (auto found = groundKnown.find(key); found != groundKnown.end()) {
        return found->second;
    }
    static const uint32_t ground = Engine::Physics::Mask({"RoadNetwork"});
    const auto hit = Engine::Physics::Raycast({point.x, height + 3.0f, point.y}, {0.0f, -1.0f, 0.0f}, 8.0f, ground);
    const bool road = hit && hit->collider && hit->collider->Owner().Name() == "RoadSurface";
    groundKnown.emplace(key, road);
    return road;
}

Autopilot::Sweep Autopilot::SweepAhead(const BusOutline& shape, const BusPose& pose, float speed, float to) const {
    constexpr float kStep = 1.0f;                 ///< m rolled between looks
    constexpr float kMargin = 0.2f;               ///< m kept round the bus's body from the cars
    constexpr float kSolidMargin = 0.35f;         ///< m kept from walls, trunks and people: more than the foreseen nose strays
    constexpr float kCarMargin = 0.25f;           ///< m kept round a car's
    constexpr float kCarHalf[2] = {0.95f, 2.3f};  ///< m, half a car's width and length
    constexpr float kAhead = 4.0f;                ///< s at most that a moving car's way is foreseen
    constexpr float kAcross = 2.0f;               ///< m left of the path beyond which a car stands in the lane beside
    const float horizon = shape.nose - shape.tail + (shape.articulated ? shape.trailerTail : 0.0f) + 14.0f;
    Sweep sweep;
    if (path.size() < 4) {
        return sweep;
    }
    // Where the path turns in for the stop: the bus heads for the kerb from there.
    size_t end = path.size() - 1;
    for (float left = 0.0f; end > nearest && left < kIntoStop; --end) {
        left += glm::distance(path[end], path[end - 1]);
    }
    const float height = path[std::min(nearest, path.size() - 1)].y;
    const float pace = std::max(std::abs(speed), 2.0f);
    BusPose at = pose;
    size_t index = nearest;
    float across = shift;
    float lastWheel = 0.0f;
    bool first = true;
    // A standing car inside the bus's outline is met there; its brake lamps lit, it waits to go on: at a junction,
    // at a light or in a queue.
    auto meetsStandingCar = [&](const auto& parts, size_t c, float rolled) {
        const SeenCar& car = cars[c];
        const FlatBox box{Flat2(car.position), car.heading, {kCarHalf[0] + kCarMargin, kCarHalf[1] + kCarMargin}};
        if (std::ranges::none_of(parts, [&](const FlatBox& part) { return part.Overlaps(box); })) {
            return false;
        }
        sweep.meets = Sweep::Meets::StandingCar;
        sweep.clear = rolled;
        sweep.car = static_cast<int>(c);
        sweep.carWaits = car.braking;
        return true;
    };
    for (float rolled = 0.0f; rolled <= horizon && index + 1 < path.size(); rolled += kStep) {
        const float wheel = WheelFor(shape, at, speed, across, index);
        // Into the stop the bus goes close by the kerb, past the posts and the shelter, and the cars on its side are
        // the traffic's to mind: there it looks out for people, and for a car standing across the middle of the road,
        // where its nose swings as it comes out of a turn into the stop. It looked nowhere there, and its nose caught
        // a walker at the kerb as it pulled in, and then a car waiting in the oncoming lane.
        if (index >= end) {
            if (rolled > 0.0f && StandsWithin(shape, at, height, kSolidMargin, true) == InOutline::Person) {
                sweep.meets = Sweep::Meets::Person;
                sweep.clear = rolled;
                return sweep;
            }
            if (rolled > 0.0f) {
                const auto parts = PartsOf(shape, at, kMargin);
                const glm::vec2 lane = SafeNormalize(Flat2(path[std::min(index + 1, path.size() - 1)]) - Flat2(path[index]), at.forward);
                for (size_t c = 0; c < cars.size(); ++c) {
                    const SeenCar& car = cars[c];
                    const float right = Rightness(lane, Flat2(car.position) - Flat2(path[index]));
                    if (!car.shown || car.speed > 1.0f || right > -kAcross) {
                        continue;
                    }
                    if (meetsStandingCar(parts, c, rolled)) {
                        return sweep;
                    }
                }
            }
            at = Advance(shape, at, wheel, kStep);
            continue;
        }
        sweep.steerWork += first ? 0.0f : std::abs(wheel - lastWheel);
        lastWheel = wheel;
        first = false;
        if (rolled == kCheckAt) {
            sweep.foreseenNose = at.At(shape, 0.0f, shape.nose);
        }
        if (rolled > 0.0f) {
            // The ground under every point of the outline; what is off it counts the more, the sooner it comes.
            for (glm::vec2 point : OutlinePoints(shape, at)) {
                if (!OnCarriageway(point, height)) {
                    sweep.offRoad += 2.0f - rolled / horizon;
                }
            }
            for (glm::vec2 point : TyrePoints(shape, at)) {
                if (!OnCarriageway(point, height)) {
                    sweep.onKerb += 2.0f - rolled / horizon;
                }
            }
            const auto parts = PartsOf(shape, at, kMargin);
            if (const InOutline stands = StandsWithin(shape, at, height, kSolidMargin, false); stands != InOutline::Nothing) {
                sweep.meets = stands == InOutline::Person ? Sweep::Meets::Person : Sweep::Meets::Solid;
                sweep.clear = rolled;
                return sweep;
            }
            // The cars: where a standing one stands, and where a moving one will be by the time the bus is there.
            const float seconds = std::min(rolled / pace, kAhead);
            for (size_t c = 0; c < cars.size(); ++c) {
                const SeenCar& car = cars[c];
                if (!car.shown || FlatDistance(car.position, path[nearest]) > horizon + 30.0f) {
                    continue;
                }
                // One that backs out of the bus's way makes room at a walk, slower than the bus closes in: it is waited
                // for where it stands. Foreseen going back along its lane, it let the bus roll on into it.
                const bool moving = car.speed > 1.0f;
                // One in the bus's lane ahead, going its way, the traffic limit queues behind.
                const glm::vec2 lane = Flat2(path[std::min(index + 1, path.size() - 1)]) - Flat2(path[index]);
                const float apart = FlatDistance(car.position, path[std::min(index, path.size() - 1)]);
                if (apart < 2.0f && glm::dot(car.heading, SafeNormalize(lane, car.heading)) > 0.5f) {
                    continue;
                }
                // One that follows the bus is for its own driver to mind.
                const glm::vec2 fromBus = Flat2(car.position) - (pose.rearAxle + pose.forward * (shape.tail - shape.rearAxle));
                if (moving && glm::dot(car.heading, pose.forward) > 0.5f && glm::dot(fromBus, pose.forward) < 0.0f) {
                    continue;
                }
                if (!moving) {
                    if (meetsStandingCar(parts, c, rolled)) {
                        return sweep;
                    }
                    continue;
                }
                // A moving car is waited for, not steered round: the sweep goes on past it. Where it will be from
                // when the bus gets there on to a while later: the bus slows for its corners and comes later.
                const Foresight track = c < foresights.size() ? foresights[c] : Foresight{};
                for (const float later : {0.0f, 1.0f, 2.0f}) {
                    const auto [position, heading] = Foresee(car, track, seconds + later);
                    const FlatBox box{position, heading, {kCarHalf[0] + kCarMargin, kCarHalf[1] + kCarMargin}};
                    if (std::ranges::any_of(parts, [&](const FlatBox& part) { return part.Overlaps(box); })) {
                        sweep.movingClear = std::min(sweep.movingClear, rolled);
                        break;
                    }
                }
            }
        }
        at = Advance(shape, at, wheel, kStep);
        const float rate = ShiftRate(across, to);
        across += std::clamp(to - across, -rate * kStep, rate * kStep);
    }
    return sweep;
}

float Autopilot::ShiftRate(float from, float to) {
    return std::max(std::abs(from), std::abs(to)) > kInLane + 0.01f ? kRoundRate : kShiftRate;
}

Autopilot::Foresight Autopilot::ForeseeOf(const SeenCar& car) const {
    constexpr float kBeside = 6.0f;    ///< m from the way within which a car counts as on the same road
    constexpr float kAlong = 0.8f;     ///< cosine of the angle within which it drives along the way
    constexpr size_t kLookAhead = 60;  ///< path points looked at past the bus
    Foresight track;
    if (path.size() < 2) {
        return track;
    }
    float best = kBeside;
    const size_t from = nearest >= 10 ? nearest - 10 : 0;
    for (size_t i = from; i + 1 < std::min(path.size(), nearest + kLookAhead); ++i) {
        const float d = FlatDistance(car.position, path[i]);
        if (d < best) {
            best = d;
            track.at = i;
        }
    }
    if (best >= kBeside) {
        return track;
    }
    const glm::vec2 along = SafeNormalize(Flat2(path[track.at + 1]) - Flat2(path[track.at]), car.heading);
    const float facing = glm::dot(along, car.heading);
    if (std::abs(facing) < kAlong) {
        return track;
    }
    const glm::vec2 offset = Flat2(car.position) - Flat2(path[track.at]);
    track.alongWay = true;
    track.along = glm::dot(offset, along);
    track.offset = Rightness(along, offset);
    track.way = facing > 0.0f ? 1 : -1;
    return track;
}

std::pair<glm::vec2, glm::vec2> Autopilot::Foresee(const SeenCar& car, const Foresight& track, float seconds) const {
    const float travel = car.speed * seconds;  // m along its heading, less than 0 while it backs off
    if (!track.alongWay || path.size() < 2) {
        const float turned = car.yawRate * seconds;
        const glm::vec2 heading = SafeNormalize(car.heading * std::cos(turned) + RightOf(car.heading) * std::sin(turned), car.heading);
        return {Flat2(car.position) + car.heading * travel, heading};
    }
    // Along the path from its point nearest the car, forwards or backwards; past either end straight on.
    float left = track.along + static_cast<float>(track.way) * travel;
    size_t i = track.at;
    glm::vec2 direction = SafeNormalize(Flat2(path[i + 1]) - Flat2(path[i]), car.heading);
    glm::vec2 point = Flat2(path[i]);
    while (left > 0.0f && i + 1 < path.size()) {
        const glm::vec2 piece = Flat2(path[i + 1]) - Flat2(path[i]);
        const float length = glm::length(piece);
        direction = SafeNormalize(piece, direction);
        if (length >= left) {
            break;
        }
        left -= length;
        point = Flat2(path[++i]);
    }
    while (left < 0.0f && i > 0) {
        const glm::vec2 piece = Flat2(path[i]) - Flat2(path[i - 1]);
        const float length = glm::length(piece);
        direction = SafeNormalize(piece, direction);
        if (length >= -left) {
            break;
        }
        left += length;
        point = Flat2(path[--i]);
    }
    point += direction * left;
    return {point + RightOf(direction) * track.offset, direction * static_cast<float>(track.way)};
}

float Autopilot::SweptLimit(const Bus& bus, float speed, float braking, float seconds) {
    constexpr float kEvery = 0.2f;          ///< s between looks
    constexpr float kPatience = 20.0f;      ///< s it waits for a car or a person to move out of the sweep
    constexpr float kHeldPatience = 60.0f;  ///< s for a car that waits to come out of a junction or at a light, which will go
    constexpr float kMakeRoom = 6.0f;       ///< s it waits close to a car before it backs off to let it by
    constexpr float kClose = 5.0f;          ///< m of sweep left before the car: near enough to be what holds it
    constexpr float kCrawl = 2.0f;          ///< m/s round a corner that the outline would still leave the road in
    constexpr float kNearPerson = 5.0f;     ///< m of sweep left before a person within which the bus stands for them
    constexpr float kPersonHold = 1.5f;     ///< s it stands on after it last met them there
    constexpr float kEdgeUp = 8.0f;         ///< s it stands for a person before it edges up to them
    constexpr float kEdging = 0.5f;         ///< m/s it edges up at
    constexpr float kEdgeGap = 0.5f;        ///< m of sweep it leaves before them
    sweepTimer -= seconds;
    if (sweepTimer > 0.0f) {
        return sweepLimit;
    }
    sweepTimer = kEvery;
    const BusPose pose = PoseOf(bus, outline);
    foresights.resize(cars.size());
    for (size_t c = 0; c < cars.size(); ++c) {
        foresights[c] = cars[c].shown ? ForeseeOf(cars[c]) : Foresight{};
    }
    // A line on which a car coming the other way will be where the bus swings costs less than one that meets a
    // standing car, but more than a little of the outline over the kerb: in a tight bend of a narrow road the bus
    // keeps to its own side and leaves the car its room, rather than only waiting for it.
    // A line left of the lane's middle buys no time from a moving car that the bus still meets: it takes the bus
    // towards whoever comes the other way or across. Moved over to meet a car crossing a junction later, the bus stood
    // half over the middle where the car came out, and each waited for the other.
    // A tyre over the kerb costs more than the body's overhang over the pavement, which a bus swings out over in a
    // tight corner, and over which the look for walls, trunks and people watches. Where the corners' overhang
    // counted alone, the 12 m bus crept round the corner from Heron Walk into Lake Drive at full lock, its line
    // pulled in towards the corner's kerb to keep its nose off the far pavement, and ran its rear wheels over it.
    constexpr float kKerbCost = 20.0f;
    auto cost = [&](const Sweep& sweep, float candidate) {
        const bool hard = sweep.meets != Sweep::Meets::Nothing;
        const bool passes = sweep.movingClear < 1e8f;
        const float later = candidate < 0.0f ? 0.0f : std::min(sweep.movingClear, 60.0f);
        return (hard ? 1000.0f - 10.0f * std::min(sweep.clear, 60.0f) : 0.0f) + (passes ? 200.0f - 3.0f * later : 0.0f) +
               2.0f * sweep.offRoad + kKerbCost * sweep.onKerb + std::abs(candidate) + 0.5f * std::abs(candidate - shiftTarget) +
               2.0f * sweep.steerWork;
    };
    // Most of the time the way it is taking is clean: then it only looks whether the lane's middle is too. An
    // articulated bus keeps to the lane's middle, which its rear part follows best.
    Sweep best = SweepAhead(outline, pose, speed, shiftTarget);
    float bestShift = shiftTarget;
    const bool clean = best.meets == Sweep::Meets::Nothing && best.offRoad == 0.0f && best.onKerb == 0.0f && best.movingClear >= 1e8f;
    if ((!clean || shiftTarget != 0.0f) && !outline.articulated) {
        float bestCost = cost(best, shiftTarget);
        for (float candidate : {0.0f, -0.5f, 0.5f, -1.0f, 1.0f, -1.5f, 1.5f}) {
            if (candidate == shiftTarget || (clean && std::abs(candidate) >= std::abs(shiftTarget))) {
                continue;
            }
            const Sweep sweep = SweepAhead(outline, pose, speed, candidate);
            if (const float c = cost(sweep, candidate); c < bestCost) {
                best = sweep;
                bestShift = candidate;
                bestCost = c;
            }
        }
    }
    if (debug && (bestShift != shiftTarget || best.meets != sweepMeets)) {
        const glm::vec3 p = bus.GetTransform().Position();
        std::fprintf(stderr,
                     "autopilot: sweep at %.1f %.1f: shift %.1f, meets %d (car %d) at %.1f m, a moving car at %.1f m, off road %.1f, "
                     "tyres off %.1f\n",
                     p.x, p.z, bestShift, static_cast<int>(best.meets), best.car, best.clear, best.movingClear, best.offRoad, best.onKerb);
    }
    if (debug && best.foreseenNose && !checkNose) {
        checkNose = best.foreseenNose;
        checkFrom = odometer;
    }
    shiftTarget = bestShift;
    sweepMeets = best.meets;
    // A car that will be where the bus swings by the time it gets there: the bus lets it go first.
    sweepLimit = best.movingClear < 1e8f ? std::sqrt(2.0f * braking * std::max(0.0f, best.movingClear - 2.0f)) : 1e9f;
    const bool standing = std::abs(speed) < 0.5f;
    switch (best.meets) {
        case Sweep::Meets::Nothing:
            sweepWait = 0.0f;
            sweepStuck = 0.0f;
            break;
        case Sweep::Meets::Person:
        case Sweep::Meets::StandingCar:
            // It waits for them to go, a while: a car that waits for the bus would otherwise hold both for ever.
            sweepWait += standing ? kEvery : 0.0f;
            // Standing close to it, the bus is what it waits for, as likely as not: it backs off a little to let it
            // by, as a driver would, a few times for each stretch between stops.
            if (best.meets == Sweep::Meets::StandingCar && best.clear < kClose && sweepWait > kMakeRoom && sweepBackoffs < 3) {
                sweepStuck = 1e9f;
            }
            // Out of patience, it looks for a way round, where the road has room and nothing comes the other way;
            // with none it waits on. It never pushes on into them.
            if (sweepWait >= (best.carWaits ? kHeldPatience : kPatience) && !outline.articulated) {
                if (const std::optional<float> round = WayRound(pose, speed, best)) {
                    shiftTarget = *round;
                    sweepMeets = Sweep::Meets::Nothing;
                    sweepWait = 0.0f;
                    break;
                }
            }
            {
                const float stopAt = best.meets == Sweep::Meets::StandingCar ? StopShortOf(best.clear) : best.clear - 2.0f;
                if (stopAt < 1e8f) {
                    sweepLimit = std::min(sweepLimit, std::sqrt(2.0f * braking * std::max(0.0f, stopAt)));
                }
            }
            break;
        case Sweep::Meets::Solid:
            // A wall or a trunk in the way of every line it could take: it stops short, and backs off to try again.
            sweepLimit = std::min(sweepLimit, std::sqrt(2.0f * braking * std::max(0.0f, best.clear - 1.5f)));
            sweepStuck += standing ? kEvery : 0.0f;
            break;
    }
    // Somebody who stands where the bus will swing waits at the edge of its way for it to go, as it waits for them:
    // after a while the bus edges up to them at a walk, and they step aside from it. Held back for them for good, an
    // 18 m bus stood for the rest of its drive behind a walker at a corner it was turning.
    const bool edging = best.meets == Sweep::Meets::Person && sweepWait > kEdgeUp;
    // Walking, a person passes in and out of the outline from one look to the next: met close ahead, they hold the
    // bus a moment after, where it rolled on into one between two looks that missed them.
    if (best.meets == Sweep::Meets::Person && best.clear < kNearPerson && !edging) {
        personHold = kPersonHold;
    } else {
        personHold = std::max(0.0f, personHold - kEvery);
    }
    if (personHold > 0.0f) {
        sweepLimit = 0.0f;
    }
    if (edging) {
        sweepLimit = std::min(kEdging, std::sqrt(2.0f * braking * std::max(0.0f, best.clear - kEdgeGap)));
    }
    if ((best.offRoad > 0.0f || best.onKerb > 0.0f) && !outline.articulated) {
        sweepLimit = std::min(sweepLimit, kCrawl);  // slower, the bus follows its line more closely
    }
    return sweepLimit;
}

std::optional<float> Autopilot::WayRound(const BusPose& pose, float speed, const Sweep& now) const {
    // Out into the lane beside, left first as traffic keeps right; a line that leaves the carriageway more than the
    // present one, or that meets anything, is no way round.
    for (const float candidate : {-2.0f, -2.75f, -3.5f, 2.0f, 2.75f}) {
        const Sweep sweep = SweepAhead(outline, pose, speed, candidate);
        if (sweep.meets == Sweep::Meets::Nothing && sweep.movingClear >= 1e8f && sweep.offRoad <= now.offRoad &&
            sweep.onKerb <= now.onKerb) {
            return candidate;
        }
    }
    return std::nullopt;
}

float Autopilot::BendBefore(float within) const {
    constexpr float kBend = 0.25f;  ///< rad of heading change over 8 m of path: a bend that the nose swings wide in
    float walked = 0.0f;
    for (size_t i = nearest; i + 1 < path.size() && walked < within; ++i) {
        walked += glm::distance(path[i], path[i + 1]);
        if (HeadingChange(path, i + 1) > kBend) {
            return walked;
        }
    }
    return -1.0f;
}

float Autopilot::StopShortOf(float clear) const {
    constexpr float kGap = 2.0f;     ///< m short of where the outline would meet the car
    constexpr float kBefore = 1.0f;  ///< m between the nose and the bend where it waits for a car round it
    // A car that stands where the bus will swing round a bend ahead is waited for before the bend, where the bus
    // stands straight in its own lane and out of the car's way. Stopped with its nose already swung over the car's
    // lane, the bus held up the very car it waited for, which stood with no room to back off, until one of them gave
    // up and they met.
    const float entry = BendBefore(clear);
    const float before = entry - outline.nose - kBefore;
    if (entry >= 0.0f && before >= 0.0f) {
        return std::min(before, clear - kGap);
    }
    // Already in the bend it stops where it is, an articulated bus too: its rear part then stands bent across the
    // lane beside for a while, which going on round into the car did not spare anybody.
    return clear - kGap;
}

float Autopilot::ClearanceBehind(const Bus& bus) const {
    const Engine::Transform* part = bus.GetBendyBusRear() != nullptr ? bus.GetBendyBusRear() : &bus.GetTransform();
    const float tailLength = bus.IsBendyBus() ? 8.0f : 6.5f;  // m from the part's origin to the tail
    const glm::vec3 tail = part->Position() - part->Forward() * tailLength;
    const glm::vec2 back = -SafeNormalize(Flat2(part->Forward()), {0.0f, 1.0f});
    // A car counts where the bus would back into it: behind the tail, or level with it, and no further beside its
    // line than the bus's half width and a car's. One beside the tail, which the bus backs straight along, used to
    // count: a car that waited with its nose at the side of a bus standing in its turn kept it from backing off.
    constexpr float kBeside = 2.5f;  ///< m from the bus's line
    float clearance = 1e9f;
    for (const SeenCar& car : cars) {
        const glm::vec2 offset = Flat2(car.position) - Flat2(tail);
        const float behind = glm::dot(offset, back);
        const float beside = std::abs(back.x * offset.y - back.y * offset.x);
        if (car.shown && behind > -2.5f && beside < kBeside) {
            clearance = std::min(clearance, FlatDistance(car.position, tail) - 2.5f);
        }
    }
    return clearance;
}

void Autopilot::LookAtCars(float seconds) {
    constexpr float kSettle = 0.3f;  ///< share of a frame's look that counts: speeds and turns seen settle over a few
    constexpr float kJump = 5.0f;    ///< m between two frames: another car, not the one seen before
    auto controller = Pellacor::Flowmere::AITrafficController::Instance();
    if (!controller) {
        cars.clear();
        return;
    }
    cars.resize(static_cast<size_t>(controller->CarCount()));
    for (int c = 0; c < controller->CarCount(); ++c) {
        SeenCar& seen = cars[static_cast<size_t>(c)];
        const auto car = controller->GetTrafficCar(c);
        if (!car || !car->IsActive()) {
            seen.shown = false;
            continue;
        }
        const Engine::Transform& transform = car->GetTransform();
        const glm::vec3 position = transform.Position();
        const glm::vec2 heading = SafeNormalize(Flat2(transform.Forward()), seen.heading);
        if (seen.shown && seconds > 0.0f && FlatDistance(position, seen.position) < kJump) {
            const float speed = glm::dot(Flat2(position - seen.position), heading) / seconds;
            const float turn = std::atan2(Rightness(seen.heading, heading), glm::dot(seen.heading, heading)) / seconds;
            seen.speed += (speed - seen.speed) * kSettle;
            seen.yawRate += (turn - seen.yawRate) * kSettle;
        } else {
            seen.speed = car->CurrentSpeed();  // at first sight, the pace it comes at
            seen.yawRate = 0.0f;
        }
        seen.position = position;
        seen.heading = heading;
        seen.braking = car->IsBraking();
        seen.shown = true;
    }
}

bool Autopilot::WaitsAtRed(const SeenCar& car) const {
    constexpr float kBefore = 20.0f;  ///< m before a junction's edge within which a car waits at its light
    const ERINetwork* network = NetworkOrNone();
    if (network == nullptr || std::abs(car.speed) > 0.5f || !car.braking) {
        return false;
    }
    for (int32_t id = 0; id < static_cast<int32_t>(network->connectors.size()); ++id) {
        const ERIConnectorData& junction = network->GetConnector(id);
        const glm::vec2 toCentre = Flat2(junction.centerPoint - car.position);
        if (glm::length(toCentre) > junction.Radius() + kBefore || glm::dot(toCentre, car.heading) <= 0.0f) {
            continue;
        }
        const std::optional<bool> green = LightShowsGreen(junction, id, car.position);
        return green && !*green;
    }
    return false;
}

bool Autopilot::Wedged(const Controls& out, float speed, float wanted, float seconds) {
    constexpr float kWedged = 6.0f;  ///< s
    if (out.throttle > 0.8f && wanted > 1.5f && std::abs(speed) < 1.0f) {
        wedgedTime += seconds;
    } else {
        wedgedTime = std::max(0.0f, wedgedTime - 2.0f * seconds);
    }
    return wedgedTime > kWedged;
}

bool Autopilot::BackOff(Controls& out, const Bus& bus, float speed) {
    constexpr float kDistance = 4.0f;  ///< m
    constexpr float kRoom = 3.0f;      ///< m kept clear behind the tail
    const bool far = FlatDistance(bus.GetTransform().Position(), backedFrom) > kDistance;
    if (!far && phaseTime < 8.0f && ClearanceBehind(bus) > kRoom) {
        out.brake = 0.4f;  // on a standing or reversing bus the brake pedal drives backwards
        return true;
    }
    // Far enough: the throttle brakes a bus that rolls backwards.
    if (speed < -0.15f) {
        out.throttle = 0.6f;
        return true;
    }
    return false;
}

void Autopilot::Pedal(Controls& out, float speed, float wanted) const {
    const float error = wanted - speed;
    if (wanted <= 0.05f) {
        out.brake = Hold(speed);
        return;
    }
    out.throttle = std::clamp(error * 0.35f, 0.0f, 1.0f);
    out.brake = std::clamp(-error * 0.3f, 0.0f, 1.0f);
}

void Autopilot::Tickets(Controls& out, bool listens) {
    auto* tickets = registry->Get<TicketGameplay>();
    if (tickets == nullptr || !tickets->Request()) {
        return;
    }
    if (!tickets->CurrentTicket()) {
        // The interact button takes the first notice that answers it; while a drive event's notice waits to be
        // left alone, the request's own button is touched instead.
        auto* events = registry->Get<DriveEventGameplay>();
        const bool eventWaits = events != nullptr && events->CurrentInstance() && events->CurrentInstance()->Interactable();
        if (eventWaits && !answersEvents) {
            out.tap = "Sell";
        } else {
            out.interact = true;
        }
        return;
    }
    // The passenger said which ticket: its button on the ticket panel.
    static constexpr const char* kDurations[] = {"Single", "Day", "Week"};
    static constexpr const char* kTypes[] = {"Regular", "Student", "Senior"};
    const auto& ticket = *tickets->CurrentTicket();
    // The reckless driver hands over a single without listening.
    const int duration = listens ? static_cast<int>(ticket.Duration) : 0;
    const int type = listens ? static_cast<int>(ticket.Type) : 0;
    out.tap = std::string("Ticket") + kDurations[duration] + kTypes[type];
}

bool Autopilot::AnswerEvent(Controls& out, Bus& bus, float speed, const std::function<void(bool&)>& press) {
    auto* events = registry->Get<DriveEventGameplay>();
    if (events == nullptr) {
        return false;
    }
    const DriveEvent current = events->CurrentEvent();
    const auto& instance = events->CurrentInstance();
    const bool shown = instance != nullptr && !instance->Result();
    // The day is dry: once the splash is gone the wipers go off again.
    if (current != DriveEvent::BusWindscreenDirty && bus.getWindscreenWiperState() != 0) {
        press(out.wipers);
    }
    if (!answersEvents || !shown) {
        return false;
    }
    switch (current) {
        case DriveEvent::PassengerBlocksDoor:
        case DriveEvent::PassengerAsleep:
            if (instance->Interactable()) {
                out.interact = true;  // the hand on the notice
            }
            return false;
        case DriveEvent::BusWindscreenDirty:
            if (bus.getWindscreenWiperState() == 0) {
                press(out.wipers);
            }
            return false;
        case DriveEvent::BusStopBlockedByCar:
            // Near the car, a long press: it hears the horn within its range.
            if (auto* car = events->Owner().GetComponent<DriveEventHandlers::DriveEventHandlerCarInBusStop>().Get()) {
                out.horn =
                    glm::distance(car->BusStopPos(), bus.GetTransform().Position()) < car->hornDistance * 0.6f && !car->IsReturningCar();
            }
            return false;
        case DriveEvent::PassengerLateToGetOff:
            // Halt in the lane, open a door, and wait until they are off; the doors close in the Closing phase. Not in
            // a junction: halted in one, the bus let its passenger out into the traffic's way, and pulling away from
            // there, off its line through the turn, ran a wheel onto the island of the crossing beyond.
            if (phase != Phase::LettingOff && phase != Phase::Serving && phase != Phase::Closing && phase != Phase::Halting) {
                if (InJunction()) {
                    return false;
                }
                phase = Phase::LettingOff;
                phaseTime = 0.0f;
            }
            if (phase != Phase::LettingOff) {
                return false;
            }
            out.brake = Hold(speed);
            out.throttle = 0.0f;
            if (std::abs(speed) < 0.3f && !bus.IsAnyDoorOpen()) {
                press(out.doors);
            }
            return true;
        default:
            return false;
    }
}

Autopilot::Controls Autopilot::Step(float seconds) {
    Controls out;
    StateDriveRoute* drive = Drive();
    if (drive == nullptr || !drive->PlayerBus() || !drive->PlayerRoute()) {
        return out;
    }
    const Manner manner = MannerOf(style);
    Bus& bus = *drive->PlayerBus();
    LookAtCars(seconds);
    longBus = bus.IsBendyBus();
    outline = OutlineOf(bus);
    if (auto controller = bus.GetVehicleController()) {
        maxWheel = glm::radians(std::max(controller->settings.maxSteerAngle, 1.0f));
    }
    const auto& route = *drive->PlayerRoute();
    const glm::vec3 velocity = bus.GetVelocity();
    const float speed = glm::dot(velocity, bus.GetTransform().Forward());
    phaseTime += seconds;
    odometer += std::abs(speed) * seconds;
    // Put back on the road, the bus stands somewhere else: the way on is looked for afresh from there.
    constexpr float kPutBack = 5.0f;  ///< m in a frame that no bus covers by driving
    const glm::vec3 here = bus.GetTransform().Position();
    if (FlatDistance(here, lastPosition) > kPutBack) {
        plannedFor = nullptr;
    }
    lastPosition = here;
    if (checkNose && odometer - checkFrom >= kCheckAt) {
        const glm::vec2 nose = PoseOf(bus, outline).At(outline, 0.0f, outline.nose);
        std::fprintf(stderr, "autopilot: sweep foresaw the nose %.2f m from where it came\n", glm::distance(nose, *checkNose));
        checkNose.reset();
    }
    buttonCooldown = std::max(0.0f, buttonCooldown - seconds);
    const bool canPress = buttonCooldown <= 0.0f;
    auto press = [&](bool& button) {
        if (canPress) {
            button = true;
            buttonCooldown = 0.3f;
        }
    };
    auto enter = [&](Phase next) {
        phase = next;
        phaseTime = 0.0f;
    };
    const Engine::Ref<BusStop> stop = route.GetCurrentStop();
    if (!stop || !route.Active()) {
        out.brake = Hold(speed);  // the route is over: stand still for the end shot
        return out;
    }
    // A served stop stays current until the bus has left it: the way leads on to the next one meanwhile.
    Engine::Ref<BusStop> heading = stop;
    if (stop->ServeState() == BusStop::State::Done && !route.IsLastStop()) {
        heading = route.GetBusStop(route.GetCurrentStopID() + 1);
    }
    Tickets(out, manner.sellsTickets);
    if (manner.lightsUp && AutoLightsManager::TownLightsOn() && bus.VehicleLightState() == Vehicle::VehicleLight::AllOff) {
        press(out.headlights);
    }
    const int indicator = bus.getIndicatorState();
    if (phase == Phase::LettingOff && AnswerEvent(out, bus, speed, press)) {
        return out;
    }
    if (phase == Phase::LettingOff) {
        // The passenger is off (or the chance went by): close up and drive on.
        if (bus.IsAnyDoorOpen()) {
            out.brake = Hold(speed);
            if (phaseTime > 0.3f) {
                press(out.doors);
            }
            return out;
        }
        plannedFor = nullptr;  // the way on starts from where the bus stands
        enter(Phase::Driving);
    }
    if (AnswerEvent(out, bus, speed, press)) {
        return out;
    }
    switch (phase) {
        case Phase::Serving: {
            out.brake = Hold(speed);
            if (!bus.IsAnyDoorOpen() && stop->ServeState() != BusStop::State::Done && std::abs(speed) < 0.5f && phaseTime > 0.5f) {
                press(out.doors);
            }
            if (route.GetCurrentStopID() != servedStop && stop->ServeState() == BusStop::State::Done) {
                servedStop = route.GetCurrentStopID();
                sweepBackoffs = 0;
                enter(Phase::Closing);
            }
            break;
        }
        case Phase::Closing:
            out.brake = Hold(speed);
            if (bus.IsAnyDoorOpen() && phaseTime > 0.3f) {
                if (!bus.areAnyDoorsBlocked()) {
                    press(out.doors);
                }
            } else if (!bus.IsAnyDoorOpen() && phaseTime > 0.5f) {
                if (manner.indicates && indicator != Vehicle::IndicatorStateLeft) {
                    press(out.indicatorLeft);
                } else {
                    enter(Phase::Leaving);
                }
            }
            break;
        case Phase::Leaving:
        case Phase::Driving: {
            if (!(plannedFor == heading)) {
                PlanTo(*heading, bus);
                plannedFor = heading;
            }
            const float remaining = RemainingPath(bus.GetTransform().Position());
            // Slow through turns: the heading change over the next stretch of the path.
            float turn = 0.0f;
            if (nearest + 8 < path.size()) {
                const glm::vec3 a = glm::normalize(path[nearest + 2] - path[nearest]);
                const glm::vec3 b = glm::normalize(path[std::min(path.size() - 1, nearest + 10)] - path[nearest + 8]);
                turn = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
            }
            // A long bus takes a corner more slowly still, so that its rear follows round.
            const float cornering = longBus ? manner.cornering * 0.8f : manner.cornering;
            float wanted = turn > 0.5f ? cornering : manner.cruise;
            // A long bend that the road turns through within the next 25 m or so: the careful driver cannot see round
            // it, and its nose swings over the middle there, so it comes to it slowly enough to wait for a car
            // coming the other way round it. Not an articulated bus, which takes its corners slowly already and,
            // slowed in mid-bend, leaves its rear part across the lane beside.
            constexpr float kLongBend = 0.6f;  ///< rad
            if (style == Style::Careful && !outline.articulated && nearest + 14 < path.size()) {
                const glm::vec3 a = glm::normalize(path[nearest + 2] - path[nearest]);
                const glm::vec3 b = glm::normalize(path[nearest + 14] - path[nearest + 12]);
                if (std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) > kLongBend) {
                    wanted = std::min(wanted, cornering + 1.0f);
                }
            }
            wanted = std::min(wanted, std::sqrt(2.0f * manner.braking * std::max(0.0f, remaining - 0.5f)) + 0.3f);
            if (style == Style::Careful) {
                limits = {TrafficLimit(speed, manner.braking), CornerLimit(speed, manner.braking, seconds),
                          SweptLimit(bus, speed, manner.braking, seconds), GiveWayLimit(speed, manner.braking, seconds)};
                wanted = std::min({wanted, limits[0], limits[1], limits[2], limits[3]});
                const float rate = ShiftRate(shift, shiftTarget) * std::abs(speed) * seconds;
                shift += std::clamp(shiftTarget - shift, -rate, rate);
            }
            if (phase == Phase::Leaving && route.GetCurrentStopID() != servedStop && phaseTime > 5.0f) {
                enter(Phase::Driving);
            }
            if (manner.indicates) {
                // Out of the stop to the left, into the next one to the right, and through every turn to its side.
                int wantedIndicator = TurnAhead();
                if (phase == Phase::Leaving && (phaseTime < 4.0f || speed < 3.0f)) {
                    wantedIndicator = Vehicle::IndicatorStateLeft;
                } else if (phase == Phase::Driving && remaining < 35.0f) {
                    wantedIndicator = Vehicle::IndicatorStateRight;
                }
                if (indicator != wantedIndicator) {
                    const int side = wantedIndicator != 0 ? wantedIndicator : indicator;
                    press(side < 0 ? out.indicatorLeft : out.indicatorRight);
                }
            }
            Steer(out, bus, speed);
            if (phase == Phase::Driving && remaining < manner.halt) {
                enter(Phase::Halting);
            }
            Pedal(out, speed, wanted);
            // Wedged against something it cannot see round: back off a little and try again, as a driver would.
            // An articulated bus backs off only nearly straight: pushed backwards in a bend, its rear part folds.
            // Wedged again where it backed off from, or with no room to back, it presses the reset key, as a player
            // stuck on a pavement does: the bus is put back on its lane. Nothing else would free it there, and a
            // drive stood at full throttle until its time ran out.
            const bool straight = !outline.articulated || std::abs(bus.getBendyBusRearAngle()) < 10.0f;
            if (Wedged(out, speed, wanted, seconds)) {
                wedgedTime = 0.0f;
                const bool again = wedgedOnce && FlatDistance(here, backedFrom) < kOtherWay;
                if (!again && straight && ClearanceBehind(bus) > 6.0f) {
                    backedFrom = here;
                    wedgedOnce = true;
                    enter(Phase::Backing);
                } else {
                    wedgedOnce = false;
                    out.reset = true;
                    if (debug) {
                        std::fprintf(stderr, "autopilot: wedged at %.1f %.1f, presses the reset\n", here.x, here.z);
                    }
                }
            }
            // A wall or a tree where every line round the corner would take a corner of the bus, or a car that waits
            // for the bus to go: back off and take it afresh from a little further back. Not an articulated bus,
            // which backed in a bend folds up and ends across the lane beside.
            constexpr float kStuck = 3.0f;  ///< s
            if (style == Style::Careful && sweepStuck > kStuck && !outline.articulated && ClearanceBehind(bus) > 6.0f) {
                sweepStuck = 0.0f;
                sweepWait = 0.0f;
                ++sweepBackoffs;
                backedFrom = bus.GetTransform().Position();
                enter(Phase::Backing);
            }
            break;
        }
        case Phase::Backing:
            out.steer = 0.0f;
            if (!BackOff(out, bus, speed)) {
                plannedFor = nullptr;  // the way on starts from where the bus now stands
                enter(Phase::Driving);
            }
            break;
        case Phase::LettingOff:
            break;
        case Phase::Halting:
            out.brake = Hold(speed);
            if (std::abs(speed) < 0.3f) {
                if (manner.indicates && indicator != 0) {
                    press(indicator < 0 ? out.indicatorLeft : out.indicatorRight);
                } else {
                    enter(Phase::Serving);
                }
            }
            break;
    }
    if (debug && ++debugFrames % 60 == 0) {
        const glm::vec3 p = bus.GetTransform().Position();
        float offset = 0.0f;  // m right of the path
        if (nearest + 1 < path.size()) {
            const glm::vec2 a(path[nearest].x, path[nearest].z);
            const glm::vec2 b(path[nearest + 1].x, path[nearest + 1].z);
            const glm::vec2 d = glm::normalize(b - a + glm::vec2(1e-6f));
            const glm::vec2 r(p.x - a.x, p.z - a.y);
            offset = d.y * r.x - d.x * r.y;
        }
        std::fprintf(stderr, "autopilot: off %.2f m; ", offset);
        std::fprintf(stderr,
                     "autopilot: %.1f s phase %d %.1f s, %.1f m/s, stop %d (%d), doors %d, at %.1f %.1f %.1f, indicator %d, path %zu/%zu, "
                     "steer %.2f, throttle %.2f, brake %.2f, bend %.1f, limits %.1f %.1f %.1f %.1f\n",
                     Engine::Time::GameTime(), static_cast<int>(phase), phaseTime, speed, route.GetCurrentStopID(),
                     static_cast<int>(stop->ServeState()), bus.IsAnyDoorOpen(), p.x, p.y, p.z, indicator, nearest, path.size(), out.steer,
                     out.throttle, out.brake, bus.getBendyBusRearAngle(), std::min(limits[0], 99.0f), std::min(limits[1], 99.0f),
                     std::min(limits[2], 99.0f), std::min(limits[3], 99.0f));
    }
    return out;
}

}  // namespace Taviq::Kelvor
