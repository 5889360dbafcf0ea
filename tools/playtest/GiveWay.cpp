#include "GiveWay.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

#include <glm/geometric.hpp>

#include "drive/traffic/AITrafficController.h"

namespace Taviq::Kelvor {

namespace {

namespace Flowmere = Pellacor::Flowmere;

constexpr float kMeet = 2.5f;      ///< m: two ways closer than this cross or join, as the traffic reckons its junctions
constexpr float kBeside = 2.0f;    ///< m from a way's middle within which a car drives along it
constexpr float kAlong = 0.7f;     ///< cosine of the angle within which it faces the way's direction
constexpr float kMoving = 0.5f;    ///< m/s above which a car comes on
constexpr float kSampling = 0.5f;  ///< m between the looks along a way for where it meets the bus's

glm::vec2 Flat2(const glm::vec3& v) { return {v.x, v.z}; }

float ToSegment(glm::vec2 point, glm::vec2 from, glm::vec2 to) {
    const glm::vec2 along = to - from;
    const float lengthSq = glm::dot(along, along);
    const float t = lengthSq > 1e-8f ? std::clamp(glm::dot(point - from, along) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return glm::distance(point, from + along * t);
}

float ToLine(glm::vec2 point, const std::vector<Flowmere::AITrafficWaypoint>& line) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < line.size(); ++i) {
        best = std::min(best, ToSegment(point, Flat2(line[i - 1].pos), Flat2(line[i].pos)));
    }
    return best;
}

/// m along `way` from where it first comes within the meeting distance of `bus` to where it last does; its whole length
/// twice when it never does.
std::pair<float, float> MeetingAlong(const std::vector<Flowmere::AITrafficWaypoint>& way,
                                     const std::vector<Flowmere::AITrafficWaypoint>& bus) {
    std::optional<float> first;
    float last = 0.0f;
    float walked = 0.0f;
    for (size_t i = 1; i < way.size(); ++i) {
        const glm::vec2 a = Flat2(way[i - 1].pos);
        const glm::vec2 b = Flat2(way[i].pos);
        const float length = glm::distance(a, b);
        for (float t = 0.0f; t <= length; t += kSampling) {
            if (ToLine(a + (b - a) * (t / std::max(length, 1e-3f)), bus) < kMeet) {
                first = first.value_or(walked + t);
                last = walked + t;
            }
        }
        walked += length;
    }
    return first ? std::pair{*first, last} : std::pair{walked, walked};
}

bool GivesWay(const Flowmere::AITrafficWaypointRoute& lane) {
    return !lane.waypointDataList.empty() && !lane.waypointDataList.back().yieldTriggers.empty();
}

}  // namespace

GiveWayLook GiveWayLook::For(const Flowmere::AITrafficController& traffic, int route, float reach) {
    GiveWayLook look;
    const auto& routes = traffic.Routes();
    if (route < 0 || route >= static_cast<int>(routes.size()) || routes[static_cast<size_t>(route)]->junctionId < 0) {
        return look;
    }
    // Which lanes lead into which: a lane's last point names the lanes cars go on along.
    std::unordered_map<int, std::vector<int>> feeders;
    for (const auto& lane : routes) {
        if (lane->waypointDataList.empty()) {
            continue;
        }
        for (const auto& next : lane->waypointDataList.back().newRoutePoints) {
            if (auto onward = next.route.lock(); onward && onward->routeIndex >= 0) {
                feeders[onward->routeIndex].push_back(lane->routeIndex);
            }
        }
    }
    const auto& own = routes[static_cast<size_t>(route)]->waypointDataList;
    const auto ownFeeders = feeders.find(route);
    if (own.size() < 2 || ownFeeders == feeders.end()) {
        return look;
    }
    look.givesWay = std::ranges::any_of(ownFeeders->second, [&](int lane) { return GivesWay(*routes[static_cast<size_t>(lane)]); });
    look.line = own.front().pos;
    // Back along a way from its end, `after` m short of where it meets the bus's, and on into the lanes before it while
    // the reach lasts. The bus's own lanes are not watched: what comes along them is behind it.
    std::set<int> seen(ownFeeders->second.begin(), ownFeeders->second.end());
    auto watch = [&](auto& self, int lane, size_t last, float after, float left) -> void {
        const auto& points = routes[static_cast<size_t>(lane)]->waypointDataList;
        for (size_t i = last; i > 0 && left > 0.0f; --i) {
            const glm::vec2 from = Flat2(points[i - 1].pos);
            const glm::vec2 to = Flat2(points[i].pos);
            const float length = glm::distance(from, to);
            if (length > 1e-3f) {
                look.pieces.push_back({from, to, after, false});
            }
            after += length;
            left -= length;
        }
        if (left <= 0.0f) {
            return;
        }
        if (auto before = feeders.find(lane); before != feeders.end()) {
            for (int earlier : before->second) {
                const auto& earlierPoints = routes[static_cast<size_t>(earlier)]->waypointDataList;
                if (earlierPoints.size() >= 2 && seen.insert(earlier).second) {
                    self(self, earlier, earlierPoints.size() - 1, after, left);
                }
            }
        }
    };
    for (int crossing : traffic.ConflictsOf(route)) {
        const auto& way = routes[static_cast<size_t>(crossing)]->waypointDataList;
        if (way.size() < 2) {
            continue;
        }
        // The junction's lane until it has left the bus's way: a car past there has gone by.
        const auto [meets, leaves] = MeetingAlong(way, own);
        float walked = 0.0f;
        for (size_t i = 1; i < way.size() && walked < leaves; ++i) {
            const glm::vec2 from = Flat2(way[i - 1].pos);
            const glm::vec2 piece = Flat2(way[i].pos) - from;
            const float length = std::min(glm::length(piece), leaves - walked);
            if (length > 1e-3f) {
                look.pieces.push_back({from, from + glm::normalize(piece) * length, meets - walked - length, true});
            }
            walked += length;
        }
        // The lanes into it, where they come from a road with the right of way.
        if (auto into = feeders.find(crossing); look.givesWay && into != feeders.end()) {
            for (int approach : into->second) {
                const auto& points = routes[static_cast<size_t>(approach)]->waypointDataList;
                if (points.size() >= 2 && !GivesWay(*routes[static_cast<size_t>(approach)]) && seen.insert(approach).second) {
                    watch(watch, approach, points.size() - 1, meets, reach);
                }
            }
        }
    }
    return look;
}

std::optional<float> GiveWayLook::FirstArrival(std::span<const SeenCar> cars) const {
    std::optional<float> first;
    for (const SeenCar& car : cars) {
        // One that backs inside the junction is on the move across the bus's way too: its tail swings out over it.
        const bool backing = car.speed < -kMoving;
        if (!car.shown || (car.speed <= kMoving && !backing)) {
            continue;
        }
        const glm::vec2 at = Flat2(car.position);
        float best = kBeside;
        std::optional<float> distance;  // m along the way to where it meets the bus's
        for (const Piece& piece : pieces) {
            const glm::vec2 along = piece.to - piece.from;
            const float length = glm::length(along);
            if (length < 1e-3f || glm::dot(along / length, car.heading) < kAlong || (backing && !piece.inJunction)) {
                continue;
            }
            const float apart = ToSegment(at, piece.from, piece.to);
            if (apart < best) {
                best = apart;
                const float t = std::clamp(glm::dot(at - piece.from, along) / (length * length), 0.0f, 1.0f);
                distance = std::max(0.0f, (1.0f - t) * length + piece.after);
            }
        }
        if (distance) {
            const float eta = backing ? 0.0f : *distance / car.speed;
            first = first ? std::min(*first, eta) : eta;
        }
    }
    return first;
}

}  // namespace Taviq::Kelvor
