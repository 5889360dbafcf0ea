#include "drive/traffic/AITrafficController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Pellacor::Flowmere {

namespace {

Engine::InstanceSlot<AITrafficController> current;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0;
    return v;
}

glm::quat FacingFlat(const glm::vec3& direction) {
    glm::vec3 flat = Flat(direction);
    if (glm::length(flat) < 1e-5f) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return glm::quatLookAtLH(glm::normalize(flat), kUp);
}

/// The least distance between two lanes' paths, seen from above.
float PathDistance(const std::vector<AITrafficWaypoint>& a, const std::vector<AITrafficWaypoint>& b) {
    auto segmentDistance = [](glm::vec2 p, glm::vec2 q, glm::vec2 r, glm::vec2 s) {
        auto toSegment = [](glm::vec2 point, glm::vec2 from, glm::vec2 to) {
            const glm::vec2 along = to - from;
            const float lengthSq = glm::dot(along, along);
            const float t = lengthSq > 0.0f ? std::clamp(glm::dot(point - from, along) / lengthSq, 0.0f, 1.0f) : 0.0f;
            return glm::distance(point, from + along * t);
        };
        // Two segments that cross are 0 apart; otherwise the nearest pair involves an end point.
        auto side = [](glm::vec2 o, glm::vec2 u, glm::vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
        if (side(p, q, r) * side(p, q, s) < 0.0f && side(r, s, p) * side(r, s, q) < 0.0f) {
            return 0.0f;
        }
        return std::min({toSegment(p, r, s), toSegment(q, r, s), toSegment(r, p, q), toSegment(s, p, q)});
    };
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < a.size(); ++i) {
        for (size_t j = 1; j < b.size(); ++j) {
            best = std::min(best, segmentDistance({a[i - 1].pos.x, a[i - 1].pos.z}, {a[i].pos.x, a[i].pos.z},
                                                  {b[j - 1].pos.x, b[j - 1].pos.z}, {b[j].pos.x, b[j].pos.z}));
        }
    }
    return best;
}

// Giving way to the bus, which needs more room than a car: it swings its nose over the lane beside in a tight turn,
// and the careful driver waits for a car that stands where it will swing.
constexpr float kBusRoom = 7.0f;           // m a car leaves before a bus that does not go its way
constexpr float kBusPatience = 2.0f;       // s a car stands with such a bus closer than that before it backs off
constexpr float kBackSpeed = 1.5f;         // m/s reversing
constexpr float kBackOffMost = 10.0f;      // m a car reverses at most before it next reaches a point of its lane
constexpr float kBackOffLong = 30.0f;      // m once it has stood a long while before the bus
constexpr float kRearRoom = 2.0f;          // m a reversing car keeps behind its tail
constexpr float kLookBehind = 12.0f;       // m behind its tail that a car looks before it reverses
constexpr float kChainGap = 4.0f;          // m to a car ahead that makes room for the bus within which a car makes room too
constexpr float kPassSpeed = 3.0f;         // m/s past a bus that stands close beside its way
constexpr float kPassReach = 10.0f;        // m ahead within which a bus beside its way slows a car to that
constexpr float kWayMargin = 0.5f;         // m clear of the car's sides that its way must be past a moving bus
constexpr float kStandingMargin = 0.4f;    // m past a standing one, which swings nothing out but may start off
constexpr float kBusMoves = 0.5f;          // m/s above which the bus counts as on the move
constexpr float kTailRoom = 2.0f;          // m a car keeps from a bus that turns beside or ahead of it
constexpr float kSwingReach = 1.5f;        // m beside a car within which a bus coming towards it may swing its nose into it
constexpr float kEaseDown = 3.0f;          // m/s², a driver's braking for what is ahead
constexpr float kMakeRoom = 0.6f;          // m a car moves over to the right of its lane for a bus coming the other way
constexpr float kMakeRoomRate = 0.1f;      // m sideways per m driven that it moves over and back by
constexpr float kMakeRoomRateMost = 1.0f;  // m/s sideways at most
constexpr float kMakeRoomReach = 45.0f;    // m ahead within which a bus in the lane beside makes it move over
constexpr float kBusTurns = 0.05f;         // rad/s of yaw above which the bus counts as turning, its nose and tail swinging out
constexpr float kMakeRoomBeside = 6.0f;    // m beside the car within which the bus is in the lane next to its own
constexpr float kUnderBusRoom = 3.0f;      // m before and behind a car within which a bus that is put down counts as on it
constexpr float kSwingAtEnd = 6.0f;        // m beyond a part of the bus within which a car's stop line counts as in its swing
constexpr float kSwingSetback = 6.0f;      // m back from its stop line that a car waits while the bus is at the line
constexpr float kBodyReach = 1.0f;         // m beyond its stopping distance that a car looks along its own arc for the bus
constexpr float kBodyReachMost = 4.0f;     // m at most
constexpr float kBodyBraking = 6.0f;       // m/s² that distance is reckoned with, short of the car's full brake
constexpr float kBusFirmBraking = 3.0f;    // m/s² a bus that gives way at its line still stops with
// A standing car keeps its place. Its box resting on the road slid it a few centimetres a second, so that a car
// waiting out a light or a queue ended a metre or two over the middle of a narrow road, where a turning bus met it.
constexpr float kKnockedAside = 0.25f;  // m from where it rests beyond which a car has been pushed there, and stays
constexpr float kHoldSpeed = 0.5f;      // m/s at most that a standing car is held back to its place with
constexpr float kSunk = 0.03f;          // m below its lane beyond which a car has sunk into the road

/// m from `from` along the level unit `heading` to the nearest and the farthest part of the box's footprint within
/// `halfWidth` either side of that line, negative behind `from`; none when the footprint misses that band. Those
/// parts lie at corners inside the band or where sides cross its edges. The box's extent seen square to the line
/// reaches much further than a long box standing at an angle to it does.
std::optional<std::pair<float, float>> SpanAlongBand(const OrientedBox& box, const glm::vec3& from, const glm::vec3& heading,
                                                     float halfWidth) {
    const glm::vec2 along{heading.x, heading.z};
    const glm::vec2 right{heading.z, -heading.x};
    const glm::vec3 x = Flat(box.rotation * glm::vec3(box.halfExtents.x, 0.0f, 0.0f));
    const glm::vec3 z = Flat(box.rotation * glm::vec3(0.0f, 0.0f, box.halfExtents.z));
    const glm::vec3 c = Flat(box.centre - from);
    std::array<glm::vec2, 4> corners;  // (across, along) of the footprint's corners in turn round it
    const std::array<glm::vec3, 4> round{c - x - z, c + x - z, c + x + z, c - x + z};
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec2 p{round[i].x, round[i].z};
        corners[i] = {glm::dot(p, right), glm::dot(p, along)};
    }
    std::optional<std::pair<float, float>> span;
    auto take = [&](float at) { span = span ? std::pair{std::min(span->first, at), std::max(span->second, at)} : std::pair{at, at}; };
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
        if (std::abs(a.x) <= halfWidth) {
            take(a.y);
        }
        for (const float edge : {-halfWidth, halfWidth}) {
            if ((a.x - edge) * (b.x - edge) < 0.0f) {
                take(a.y + (b.y - a.y) * (edge - a.x) / (b.x - a.x));
            }
        }
    }
    return span;
}

/// Where the box stands in the car's way, m along it from the car's middle to the box's nearest part within the
/// car's width, and a margin, of the lane it follows (into the one it has chosen next) over the distance its sensor
/// reaches; none when it stands clear. A straight sensor in a bend sees what stands beside the lane; the bus's nose
/// swinging over the lane beside is such a thing, which the car passes.
std::optional<float> InTheWay(const AITrafficCarState& car, const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& routes,
                              const OrientedBox& box, float margin) {
    if (car.routeIndex < 0) {
        return 0.0f;
    }
    const float reach = car.frontSensorLength + car.halfExtents.z;
    float walked = 0.0f;
    float met = 0.0f;
    glm::vec3 from = car.position;
    glm::vec3 heading = Flat(car.rotation * glm::vec3(0, 0, 1));
    auto along = [&](const glm::vec3& point) {
        glm::vec3 to = point;
        const float length = glm::length(Flat(to - from));
        if (length < 1e-3f) {
            return false;
        }
        heading = Flat(to - from) / length;
        if (walked + length > reach) {
            to = from + (to - from) * ((reach - walked) / length);
        }
        const float piece = std::min(length, reach - walked);
        // Where the car keeps to the right of its lane, so does its way.
        const glm::vec3 right = glm::vec3(heading.z, 0.0f, -heading.x) * car.keepRight;
        const OrientedBox way{
            (from + to) * 0.5f + right, {car.halfExtents.x + margin, 50.0f, piece * 0.5f + margin}, FacingFlat(to - from)};
        const bool meets = way.Overlaps(box);
        if (meets) {
            // As far along this piece as the box's nearest part in the way: taken at the piece's start, a bus far
            // along a piece of 8 m or more held the car, and the queue behind it, up to that much short of it.
            const auto span = SpanAlongBand(box, from + right, heading, car.halfExtents.x + margin);
            met = walked + std::clamp(span ? span->first : 0.0f, 0.0f, piece);
        }
        walked += piece;
        from = to;
        return meets;
    };
    const auto& points = routes[static_cast<size_t>(car.routeIndex)]->waypointDataList;
    for (size_t i = static_cast<size_t>(std::max(car.currentWaypoint, 0)); i < points.size() && walked < reach; ++i) {
        if (along(points[i].pos)) {
            return met;
        }
    }
    if (car.nextRoute >= 0 && walked < reach) {
        const auto& next = routes[static_cast<size_t>(car.nextRoute)]->waypointDataList;
        for (size_t i = static_cast<size_t>(std::max(car.nextRoutePoint, 0)); i < next.size() && walked < reach; ++i) {
            if (along(next[i].pos)) {
                return met;
            }
        }
    }
    // Where the lane ends within the reach, what stands straight on from its end is in the way too.
    if (walked < reach && along(from + heading * (reach - walked))) {
        return met;
    }
    return std::nullopt;
}

/// m from `point` to the nearest piece of the lane through `points`, seen from above; the largest float for a lane of
/// fewer than two points.
float FromLane(const std::vector<AITrafficWaypoint>& points, const glm::vec3& point) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::vec3 from = Flat(points[i - 1].pos);
        const glm::vec3 along = Flat(points[i].pos) - from;
        const float lengthSq = glm::dot(along, along);
        const float t = lengthSq > 1e-6f ? std::clamp(glm::dot(Flat(point) - from, along) / lengthSq, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(Flat(point) - (from + along * t)));
    }
    return best;
}

/// m up to the car's lane where it stands: between the point it heads for and the one before; none off a lane.
std::optional<float> LaneHeight(const AITrafficCarState& car, const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& routes) {
    if (car.routeIndex < 0) {
        return std::nullopt;
    }
    const auto& points = routes[static_cast<size_t>(car.routeIndex)]->waypointDataList;
    if (points.empty()) {
        return std::nullopt;
    }
    const size_t to = static_cast<size_t>(std::clamp(car.currentWaypoint, 0, static_cast<int>(points.size()) - 1));
    const glm::vec3 b = points[to].pos;
    if (to == 0) {
        return b.y;
    }
    const glm::vec3 a = points[to - 1].pos;
    const glm::vec3 along = Flat(b - a);
    const float lengthSq = glm::dot(along, along);
    const float t = lengthSq > 1e-6f ? std::clamp(glm::dot(Flat(car.position - a), along) / lengthSq, 0.0f, 1.0f) : 1.0f;
    return a.y + (b.y - a.y) * t;
}

/// The point `reach` m ahead of the car along its way, `right` m right of it: to its next point, on along its lane
/// and into the one it has chosen next. A car steering for its next point, nearer or farther as it went, ran up to
/// 1.4 m wide of the city's tight right turns; aiming a fixed distance ahead on its lane, it follows the bend.
glm::vec3 PointAhead(const AITrafficCarState& car, const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& routes, float reach,
                     float right) {
    glm::vec3 from = car.position;
    glm::vec3 along = Flat(car.rotation * glm::vec3(0, 0, 1));
    float left = reach;
    auto walk = [&](const std::vector<AITrafficWaypoint>& points, int first) -> std::optional<glm::vec3> {
        for (size_t i = static_cast<size_t>(std::max(first, 0)); i < points.size(); ++i) {
            const glm::vec3 to = points[i].pos;
            const float length = glm::length(Flat(to - from));
            if (length < 1e-3f) {
                continue;
            }
            along = Flat(to - from) / length;
            if (length >= left) {
                return from + (to - from) * (left / length);
            }
            left -= length;
            from = to;
        }
        return std::nullopt;
    };
    std::optional<glm::vec3> found;
    if (car.routeIndex < 0) {
        found = car.routePointPosition;
    } else {
        // From beside the car on its lane: a car beside its lane, moved over for the bus, aims as far along it as one
        // in the middle, rather than cutting across to its next point.
        // The nearest point on the pieces of lane round its next point: it counts a point as reached a few metres
        // short of it, and may be level with the one before.
        const auto& points = routes[static_cast<size_t>(car.routeIndex)]->waypointDataList;
        int first = car.currentWaypoint;
        float nearest = std::numeric_limits<float>::max();
        for (int i = std::max(car.currentWaypoint - 1, 1); i <= car.currentWaypoint + 1 && i < static_cast<int>(points.size()); ++i) {
            const glm::vec3 a = points[static_cast<size_t>(i - 1)].pos;
            const glm::vec3 piece = points[static_cast<size_t>(i)].pos - a;
            const float lengthSq = glm::dot(Flat(piece), Flat(piece));
            const float t = lengthSq > 1e-6f ? std::clamp(glm::dot(Flat(car.position - a), Flat(piece)) / lengthSq, 0.0f, 1.0f) : 0.0f;
            const glm::vec3 beside = a + piece * t;
            if (const float distance = glm::length(Flat(beside - car.position)); distance < nearest) {
                nearest = distance;
                from = beside;
                first = i;
            }
        }
        found = walk(points, first);
        if (!found && car.nextRoute >= 0) {
            found = walk(routes[static_cast<size_t>(car.nextRoute)]->waypointDataList, car.nextRoutePoint);
        }
    }
    return found.value_or(from) + glm::vec3(along.z, 0.0f, -along.x) * right;
}

/// Whether a part of the bus that does not go the car's way is at the end of the car's lane, where it waits to come
/// into the junction: the bus turns through the junction there, or comes out of it, and in a tight corner its nose
/// and tail swing out past the line further than the lanes allow for.
bool BusAtLaneEnd(const AITrafficCarState& car, const std::vector<OrientedBox>& bus) {
    const glm::vec3 forward = Flat(car.rotation * glm::vec3(0, 0, 1));
    return std::ranges::any_of(bus, [&](const OrientedBox& box) {
        const bool itsWay = glm::dot(Flat(box.rotation * glm::vec3(0, 0, 1)), forward) > 0.7f;
        const float reach = std::max(box.halfExtents.x, box.halfExtents.z) + kSwingAtEnd;
        return !itsWay && glm::length(Flat(box.centre - car.finalPointPosition)) < reach;
    });
}

/// m the car rolls, going on round the arc its wheel takes it, before its body meets the box, within `reach`; none
/// when it stays clear. Its lane's way starts where the car is, but a car off its lane's heading, knocked aside or
/// backed off straight out of a bend, drives along its own nose first, and that crept into a bus standing beside the
/// lane. The arc is the wheel's, also while the car stands: looked at straight on along its nose, a car that had
/// stopped askew with its nose at the side of a bus standing in its turn, and its wheel turned away from it, never
/// moved off, and the bus's driver waited for it as it waited for the bus.
std::optional<float> BodyRunsInto(const AITrafficCarState& car, const OrientedBox& box, float reach) {
    constexpr float kStep = 0.5f;                                                               // m between looks along the arc
    constexpr float kMargin = 0.15f;                                                            // m kept round the car's body
    const float bend = std::tan(glm::radians(car.steerAngle)) / std::max(car.wheelbase, 0.5f);  // rad/m, positive to the right
    const glm::vec3 half = car.halfExtents + glm::vec3(kMargin, 0.0f, kMargin);
    // From half a step on: what touches its tail, a bus that follows close, is not in its way.
    glm::vec3 at = car.position;
    glm::quat facing = car.rotation;
    for (float rolled = kStep; rolled <= reach + 1e-3f; rolled += kStep) {
        facing = glm::normalize(glm::angleAxis(bend * kStep, kUp) * facing);
        at += facing * glm::vec3(0, 0, kStep);
        if (OrientedBox{at, half, facing}.Overlaps(box)) {
            return rolled - kStep;
        }
    }
    return std::nullopt;
}

/// The point `back` m behind the car along the way it came: back along its own lane's points, then along the lane
/// it came by, then straight on from where those end.
glm::vec3 LaneBehind(const AITrafficCarState& car, const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& routes, float back) {
    constexpr float kEnough = 30.0f;  // m of lane gathered behind the car's next point: more than it ever backs off
    std::vector<glm::vec3> behind;    // from the car's next point backwards
    float gathered = 0.0f;
    auto gather = [&](const std::vector<AITrafficWaypoint>& points, int from) {
        for (int i = from; i >= 0 && gathered < kEnough; --i) {
            const glm::vec3 p = points[static_cast<size_t>(i)].pos;
            if (!behind.empty()) {
                const float length = glm::length(Flat(p - behind.back()));
                if (length < 0.05f) {
                    continue;  // where one lane ends the next begins
                }
                gathered += length;
            }
            behind.push_back(p);
        }
    };
    if (car.routeIndex >= 0) {
        const auto& points = routes[static_cast<size_t>(car.routeIndex)]->waypointDataList;
        gather(points, std::min(car.currentWaypoint, static_cast<int>(points.size()) - 1));
    }
    if (car.previousRoute >= 0) {
        const auto& points = routes[static_cast<size_t>(car.previousRoute)]->waypointDataList;
        gather(points, static_cast<int>(points.size()) - 1);
    }
    const glm::vec3 tail = car.position - car.rotation * glm::vec3(0, 0, 1) * back;
    if (behind.size() < 2) {
        return tail;
    }
    // Where the car stands along that line, then `back` on from there.
    size_t nearest = 0;
    float nearestAlong = 0.0f;
    float best = std::numeric_limits<float>::max();
    float walked = 0.0f;
    for (size_t i = 1; i < behind.size(); ++i) {
        const glm::vec3 from = Flat(behind[i - 1]), along = Flat(behind[i]) - from;
        const float length = glm::length(along);
        const float t = std::clamp(glm::dot(Flat(car.position) - from, along) / std::max(length * length, 1e-6f), 0.0f, 1.0f);
        const float distance = glm::length(from + along * t - Flat(car.position));
        if (distance < best) {
            best = distance;
            nearest = i;
            nearestAlong = walked + t * length;
        }
        walked += length;
    }
    float wanted = nearestAlong + back;
    walked = 0.0f;
    for (size_t i = 1; i < behind.size(); ++i) {
        const float length = glm::length(Flat(behind[i] - behind[i - 1]));
        if (i >= nearest && walked + length >= wanted) {
            return glm::mix(behind[i - 1], behind[i], (wanted - walked) / std::max(length, 1e-6f));
        }
        walked += length;
    }
    const glm::vec3 onward = Flat(behind.back() - behind[behind.size() - 2]);
    const float length = glm::length(onward);
    return length > 1e-3f ? behind.back() + onward * ((wanted - walked) / length) : tail;
}

/// Degrees of wheel that take a reversing car's middle along its lane: the circle through a point a few metres
/// behind it on the lane, as a driver looking over the shoulder steers. Reversing with the wheel straight took a car
/// that had waited in a bend off its lane by a metre or more, towards the kerb or the middle.
float ReverseSteer(const AITrafficCarState& car, const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& routes, float maxSteerAngle) {
    const float lookBack = std::max(4.0f, 1.5f * car.wheelbase);  // m along the lane behind the car
    const glm::vec3 local = glm::inverse(car.rotation) * Flat(LaneBehind(car, routes, lookBack) - car.position);
    const float apartSq = local.x * local.x + local.z * local.z;
    if (apartSq < 1e-4f) {
        return 0.0f;
    }
    // The circle touching the car's heading through that point; the same sign of wheel either way of travel.
    const float curvature = 2.0f * local.x / apartSq;
    return std::clamp(glm::degrees(std::atan(std::max(car.wheelbase, 0.5f) * curvature)), -maxSteerAngle, maxSteerAngle);
}

/// Whether the car's tail has come back to the start of its lane, out of a junction behind it where other ways cross
/// the one it came by. It backs no further: reversed into the junction, it stood in the bus's turn there, the bus
/// waited for it and both stood until the car was taken off the road in view. One in a junction still backs out of
/// it, and one backs over the plain joint of two roads.
bool JunctionBehind(const AITrafficCarState& car, const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& routes,
                    const std::vector<std::vector<int>>& conflicts) {
    if (car.routeIndex < 0 || car.previousRoute < 0 || routes[static_cast<size_t>(car.routeIndex)]->junctionId >= 0 ||
        routes[static_cast<size_t>(car.previousRoute)]->junctionId < 0 || conflicts[static_cast<size_t>(car.previousRoute)].empty()) {
        return false;
    }
    const auto& points = routes[static_cast<size_t>(car.routeIndex)]->waypointDataList;
    const glm::vec3 along = points.size() >= 2 ? Flat(points[1].pos - points[0].pos) : glm::vec3(0.0f);
    if (glm::length(along) < 1e-3f) {
        return false;
    }
    return glm::dot(Flat(car.position - points[0].pos), glm::normalize(along)) - car.halfExtents.z < kRearRoom;
}

/// m a car leaves before the bus's nose; more once it has stood a long while before it.
float BusRoom(bool longWait) { return longWait ? 2.0f * kBusRoom : kBusRoom; }

/// m from the car's bumper to the bus's nose coming towards it, in its way or close beside it; 1e9 when there is none.
float BusNoseAhead(const AITrafficCarState& car) {
    return std::min(car.frontHit && car.frontCar == -2 && car.busOncoming ? car.frontHitDistance : 1e9f, car.busNose);
}

/// m a car keeps from a bus that is in its way and drives towards it at `busSpeed` (m/s): the room it leaves a
/// standing one, and as far again as the bus comes while the car would wait to see whether it only passes by; 0 when
/// the bus stands or goes the car's way. Out of a tight turn an articulated bus's nose comes over the lane beside, and
/// a car that drove up to it, or stood and waited its moment, was met before it backed off.
float ComingBusRoom(const AITrafficCarState& car, float busSpeed) {
    const bool coming = busSpeed > kBusMoves && car.frontHit && car.frontCar == -2 && car.busOncoming;
    return coming ? kBusRoom + busSpeed * kBusPatience : 0.0f;
}

/// A car that stands close before a bus coming towards it backs off a few metres, when it has room behind, so that
/// the bus can swing past: the bus's driver waits for a car that stands where its nose will go, and the car waited
/// for the bus. One queued close behind a car that makes room so backs off with it: the first car of a queue that
/// stood before a bus's nose in a bend could not back off, and the bus, the car and the queue stood until the cars
/// were taken off the road before the player's eyes. `chained`: the car ahead makes room for the bus and is near.
/// `heldByBus`: the car has stood a long while in a junction with the bus standing across its way, which it then backs
/// out of as from a bus coming towards it. `junctionBehind`: it has no room behind for the junction there. True while
/// it reverses; its inputs are then set here.
bool GiveWayToBus(AITrafficCarState& car, const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& routes, float maxSteerAngle,
                  float step, bool longWait, bool chained, float comingRoom, bool heldByBus, bool junctionBehind) {
    const float near = heldByBus ? std::min(BusNoseAhead(car), car.frontHitDistance) : BusNoseAhead(car);
    const bool busClose = near < 1e8f;
    // One that has stood a long while before the bus, whose driver waits for it as it waits for the bus, makes more
    // room, out of the junction if need be: it cannot vanish before the player's eyes to let the bus by.
    const float room = BusRoom(longWait);
    const float most = longWait ? kBackOffLong : kBackOffMost;
    car.wantsRoom = false;
    if (!car.isDriving || car.carStatic) {
        car.backingOff = false;
        car.busWait = 0.0f;
        return false;
    }
    const bool roomBehind = car.rearClearance > kRearRoom + 1.0f && car.backedOff < most && !junctionBehind;
    if (car.backingOff) {
        // Back far enough to leave the bus its room, as far as there is room behind.
        const bool made = !chained && (!busClose || near > std::max(room, comingRoom) + 0.5f);
        const bool done = made || car.rearClearance < kRearRoom || car.backedOff > most || junctionBehind;
        if (done) {
            car.backingOff = false;
            car.busWait = 0.0f;
        }
    } else if (chained && std::abs(car.speed) < 0.3f) {
        car.backingOff = roomBehind;
        car.wantsRoom = !roomBehind;
    } else if (car.frontHitDistance < comingRoom - 1.0f && std::abs(car.speed) < 0.3f) {
        // A bus that comes on towards it is no bus passing by: it makes room at once.
        car.backingOff = roomBehind;
        car.wantsRoom = !roomBehind && car.backedOff < most;
    } else if (busClose && near < room - 1.0f && std::abs(car.speed) < 0.3f) {
        // It waits a moment first: a bus that is only passing by needs no room made.
        car.busWait += step;
        car.backingOff = car.busWait > kBusPatience && roomBehind;
        // Without room, it asks the car behind it for some.
        car.wantsRoom = car.busWait > kBusPatience && !roomBehind && car.backedOff < most;
    } else if (!busClose) {
        car.busWait = 0.0f;
    }
    if (!car.backingOff) {
        return false;
    }
    car.steerAngle = ReverseSteer(car, routes, maxSteerAngle);
    car.accelerationInput = 0.0f;
    car.brakeInput = 0.0f;
    car.braking = false;
    car.targetSpeed = -kBackSpeed;
    car.driveSpeed = std::max(-kBackSpeed, std::min(car.driveSpeed, 0.0f) - car.accelerationPower * step);
    car.backedOff += -car.driveSpeed * step;
    return true;
}

/// m/s, level, that brings a standing car back to where it came to rest; zero for a car on the move. A car pushed
/// further than a knock's worth rests where it was pushed to: pulled back, it would lean on the bus that pushed it.
glm::vec3 HoldInPlace(AITrafficCarState& car, const glm::vec3& position, float step) {
    const bool standing = car.carStatic || (car.isDriving && !car.backingOff && car.driveSpeed <= 0.0f);
    if (!standing) {
        car.resting = false;
        return glm::vec3(0.0f);
    }
    if (!car.resting || glm::length(Flat(position - car.restingAt)) > kKnockedAside) {
        car.resting = true;
        car.restingAt = position;
    }
    const glm::vec3 back = Flat(car.restingAt - position) / std::max(step, 1e-3f);
    const float speed = glm::length(back);
    return speed > kHoldSpeed ? back * (kHoldSpeed / speed) : back;
}

/// m/s, level and sideways, that takes back what the car slid sideways in the last step beyond what it was sent
/// off with. A box driven over the road's triangles is nudged aside by their edges and its own turn, a little every
/// step: a car slowing down for a queue or a junction, too slow to steer back, came to rest a third of a metre or
/// more off its lane, and each back and forth for the bus took it further. A knock is more than a slide and stays.
glm::vec3 TakeBackSlide(const AITrafficCarState& car, const glm::quat& sentHeading, float step) {
    constexpr float kSlideMost = 1.0f;  // m/s sideways beyond which the car was knocked, not slid
    const glm::vec3 right = Flat(sentHeading * glm::vec3(1, 0, 0));
    const float slid = glm::dot(Flat(car.position - car.previousPosition) - car.sentVelocity * step, right) / std::max(step, 1e-3f);
    if (std::abs(slid) > kSlideMost) {
        return glm::vec3(0.0f);
    }
    return right * std::clamp(-slid, -kHoldSpeed, kHoldSpeed);
}

// Cars per worker job: a car's work is a few microseconds, so smaller jobs cost more to hand out than to run.
constexpr size_t kCarsPerJob = 16;
// Below this many cars the work stays on the calling thread: waking the workers for them costs more than the whole
// step, and far more on a busy machine, where a woken worker may wait for a core.
constexpr size_t kCarsForWorkers = 4 * kCarsPerJob;

template <class F>
void ForEachCar(size_t count, const F& body) {
    if (count < kCarsForWorkers) {
        for (size_t i = 0; i < count; ++i) {
            body(i);
        }
        return;
    }
    oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<size_t>(0, count, kCarsPerJob),
                              [&](const oneapi::tbb::blocked_range<size_t>& range) {
                                  for (size_t i = range.begin(); i != range.end(); ++i) {
                                      body(i);
                                  }
                              });
}

}  // namespace

float AITrafficCar::CurrentSpeed() const { return controller ? controller->CarSpeed(assignedIndex) : 0.0f; }

bool AITrafficCar::IsBraking() const {
    if (!IsActive()) {
        return false;
    }
    const AITrafficCarState& state = controller->CarState(assignedIndex);
    return state.braking && !state.carStatic;
}

bool AITrafficCar::IsActive() const {
    return controller && assignedIndex >= 0 && assignedIndex < controller->CarCount() && controller->CarState(assignedIndex).isActive;
}

bool AITrafficCar::IsStatic() const { return IsActive() && controller->CarState(assignedIndex).carStatic; }

float AITrafficCar::SteerAngle() const { return IsActive() ? controller->CarState(assignedIndex).steerAngle : 0.0f; }

Engine::Ref<AITrafficController> AITrafficController::Instance() { return current.Get(); }

void AITrafficController::Validate() {
    // Speeds are divided by the multiplier and steps by the rate: neither may reach 0.
    settings.speedMultiplier = std::max(settings.speedMultiplier, 1e-3f);
    settings.carsInPool = std::max(settings.carsInPool, 0);
    settings.spawnRate = std::max(settings.spawnRate, 0.0f);
    settings.maxStepTime = std::max(settings.maxStepTime, Engine::Time::kFixedDelta);
    settings.maxBoxcastsPerPhysicsFrame = std::max(settings.maxBoxcastsPerPhysicsFrame, 0);
}

void AITrafficController::Awake() {
    current.Register(*this);
    random.Seed(settings.seed);
}

void AITrafficController::OnDestroy() { current.Unregister(*this); }

void AITrafficController::RegisterRoute(const std::shared_ptr<AITrafficWaypointRoute>& route) {
    if (!route || std::ranges::find(routes, route) != routes.end()) {
        return;
    }
    route->routeIndex = static_cast<int>(routes.size());
    routes.push_back(route);
    currentDensity.push_back(0);
    previousDensity.push_back(0);
    routeConflicts.emplace_back();
    if (route->junctionId >= 0 && route->waypointDataList.size() >= 2) {
        // Lanes of one junction that come from the same lane follow each other; the others cross or join where
        // their paths meet.
        std::vector<int>& siblings = junctionRoutes[route->junctionId];
        for (int other : siblings) {
            const auto& points = routes[static_cast<size_t>(other)]->waypointDataList;
            const bool sameStart = glm::distance(Flat(points.front().pos), Flat(route->waypointDataList.front().pos)) < 0.5f;
            if (!sameStart && PathDistance(points, route->waypointDataList) < kPathsMeet) {
                auto& mine = routeConflicts.back();
                mine.insert(std::ranges::upper_bound(mine, other), other);
                auto& theirs = routeConflicts[static_cast<size_t>(other)];
                theirs.insert(std::ranges::upper_bound(theirs, route->routeIndex), route->routeIndex);
            }
        }
        siblings.push_back(route->routeIndex);
    }
    for (const AITrafficWaypoint& point : route->waypointDataList) {
        for (const auto& trigger : point.yieldTriggers) {
            RegisterYieldTrigger(trigger);
        }
    }
}

void AITrafficController::RegisterYieldTrigger(const std::shared_ptr<AITrafficYieldTrigger>& trigger) {
    if (!trigger || std::ranges::find(yieldTriggers, trigger) != yieldTriggers.end()) {
        return;
    }
    // Areas never move: each is listed in the cells of the grid its bounds touch, so that a car looks only at the
    // few areas round it.
    const int index = static_cast<int>(yieldTriggers.size());
    yieldTriggers.push_back(trigger);
    const OrientedBox& box = trigger->boundingBox;
    const float reach = glm::length(box.halfExtents);
    const auto [lowX, lowZ] = YieldCell(box.centre - glm::vec3(reach));
    const auto [highX, highZ] = YieldCell(box.centre + glm::vec3(reach));
    for (int x = lowX; x <= highX; ++x) {
        for (int z = lowZ; z <= highZ; ++z) {
            yieldGrid[YieldCellKey(x, z)].push_back(index);
        }
    }
}

std::pair<int, int> AITrafficController::YieldCell(const glm::vec3& point) {
    return {static_cast<int>(std::floor(point.x / kYieldCellSize)), static_cast<int>(std::floor(point.z / kYieldCellSize))};
}

int64_t AITrafficController::YieldCellKey(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }

void AITrafficController::Start() {
    FindJunctionEntries();
    if (trafficTemplates.empty()) {
        Engine::Log::Error("AITrafficController has no car templates; the traffic stays empty");
        initialised = true;
        return;
    }
    CreatePool();
    SpawnTraffic(true);
    initialised = true;
}

void AITrafficController::CreatePool() {
    for (int i = 0; i < settings.carsInPool; ++i) {
        Engine::Object& object = Owner().AddChild(fmt::format("TrafficCar{}", i));
        trafficTemplates[static_cast<size_t>(i) % trafficTemplates.size()](object);
        Engine::Ref<AITrafficCar> car = object.GetComponent<AITrafficCar>();
        Engine::Ref<Engine::RigidBody> body = object.GetComponent<Engine::RigidBody>();
        if (!car || !body) {
            Engine::Log::Error("A traffic car template made no AITrafficCar or no RigidBody; the car is left out");
            object.SetActive(false);
            continue;
        }
        car->assignedIndex = static_cast<int>(cars.size());
        car->controller = *this;
        cars.push_back({car, body});
        AITrafficCarState state;
        state.topSpeed = car->topSpeed;
        state.accelerationPower = car->accelerationPower;
        state.brakePower = car->brakePower;
        state.wheelbase = car->wheelbase;
        state.frontSensorLength = car->frontSensorLength;
        state.halfExtents = car->halfExtents;
        state.congestionLength = car->congestionLength;
        states.push_back(state);
        sensorResults.emplace_back();
        carYieldAreas.emplace_back();
        MoveCarToPool(car->assignedIndex);
    }
}

int AITrafficController::CurrentDensity() const {
    return static_cast<int>(std::ranges::count_if(states, [](const AITrafficCarState& s) { return s.isActive; }));
}

glm::vec3 AITrafficController::CentrePosition() const { return centerPoint ? centerPoint->GetTransform().Position() : glm::vec3(0.0f); }

Engine::Ref<AITrafficCar> AITrafficController::GetTrafficCar(int index) const {
    if (index < 0 || index >= CarCount()) {
        return nullptr;
    }
    return cars[static_cast<size_t>(index)].car;
}

float AITrafficController::LaneOffset(int index) const {
    const AITrafficCarState& car = states.at(static_cast<size_t>(index));
    float best = std::numeric_limits<float>::max();
    float offset = 0.0f;
    const glm::vec2 at(car.position.x, car.position.z);
    for (const int route : {car.routeIndex, car.previousRoute}) {
        if (route < 0) {
            continue;
        }
        const auto& points = routes[static_cast<size_t>(route)]->waypointDataList;
        for (size_t i = 1; i < points.size(); ++i) {
            const glm::vec2 from(points[i - 1].pos.x, points[i - 1].pos.z);
            const glm::vec2 along = glm::vec2(points[i].pos.x, points[i].pos.z) - from;
            const float lengthSq = glm::dot(along, along);
            if (lengthSq < 1e-6f) {
                continue;
            }
            const float t = std::clamp(glm::dot(at - from, along) / lengthSq, 0.0f, 1.0f);
            const float distance = glm::distance(at, from + along * t);
            if (distance < best) {
                best = distance;
                // Right of travel is where the lane's direction turned a quarter clockwise, seen from above, points.
                const glm::vec2 right(along.y, -along.x);
                offset = glm::dot(at - from, right) < 0.0f ? -distance : distance;
            }
        }
    }
    return offset;
}

float AITrafficController::CarSpeed(int index) const {
    return index >= 0 && index < CarCount() ? states[static_cast<size_t>(index)].speed : 0.0f;
}

// ---- Pool ----

void AITrafficController::MoveCarToPool(int index) {
    AITrafficCarState& state = states[static_cast<size_t>(index)];
    LeaveYieldAreas(index);
    state.isActive = false;
    state.isEnabled = false;
    state.isDriving = false;
    state.canProcess = false;
    state.carStatic = false;
    state.overrideInput = false;
    state.routeIndex = -1;
    state.speed = 0;
    state.driveSpeed = 0;
    state.yawRate = 0;
    state.crossingJunction = -1;
    state.nextRoute = -1;
    state.holdAtJunction = false;
    state.waitsForRoom = false;
    state.backingOff = false;
    state.wantsRoom = false;
    state.backedOff = 0;
    state.busWait = 0;
    state.keepRight = 0;
    state.resting = false;
    sensorResults[static_cast<size_t>(index)] = {};
    state.frontHit = false;
    state.busOncoming = false;
    state.busNose = 1e9f;
    state.busTurning = 1e9f;
    state.busBeside = 1e9f;
    state.rearClearance = 1e9f;
    Car& car = cars[static_cast<size_t>(index)];
    if (car.body) {
        car.body->SetVelocity(glm::vec3(0.0f));
        car.body->SetAngularVelocity(glm::vec3(0.0f));
        car.body->Owner().GetTransform().SetPosition(settings.disabledPosition);
        car.body->Owner().SetActive(false);
    }
    if (std::ranges::find(pool, index) == pool.end()) {
        pool.push_back(index);
    }
}

int AITrafficController::TakeFromPool() {
    if (pool.empty()) {
        return -1;
    }
    int index = pool.front();
    pool.erase(pool.begin());
    Car& car = cars[static_cast<size_t>(index)];
    car.body->Owner().SetActive(true);
    car.body->SetVelocity(glm::vec3(0.0f));
    car.body->SetAngularVelocity(glm::vec3(0.0f));
    AITrafficCarState& state = states[static_cast<size_t>(index)];
    state.routeIndex = -1;
    state.lastMovedTime = Engine::Time::GameTime();
    state.lastWaypointDistance = std::numeric_limits<float>::max();
    state.timeInvisible = 0;
    return index;
}

void AITrafficController::LeaveYieldAreas(int index) {
    std::vector<int>& inside = index == AITrafficYieldTrigger::kBusCar ? busYieldAreas : carYieldAreas[static_cast<size_t>(index)];
    for (int trigger : inside) {
        yieldTriggers[static_cast<size_t>(trigger)]->UnregisterCar(index);
    }
    inside.clear();
}

void AITrafficController::EnterYieldAreas(int index, std::vector<int>& now) {
    std::vector<int>& inside = index == AITrafficYieldTrigger::kBusCar ? busYieldAreas : carYieldAreas[static_cast<size_t>(index)];
    std::ranges::sort(now);
    now.erase(std::unique(now.begin(), now.end()), now.end());
    for (int trigger : inside) {
        if (!std::ranges::binary_search(now, trigger)) {
            yieldTriggers[static_cast<size_t>(trigger)]->UnregisterCar(index);
        }
    }
    for (int trigger : now) {
        if (!std::ranges::binary_search(inside, trigger)) {
            yieldTriggers[static_cast<size_t>(trigger)]->RegisterCar(index);
        }
    }
    inside.swap(now);
}

void AITrafficController::EnableOnRoute(int index, int routeIndex, int waypointIndex) {
    AITrafficCarState& state = states[static_cast<size_t>(index)];
    const AITrafficWaypointRoute& route = *routes[static_cast<size_t>(routeIndex)];
    const int count = static_cast<int>(route.waypointDataList.size());
    state.routeIndex = routeIndex;
    state.waypointCount = count;
    state.currentWaypoint = std::clamp(waypointIndex, 0, count - 1);
    state.routeProgress = state.currentWaypoint;
    state.routePointPosition = route.waypointDataList[static_cast<size_t>(state.currentWaypoint)].pos;
    state.finalPointPosition = route.waypointDataList.back().pos;
    state.speedLimit = route.waypointDataList[static_cast<size_t>(std::max(0, state.currentWaypoint - 1))].speedLimit;
    state.finalSpeedLimit = route.waypointDataList.back().speedLimit;
    state.lastWaypointDistance = std::numeric_limits<float>::max();
    state.nextRoute = -1;
    state.previousRoute = -1;
    state.holdAtJunction = false;
    state.waitsForRoom = false;
}

// ---- Game operations ----

void AITrafficController::UpdateNPVMass(float massModifier) {
    for (Car& car : cars) {
        if (car.body) {
            car.body->SetMass(car.body->Mass() * massModifier);
        }
    }
}

void AITrafficController::MoveAllCarsToPool() {
    for (int i = 0; i < CarCount(); ++i) {
        if (states[static_cast<size_t>(i)].isActive) {
            MoveCarToPool(i);
        }
    }
}

void AITrafficController::SetSpawningRoutes(const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& spawning) {
    // Every route's points go off, not only the last list's: at the first call all of them are still on.
    for (const auto& route : routes) {
        for (AITrafficSpawnPoint& point : route->spawnPoints) {
            point.active = false;
        }
    }
    for (const auto& route : spawningRoutes) {
        for (AITrafficSpawnPoint& point : route->spawnPoints) {
            point.active = false;
        }
    }
    spawningRoutes.clear();
    for (const auto& route : spawning) {
        if (route && std::ranges::find(spawningRoutes, route) == spawningRoutes.end()) {
            spawningRoutes.push_back(route);
            for (AITrafficSpawnPoint& point : route->spawnPoints) {
                point.active = true;
            }
        }
    }
}

int AITrafficController::PlaceStationaryVehicle(const glm::vec3& pos, const glm::vec3& dir,
                                                const std::shared_ptr<AITrafficWaypointRoute>& returnRoute) {
    int index = -1;
    if (!pool.empty()) {
        // Taken out of the pool list too, so that no spawn pass hands the parked car to a route.
        index = TakeFromPool();
    } else {
        float farthest = -1;
        const glm::vec3 centre = CentrePosition();
        for (int i = 0; i < CarCount(); ++i) {
            const AITrafficCarState& state = states[static_cast<size_t>(i)];
            float distance = glm::distance(state.position, centre);
            if (state.isEnabled && distance > farthest) {
                farthest = distance;
                index = i;
            }
        }
        if (index >= 0) {
            LeaveYieldAreas(index);
        }
    }
    if (index < 0 || !returnRoute || returnRoute->waypointDataList.empty()) {
        if (index >= 0) {
            MoveCarToPool(index);
        }
        return -1;
    }
    Car& car = cars[static_cast<size_t>(index)];
    car.body->SetVelocity(glm::vec3(0.0f));
    car.body->SetAngularVelocity(glm::vec3(0.0f));
    car.body->SetKinematic(false);
    car.body->Owner().SetActive(true);
    if (int layer = Engine::Physics::LayerFromName("Traffic"); layer >= 0) {
        car.body->Owner().SetLayerRecursively(layer);
    }
    glm::vec3 ground = pos;
    glm::vec3 normal = kUp;
    if (auto hit = Engine::Physics::Raycast(pos + glm::vec3(0, 10, 0), -kUp, 20.0f, settings.layerMaskCarStaticSpawn)) {
        ground = hit->point;
        normal = hit->normal;
    }
    glm::vec3 forward = glm::length(dir) > 1e-5f ? glm::normalize(dir) : glm::vec3(0, 0, 1);
    glm::quat rotation = glm::quatLookAtLH(forward, normal);
    glm::vec3 placed = ground + settings.spawnOffset + rotation * car.car->spawnOffset;
    car.body->Owner().GetTransform().SetPose(placed, rotation);
    AITrafficCarState& state = states[static_cast<size_t>(index)];
    state.position = placed;
    state.previousPosition = placed;
    state.sentVelocity = glm::vec3(0.0f);
    state.rotation = rotation;
    state.isActive = true;
    state.isEnabled = true;
    state.canProcess = true;
    SetStationaryVehicleReturnRoute(index, returnRoute);
    state.lastMovedTime = Engine::Time::GameTime();
    state.lastWaypointDistance = std::numeric_limits<float>::max();
    state.isDriving = false;
    state.carStatic = true;
    state.resting = false;  // it rests where it was put
    state.speed = 0;
    state.driveSpeed = 0;
    return index;
}

void AITrafficController::SetStationaryVehicleReturnRoute(int index, const std::shared_ptr<AITrafficWaypointRoute>& returnRoute) {
    if (index < 0 || index >= CarCount() || !returnRoute || returnRoute->waypointDataList.empty()) {
        return;
    }
    RegisterRoute(returnRoute);
    AITrafficCarState& state = states[static_cast<size_t>(index)];
    glm::vec3 forward = state.rotation * glm::vec3(0, 0, 1);
    glm::vec3 from = state.position + forward * 2.0f;
    int chosen = static_cast<int>(returnRoute->waypointDataList.size()) - 1;
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(returnRoute->waypointDataList.size()); ++i) {
        float ahead = glm::dot(returnRoute->waypointDataList[static_cast<size_t>(i)].pos - from, forward);
        if (ahead > 0 && ahead < nearest) {
            nearest = ahead;
            chosen = i;
        }
    }
    EnableOnRoute(index, returnRoute->routeIndex, chosen);
    state.speedLimit = returnRoute->waypointDataList[static_cast<size_t>(chosen)].speedLimit;
}

void AITrafficController::MakeCarKinematic(int index, bool kinematic) {
    if (index >= 0 && index < CarCount() && cars[static_cast<size_t>(index)].body) {
        cars[static_cast<size_t>(index)].body->SetKinematic(kinematic);
    }
}

void AITrafficController::ReturnStationaryVehicle(int index) {
    if (index < 0 || index >= CarCount() || !states[static_cast<size_t>(index)].carStatic) {
        return;
    }
    AITrafficCarState& state = states[static_cast<size_t>(index)];
    cars[static_cast<size_t>(index)].body->SetKinematic(false);
    state.lastMovedTime = Engine::Time::GameTime();
    state.lastWaypointDistance = std::numeric_limits<float>::max();
    state.isDriving = true;
    state.carStatic = false;
}

void AITrafficController::RebuildBusBoxes() {
    busBoundingBoxes.clear();
    for (const auto& collider : busColliders) {
        if (collider && collider->IsActiveAndEnabled()) {
            const Engine::Transform& transform = collider->GetTransform();
            glm::vec3 scale = transform.LocalScale();
            busBoundingBoxes.push_back(
                {transform.LocalToWorld() * glm::vec4(collider->Centre(), 1.0f), collider->Size() * scale * 0.5f, transform.Rotation()});
        }
    }
}

void AITrafficController::SweepBus() {
    busSweep = busBoundingBoxes;
    if (!busRb || busSpeed <= kBusMoves) {
        return;
    }
    const glm::vec3 pivot = busRb->WorldCentreOfMass();
    glm::vec3 velocity = Flat(busRb->Velocity());
    const glm::quat turn = glm::angleAxis(busRb->AngularVelocity().y * kBusSweepStep, kUp);
    glm::vec3 moved{0.0f};
    glm::quat turned{1.0f, 0.0f, 0.0f, 0.0f};
    for (float t = kBusSweepStep; t < kBusLookAhead + 1e-3f; t += kBusSweepStep) {
        moved += velocity * kBusSweepStep;
        velocity = turn * velocity;
        turned = glm::normalize(turn * turned);
        for (const OrientedBox& box : busBoundingBoxes) {
            busSweep.push_back({pivot + moved + turned * (box.centre - pivot), box.halfExtents, glm::normalize(turned * box.rotation)});
        }
    }
}

void AITrafficController::FindJunctionEntries() {
    junctionEntries.clear();
    std::unordered_map<int, int> feeders;  // junction lane -> a road lane that leads into it
    for (const auto& route : routes) {
        if (route->junctionId >= 0 || route->waypointDataList.empty()) {
            continue;
        }
        for (const AITrafficRoutePoint& next : route->waypointDataList.back().newRoutePoints) {
            if (auto onward = next.route.lock(); onward && onward->routeIndex >= 0) {
                feeders.emplace(onward->routeIndex, route->routeIndex);
            }
        }
    }
    for (const auto& [id, lanes] : junctionRoutes) {
        const int junction = id;  // a copy: a lambda below captures it, and not every compiler captures a binding
        for (int lane : lanes) {
            const auto& points = routes[static_cast<size_t>(lane)]->waypointDataList;
            const glm::vec3 along = Flat(points[1].pos - points[0].pos);
            // The lanes that leave one lane begin at one line.
            if (glm::length(along) < 1e-3f || std::ranges::any_of(junctionEntries, [&](const JunctionEntry& entry) {
                    return entry.junction == junction && glm::distance(Flat(entry.line), Flat(points[0].pos)) < 0.5f;
                })) {
                continue;
            }
            const auto feeder = feeders.find(lane);
            junctionEntries.push_back({junction, points[0].pos, glm::normalize(along), feeder != feeders.end() ? feeder->second : -1});
        }
    }
}

std::optional<AITrafficController::BusFront> AITrafficController::FrontOfBus() const {
    if (busBoundingBoxes.empty() || !busTransform) {
        return std::nullopt;
    }
    const glm::vec3 forward = Flat(busTransform->GetTransform().Rotation() * glm::vec3(0, 0, 1));
    if (glm::length(forward) < 1e-3f) {
        return std::nullopt;
    }
    BusFront front{glm::normalize(forward)};
    float foremost = -std::numeric_limits<float>::max();
    for (const OrientedBox& box : busBoundingBoxes) {
        const glm::mat3 axes = glm::mat3_cast(box.rotation);
        float reach = 0.0f;
        for (int k = 0; k < 3; ++k) {
            reach += std::abs(glm::dot(axes[k], front.heading)) * box.halfExtents[k];
        }
        if (const float ahead = glm::dot(Flat(box.centre), front.heading) + reach; ahead > foremost) {
            foremost = ahead;
            front.nose = Flat(box.centre) + front.heading * reach;
        }
    }
    return front;
}

void AITrafficController::FindBusApproach() {
    constexpr float kOverLine = 1.5f;  // m the nose may stand over the line and still wait there
    constexpr float kReach = 60.0f;    // m before a line within which the bus comes up to it
    constexpr float kBeside = 3.0f;    // m beside the line's lane, and a tenth of the way more, within which the bus is in it
    constexpr float kSameWay = 0.7f;   // cosine of the angle within which the bus heads the way in's way
    busApproach = {};
    const std::optional<BusFront> front = FrontOfBus();
    if (!front) {
        return;
    }
    const glm::vec3 heading = front->heading, nose = front->nose;
    float best = std::numeric_limits<float>::max();
    for (const JunctionEntry& entry : junctionEntries) {
        if (glm::dot(heading, entry.along) < kSameWay) {
            continue;
        }
        const glm::vec3 offset = Flat(entry.line) - nose;
        const float ahead = glm::dot(offset, entry.along);
        const float beside = std::abs(offset.x * entry.along.z - offset.z * entry.along.x);
        if (ahead < -kOverLine || ahead > kReach || beside > kBeside + 0.1f * std::max(ahead, 0.0f) || beside >= best) {
            continue;
        }
        best = beside;
        busApproach.junction = entry.junction;
        busApproach.toLine = ahead;
        busApproach.givesWay = entry.lane >= 0 && GivesWayAtEnd(entry.lane);
        busApproach.atRed = entry.lane >= 0 && routes[static_cast<size_t>(entry.lane)]->routeInfo.stopForTrafficLight;
    }
}

void AITrafficController::FindBusLanes() {
    constexpr float kNear = 60.0f;    // m from the nose beyond which a lane's start is too far for the nose to be on it
    constexpr float kBeside = 2.5f;   // m from a lane's middle within which the nose goes along it
    constexpr float kSameWay = 0.7f;  // cosine of the angle within which the bus heads along the piece it is beside
    busLanes.clear();
    const std::optional<BusFront> front = FrontOfBus();
    if (!front) {
        return;
    }
    const glm::vec3 heading = front->heading, nose = front->nose;
    for (const auto& junction : junctionRoutes) {
        for (int lane : junction.second) {
            const auto& points = routes[static_cast<size_t>(lane)]->waypointDataList;
            if (points.size() < 2 || glm::length(Flat(points.front().pos) - nose) > kNear) {
                continue;
            }
            float nearest = std::numeric_limits<float>::max();
            glm::vec3 along{0.0f};
            bool within = false;  // beside the lane between its line and its end
            for (size_t i = 1; i < points.size(); ++i) {
                const glm::vec3 from = Flat(points[i - 1].pos);
                const glm::vec3 piece = Flat(points[i].pos) - from;
                const float lengthSq = glm::dot(piece, piece);
                if (lengthSq < 1e-6f) {
                    continue;
                }
                const float t = glm::dot(nose - from, piece) / lengthSq;
                if (const float apart = glm::length(nose - (from + piece * std::clamp(t, 0.0f, 1.0f))); apart < nearest) {
                    nearest = apart;
                    along = piece / std::sqrt(lengthSq);
                    within = (i > 1 || t >= 0.0f) && (i + 1 < points.size() || t <= 1.0f);
                }
            }
            if (within && nearest < kBeside && glm::dot(along, heading) > kSameWay) {
                busLanes.push_back(lane);
            }
        }
    }
    std::ranges::sort(busLanes);
}

void AITrafficController::ReturnCarsUnderBus() {
    RebuildBusBoxes();
    for (int i = 0; i < CarCount(); ++i) {
        const AITrafficCarState& state = states[static_cast<size_t>(i)];
        if (!state.isActive || state.carStatic) {
            continue;  // a car parked on request stays: whoever parked it holds its index
        }
        // Grown ahead and behind by the room a car needs to stop once its sensor sees the bus; not beside it, where a
        // car in the next lane passes.
        const OrientedBox body{state.position, state.halfExtents + glm::vec3(0.0f, 0.0f, kUnderBusRoom), state.rotation};
        if (std::ranges::any_of(busBoundingBoxes, [&](const OrientedBox& bus) { return bus.Overlaps(body); })) {
            MoveCarToPool(i);
        }
    }
}

void AITrafficController::ReturnAllOnRoutesNear(const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& onRoutes, const glm::vec3& pos,
                                                float maxDistSq) {
    for (int i = 0; i < CarCount(); ++i) {
        const AITrafficCarState& state = states[static_cast<size_t>(i)];
        if (!state.isActive || !state.isEnabled || state.routeIndex < 0) {
            continue;
        }
        const auto& route = routes[static_cast<size_t>(state.routeIndex)];
        glm::vec3 offset = state.position - pos;
        if (std::ranges::find(onRoutes, route) != onRoutes.end() && glm::dot(offset, offset) < maxDistSq) {
            MoveCarToPool(i);
        }
    }
}

bool AITrafficController::NoCarsNear(const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& onRoutes, const glm::vec3& pos,
                                     int dist) const {
    const float limit = static_cast<float>(dist) * static_cast<float>(dist);
    for (const AITrafficCarState& state : states) {
        if (!state.isActive || !state.isEnabled || state.routeIndex < 0) {
            continue;
        }
        glm::vec3 offset = state.position - pos;
        if (std::ranges::find(onRoutes, routes[static_cast<size_t>(state.routeIndex)]) != onRoutes.end() &&
            glm::dot(offset, offset) < limit) {
            return false;
        }
    }
    return true;
}

bool AITrafficController::DoesRouteAllowNewCar(const AITrafficWaypointRoute& route, float newCarCongestionLength) const {
    return GetRouteDensity(route) + newCarCongestionLength < route.maxCongestion;
}

float AITrafficController::GetRouteDensity(const AITrafficWaypointRoute& route) const {
    if (route.routeIndex < 0 || route.routeIndex >= static_cast<int>(previousDensity.size())) {
        return 0;
    }
    return previousDensity[static_cast<size_t>(route.routeIndex)];
}

std::shared_ptr<AITrafficWaypointRoute> AITrafficController::GetCarLastStoppedForRoute(int carIndex) const {
    if (carIndex < 0 || carIndex >= CarCount()) {
        return nullptr;
    }
    int route = states[static_cast<size_t>(carIndex)].lastStoppedForRouteIndex;
    return route >= 0 && route < static_cast<int>(routes.size()) ? routes[static_cast<size_t>(route)] : nullptr;
}

// ---- Spawning ----

void AITrafficController::SpawnTraffic(bool ignoreCollisions) {
    const int target = OverrideDensity.value_or(settings.density);
    int wanted = target - CurrentDensity();
    if (wanted <= 0 || pool.empty()) {
        return;
    }
    const glm::vec3 centre = CentrePosition();
    struct Candidate {
        int route;
        int waypoint;
    };
    std::vector<Candidate> candidates;
    const float safe = settings.spawnSafeDistance * settings.spawnSafeDistance;
    for (const auto& route : routes) {
        if (route->waypointDataList.empty()) {
            continue;
        }
        for (const AITrafficSpawnPoint& point : route->spawnPoints) {
            if (!point.active || point.waypointIndex < 0 || point.waypointIndex >= static_cast<int>(route->waypointDataList.size())) {
                continue;
            }
            glm::vec3 at = route->waypointDataList[static_cast<size_t>(point.waypointIndex)].pos;
            glm::vec3 offset = at - centre;
            float distanceSq = glm::dot(offset, offset);
            bool seen = isVisible && isVisible(at, glm::length(point.halfExtents));
            bool farEnough = distanceSq > settings.actizeZone * settings.actizeZone ||
                             (distanceSq > settings.minSpawnZone * settings.minSpawnZone && !seen);
            // A car placed beyond the spawn zone would be out of bounds and taken off again in the same step: a long
            // spawning lane reaches far beyond it.
            bool inBounds = distanceSq < settings.spawnZone * settings.spawnZone;
            if (!farEnough || !inBounds) {
                continue;
            }
            if (!ignoreCollisions) {
                OrientedBox box{at, point.halfExtents, FacingFlat(glm::vec3(0, 0, 1))};
                bool blocked = std::ranges::any_of(busBoundingBoxes, [&](const OrientedBox& bus) { return bus.Overlaps(box); });
                for (const AITrafficCarState& state : states) {
                    glm::vec3 gap = state.position - at;
                    if (state.isActive && glm::dot(gap, gap) < safe) {
                        blocked = true;
                    }
                }
                if (blocked) {
                    continue;
                }
            }
            candidates.push_back({route->routeIndex, point.waypointIndex});
        }
    }
    while (wanted > 0 && !pool.empty() && !candidates.empty()) {
        size_t pick = static_cast<size_t>(random.Below(static_cast<int>(candidates.size())));
        Candidate chosen = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        const AITrafficWaypointRoute& route = *routes[static_cast<size_t>(chosen.route)];
        int index = TakeFromPool();
        Car& car = cars[static_cast<size_t>(index)];
        AITrafficCarState& state = states[static_cast<size_t>(index)];
        int next = std::min(chosen.waypoint + 1, static_cast<int>(route.waypointDataList.size()) - 1);
        glm::vec3 at = route.waypointDataList[static_cast<size_t>(chosen.waypoint)].pos;
        glm::vec3 towards = route.waypointDataList[static_cast<size_t>(next)].pos - at;
        if (next == chosen.waypoint && chosen.waypoint > 0) {
            towards = at - route.waypointDataList[static_cast<size_t>(chosen.waypoint - 1)].pos;
        }
        glm::quat rotation = FacingFlat(towards);
        glm::vec3 placed = at + settings.spawnOffset + rotation * car.car->spawnOffset;
        car.body->Owner().GetTransform().SetPose(placed, rotation);
        state.position = placed;
        state.previousPosition = placed;
        state.sentVelocity = glm::vec3(0.0f);
        state.rotation = rotation;
        state.isActive = true;
        state.isEnabled = true;
        state.canProcess = true;
        state.isDriving = true;
        state.carStatic = false;
        EnableOnRoute(index, chosen.route, next);
        state.speedLimit = route.waypointDataList[static_cast<size_t>(chosen.waypoint)].speedLimit;
        state.driveSpeed = 0;
        --wanted;
    }
}

// ---- The physics step ----

void AITrafficController::FixedUpdate() {
    if (!initialised) {
        return;
    }
    // At most one step a frame; steps the frame skipped make the next one longer.
    if (Engine::Time::Frame() == lastStepFrame) {
        ++missedSteps;
        return;
    }
    if (Engine::Time::Scale() <= 0) {
        return;
    }
    lastStepFrame = Engine::Time::Frame();
    const float step = std::min(Engine::Time::kFixedDelta * static_cast<float>(missedSteps + 1), settings.maxStepTime);
    missedSteps = 0;

    ReadSensors();
    RebuildBusBoxes();
    busSpeed = busRb ? glm::length(busRb->Velocity()) : 0.0f;
    SweepBus();
    FindBusApproach();
    FindBusLanes();
    RegisterInYieldAreas();
    UpdateEnteredWaypoints();
    UpdateFlags();
    RunDrivingJob(step);
    ApplyDriving(step);
    ScheduleSensors();
    RunRangeAndDensity(step);
    RemoveCars(step);
    spawnTimer += step;
    if (spawnTimer >= settings.spawnRate) {
        spawnTimer = 0;
        SpawnTraffic();
    }
}

void AITrafficController::RegisterInYieldAreas() {
    std::vector<int> now;
    auto near = [this](const glm::vec3& point) -> const std::vector<int>* {
        const auto [x, z] = YieldCell(point);
        auto found = yieldGrid.find(YieldCellKey(x, z));
        return found != yieldGrid.end() ? &found->second : nullptr;
    };
    // The bus occupies every area one of its boxes overlaps; its boxes reach into the cells round their centres.
    for (const OrientedBox& box : busBoundingBoxes) {
        const float reach = glm::length(box.halfExtents);
        const auto [lowX, lowZ] = YieldCell(box.centre - glm::vec3(reach));
        const auto [highX, highZ] = YieldCell(box.centre + glm::vec3(reach));
        for (int x = lowX; x <= highX; ++x) {
            for (int z = lowZ; z <= highZ; ++z) {
                auto found = yieldGrid.find(YieldCellKey(x, z));
                if (found == yieldGrid.end()) {
                    continue;
                }
                for (int trigger : found->second) {
                    const OrientedBox& area = yieldTriggers[static_cast<size_t>(trigger)]->boundingBox;
                    const float apart = reach + glm::length(area.halfExtents);
                    if (glm::dot(area.centre - box.centre, area.centre - box.centre) <= apart * apart && area.Overlaps(box)) {
                        now.push_back(trigger);
                    }
                }
            }
        }
    }
    EnterYieldAreas(AITrafficYieldTrigger::kBusCar, now);
    for (int i = 0; i < CarCount(); ++i) {
        now.clear();
        const AITrafficCarState& state = states[static_cast<size_t>(i)];
        if (const std::vector<int>* candidates = state.isActive ? near(state.position) : nullptr) {
            for (int trigger : *candidates) {
                if (yieldTriggers[static_cast<size_t>(trigger)]->boundingBox.Contains(state.position)) {
                    now.push_back(trigger);
                }
            }
        }
        if (!now.empty() || !carYieldAreas[static_cast<size_t>(i)].empty()) {
            EnterYieldAreas(i, now);
        }
    }
}

void AITrafficController::UpdateEnteredWaypoints() {
    for (int i = 0; i < CarCount(); ++i) {
        AITrafficCarState& state = states[static_cast<size_t>(i)];
        if (!state.isActive || !state.isDriving || state.routeIndex < 0) {
            continue;
        }
        glm::vec3 offset = Flat(state.routePointPosition - state.position);
        glm::vec3 forward = Flat(state.rotation * glm::vec3(0, 0, 1));
        float distance = glm::length(offset);
        // A car reaches its point when near it, or when it is already level with it.
        bool reached =
            distance < settings.waypointReachRadius || (distance < 2 * settings.waypointReachRadius && glm::dot(offset, forward) < 0);
        // Or when it has gone past it along the lane: a car that ran wide of a tight turn would otherwise circle the
        // point it missed, further off the road with every round.
        const auto& points = routes[static_cast<size_t>(state.routeIndex)]->waypointDataList;
        if (!reached && state.currentWaypoint > 0 && state.currentWaypoint < static_cast<int>(points.size()) &&
            distance < 4 * settings.waypointReachRadius) {
            const glm::vec3 along = Flat(state.routePointPosition - points[static_cast<size_t>(state.currentWaypoint - 1)].pos);
            reached = glm::dot(along, along) > 1e-6f && glm::dot(offset, along) < 0;
        }
        // A car held short of the junction at its lane's end, or by its light, keeps to its lane until it may go: one
        // held late, still rolling as it came within reach of its lane's last point, went on onto the junction's lane,
        // where nothing held it, and turned into the side of the bus it was to let by. Kept there until its light had
        // turned red, one slipped in through the red as soon as its way was clear.
        const bool lastPoint = state.currentWaypoint + 1 >= state.waypointCount;
        const bool held = state.holdAtJunction || state.yieldForCrossingTraffic || state.stopForTrafficLight;
        if (reached && !(lastPoint && held && glm::dot(offset, forward) > 0.0f)) {
            OnReachedWaypoint(i);
        }
    }
}

void AITrafficController::OnReachedWaypoint(int index) {
    AITrafficCarState& state = states[static_cast<size_t>(index)];
    const AITrafficWaypointRoute& route = *routes[static_cast<size_t>(state.routeIndex)];
    const AITrafficWaypoint& point = route.waypointDataList[static_cast<size_t>(state.currentWaypoint)];
    // One waiting at its lane's end for room on the next asks again every step; waiting is not moving.
    const bool waited = state.waitsForRoom;
    state.speedLimit = point.speedLimit;
    if (!waited) {
        state.lastMovedTime = Engine::Time::GameTime();
        state.lastWaypointDistance = std::numeric_limits<float>::max();
        state.backedOff = 0;
    }
    if (point.stopDriving) {
        MoveCarToPool(index);
        return;
    }
    if (!point.yieldTriggers.empty() && point.yieldTriggers.front() && point.yieldTriggers.front()->junctionId >= 0) {
        state.crossingJunction = point.yieldTriggers.front()->junctionId;
        state.crossingSince = Engine::Time::GameTime();
    }
    if (state.currentWaypoint + 1 < state.waypointCount) {
        ++state.currentWaypoint;
        ++state.routeProgress;
        state.routePointPosition = route.waypointDataList[static_cast<size_t>(state.currentWaypoint)].pos;
        return;
    }
    // The lane chosen on the way here, unless it has filled up since.
    std::optional<AITrafficRoutePoint> chosen;
    if (state.nextRoute >= 0 && DoesRouteAllowNewCar(*routes[static_cast<size_t>(state.nextRoute)], state.congestionLength)) {
        chosen = AITrafficRoutePoint{routes[static_cast<size_t>(state.nextRoute)], state.nextRoutePoint};
    } else {
        chosen = ChooseOnward(state);
    }
    // Every lane on full: a car in sight near the bus waits at its lane's end for room, as the spawning keeps cars
    // from appearing there; out of sight it leaves the road.
    if (!chosen && !point.newRoutePoints.empty() && state.visible && state.distanceToCentre < settings.actizeZone) {
        state.waitsForRoom = true;
        return;
    }
    if (!chosen) {
        MoveCarToPool(index);
        return;
    }
    const int cameAlong = state.routeIndex;
    EnableOnRoute(index, chosen->route.lock()->routeIndex, chosen->index);
    state.previousRoute = cameAlong;
    state.speedLimit = point.speedLimit;
}

std::optional<AITrafficRoutePoint> AITrafficController::ChooseOnward(const AITrafficCarState& state) {
    const AITrafficWaypoint& end = routes[static_cast<size_t>(state.routeIndex)]->waypointDataList.back();
    std::vector<AITrafficRoutePoint> allowed;
    for (const AITrafficRoutePoint& next : end.newRoutePoints) {
        auto nextRoute = next.route.lock();
        if (nextRoute && nextRoute->routeIndex >= 0 && !nextRoute->waypointDataList.empty() &&
            DoesRouteAllowNewCar(*nextRoute, state.congestionLength)) {
            allowed.push_back(next);
        }
    }
    if (allowed.empty()) {
        return std::nullopt;
    }
    return allowed[static_cast<size_t>(random.Below(static_cast<int>(allowed.size())))];
}

void AITrafficController::ChooseNextRoutes() {
    for (AITrafficCarState& state : states) {
        if (!state.isActive || !state.isDriving || state.routeIndex < 0 || state.nextRoute >= 0 ||
            glm::distance(Flat(state.position), Flat(state.finalPointPosition)) > kChooseReach) {
            continue;
        }
        if (auto chosen = ChooseOnward(state)) {
            state.nextRoute = chosen->route.lock()->routeIndex;
            state.nextRoutePoint = chosen->index;
        }
    }
}

std::span<const int> AITrafficController::ConflictsOf(int routeIndex) const {
    if (routeIndex < 0 || routeIndex >= static_cast<int>(routeConflicts.size())) {
        return {};
    }
    return routeConflicts[static_cast<size_t>(routeIndex)];
}

bool AITrafficController::PathsConflict(int routeA, int routeB) const {
    return routeA >= 0 && routeB >= 0 && std::ranges::binary_search(routeConflicts[static_cast<size_t>(routeA)], routeB);
}

bool AITrafficController::GivesWayAtEnd(int routeIndex) const {
    return !routes[static_cast<size_t>(routeIndex)]->waypointDataList.back().yieldTriggers.empty();
}

bool AITrafficController::ArrivingAtJunction(const AITrafficCarState& state) const {
    if (!state.isActive || !state.isDriving || state.carStatic || state.nextRoute < 0 ||
        routes[static_cast<size_t>(state.nextRoute)]->junctionId < 0) {
        return false;
    }
    const float distance = glm::distance(Flat(state.position), Flat(state.finalPointPosition));
    return distance < kCrossingReach || distance < state.speed * kJunctionGap;
}

bool AITrafficController::BusAcrossJunctionWay(const AITrafficCarState& state) const {
    constexpr float kSameWay = 0.7f;  // cosine of the angle within which the bus goes the car's way
    constexpr float kNear = 100.0f;   // m from the car's junction beyond which the bus cannot come within the look ahead
    if (busSweep.empty() || state.nextRoute < 0 || glm::length(Flat(busSweep.front().centre - state.finalPointPosition)) > kNear) {
        return false;
    }
    constexpr float kInLane = 1.5f;  // m from a lane's middle within which a part of the bus drives along that lane
    const glm::vec3 forward = Flat(state.rotation * glm::vec3(0, 0, 1));
    auto heading = [](const OrientedBox& box) { return Flat(box.rotation * glm::vec3(0, 0, 1)); };
    const auto& lane = routes[static_cast<size_t>(state.routeIndex)]->waypointDataList;
    const auto& points = routes[static_cast<size_t>(state.nextRoute)]->waypointDataList;
    // The bus behind the car in its lane follows it into the junction. One in the lane beside goes on along its own,
    // which the car's way through the junction may cut across: a car that overtook the bus there turned left out of
    // the right-hand lane across the bus's nose, each stood for the other, and neither had room to back into.
    if (std::ranges::all_of(busBoundingBoxes, [&](const OrientedBox& box) {
            return glm::dot(Flat(box.centre - state.position), forward) < 0.0f && glm::dot(heading(box), forward) > kSameWay &&
                   FromLane(lane, box.centre) < kInLane;
        })) {
        return false;
    }
    // Over its line, the bus goes on along one of the junction's lanes from there. Where each of them crosses or joins
    // the car's way, the bus is across it before it has begun to turn: reckoned from the bus's heading alone, a car
    // coming fast round a corner of two roads went in while the bus, over its line, had yet to turn across its way,
    // stopped in the corner before the bus's nose, and the bus squeezed past it over the kerb.
    if (!busLanes.empty() && std::ranges::all_of(busLanes, [&](int bus) { return PathsConflict(state.nextRoute, bus); })) {
        return true;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::vec3 piece = Flat(points[i].pos - points[i - 1].pos);
        const float length = glm::length(piece);
        if (length < 1e-3f) {
            continue;
        }
        const OrientedBox way{(points[i - 1].pos + points[i].pos) * 0.5f,
                              {state.halfExtents.x + kWayMargin, 50.0f, length * 0.5f + kWayMargin},
                              FacingFlat(piece)};
        const float wayReach = glm::length(glm::vec2(way.halfExtents.x, way.halfExtents.z));
        for (const OrientedBox& box : busSweep) {
            const float apart = wayReach + glm::length(glm::vec2(box.halfExtents.x, box.halfExtents.z));
            const glm::vec3 offset = Flat(box.centre - way.centre);
            // A part going the car's way along its way is one it follows; one that goes that way beside it cuts across.
            const bool along = glm::dot(heading(box), piece / length) >= kSameWay && FromLane(points, box.centre) < kInLane;
            if (glm::dot(offset, offset) < apart * apart && !along && way.Overlaps(box)) {
                return true;
            }
        }
    }
    return false;
}

bool AITrafficController::StandsInBusWay(const AITrafficCarState& state) const {
    constexpr float kMargin = 0.3f;  // m round the car's body
    const OrientedBox body{state.position, state.halfExtents + glm::vec3(kMargin, 0.0f, kMargin), state.rotation};
    return std::ranges::any_of(busSweep, [&](const OrientedBox& box) { return body.Overlaps(box); });
}

bool AITrafficController::BusGoesFirst(const AITrafficCarState& state) const {
    // A driver who came up a side road without giving way met a car turning across the mouth of that road, and a car
    // that went in up to the nose of the bus standing in the junction stood there, where the bus had to turn; but
    // cars that waited at their lines for a bus that waited at its own for them stood with it a minute and more, the
    // queues behind them too. So the car keeps to the rules it keeps with another car. It does not wait where it
    // stands in the bus's way already: there it keeps the bus waiting.
    if (!BusAcrossJunctionWay(state) || StandsInBusWay(state)) {
        return false;
    }
    // Over its line, or across the car's way from inside the junction, the bus has gone.
    const int junction = routes[static_cast<size_t>(state.nextRoute)]->junctionId;
    if (busApproach.junction != junction) {
        return true;
    }
    // It stands before its line: it waits there, for this car or another.
    if (busSpeed < kBusMoves) {
        return false;
    }
    // Too near its line, or too fast, to stop short of it with a firm foot by the time the car gets to its own: it
    // comes in, whoever has the right of way. Reckoned from where it is now, a car a little ahead of the bus in the
    // lane beside went in to turn across its way, the bus came within its stopping distance meanwhile and came on, and
    // the car, stopping for it in the turn, was met by the bus's side.
    const float toLine = std::max(busApproach.toLine, 0.0f);
    const float eta = glm::distance(Flat(state.position), Flat(state.finalPointPosition)) / std::max(state.speed, 1.0f);
    const float toLineThen = std::max(toLine - busSpeed * eta, 0.0f);
    if (busSpeed > 1.0f && busSpeed * busSpeed > 2.0f * kBusFirmBraking * toLineThen) {
        return true;
    }
    if (busApproach.atRed) {
        return false;
    }
    // A side road gives way to the road with the right of way; on roads of one kind the first to arrive goes first.
    const bool givesWay = GivesWayAtEnd(state.routeIndex);
    if (givesWay != busApproach.givesWay) {
        return givesWay;
    }
    return toLine / std::max(busSpeed, 1.0f) < eta;
}

void AITrafficController::HoldAtJunctions() {
    for (size_t i = 0; i < states.size(); ++i) {
        AITrafficCarState& state = states[i];
        state.holdAtJunction = false;
        if (!ArrivingAtJunction(state)) {
            continue;
        }
        // The bus across the car's way through the junction goes first by the rules a car keeps with another (see
        // `BusGoesFirst`). One too near its line to stop short of it goes on: braking hard there, it crept into the
        // junction and stood in the bus's way.
        const float distance = glm::distance(Flat(state.position), Flat(state.finalPointPosition));
        const bool canStop = state.speed * state.speed / (2.0f * kBodyBraking) < distance - state.halfExtents.z;
        if (canStop && BusGoesFirst(state)) {
            state.holdAtJunction = true;
            continue;
        }
        const bool givesWay = GivesWayAtEnd(state.routeIndex);
        const float eta = distance / std::max(state.speed, 1.0f);
        for (size_t j = 0; j < states.size() && !state.holdAtJunction; ++j) {
            const AITrafficCarState& other = states[j];
            if (j == i || !other.isActive || other.carStatic) {
                continue;
            }
            // A car in the junction has gone: whoever arrives waits until it is out of the way.
            if (PathsConflict(state.nextRoute, other.routeIndex)) {
                state.holdAtJunction = true;
                continue;
            }
            // Of two arriving on paths that cross, a side road gives way to the road with the right of way; on roads
            // of one kind the first to arrive goes first. One held by a light or a crossing zone is not arriving.
            if (!PathsConflict(state.nextRoute, other.nextRoute) || !ArrivingAtJunction(other) || other.yieldForCrossingTraffic ||
                other.stopForTrafficLight) {
                continue;
            }
            const bool otherGivesWay = GivesWayAtEnd(other.routeIndex);
            if (givesWay != otherGivesWay) {
                state.holdAtJunction = givesWay;
                continue;
            }
            const float otherDistance = glm::distance(Flat(other.position), Flat(other.finalPointPosition));
            const float otherEta = otherDistance / std::max(other.speed, 1.0f);
            state.holdAtJunction = otherEta < eta || (otherEta == eta && j < i);
        }
    }
}

bool AITrafficController::IsBusOverrideNode(const AITrafficCarState& state) const {
    if (!busOverrideNode || state.routeIndex < 0) {
        return false;
    }
    auto route = busOverrideNode->route.lock();
    return route && route->routeIndex == state.routeIndex && busOverrideNode->index == state.currentWaypoint;
}

void AITrafficController::UpdateFlags() {
    const double now = Engine::Time::GameTime();
    for (AITrafficCarState& state : states) {
        if (!state.isActive || state.routeIndex < 0) {
            state.stopForTrafficLight = true;
            state.yieldForCrossingTraffic = false;
            continue;
        }
        const AITrafficWaypointRoute& route = *routes[static_cast<size_t>(state.routeIndex)];
        const AITrafficWaypoint& point = route.waypointDataList[static_cast<size_t>(state.currentWaypoint)];
        state.yieldForCrossingTraffic =
            std::ranges::any_of(point.yieldTriggers, [](const auto& trigger) { return trigger && trigger->YieldForTrafficLight(); }) ||
            IsBusOverrideNode(state);
        state.stopForTrafficLight = route.routeInfo.stopForTrafficLight;
    }
    // Two cars that find a junction empty at the same moment would both go and meet inside it. The one that has
    // gone already, and is not yet in a crossing zone where the others see it, keeps the junction; else the nearest
    // of those about to go takes it and the others wait for it.
    for (size_t i = 0; i < states.size(); ++i) {
        AITrafficCarState& state = states[i];
        if (state.crossingJunction >= 0 && (!state.isActive || !carYieldAreas[i].empty() || now - state.crossingSince > kCrossingHold)) {
            state.crossingJunction = -1;
        }
    }
    // Where two lanes of a junction run into one lane, the car farther from the point where they meet lets the
    // nearer one in first; neither sees the other ahead until they touch.
    for (size_t i = 0; i < states.size(); ++i) {
        AITrafficCarState& state = states[i];
        const int merge = state.yieldForCrossingTraffic ? -1 : MergeAhead(state);
        if (merge < 0) {
            continue;
        }
        const float distance = glm::distance(Flat(state.position), Flat(state.finalPointPosition));
        for (size_t j = 0; j < states.size() && !state.yieldForCrossingTraffic; ++j) {
            const AITrafficCarState& other = states[j];
            if (j != i && other.isActive && other.routeIndex != state.routeIndex && MergeAhead(other) == merge) {
                const float otherDistance = glm::distance(Flat(other.position), Flat(other.finalPointPosition));
                state.yieldForCrossingTraffic = otherDistance < distance || (otherDistance == distance && j < i);
            }
        }
    }
    for (size_t i = 0; i < states.size(); ++i) {
        AITrafficCarState& state = states[i];
        const int junction = state.yieldForCrossingTraffic ? -1 : YieldJunctionAhead(state);
        if (junction < 0) {
            continue;
        }
        const float distance = glm::distance(Flat(state.position), Flat(state.routePointPosition));
        for (size_t j = 0; j < states.size() && !state.yieldForCrossingTraffic; ++j) {
            const AITrafficCarState& other = states[j];
            if (j == i || !other.isActive || other.routeIndex == state.routeIndex) {
                continue;
            }
            if (other.crossingJunction == junction) {
                state.yieldForCrossingTraffic = true;
            } else if (!other.yieldForCrossingTraffic && YieldJunctionAhead(other) == junction) {
                const float otherDistance = glm::distance(Flat(other.position), Flat(other.routePointPosition));
                state.yieldForCrossingTraffic = otherDistance < distance || (otherDistance == distance && j < i);
            }
        }
    }
    ChooseNextRoutes();
    HoldAtJunctions();
}

int AITrafficController::MergeAhead(const AITrafficCarState& state) const {
    if (!state.isActive || !state.isDriving || state.routeIndex < 0 ||
        glm::distance(Flat(state.position), Flat(state.finalPointPosition)) > kMergeReach) {
        return -1;
    }
    const auto& onward = routes[static_cast<size_t>(state.routeIndex)]->waypointDataList.back().newRoutePoints;
    if (onward.size() != 1) {
        return -1;  // a lane that forks is no merge
    }
    auto next = onward.front().route.lock();
    return next ? next->routeIndex : -1;
}

int AITrafficController::YieldJunctionAhead(const AITrafficCarState& state) const {
    if (!state.isActive || !state.isDriving || state.routeIndex < 0) {
        return -1;
    }
    const AITrafficWaypoint& point =
        routes[static_cast<size_t>(state.routeIndex)]->waypointDataList[static_cast<size_t>(state.currentWaypoint)];
    if (point.yieldTriggers.empty() || !point.yieldTriggers.front() ||
        glm::distance(Flat(state.position), Flat(point.pos)) > kCrossingReach) {
        return -1;
    }
    return point.yieldTriggers.front()->junctionId;
}

void AITrafficController::RunDrivingJob(float step) {
    const AITrafficSettings tuning = settings;
    const double now = Engine::Time::GameTime();
    const float bus = busSpeed;
    const std::vector<OrientedBox>& busBoxes = busBoundingBoxes;
    const bool busTurning = busRb && std::abs(busRb->AngularVelocity().y) > kBusTurns;
    // Degrees of wheel per radian of bearing. A car aims where that bearing turns its wheel just as far as the circle
    // through the point needs: 2 wheelbases over the gain, in radians.
    const float steerGain = 52.29578f * tuning.steerSensitivity * tuning.maxSteerAngle;
    const std::vector<AITrafficCarState>& snapshot = states;
    std::vector<float> aheadSpeeds(states.size());
    std::vector<char> makingRoom(states.size());  // backs off for the bus, or asks the car behind for room to
    for (size_t i = 0; i < states.size(); ++i) {
        aheadSpeeds[i] = snapshot[i].speed;
        makingRoom[i] = snapshot[i].isActive && (snapshot[i].backingOff || snapshot[i].wantsRoom) ? 1 : 0;
    }
    ForEachCar(states.size(), [&](size_t i) {
        AITrafficCarState& car = states[i];
        if (!car.isActive || !car.canProcess) {
            return;
        }
        glm::vec3 forward = car.rotation * glm::vec3(0, 0, 1);
        float finalDistance = glm::length(Flat(car.finalPointPosition - (car.position + forward * car.halfExtents.z)));
        bool redLightCase = false;
        if (car.stopForTrafficLight && car.routeProgress > 0) {
            if (car.currentWaypoint >= car.waypointCount - 1) {
                car.overrideInput = true;
                car.overrideBrake = 1;
                car.overrideAcceleration = 0;
                redLightCase = true;
            } else if (car.currentWaypoint == car.waypointCount - 2 && !car.frontHit) {
                car.overrideInput = true;
                bool brake = finalDistance < 3 || car.speed > 10;
                car.overrideBrake = brake ? 1.0f : 0.0f;
                car.overrideAcceleration = brake ? 0.0f : 0.3f;
                redLightCase = true;
            }
        }
        if (!redLightCase && !(car.frontHit && car.frontHitDistance < tuning.stopThreshold)) {
            if (car.yieldForCrossingTraffic) {
                car.overrideInput = true;
                car.overrideBrake = 1;
                car.overrideAcceleration = 0;
            } else if (car.overrideInput) {
                car.overrideInput = false;
                car.overrideBrake = 0;
                car.overrideAcceleration = 0;
            }
        }
        if (car.stopForTrafficLight && redLightCase) {
            car.lastStoppedForRouteIndex = car.routeIndex;
        }
        const float steerReach =
            steerGain > 0.0f ? std::clamp(2.0f * car.wheelbase * glm::degrees(1.0f) / steerGain, 3.0f, 15.0f) : car.frontSensorLength;
        // A bus coming the other way in the lane beside, a car moves over to the right of its own to give it room:
        // on a narrow road its swing, or its line round a kerb, takes it over the middle.
        bool busOncomingBeside = false;
        for (const OrientedBox& box : busBoxes) {
            const glm::vec3 offset = glm::inverse(car.rotation) * (box.centre - car.position);
            const bool towards = glm::dot(Flat(box.rotation * glm::vec3(0, 0, 1)), Flat(forward)) < -0.5f;
            busOncomingBeside = busOncomingBeside || (towards && offset.z > -box.halfExtents.z && offset.z < kMakeRoomReach &&
                                                      offset.x < 0.0f && offset.x > -kMakeRoomBeside);
        }
        const float wantedRight = busOncomingBeside && car.isDriving ? kMakeRoom : 0.0f;
        // As a driver edges over: by little, at a crawl, where turning off the lane's heading buys little room.
        const float makeRoom = std::min(kMakeRoomRate * std::abs(car.speed), kMakeRoomRateMost) * step;
        car.keepRight += std::clamp(wantedRight - car.keepRight, -makeRoom, makeRoom);
        const glm::vec3 aim = PointAhead(car, routes, steerReach, car.keepRight);
        glm::vec3 local = glm::inverse(car.rotation) * (aim - car.position);
        float bearing = std::atan2(local.x, local.z) * 52.29578f;
        float steer = std::clamp(bearing * tuning.steerSensitivity, -1.0f, 1.0f) * (car.speed < 0 ? -1.0f : 1.0f) * tuning.maxSteerAngle;
        const bool longWait = now - car.lastMovedTime > 0.5 * tuning.unmovingDespawnTime;
        const bool chained =
            car.frontHit && car.frontCar >= 0 && car.frontHitDistance < kChainGap && makingRoom[static_cast<size_t>(car.frontCar)] != 0;
        const float comingRoom = ComingBusRoom(car, bus);
        // A bus standing close in its way, whose driver may wait for the car as the car waits for it.
        const bool busStandsAhead = car.frontHit && car.frontCar == -2 && bus < kBusMoves && car.frontHitDistance < BusRoom(longWait);
        // Held inside a junction so for a long while, a car backs out of the bus's way. It used to stand until it
        // was taken off the road before the player's eyes, and the bus waited for it until then.
        const bool heldByBus =
            longWait && busStandsAhead && car.routeIndex >= 0 && routes[static_cast<size_t>(car.routeIndex)]->junctionId >= 0;
        if (GiveWayToBus(car, routes, tuning.maxSteerAngle, step, longWait, chained, comingRoom, heldByBus,
                         JunctionBehind(car, routes, routeConflicts))) {
            return;
        }
        float accel = 0;
        if (!car.isDriving) {
            car.steerAngle = car.speed > 2 ? steer : 0.0f;
            car.accelerationInput = 0;
        } else {
            float target = std::min(car.topSpeed, car.speedLimit);
            if (car.frontHit) {
                float ratio = car.frontSensorLength > 0 ? std::clamp(car.frontHitDistance / car.frontSensorLength, 0.0f, 1.0f) : 0.0f;
                target *= ratio;
                // Following: aim for the speed of what is ahead, closing a gap beyond the stop threshold; a far
                // obstacle still lets the car creep up, a near one stops it.
                float aimed = car.frontCar == -2  ? bus
                              : car.frontCar >= 0 ? aheadSpeeds[static_cast<size_t>(car.frontCar)] / tuning.speedMultiplier
                                                  : 0.0f;
                if (car.frontHitDistance > tuning.stopThreshold) {
                    float closing = std::max(aimed, tuning.creepSpeed) + 0.5f * (car.frontHitDistance - tuning.stopThreshold);
                    target = std::max(std::min(target, closing), tuning.creepSpeed);
                } else {
                    target = 0;
                }
            }
            if (car.frontHit && car.frontCar == -2 && car.busOncoming) {
                // A bus that comes towards the car or turns across its way is not followed: the car stops well short
                // of it, where the bus has room to swing its nose, and never creeps up to it.
                target = std::min(target, std::sqrt(2.0f * kEaseDown * std::max(0.0f, car.frontHitDistance - kBusRoom)));
                // Nor does it drive up to one that comes on towards it.
                if (comingRoom > 0.0f) {
                    target = std::min(target, std::sqrt(2.0f * kEaseDown * std::max(0.0f, car.frontHitDistance - comingRoom)));
                }
            }
            // Room made for the bus's nose is kept while the nose is there: a car that came up to its waiting place
            // again met the nose beside its way once more, backed off again, and came up again, each time more askew.
            if (car.backedOff > 0.0f) {
                const float busAhead =
                    std::min(BusNoseAhead(car), car.frontHit && car.frontCar == -2 && bus < kBusMoves ? car.frontHitDistance : 1e9f);
                target = std::min(target, std::sqrt(2.0f * kEaseDown * std::max(0.0f, busAhead - BusRoom(longWait))));
            }
            // Past a bus that stands close beside its way, or one that turns towards it in the lane beside, whose
            // nose swings over the middle of the road: slowly, so that the bus's driver sees where it will be.
            if (car.busBeside < kPassReach || (busOncomingBeside && busTurning)) {
                target = std::min(target, kPassSpeed);
            }
            // Behind a bus that turns, a car keeps back from where its tail swings out.
            target = std::min(target, std::sqrt(2.0f * kEaseDown * std::max(0.0f, car.busTurning - kTailRoom)));
            // Down to the junction's speed by the time it gets there, and to a stop short of it while it waits.
            if (car.finalSpeedLimit < target) {
                target = std::min(target, std::sqrt(car.finalSpeedLimit * car.finalSpeedLimit + 2.0f * kEaseDown * finalDistance));
            }
            if (car.holdAtJunction || car.waitsForRoom) {
                target = std::min(target, std::sqrt(2.0f * kEaseDown * std::max(0.0f, finalDistance - 1.0f)));
            }
            // A bus at the junction it comes up to: the car waits back from its line until the bus is through.
            const bool onRoad = car.routeIndex >= 0 && routes[static_cast<size_t>(car.routeIndex)]->junctionId < 0;
            if (onRoad && BusAtLaneEnd(car, busBoxes)) {
                target = std::min(target, std::sqrt(2.0f * kEaseDown * std::max(0.0f, finalDistance - kSwingSetback)));
            }
            car.targetSpeed = target;
            accel = target - car.speed;
            car.steerAngle = steer;
            if (car.speed > car.topSpeed || car.speed > car.speedLimit) {
                car.accelerationInput = 0;
                if (!car.overrideInput) {
                    car.overrideInput = true;
                    car.overrideBrake = 0.5f;
                    car.overrideAcceleration = 0;
                }
            } else {
                car.accelerationInput = std::clamp(accel, 0.0f, 1.0f);
            }
        }
        car.brakeInput = car.isDriving ? std::clamp(-accel, 0.0f, 1.0f) : 1.0f;
        // Come to a stop where it waits, it holds the brake rather than a trace of throttle that the road's grip
        // eats up: with that on and its wheel turned, it swung round on the spot.
        if (car.isDriving && car.targetSpeed <= 0.05f && std::abs(car.speed) < 0.3f) {
            car.brakeInput = 1.0f;
        }
        if (car.overrideInput) {
            car.accelerationInput = car.overrideAcceleration;
            car.brakeInput = car.overrideBrake;
            car.braking = true;
        } else {
            // Standing where it waits, a car holds its brake: its lamps show the bus's driver that it waits to go.
            car.braking = car.brakeInput > 0 || (car.isDriving && car.targetSpeed <= 0.05f && std::abs(car.speed) < 0.3f);
        }
        // Integrate the commanded speed along the heading; the simple model keeps the car on its wheels. A car that
        // has backed off comes to rest before it drives on.
        if (car.driveSpeed < 0.0f) {
            car.driveSpeed = std::min(0.0f, car.driveSpeed + car.brakePower * step);
        } else {
            car.driveSpeed += (car.accelerationInput * car.accelerationPower - car.brakeInput * car.brakePower) * step;
            car.driveSpeed = std::clamp(car.driveSpeed, 0.0f, std::max(car.topSpeed, 0.0f));
        }
    });
}

void AITrafficController::ApplyDriving(float step) {
    for (size_t i = 0; i < states.size(); ++i) {
        AITrafficCarState& state = states[i];
        Car& car = cars[i];
        if (!state.isActive || !car.body) {
            continue;
        }
        glm::vec3 position = car.body->Owner().GetTransform().Position();
        state.previousPosition = state.position;
        state.position = position;
        state.speed = glm::length(Flat(position - state.previousPosition)) / step * settings.speedMultiplier;
        const glm::quat sentHeading = state.rotation;
        if (car.body->IsKinematic() || state.carStatic) {
            state.rotation = FacingFlat(car.body->Owner().GetTransform().Rotation() * glm::vec3(0, 0, 1));
            state.yawRate = 0;
        } else {
            // The heading is the controller's own, turned by the rate it asked for: a knock from another car or the
            // bus pushes a car aside but never turns it off its lane, where it would drive on at full lock.
            state.rotation = glm::normalize(glm::angleAxis(state.yawRate * step, kUp) * state.rotation);
        }
        if (car.body->IsKinematic()) {
            state.sentVelocity = glm::vec3(0.0f);
            continue;
        }
        glm::vec3 forward = state.rotation * glm::vec3(0, 0, 1);
        glm::vec3 velocity = car.body->Velocity();
        glm::vec3 held = HoldInPlace(state, position, step);
        if (state.carStatic) {
            state.sentVelocity = Flat(held);
            car.body->SetVelocity({held.x, velocity.y, held.z});
            car.body->SetAngularVelocity(glm::vec3(0.0f));
            continue;
        }
        if (!state.resting) {
            held = TakeBackSlide(state, sentHeading, step);
        }
        // Only the road's push downwards is left to the body, so a box driven over the road's triangles that sinks
        // into them at a seam sinks on, a little each step: a few centimetres in, a car's front edge caught on a
        // triangle's edge in a junction, and it stood there for good with its throttle open. It goes back up on its
        // lane.
        if (const std::optional<float> ground = LaneHeight(state, routes); ground && position.y < *ground - kSunk) {
            position.y = *ground;
            car.body->Owner().GetTransform().SetPosition(position);
            state.position = position;
        }
        state.yawRate = state.driveSpeed * std::tan(glm::radians(state.steerAngle)) / std::max(state.wheelbase, 0.5f);
        state.sentVelocity = Flat(forward * state.driveSpeed + held);
        car.body->SetVelocity(forward * state.driveSpeed + held + glm::vec3(0.0f, std::min(velocity.y, 0.0f), 0.0f));
        car.body->SetAngularVelocity({0.0f, state.yawRate, 0.0f});
        // Upright always: the simple model has no roll or pitch to give.
        car.body->Owner().GetTransform().SetRotation(state.rotation);
    }
}

void AITrafficController::ReadSensors() {
    for (size_t i = 0; i < states.size(); ++i) {
        AITrafficCarState& state = states[i];
        if (std::ranges::find(sensorCars, static_cast<int>(i)) == sensorCars.end()) {
            continue;
        }
        state.frontHit = sensorResults[i].hit;
        state.frontHitDistance = sensorResults[i].distance;
        state.frontCar = sensorResults[i].frontCar;
        state.busOncoming = sensorResults[i].busOncoming;
        state.busNose = sensorResults[i].busNose;
        state.busTurning = sensorResults[i].busTurning;
        state.busBeside = sensorResults[i].busBeside;
        state.rearClearance = sensorResults[i].rearClearance;
    }
}

void AITrafficController::ScheduleSensors() {
    // Pick this step's cars within the cast budget, round robin, and cast against the others' boxes and the bus.
    sensorCars.clear();
    const size_t count = states.size();
    const size_t budget = static_cast<size_t>(std::max(0, settings.maxBoxcastsPerPhysicsFrame));
    for (size_t n = 0; n < count && sensorCars.size() < budget; ++n) {
        size_t i = (sensorCursor + n) % count;
        if (states[i].isActive) {
            sensorCars.push_back(static_cast<int>(i));
        }
    }
    sensorCursor = count == 0 ? 0 : (sensorCursor + std::max<size_t>(sensorCars.size(), 1)) % count;
    const std::vector<AITrafficCarState>& snapshot = states;
    const std::vector<OrientedBox>& bus = busBoundingBoxes;
    const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& lanes = routes;
    const bool busTurns = busSpeed > kBusMoves;  // a standing bus swings nothing out
    ForEachCar(sensorCars.size(), [&](size_t n) {
        const int self = sensorCars[n];
        const AITrafficCarState& car = snapshot[static_cast<size_t>(self)];
        glm::vec3 forward = car.rotation * glm::vec3(0, 0, 1);
        glm::vec3 bumper = car.position + forward * car.halfExtents.z;
        SensorResult result;
        result.distance = car.frontSensorLength;
        // The sensor is a box of the car's width and height reaching ahead of the bumper. A box meets it where its
        // extent in the car's frame overlaps the sensor's; the distance is to its nearest face there.
        const glm::quat toCar = glm::inverse(car.rotation);
        const glm::vec3 tail = car.position - forward * car.halfExtents.z;
        const glm::vec3 level = glm::length(Flat(forward)) > 1e-3f ? glm::normalize(Flat(forward)) : glm::vec3(0.0f, 0.0f, 1.0f);
        // As wide as the car and a hand more: a narrower sensor let a car run its corner into one crossing ahead.
        const float carWidth = car.halfExtents.x + 0.1f;
        float width = carWidth;
        // The box's extent in the car's frame, its centre seen from `from`.
        auto inCarFrame = [&](const OrientedBox& box, const glm::vec3& from, glm::vec3& centre, glm::vec3& reach) {
            centre = toCar * (box.centre - from);
            reach = glm::vec3(0.0f);
            glm::mat3 axes = glm::mat3_cast(toCar * box.rotation);
            for (int k = 0; k < 3; ++k) {
                reach += glm::abs(axes[k]) * box.halfExtents[k];
            }
            return centre.x - reach.x <= width && centre.x + reach.x >= -width && centre.y - reach.y <= 2 * car.halfExtents.y &&
                   centre.y + reach.y >= -2 * car.halfExtents.y;
        };
        // The distance from the bumper to the box where it meets the sensor; none when it misses it.
        auto ahead = [&](const OrientedBox& box) -> std::optional<float> {
            glm::vec3 centre;
            glm::vec3 reach;
            if (!inCarFrame(box, bumper, centre, reach) || centre.z + reach.z < 0) {
                return std::nullopt;
            }
            return std::max(0.0f, centre.z - reach.z);
        };
        auto consider = [&](const OrientedBox& box, int who) {
            const std::optional<float> distance = ahead(box);
            if (distance && *distance < result.distance) {
                result.hit = true;
                result.distance = *distance;
                result.frontCar = who;
                return true;
            }
            return false;
        };
        // What stands close behind the tail, in line with the car: how far it could reverse. Only the part of a box
        // within the car's width counts: a bus standing at an angle beside the car, its nose by the car's tail and
        // its body across the car's way ahead, reaches behind the tail only seen square to the car, and the car that
        // took it so found no room to back off for it, and stood with the bus's driver waiting for it.
        auto behind = [&](const OrientedBox& box) {
            glm::vec3 centre;
            glm::vec3 reach;
            if (!inCarFrame(box, tail, centre, reach)) {
                return;
            }
            const auto span = SpanAlongBand(box, tail, -level, width);
            if (span && span->second > 0.0f && span->first < kLookBehind) {
                result.rearClearance = std::min(result.rearClearance, std::max(0.0f, span->first));
            }
        };
        for (size_t j = 0; j < snapshot.size(); ++j) {
            const AITrafficCarState& other = snapshot[j];
            if (static_cast<int>(j) == self || !other.isActive) {
                continue;
            }
            glm::vec3 gap = other.position - car.position;
            if (glm::dot(gap, forward) <= 0) {
                if (glm::length(gap) < kLookBehind + car.halfExtents.z + other.halfExtents.z + 1) {
                    behind({other.position, other.halfExtents, other.rotation});
                }
                continue;
            }
            if (glm::length(gap) > car.frontSensorLength + car.halfExtents.z + other.halfExtents.z + 1) {
                continue;
            }
            // A car coming the other way in another lane is passed, not followed: a car still turning out of a
            // junction saw the one waiting in the oncoming lane, each stopped for the other and both stood for good.
            // One crossing its path is the junction rules' to keep apart.
            const glm::vec3 otherForward = other.rotation * glm::vec3(0, 0, 1);
            if (glm::dot(Flat(otherForward), Flat(forward)) < -0.7f && other.routeIndex != car.routeIndex) {
                continue;
            }
            consider({other.position, other.halfExtents, other.rotation}, static_cast<int>(j));
        }
        for (const OrientedBox& box : bus) {
            behind(box);
            // A bus close beside the car's way that comes towards it or turns: its nose or its tail swings in. Of one
            // that stands, only a nose still before the car's middle is one to keep back from, and the car drives on
            // past one whose nose it has passed. A car that stood beside the tail of a bus standing in its turn kept
            // back from that tail, and the bus's driver waited for the car to leave the room the tail cuts in by; one
            // that had backed off for a bus in a bend, which came on and stopped with the car beside its front half,
            // kept back from the nose behind it, and the bus's driver waited for it where its side would swing in.
            const glm::vec3 boxForward = Flat(box.rotation * glm::vec3(0, 0, 1));
            const float along = glm::dot(boxForward, Flat(forward));
            const glm::vec3 noseFace = box.centre + boxForward * box.halfExtents.z;
            const bool nosePassed = !busTurns && glm::dot(Flat(noseFace - car.position), Flat(forward)) < 0.0f;
            if (along < 0.94f) {
                width = carWidth + kSwingReach;
                const std::optional<float> distance = ahead(box);
                if (distance && along < -0.3f && !nosePassed) {
                    result.busNose = std::min(result.busNose, *distance);
                } else if (distance && busTurns) {
                    result.busTurning = std::min(result.busTurning, *distance);
                }
                width = carWidth;
            }
            const float bodyReach = std::min(kBodyReach + car.speed * car.speed / (2.0f * kBodyBraking), kBodyReachMost);
            if (const std::optional<float> distance = BodyRunsInto(car, box, bodyReach)) {
                if (*distance < result.distance) {
                    result.hit = true;
                    result.distance = *distance;
                    result.frontCar = -2;
                    result.busOncoming = glm::dot(Flat(box.rotation * glm::vec3(0, 0, 1)), Flat(forward)) < 0.5f;
                }
                continue;
            }
            const std::optional<float> inWay = InTheWay(car, lanes, box, busTurns ? kWayMargin : kStandingMargin);
            if (!inWay) {
                // Off the car's way round a bend: passed, slowly when near.
                if (const std::optional<float> distance = ahead(box)) {
                    result.busBeside = std::min(result.busBeside, *distance);
                }
                continue;
            }
            // In its way round a bend, where the straight sensor looks past it: as far off as that piece of its way.
            if (!ahead(box) && std::max(0.0f, *inWay - car.halfExtents.z) < result.distance) {
                result.hit = true;
                result.distance = std::max(0.0f, *inWay - car.halfExtents.z);
                result.frontCar = -2;
                result.busOncoming = glm::dot(Flat(box.rotation * glm::vec3(0, 0, 1)), Flat(forward)) < 0.5f;
            } else if (consider(box, -2)) {
                // Coming towards the car or turning across its way: a part of the bus that it cannot follow.
                result.busOncoming = glm::dot(Flat(box.rotation * glm::vec3(0, 0, 1)), Flat(forward)) < 0.5f;
            }
        }
        sensorResults[static_cast<size_t>(self)] = result;
    });
}

void AITrafficController::RunRangeAndDensity(float step) {
    const glm::vec3 centre = CentrePosition();
    const float spawnZone = settings.spawnZone;
    ForEachCar(states.size(), [&](size_t i) {
        AITrafficCarState& car = states[i];
        if (!car.canProcess || !car.isEnabled) {
            return;
        }
        car.distanceToCentre = glm::distance(car.position, centre);
        car.outOfBounds = car.distanceToCentre > spawnZone;
    });
    for (size_t i = 0; i < states.size(); ++i) {
        AITrafficCarState& car = states[i];
        if (car.isActive) {
            car.visible = !isVisible || isVisible(car.position, glm::length(car.halfExtents));
            car.timeInvisible = car.visible ? 0.0f : car.timeInvisible + step;
        }
    }
    previousDensity = currentDensity;
    std::ranges::fill(currentDensity, 0.0f);
    for (const AITrafficCarState& car : states) {
        if (car.isActive && car.routeIndex >= 0) {
            currentDensity[static_cast<size_t>(car.routeIndex)] += car.congestionLength;
        }
    }
}

void AITrafficController::RemoveCars(float) {
    const double now = Engine::Time::GameTime();
    for (int i = 0; i < CarCount(); ++i) {
        AITrafficCarState& car = states[static_cast<size_t>(i)];
        // A car parked by request stays until it is handed back, wherever it is.
        if (!car.isActive || car.carStatic) {
            continue;
        }
        if (car.outOfBounds || car.timeInvisible > settings.invisibleDespawnTime) {
            MoveCarToPool(i);
            continue;
        }
        float distance = glm::distance(car.position, car.routePointPosition);
        if (distance < car.lastWaypointDistance - 0.05f) {
            car.lastWaypointDistance = distance;
            car.lastMovedTime = now;
        } else if (const double stood = now - car.lastMovedTime; stood > settings.unmovingDespawnTime) {
            // A car that has stood too long goes, but never before the player's eyes: as cars appear near the bus
            // only out of sight, they leave there only out of it too. One stuck beside the bus vanished in view.
            if (!car.visible || car.distanceToCentre > settings.actizeZone) {
                MoveCarToPool(i);
            }
        }
    }
}

}  // namespace Pellacor::Flowmere
