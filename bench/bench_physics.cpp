// The cost of physics in a town: static colliders that never move, vehicles on four wheels each, and the rays and
// box casts that traffic sends out every step.
//
//     build/bin/bench_physics

#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/World.h"

namespace {

void BuildTown(Engine::World& world, int buildings, int vehicles) {
    Engine::Scene& scene = world.PersistentScene();
    Engine::Object& ground = scene.CreateObject("ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({2000.0f, 1.0f, 2000.0f}); });
    for (int i = 0; i < buildings; ++i) {
        Engine::Object& building = scene.CreateObject("building");
        const int column = i % 50;
        const int row = i / 50;
        building.GetTransform().SetPosition({static_cast<float>(column) * 20.0f - 500.0f, 5.0f, static_cast<float>(row) * 20.0f - 500.0f});
        building.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({8.0f, 10.0f, 8.0f}); });
    }
    for (int v = 0; v < vehicles; ++v) {
        Engine::Object& car = scene.CreateObject("car");
        car.GetTransform().SetPosition({static_cast<float>(v) * 20.0f - 490.0f, 0.8f, -490.0f});
        car.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
            box.SetSize({1.8f, 1.2f, 4.2f});
            box.SetCentre({0.0f, 0.8f, 0.0f});
        });
        car.AddComponent<Engine::RigidBody>([](Engine::RigidBody& body) { body.SetMass(1200.0f); });
        for (glm::vec3 at : {glm::vec3(-0.8f, 0, 1.4f), glm::vec3(0.8f, 0, 1.4f), glm::vec3(-0.8f, 0, -1.4f), glm::vec3(0.8f, 0, -1.4f)}) {
            Engine::Object& wheel = car.AddChild("wheel");
            wheel.GetTransform().SetLocalPosition(at);
            wheel.AddComponent<Engine::WheelCollider>([](Engine::WheelCollider& w) {
                w.radius = 0.35f;
                w.spring = 30000.0f;
                w.damper = 3000.0f;
                w.motorTorque = 1e-5f;  // awake, as driving cars are
            });
        }
    }
}

/// One physics step of a town of `buildings` static colliders and `vehicles` awake vehicles.
void Step(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::World world;
    BuildTown(world, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 100; ++i) {
        world.Tick(0.02f);
    }
    for (auto _ : state) {
        world.Tick(0.02f);
    }
}
BENCHMARK(Step)->Args({2000, 0})->Args({2000, 20})->Args({2000, 60})->Unit(benchmark::kMicrosecond);

/// One box cast along a street, in a town of `buildings` static colliders.
void BoxCast(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::World world;
    BuildTown(world, static_cast<int>(state.range(0)), 0);
    world.Tick(0.02f);
    for (auto _ : state) {
        auto hit = Engine::Physics::BoxCast({-490.0f, 1.0f, -495.0f}, {1.0f, 0.7f, 0.2f}, glm::quat(1, 0, 0, 0), {0.0f, 0.0f, 1.0f}, 30.0f);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BoxCast)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
