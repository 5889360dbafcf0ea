// The cost of idle bindings: enabled, subscribed, and with nothing changed, they should cost nothing a frame.
//
//     build/bin/bench_bindings

#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "framework/binding/BindBase.h"

namespace {

class Source : public Taviq::Application::NotifyPropertyChangedBase {
public:
    void Change() { NotifyPropertyChanged("Value"); }
};

class Label : public Taviq::Bindings::BindBase {
public:
    Label() : BindBase(UpdatePass::Content) {}
    Source* source = nullptr;

protected:
    void BindData() override {}
    void Bindings() override { BindAndEvaluate(source); }
    bool BindingUpdate() override {
        benchmark::DoNotOptimize(source);
        return false;
    }
};

/// `state.range(0)` bindings on their own objects; `state.range(1)` is 1 when their source changes every frame.
void Bindings(benchmark::State& state) {
    Engine::Time::Reset();
    Source source;  // outlives the bindings that listen to it
    Engine::World world;
    world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
    for (int i = 0; i < state.range(0); ++i) {
        world.PersistentScene().CreateObject("label").AddComponent<Label>().source = &source;
    }
    world.Tick(1.0f / 60.0f);
    world.Tick(1.0f / 60.0f);
    for (auto _ : state) {
        if (state.range(1) != 0) {
            source.Change();
        }
        world.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(Bindings)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
