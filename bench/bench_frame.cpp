// The cost of one frame of the scene: objects whose components have per-frame callbacks, and many more whose
// components have none, which should cost nothing.
//
//     build/bin/bench_frame
//     build/bin/bench_frame --benchmark_filter=Frame/10000/1000

#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace {

/// Moves its object a little every frame.
class Mover : public Engine::Component {
public:
    void Update() override {
        position += speed * 0.016f;
        benchmark::DoNotOptimize(position);
    }

private:
    float position = 0.0f;
    float speed = 1.5f;
};

/// Has life-cycle callbacks but no per-frame one.
class Still : public Engine::Component {
protected:
    void Awake() override { ++awoken; }

private:
    int awoken = 0;
};

/// A world of `objects` objects, `movers` of which update every frame; every object has one component.
void Frame(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    const auto movers = static_cast<int>(state.range(1));
    Engine::Time::Reset();
    Engine::World world;
    Engine::Scene& scene = world.CreateScene("Bench");
    for (int i = 0; i < objects; ++i) {
        Engine::Object& object = scene.CreateObject("o");
        if (i < movers) {
            object.AddComponent<Mover>();
        } else {
            object.AddComponent<Still>();
        }
    }
    world.Tick(1.0f / 60.0f);  // the Starts
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
    }
    state.counters["objects"] = objects;
    state.counters["updating"] = movers;
}

}  // namespace

BENCHMARK(Frame)
    ->ArgNames({"objects", "updating"})
    ->Args({10000, 1000})
    ->Args({1000, 1000})
    ->Args({100000, 1000})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
