/*
 * Counts what goes wrong in the traffic round the player's bus, such as cars that overlap, turn
 * over, stand too long, go on at a red light or come and go in sight. Look compares each car with
 * the copy kept from the call before, so it has to be called repeatedly as game time runs. Its
 * memory goes by car index, and by route index for the lights. What it finds goes through Finding,
 * which raises one of the counts and prints a line if asked.
 */
#include "TrafficWatch.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

namespace Taviq::Kelvor {

namespace {

constexpr float kOffLane = 6.0f;     ///< m from its lane, more than a lane's width, that counts as off the road
constexpr double kOffFor = 2.0;      ///< s a car must stay off: cutting a tight corner is not leaving the road
constexpr double kStood = 60.0;      ///< s without getting nearer its next point
constexpr double kRedEntered = 4.0;  ///< s a light has held a lane before going on from it counts as going on red
constexpr float kNear = 120.0f;      ///< m round the bus within which no car comes or goes in sight: the traffic may put
                                     ///< one on the road in sight from 130 m
constexpr float kBodyShare = 0.85f;  ///< of a car's box that another's must reach into: a touch is no driving through

// Distance on the ground plane: height is left out, so a car on a bridge above the bus counts as
// near.
float Apart(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

}  // namespace

// A field added to Counts needs its line here too, or sums leave it out.
TrafficWatch::Counts& TrafficWatch::Counts::operator+=(const Counts& more) {
    leftRoad += more.leftRoad;
    turnedOver += more.turnedOver;
    intoAnother += more.intoAnother;
    onRed += more.onRed;
    stoodMinute += more.stoodMinute;
    appeared += more.appeared;
    vanished += more.vanished;
    parked += more.parked;
    return *this;
}

// The count rises whether or not the line is printed.
void TrafficWatch::Finding(int& count, bool log, const std::string& what) {
    ++count;
    if (log) {
        fmt::print(stderr, "traffic: {}, at {:.1f} s\n", what, Engine::Time::GameTime());
    }
}

void TrafficWatch::Look(const glm::vec3& bus, bool log) {
    namespace Flowmere = Pellacor::Flowmere;
    const auto controller = Flowmere::AITrafficController::Instance();
    if (!controller) {
        // Without a controller the next look starts afresh, so a new controller's cars are not
        // taken for cars that just appeared.
        first = true;
        return;
    }
    const double now = Engine::Time::GameTime();
    const size_t count = static_cast<size_t>(controller->CarCount());
    const auto& routes = controller->Routes();
    // The memory is held by car index and means nothing once the number of cars changes.
    if (first || seen.size() != count) {
        seen.assign(count, {});
        offSince.assign(count, std::nullopt);
        stoodTold.assign(count, false);
    }
    redSince.resize(routes.size());
    for (size_t r = 0; r < routes.size(); ++r) {
        // Keeps the time the light was first seen holding the route: held from 50 s, it still says
        // 50 at 53 s. It is cleared once the light lets go.
        redSince[r] = routes[r]->stopForTrafficLight ? std::optional(redSince[r].value_or(now)) : std::nullopt;
    }
    // If the controller has no visibility test, distance alone decides.
    auto inSight = [&](const glm::vec3& at, const glm::vec3& half) {
        return Apart(at, bus) < kNear && (!controller->isVisible || controller->isVisible(at, glm::length(half)));
    };
    for (size_t i = 0; i < count; ++i) {
        const auto& car = controller->CarState(static_cast<int>(i));
        // A reference into the memory, so it shows the last look only until seen[i] is overwritten
        // at the end of the turn.
        const auto& was = seen[i];
        const std::string where =
            fmt::format("car {} at ({:.0f}, {:.0f}), {:.0f} m from the bus", i, car.position.x, car.position.z, Apart(car.position, bus));
        if (!first && car.isActive != was.isActive) {
            if (car.isActive && inSight(car.position, car.halfExtents)) {
                // A static car that becomes active counts as parked, not as one that appeared.
                Finding(car.carStatic ? counts.parked : counts.appeared, log,
                        (car.carStatic ? "was parked in sight: " : "came onto the road in sight: ") + where);
            } else if (!car.isActive && was.visible && inSight(was.position, was.halfExtents)) {
                // A car that has gone is judged by where it was last seen.
                Finding(counts.vanished, log,
                        fmt::format("left the road in sight: car {} at ({:.0f}, {:.0f}), {:.0f} m from the bus, route {} point {}/{}, "
                                    "stood {:.0f} s",
                                    i, was.position.x, was.position.z, Apart(was.position, bus), was.routeIndex, was.currentWaypoint,
                                    was.waypointCount, now - was.lastMovedTime));
            }
            // The slot may now hold another car, which must not inherit the old one's times.
            offSince[i].reset();
            stoodTold[i] = false;
        }
        if (car.isActive && !car.carStatic) {
            const float off = std::abs(controller->LaneOffset(static_cast<int>(i)));
            // Counted once for each time it goes off, as soon as it has stayed off for a while.
            const bool wasOff = offSince[i] && now - *offSince[i] > kOffFor;
            offSince[i] = off > kOffLane ? std::optional(offSince[i].value_or(now)) : std::nullopt;
            if (offSince[i] && now - *offSince[i] > kOffFor && !wasOff) {
                Finding(counts.leftRoad, log, fmt::format("left the road, {:.1f} m off its lane: {}", off, where));
            }
            // The y of the car's own up direction is the cosine of its tilt: 30 degrees gives
            // 0.87, 60 gives 0.5. Below 0.7, about 46 degrees, it is over, and it counts only when
            // it was not so at the last look.
            const bool over = (car.rotation * glm::vec3(0.0f, 1.0f, 0.0f)).y < 0.7f;
            if (over && !(was.isActive && (was.rotation * glm::vec3(0.0f, 1.0f, 0.0f)).y < 0.7f)) {
                Finding(counts.turnedOver, log, "turned over: " + where);
            }
            const bool stood = now - car.lastMovedTime > kStood;
            if (stood && !stoodTold[i]) {
                Finding(counts.stoodMinute, log,
                        fmt::format("stood a minute: {}, route {} point {}/{}, front {} {} at {:.1f} m, yield {}, hold {}, light {}", where,
                                    car.routeIndex, car.currentWaypoint, car.waypointCount, car.frontHit, car.frontCar,
                                    car.frontHitDistance, car.yieldForCrossingTraffic, car.holdAtJunction, car.stopForTrafficLight));
            }
            // Remembered so that one long stand counts once; moving again clears it, and a later
            // stand counts anew.
            stoodTold[i] = stood;
            // A changed route index is taken as driving on. The light that matters is that of the
            // route left: held since 50 s, leaving at 53 s is let pass and at 55 s counts.
            if (!first && was.isActive && was.routeIndex != car.routeIndex && was.routeIndex >= 0 &&
                static_cast<size_t>(was.routeIndex) < redSince.size()) {
                if (const auto& since = redSince[static_cast<size_t>(was.routeIndex)]; since && now - *since > kRedEntered) {
                    Finding(counts.onRed, log, fmt::format("went on through a red light from route {}: {}", was.routeIndex, where));
                }
            }
            // Only length and width shrink. Two cars with a half width of 1 m, side by side with
            // centres 1.8 m apart, do not count, as the shrunken boxes meet at 1.7 m.
            const Flowmere::OrientedBox body{car.position, car.halfExtents * glm::vec3(kBodyShare, 1.0f, kBodyShare), car.rotation};
            // Starting after i keeps a pair from being counted twice in one look.
            for (size_t j = i + 1; j < count; ++j) {
                const auto& other = controller->CarState(static_cast<int>(j));
                // seen[j] still holds the last look, as j comes after i. A pair that stays
                // overlapped is thus counted once; on the first look, cars already overlapping
                // count.
                const bool wasInside =
                    !first && was.isActive && seen[j].isActive &&
                    Flowmere::OrientedBox{was.position, was.halfExtents * glm::vec3(kBodyShare, 1.0f, kBodyShare), was.rotation}.Overlaps(
                        {seen[j].position, seen[j].halfExtents * glm::vec3(kBodyShare, 1.0f, kBodyShare), seen[j].rotation});
                if (other.isActive && !wasInside &&
                    body.Overlaps({other.position, other.halfExtents * glm::vec3(kBodyShare, 1.0f, kBodyShare), other.rotation})) {
                    Finding(counts.intoAnother, log, fmt::format("drove into car {}: {}", j, where));
                }
            }
        }
        // Done for inactive and static cars too, and last, since the checks above need the old
        // state.
        seen[i] = car;
    }
    first = false;
}

}  // namespace Taviq::Kelvor
