// The city's traffic left to run for minutes of game time on the virtual clock, round a point that tours the town as a
// bus would: no car leaves its lane, turns over, drives into another or goes on through a red light, none stands
// still for a minute, and none appears or vanishes in sight near the eye.
//
// `./test` runs two minutes on one seed. The long form, thirty minutes on each of three seeds, runs by hand:
//
//     KELVOR_TRAFFIC_MINUTES=30 KELVOR_TRAFFIC_SEEDS=1,2,3 ctest --preset default -R content --output-on-failure

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "content/PhysicsLayers.h"
#include "content/scenes/CityScene.h"
#include "content/scenes/TrafficScene.h"
#include "content/vehicles/DriveEventLooks.h"
#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/TrafficSpawnManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "roadnet/CellStreamingManager.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/ERISerialization.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/RoadPosition.h"

namespace {

using namespace Taviq::Kelvor;
namespace Flowmere = Pellacor::Flowmere;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTourSpeed = 9.0f;   ///< m/s, a bus in town
constexpr float kOffLane = 6.0f;     ///< m from a car's lane, more than a lane's width, that counts as off the road
constexpr double kOffFor = 2.0;      ///< s a car must stay off: cutting a tight corner is not leaving the road
constexpr double kStuck = 55.0;      ///< s without getting nearer its next point: the controller's limit is 60
constexpr float kNearEye = 40.0f;    ///< m: nearer than this nothing may come or go in sight
constexpr double kRedEntered = 4.0;  ///< s a light has held its lane before crossing counts as crossing on red

int EnvInt(const char* name, int fallback) {
    // An unset or empty variable gives the fallback. Text that is no number gives 0, and a run of
    // 0 minutes fails later for want of spawned cars.
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

std::vector<int> EnvSeeds() {
    std::vector<int> seeds;
    const char* value = std::getenv("KELVOR_TRAFFIC_SEEDS");
    // Splits at commas: "1,2,3" gives three runs, and an unset variable gives the single seed 1.
    std::stringstream list(value != nullptr ? value : "1");
    for (std::string item; std::getline(list, item, ',');) {
        seeds.push_back(std::atoi(item.c_str()));
    }
    return seeds;
}

/// A point that drives the traffic's own lanes at a bus's speed, choosing at random where to go on at each lane's
/// end: the eye and the centre of the traffic.
class Tour {
public:
    // Needs at least one route, with a point in it. Start and turnings come from this object's own
    // generator, so the same seed on the same routes gives the same tour.
    Tour(const Flowmere::AITrafficController& controller, uint64_t seed) : random(seed), routes(controller.Routes()) {
        route = routes[static_cast<size_t>(random.Below(static_cast<int>(routes.size())))];
        position = route->waypointDataList.front().pos;
    }

    void Step(float seconds) {
        // The distance to spend in this step: 9 m/s over a sixtieth of a second is 0.15 m. With a
        // point 0.05 m ahead, the tour reaches it and spends the other 0.10 m towards the point
        // after.
        float left = kTourSpeed * seconds;
        // Changing routes and passing coincident points use up no distance, so the number of
        // rounds is capped; whatever is left after eight is dropped.
        for (int guard = 0; guard < 8 && left > 0.0f; ++guard) {
            const auto& points = route->waypointDataList;
            if (next >= static_cast<int>(points.size())) {
                const auto& onward = points.back().newRoutePoints;
                if (onward.empty()) {
                    // A dead end: start again somewhere else, as a new drive would.
                    route = routes[static_cast<size_t>(random.Below(static_cast<int>(routes.size())))];
                    position = route->waypointDataList.front().pos;
                    // The position is already that of point 0, so the tour heads for point 1.
                    next = 1;
                    continue;
                }
                const auto& chosen = onward[static_cast<size_t>(random.Below(static_cast<int>(onward.size())))];
                // Onward routes are held weakly, so one may be gone or have no points; the tour
                // then starts again on a random route.
                auto onwardRoute = chosen.route.lock();
                if (onwardRoute && !onwardRoute->waypointDataList.empty()) {
                    route = onwardRoute;
                    // The position stays where the old lane ended, so the tour drives across to
                    // the joining point without a jump.
                    next = chosen.index;
                } else {
                    // Point 0 is where the position is put, so the next round passes it at no
                    // distance and leaves the heading as it was.
                    next = 0;
                    route = routes[static_cast<size_t>(random.Below(static_cast<int>(routes.size())))];
                    position = route->waypointDataList.front().pos;
                }
                continue;
            }
            const glm::vec3 to = points[static_cast<size_t>(next)].pos - position;
            const float distance = glm::length(to);
            if (distance <= left) {
                position = points[static_cast<size_t>(next)].pos;
                // Points that nearly coincide give no direction, so the last heading is kept
                // instead of dividing by almost nothing.
                heading = distance > 1e-3f ? to / distance : heading;
                left -= distance;
                ++next;
            } else {
                // Here distance is greater than left, which is above zero, so the division has a
                // real length under it.
                heading = to / distance;
                position += heading * left;
                left = 0.0f;
            }
        }
    }

    glm::vec3 position{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};

private:
    Engine::Random random;
    // A reference to the controller's own list, so the controller must outlive the tour and the
    // list must not be replaced meanwhile.
    const std::vector<std::shared_ptr<Flowmere::AITrafficWaypointRoute>>& routes;
    std::shared_ptr<Flowmere::AITrafficWaypointRoute> route;
    int next = 1;
};

/// The nearest distance from a point to the part of a route round one of its points.
float DistanceToLane(const Flowmere::AITrafficWaypointRoute& route, int around, const glm::vec3& point) {
    const auto& points = route.waypointDataList;
    // Remains the result for a route with fewer than two points, which has no segment to measure.
    float best = std::numeric_limits<float>::max();
    const int last = static_cast<int>(points.size()) - 1;
    // Looks at up to four segments about the point: around 5 in a long route, those starting at
    // points 3, 4, 5 and 6. Searching the whole route could match a far stretch that passes close
    // by and hide a car that has strayed.
    for (int i = std::max(0, around - 2); i < std::min(last, around + 2); ++i) {
        const glm::vec3 a = points[static_cast<size_t>(i)].pos;
        const glm::vec3 b = points[static_cast<size_t>(i) + 1].pos;
        const glm::vec3 ab = b - a;
        // The nearest place on the segment, held between its ends; a segment of no length counts
        // as its first point. From (0, 0, 0) to (10, 0, 0), the point (4, 1, 3) gives t 0.4 and,
        // with height dropped, a distance of 3.
        const float t = glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(point - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
        glm::vec3 off = point - (a + ab * t);
        off.y = 0.0f;
        best = std::min(best, glm::length(off));
    }
    return best;
}

/// What a car was doing, for a finding's message.
std::string Describe(const Flowmere::AITrafficCarState& car) {
    // The heading comes from turning the forward axis by the car's rotation: 0° looks along +z and
    // 90° along +x.
    return fmt::format("route {} point {}/{} at {:.1f} m/s heading {:.0f}°, front {} {} at {:.1f} m, yield {}, light {}, junction {}",
                       car.routeIndex, car.currentWaypoint, car.waypointCount, car.speed,
                       glm::degrees(std::atan2((car.rotation * glm::vec3(0, 0, 1)).x, (car.rotation * glm::vec3(0, 0, 1)).z)), car.frontHit,
                       car.frontCar, car.frontHitDistance, car.yieldForCrossingTraffic, car.stopForTrafficLight, car.crossingJunction);
}

// What one run gathered. Only entries in counts are failures in themselves; the other figures are
// for the printed report and the checks on spawning and lifetimes.
struct Findings {
    std::map<std::string, int> counts;
    std::vector<std::string> firsts;
    int spawned = 0;
    int mostActive = 0;
    float mostOff = 0.0f;            ///< m, the farthest any car strayed from its lane
    float mostBeside = 0.0f;         ///< m, the farthest any car drove beside the lanes it follows, turns included
    double wideSeconds = 0.0;        ///< s that cars spent, together, more than a metre beside them
    std::array<int, 4> lifetimes{};  ///< cars taken off the road within 1 s, 5 s, 30 s of coming, and later
    void Add(const std::string& kind, const std::string& detail) {
        // The count before this finding decides: the first three of a kind keep their details, and
        // later ones are merely counted, so a fault that repeats every frame does not flood the
        // report.
        if (counts[kind]++ < 3) {
            firsts.push_back(kind + ": " + detail);
        }
    }
};

// Runs one seed from a clean start: it resets the globals, loads the city and its traffic, then
// moves the tour and checks the cars frame by frame. Failures are returned as findings, so one bad
// seed does not keep the next from running.
Findings Soak(int seed, int minutes) {
    const std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    Engine::ResetGlobals();
    Engine::Time::Reset();
    Engine::Physics::ResetSettings();
    // The error count is read after the last frame, so it has to start from zero for this run.
    Engine::Log::ResetErrorCount();
    Engine::Random::SetRunSeed(static_cast<uint64_t>(seed));
    Engine::Assets::SetDataFolder(data);
    // The network is in place before the scenes are loaded and before the spawn manager is handed
    // a pointer to it.
    ERINetwork::SetInstance(std::make_shared<ERINetwork>(ERISerialization::LoadNetwork(data / "eri_network.json")));
    Content::RegisterDriveEventMarkers();
    Content::RegisterPhysicsLayers();
    Content::RegisterCityScenes();
    Content::RegisterTrafficScene();
    CellStreamingManager::SetSupsendCellUpdates(true);
    Engine::World world;
    Engine::AssetLoader loader(world);
    auto city = Engine::Assets::LoadScene("City");
    auto traffic = Engine::Assets::LoadScene("MainTraffic");
    // Loading moves on with the world's ticks. After ten the wait ends, and a scene that has not
    // come is reported as a setup finding.
    for (int i = 0; i < 10 && !(city.IsDone() && traffic.IsDone()); ++i) {
        world.Tick(kFrame);
    }
    Findings found;
    auto controllerRef = Flowmere::AITrafficController::Instance();
    if (!traffic.Succeeded() || !controllerRef) {
        found.Add("setup", "no traffic scene");
        return found;
    }
    Flowmere::AITrafficController& controller = *controllerRef;
    controller.settings.seed = static_cast<uint64_t>(seed);
    // Gives the tour a seed of its own, apart from the traffic's: 990 for run 1 and 1967 for run
    // 2.
    Tour tour(controller, static_cast<uint64_t>(seed) * 977u + 13u);

    Engine::Object& eye = world.PersistentScene().CreateObject("TourEye");
    auto& camera = eye.AddComponent<Engine::Camera>([](Engine::Camera& c) { c.isMain = true; });
    (void)camera;
    // The traffic is centred on the eye, so cars come and go round the tour as it moves.
    controller.centerPoint = Engine::Ref<Engine::Object>(eye);
    const ERINetwork& network = ERINetwork::Instance();
    std::optional<int32_t> lastRoad;
    world.PersistentScene().CreateObject("TrafficSpawn").AddComponent<TrafficSpawnManager>([&](TrafficSpawnManager& spawn) {
        // Points at the network without owning it: the shared pointer has no owner behind it, so
        // dropping it never deletes the singleton, and the network must outlive the manager.
        spawn.network = std::shared_ptr<const ERINetwork>(std::shared_ptr<const ERINetwork>{}, &network);
        // Stands in for the bus by placing the eye on its nearest road. The last road found is
        // passed to the next search.
        spawn.busRoadPosition = [&]() -> std::optional<RoadPosition> {
            const ClosestRoad road = PathfindingHelper::GetClosestRoadIndex(network, eye.GetTransform().Position(), lastRoad);
            if (road.roadId < 0) {
                return std::nullopt;
            }
            lastRoad = road.roadId;
            const ERIRoadData& data = network.GetRoad(road.roadId);
            // Driving along the road's direction takes the right side and against it the left. A
            // road without left lanes stays on the right even when the heading points the other
            // way.
            const ERIRoadSide side =
                glm::dot(road.direction, tour.heading) >= 0.0f || data.laneDatasLeft.empty() ? ERIRoadSide::Right : ERIRoadSide::Left;
            return RoadPosition{{road.roadId, side, 0}, ERINetwork::RoadTToLaneT(side, road.roadT)};
        };
    });

    const int cars = controller.CarCount();
    // The vectors from here to activeSince are indexed by car and carry what one frame knew over
    // to the next; redSince is indexed by route instead.
    std::vector<bool> wasActive(static_cast<size_t>(cars), false);
    std::vector<Flowmere::AITrafficCarState> lastSeen(static_cast<size_t>(cars));  // each car as it was the frame before
    std::vector<int> lastRoute(static_cast<size_t>(cars), -1);
    std::vector<std::optional<double>> offSince(static_cast<size_t>(cars));
    std::vector<double> activeSince(static_cast<size_t>(cars), 0.0);
    std::vector<std::optional<double>> redSince(controller.Routes().size());
    // Sixty frames to the second: two minutes are 7200 frames.
    const int frames = minutes * 60 * 60;
    for (int frame = 0; frame < frames; ++frame) {
        // The tour moves first and the eye follows it, so the tick works with this frame's centre;
        // the checks then read the state the tick left behind.
        tour.Step(kFrame);
        // The eye hangs 10 m behind the tour's point and 4 m above it, looking slightly down, as a
        // camera following a bus would.
        eye.GetTransform().SetPose(tour.position + glm::vec3(0.0f, 4.0f, 0.0f) - tour.heading * 10.0f,
                                   Engine::Maths::LookRotation(tour.heading + glm::vec3(0.0f, -0.15f, 0.0f)));
        world.Tick(kFrame);
        const double now = Engine::Time::GameTime();
        const glm::vec3 at = eye.GetTransform().Position();
        for (size_t r = 0; r < controller.Routes().size(); ++r) {
            const bool red = controller.Routes()[r]->stopForTrafficLight;
            // Keeps the time at which the light was first seen red for as long as it stays red,
            // and forgets it once it changes.
            redSince[r] = red ? std::optional(redSince[r].value_or(now)) : std::nullopt;
        }
        int active = 0;
        for (int i = 0; i < cars; ++i) {
            const auto& car = controller.CarState(i);
            const auto index = static_cast<size_t>(i);
            const float fromEye = glm::distance(car.position, at);
            // Without a visibility callback nothing counts as in sight, so coming and going is
            // then not judged.
            const bool inSight = fromEye < kNearEye && controller.isVisible && controller.isVisible(car.position, 2.5f);
            const std::string where = fmt::format("car {} at ({:.0f}, {:.0f}) at {:.0f} s", i, car.position.x, car.position.z, now);
            if (car.isActive != wasActive[index]) {
                // Cars that are there on the first frame are the opening fill, not cars popping up
                // in view.
                if (inSight && frame > 0) {
                    // The state from the frame before, since a car just taken off the road may no
                    // longer hold the route it was on.
                    const auto& was = lastSeen[index];
                    found.Add(car.isActive ? "appeared in sight" : "vanished in sight",
                              car.isActive ? where
                                           : where + fmt::format(", it was on route {} at point {} of {}, {:.0f} m from its lane's end, "
                                                                 "stood {:.0f} s, unseen {:.0f} s",
                                                                 was.routeIndex, was.currentWaypoint, was.waypointCount,
                                                                 glm::distance(was.position, was.finalPointPosition),
                                                                 now - was.lastMovedTime, was.timeInvisible));
                }
                found.spawned += car.isActive ? 1 : 0;
                if (car.isActive) {
                    activeSince[index] = now;
                } else {
                    const double lived = now - activeSince[index];
                    // Sorts by the time lived: 0.5 s goes to the first slot, 12 s to the third,
                    // and 30 s or more to the last. Cars still driving when the run ends are in
                    // none of them.
                    ++found.lifetimes[lived < 1.0 ? 0 : lived < 5.0 ? 1 : lived < 30.0 ? 2 : 3];
                }
                wasActive[index] = car.isActive;
                // A car that comes back starts with its new route as the last one, or the change
                // from its former life would look like crossing a junction.
                lastRoute[index] = car.routeIndex;
            }
            // Stored before the inactive cars are skipped, so the copy is up to date for them too.
            lastSeen[index] = car;
            if (!car.isActive || car.carStatic) {
                continue;
            }
            ++active;
            const float beside = std::abs(controller.LaneOffset(i));
            found.mostBeside = std::max(found.mostBeside, beside);
            // Adds up over all cars: two of them wide for thirty frames make one car-second.
            found.wideSeconds += beside > 1.0f ? kFrame : 0.0f;
            if (car.routeIndex >= 0 && car.routeIndex < static_cast<int>(controller.Routes().size())) {
                const auto& route = *controller.Routes()[static_cast<size_t>(car.routeIndex)];
                const float off = DistanceToLane(route, car.currentWaypoint, car.position);
                found.mostOff = std::max(found.mostOff, off);
                // Holds the moment the car went beyond the limit; one frame back within it clears
                // the time.
                offSince[index] = off > kOffLane ? std::optional(offSince[index].value_or(now)) : std::nullopt;
                if (offSince[index] && now - *offSince[index] > kOffFor) {
                    // Starts the wait afresh, so a car that stays off is reported about every two
                    // seconds and not on every frame.
                    offSince[index].reset();
                    found.Add("left the road",
                              where + fmt::format(", {:.1f} m off route {} before point {} of {}, at {:.1f} m/s, target {:.1f}, steer "
                                                  "{:.0f}, front {} {} at {:.1f} m, yield {}, light {}",
                                                  off, car.routeIndex, car.currentWaypoint, route.waypointDataList.size(), car.speed,
                                                  car.targetSpeed, car.steerAngle, car.frontHit, car.frontCar, car.frontHitDistance,
                                                  car.yieldForCrossingTraffic, car.stopForTrafficLight));
                }
            }
            // The height of the car's own up axis is the cosine of its tilt, so 0.7 is a lean of
            // about 46 degrees.
            if ((car.rotation * glm::vec3(0.0f, 1.0f, 0.0f)).y < 0.7f) {
                found.Add("turned over", where);
            }
            // Found anew on each frame the car goes on standing, so this count is in frames, not
            // in cars; the same holds for cars turned over or overlapping.
            if (now - car.lastMovedTime > kStuck) {
                found.Add("stuck for a minute", where);
            }
            const int previous = lastRoute[index];
            // A change of route means the car has passed the end of its old lane, and that lane's
            // light is the one that matters. Red since 100 s, a crossing at 103 s is let go and
            // one at 105 s is a finding. A light no longer red has no time and accuses nobody.
            if (previous != car.routeIndex && previous >= 0 && previous < static_cast<int>(redSince.size())) {
                const auto& since = redSince[static_cast<size_t>(previous)];
                if (since && now - *since > kRedEntered) {
                    found.Add("went on through a red light", where);
                }
            }
            lastRoute[index] = car.routeIndex;
            // Length and width shrink by 15 per cent about the centre while the height stays, so
            // cars that pass closely or barely touch do not count as a crash.
            const Flowmere::OrientedBox box{car.position, car.halfExtents * glm::vec3(0.85f, 1.0f, 0.85f), car.rotation};
            // Starting after i looks at a pair once, not from both sides.
            for (int j = i + 1; j < cars; ++j) {
                const auto& other = controller.CarState(j);
                if (other.isActive && box.Overlaps({other.position, other.halfExtents * glm::vec3(0.85f, 1.0f, 0.85f), other.rotation})) {
                    found.Add("drove into another", where + fmt::format(" and car {}: {} / {}", j, Describe(car), Describe(other)));
                }
            }
        }
        found.mostActive = std::max(found.mostActive, active);
    }
    // Any error logged since the reset, loading included, fails the run even if the cars behaved.
    if (Engine::Log::ErrorCount() > 0) {
        found.Add("errors logged", std::to_string(Engine::Log::ErrorCount()));
    }
    return found;
}

TEST(TrafficSoak, TheCityTrafficRunsForMinutesWithoutACarGoingWrong) {
    const std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "city" / "traffic.json")) << "bake the data first";
    const int minutes = EnvInt("KELVOR_TRAFFIC_MINUTES", 2);
    for (int seed : EnvSeeds()) {
        const auto started = std::chrono::steady_clock::now();
        const Findings found = Soak(seed, minutes);
        // Real time, for the report alone; the checks themselves use game time.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::string summary;
        for (const auto& [kind, count] : found.counts) {
            summary += fmt::format("{} {}; ", kind, count);
        }
        std::cout << fmt::format(
            "seed {}: {} min of game time in {:.0f} s, {} cars put on the road, at most {} at once, {:.1f} m off "
            "a lane at most; {}\n",
            seed, minutes, wall, found.spawned, found.mostActive, found.mostOff, summary.empty() ? "nothing went wrong" : summary);
        std::cout << fmt::format("  {:.1f} m beside the lanes at most, {:.0f} car-seconds over a metre beside them\n", found.mostBeside,
                                 found.wideSeconds);
        std::cout << fmt::format("  lived under 1 s {}, under 5 s {}, under 30 s {}, longer {}\n", found.lifetimes[0], found.lifetimes[1],
                                 found.lifetimes[2], found.lifetimes[3]);
        for (const auto& first : found.firsts) {
            std::cout << "  " << first << "\n";
        }
        EXPECT_TRUE(found.counts.empty()) << "seed " << seed << ": " << summary;
        // With no cars on the road there would be no findings either, so an empty town must not
        // pass.
        EXPECT_GT(found.spawned, 10) << "seed " << seed << ": the traffic ran";
        // At most one car in twenty may go within its first second: of 200 put on the road, 10.
        // Multiplying keeps the comparison in whole numbers without rounding.
        EXPECT_LE(found.lifetimes[0] * 20, found.spawned) << "seed " << seed << ": cars taken off as soon as they came";
    }
}

}  // namespace
