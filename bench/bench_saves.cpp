// The frames while the company is saved, on the real clock: the longest frame of each save, where the game would
// hold for the disk. Run it with the disk busy (another program writing to it) to see what a player's frame costs.
// Needs the baked data (build/data).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "TempFolder.h"
#include "content/HeadlessGame.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;

constexpr float kFrame = 1.0f / 60.0f;  ///< s

void BM_LongestFrameOfASave(benchmark::State& state) {
    Testing::TempFolder saves("bench-saves");
    TestSaveHome home(saves.Path());
    std::string problem;
    auto game = StartHeadlessGame(problem, {}, false);
    if (game) {
        problem = FoundCompanyWithDefaults(*game);
    }
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);  // a long frame names its slowest step
    auto* company = game->Registry().Get<CompanyManager>();
    auto* slots = game->Registry().Get<ProfileSlotManager>();
    int frames = 0;
    double worst = 0;
    for (auto _ : state) {
        company->Payout(100);
        // The save starts inside a frame, as a screen starts it, and that frame is timed with it; then every frame
        // until it has finished.
        auto begin = std::chrono::steady_clock::now();
        auto saved = slots->SaveCurrentProfileSlot();
        double longest = 0;
        for (bool first = true; first || !saved.IsDone(); first = false) {
            if (!first) {
                begin = std::chrono::steady_clock::now();
            }
            game->Host().GetWorld().Tick(kFrame);  // without the host's pacing to 60 frames a second
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
            ++frames;
        }
        if (!saved.IsSucceeded() || saved.Result() != SaveOperationResult::Sucess) {
            state.SkipWithError("a save failed");
            return;
        }
        state.SetIterationTime(longest);
        worst = std::max(worst, longest);
        // A sixth of a second of play, at the host's pace, before the next save.
        for (int i = 0; i < 10; ++i) {
            game->Host().RunFrame();
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK(BM_LongestFrameOfASave)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
