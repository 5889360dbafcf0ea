// The cost of the traffic in a drive: one physics step with the controller driving its cars along ten lanes, with
// their sensors, yield areas and spawning, Bullet's step included.
//
//     build/bin/bench_traffic

#include <benchmark/benchmark.h>

#include <memory>

#include "drive/traffic/AITrafficController.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"

namespace {

namespace Flowmere = Pellacor::Flowmere;

/// Ten parallel lanes of 1.2 km, each with spawn points every 64 m and a yield area half way.
std::vector<std::shared_ptr<Flowmere::AITrafficWaypointRoute>> Lanes() {
    // The ten lanes run side by side along z, 4 m apart, at x = 0 to 36.
    std::vector<std::shared_ptr<Flowmere::AITrafficWaypointRoute>> lanes;
    for (int lane = 0; lane < 10; ++lane) {
        auto route = std::make_shared<Flowmere::AITrafficWaypointRoute>();
        auto area = std::make_shared<Flowmere::AITrafficYieldTrigger>();
        area->boundingBox = {{static_cast<float>(lane) * 4.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 4.0f}};
        // These are 151 points, 8 m apart: i = 0 lies at z = -600 and i = 150 at z = 600.
        for (int i = 0; i <= 150; ++i) {
            Flowmere::AITrafficWaypoint point;
            point.pos = {static_cast<float>(lane) * 4.0f, 0.0f, static_cast<float>(i) * 8.0f - 600.0f};
            point.speedLimit = 13.9f;
            // Point 74 lies at z = 74 * 8 - 600 = -8, shortly before the area centred on z = 0.
            // The area has to be attached before the point is pushed, because the route stores a
            // copy of the point.
            if (i == 74) {
                point.yieldTriggers.push_back(area);
            }
            route->waypointDataList.push_back(point);
            // Points 1, 9, 17 and so on up to 145 become spawn points, 19 in a lane.
            if (i % 8 == 1) {
                route->spawnPoints.push_back({i});
            }
        }
        route->maxCongestion = 1200.0f;
        lanes.push_back(route);
    }
    return lanes;
}

/// One physics step with `range(0)` active cars.
void Step(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::Scene& scene = world.PersistentScene();
    Engine::Object& ground = scene.CreateObject("ground");
    // Half a metre down puts the top of the 1 m thick box at y = 0, the height of the waypoints.
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({2000.0f, 1.0f, 2000.0f}); });
    Engine::Object& centre = scene.CreateObject("centre");
    const int cars = static_cast<int>(state.range(0));
    // Created switched off, so that the controller has its settings, car template and routes
    // before SetActive lets it run.
    Engine::Object& object = scene.CreateObject("traffic", false);
    auto& controller = object.AddComponent<Flowmere::AITrafficController>([&](Flowmere::AITrafficController& c) {
        c.settings.carsInPool = cars + 5;
        c.settings.density = cars;
        c.settings.minSpawnZone = 0;
        c.settings.actizeZone = 0;
        c.settings.spawnZone = 700;
        c.centerPoint = centre;
        // The template captures nothing, so the controller can keep it and build cars after this
        // set-up has returned.
        c.trafficTemplates.push_back([](Engine::Object& car) {
            car.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
                box.SetSize({1.8f, 1.5f, 4.4f});
                box.SetCentre({0.0f, 0.76f, 0.0f});
            });
            car.AddComponent<Engine::RigidBody>([](Engine::RigidBody& body) { body.SetMass(1200.0f); });
            car.AddComponent<Flowmere::AITrafficCar>();
        });
        for (const auto& lane : Lanes()) {
            c.RegisterRoute(lane);
        }
    });
    object.SetActive(true);
    // 200 untimed steps, 4 s of simulated time, let the traffic spawn and spread out before
    // measuring.
    for (int i = 0; i < 200; ++i) {
        world.Tick(0.02f);
    }
    for (auto _ : state) {
        world.Tick(0.02f);
    }
    state.counters["active"] = static_cast<double>(controller.CurrentDensity());
}
// The run with 0 cars is the base cost to compare the others with.
BENCHMARK(Step)->Arg(0)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
