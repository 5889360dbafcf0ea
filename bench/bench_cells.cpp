// What a streamed city cell costs the frame it comes in: reading its baked glTF and building its objects, which the
// cell scene's build does on the main thread when the load completes. Needs the baked data (build/data).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/render/Model.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace {

/// The baked cells, the largest files first: those are the frames that cost most.
std::vector<std::filesystem::path> Cells(bool distant) {
    std::vector<std::filesystem::path> cells;
    std::filesystem::path folder = std::filesystem::path(KELVOR_SOURCE_DIR) / "build" / "data" / "city";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("cell_") && name.ends_with(".gltf") && name.ends_with("_lod.gltf") == distant)
            cells.push_back(entry.path());
    }
    std::ranges::sort(cells, [](const auto& a, const auto& b) {
        return std::filesystem::file_size(a.string().substr(0, a.string().size() - 4) + "bin") >
               std::filesystem::file_size(b.string().substr(0, b.string().size() - 4) + "bin");
    });
    return cells;
}

void Cell(benchmark::State& state, bool distant) {
    auto cells = Cells(distant);
    if (cells.empty()) {
        state.SkipWithError("bake the data first");
        return;
    }
    const auto& file = cells[std::min(static_cast<size_t>(state.range(0)), cells.size() - 1)];
    // In a drive the other cells hold the house fronts' picture that every cell shares, so no load decodes it again.
    const auto held = Engine::Model::Load(file.string());
    Engine::World world;
    for (auto _ : state) {
        Engine::Scene& scene = world.CreateScene("cell", true);
        if (auto model = Engine::Model::Load(file.string()))
            model->Instantiate(scene);
        state.PauseTiming();
        world.UnloadScene(scene);
        world.Tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.SetLabel(file.filename().string());
}

void NearCell(benchmark::State& state) { Cell(state, false); }
void DistantCell(benchmark::State& state) { Cell(state, true); }

}  // namespace

// The largest cell, the tenth largest and the median one of about 240.
BENCHMARK(NearCell)->Arg(0)->Arg(9)->Arg(120)->Unit(benchmark::kMillisecond);
BENCHMARK(DistantCell)->Arg(0)->Arg(9)->Arg(120)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
