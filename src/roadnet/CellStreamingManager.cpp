#include "roadnet/CellStreamingManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace Taviq::Kelvor {

namespace {

struct StreamingFlags {
    bool suspend = false;
    std::optional<glm::vec3> overridePos;
    bool stable = true;
    /// The frame in which some manager last asked for a cell: one a frame over all of them, so that the near and the
    /// distant ring never build a cell each in the same frame.
    int64_t lastRequestFrame = -1;
};
Engine::Global<StreamingFlags> flags;

/// Frames after a cell has come in when the pages freed meanwhile go back: by then its meshes have been drawn and have
/// let their decoded vertices go, even when only every thirtieth frame is drawn.
constexpr int64_t kReleaseAfterFrames = 32;

bool ParseInt(std::string_view text, int32_t& value) {
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string CellStreamingManager::CellScene::AddressOf(int32_t x, int32_t y) { return fmt::format("Assets/Scenes/Cells/cell_{}_{}", x, y); }

bool CellStreamingManager::SupsendCellUpdates() { return flags->suspend; }
void CellStreamingManager::SetSupsendCellUpdates(bool suspend) { flags->suspend = suspend; }
std::optional<glm::vec3> CellStreamingManager::OverridePos() { return flags->overridePos; }
void CellStreamingManager::SetOverridePos(std::optional<glm::vec3> position) { flags->overridePos = position; }
bool CellStreamingManager::IsStable() { return flags->stable; }

void CellStreamingManager::ApplyConfig(std::vector<Cell> newCells, std::vector<CellScene> newScenes, float newCellWidth,
                                       int32_t newStrideLenght) {
    cells = std::move(newCells);
    scenes = std::move(newScenes);
    cellWidth = newCellWidth;
    strideLenght = newStrideLenght;
}

void CellStreamingManager::ApplyGrid(int32_t columns, int32_t rows, float newCellWidth, int32_t reach) {
    std::vector<Cell> grid(static_cast<size_t>(columns * rows));
    std::vector<CellScene> cellScenes(grid.size());
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            auto index = static_cast<size_t>(GetCellIndex(x, y, columns));
            cellScenes[index].X = x;
            cellScenes[index].Y = y;
            cellScenes[index].Path = CellScene::AddressOf(x, y);
            for (int32_t vy = std::max(0, y - reach); vy <= std::min(rows - 1, y + reach); ++vy)
                for (int32_t vx = std::max(0, x - reach); vx <= std::min(columns - 1, x + reach); ++vx)
                    grid[index].VisibleCells.push_back(GetCellIndex(vx, vy, columns));
            std::ranges::sort(grid[index].VisibleCells);
        }
    }
    ApplyConfig(std::move(grid), std::move(cellScenes), newCellWidth, columns);
}

int32_t CellStreamingManager::GetCellIndex(const glm::vec3& position, float width, int32_t stride) {
    auto x = static_cast<int32_t>(std::floor(position.x / width));
    auto y = static_cast<int32_t>(std::floor(position.z / width));
    return x + stride * y;
}

std::pair<int32_t, int32_t> CellStreamingManager::GetCellCoordinates(int32_t index, int32_t stride) {
    return {index % stride, index / stride};
}

glm::vec3 CellStreamingManager::GetCellCenter(int32_t index, float width, int32_t stride) {
    auto [x, y] = GetCellCoordinates(index, stride);
    return {static_cast<float>(x) * width + width * 0.5f, 0.0f, static_cast<float>(y) * width + width * 0.5f};
}

CellStreamingManager::CellInfo CellStreamingManager::TryGetCellInfoFromString(std::string_view name, int32_t stride) {
    CellInfo info;
    if (name.size() < 4 || !std::equal(name.begin(), name.begin() + 4, "cell", [](char a, char b) { return std::tolower(a) == b; }))
        return info;
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '_') {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    int32_t x = 0, y = 0;
    if (parts.size() < 3 || !ParseInt(parts[1], x) || !ParseInt(parts[2], y))
        return info;
    return {true, x + stride * y, x, y};
}

void CellStreamingManager::Validate() {
    for (auto& scene : scenes)
        scene.State = LoadState::Unknown;
    for (auto& cell : cells)
        std::ranges::sort(cell.VisibleCells);
    maxSimultaniusLoads = std::max(maxSimultaniusLoads, 1);
}

void CellStreamingManager::OnEnable() { DetectCellScenes(); }

void CellStreamingManager::OnDisable() {
    currentCell = -1;
    loadsPending = 0;
    lastLoadDone = -1;
    forceCheck = false;
    if (publishesStability)
        flags->stable = true;
    for (auto& scene : scenes) {
        if (scene.Handle.IsValid())
            (void)Engine::Assets::UnloadScene(std::exchange(scene.Handle, {}));
    }
}

void CellStreamingManager::DetectCellScenes() {
    for (auto& scene : scenes)
        scene.State = LoadState::Unknown;
    for (const auto& loaded : GetWorld().Scenes()) {
        if (!loaded)
            continue;
        // A scene's name is its address; the cell is named by the last part.
        std::string_view name = loaded->Name();
        name = name.substr(name.find_last_of('/') == std::string_view::npos ? 0 : name.find_last_of('/') + 1);
        CellInfo info = TryGetCellInfoFromString(name, strideLenght);
        if (!info.success || info.index < 0 || info.index >= static_cast<int32_t>(scenes.size()))
            continue;
        auto& scene = scenes[static_cast<size_t>(info.index)];
        scene.State = LoadState::Loaded;
        scene.DetectedHandle = loaded;
    }
}

void CellStreamingManager::Update() {
    if (lastLoadDone >= 0 && Engine::Time::Frame() == lastLoadDone + kReleaseAfterFrames) {
        // What came in was decoded whole and what went was freed in pieces among what stays: the allocator would
        // keep those pages for the rest of the drive, tens of megabytes of them over one.
        Engine::App::ReleaseFreedMemoryAside();
    }
    if (flags->suspend) {
        if (publishesStability)
            flags->stable = false;
        return;
    }
    std::optional<glm::vec3> position = flags->overridePos;
    if (!position) {
        Engine::Ref<Engine::Camera> main = Engine::Camera::Main();
        if (main != lastCam) {
            lastCam = main;
            lastCamTrans = main ? Engine::Ref<Engine::Object>(main->Owner()) : Engine::Ref<Engine::Object>();
        }
        if (lastCamTrans)
            position = lastCamTrans->GetTransform().Position();
    }
    if (!position) {
        if (!flags->stable)
            StableTest();
        return;
    }
    UpdateStreaming(*position);
}

void CellStreamingManager::UpdateStreaming(const glm::vec3& position) {
    // A column left or right of the grid would wrap into the row before or after: that is outside too.
    auto column = static_cast<int32_t>(std::floor(position.x / cellWidth));
    int32_t c = GetCellIndex(position, cellWidth, strideLenght);
    bool inside = column >= 0 && column < strideLenght && c >= 0 && c < static_cast<int32_t>(cells.size());
    if (inside && (forceCheck || c != currentCell)) {
        waitedForAnother = false;
        CheckAllCells(c);
        currentCell = c;
        forceCheck = waitedForAnother;  // a load put off for another manager's is asked for again next frame
    }
    // Outside the grid nothing is loaded or unloaded, but the loading screen must still learn when it is settled.
    if (!flags->stable)
        StableTest();
}

void CellStreamingManager::CheckAllCells(int32_t cell) {
    const auto& visible = cells[static_cast<size_t>(cell)].VisibleCells;
    size_t next = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        while (next < visible.size() && visible[next] < static_cast<int32_t>(i))
            ++next;
        if (next < visible.size() && visible[next] == static_cast<int32_t>(i))
            RequestLoad(i);
        else
            RequestUnload(i);
    }
}

void CellStreamingManager::RequestLoad(size_t index) {
    CellScene& scene = scenes[index];
    if (scene.State == LoadState::Loading || scene.State == LoadState::Activating || scene.State == LoadState::Loaded)
        return;
    if (publishesStability)
        flags->stable = false;
    if (loadsPending >= maxSimultaniusLoads)
        return;  // asked again at the next check, which follows every finished load
    if (flags->lastRequestFrame == Engine::Time::Frame()) {
        // Another manager's cell comes in next frame: this one waits a frame, or the two would cost one frame both.
        waitedForAnother = true;
        return;
    }
    flags->lastRequestFrame = Engine::Time::Frame();
    ++loadsPending;
    scene.State = LoadState::Loading;
    scene.Handle = Engine::Assets::LoadScene(scene.Path, false);
    scene.Handle.OnCompleted(*this, [this, index](const Engine::AssetHandle<>& done) {
        CellScene& cell = scenes[index];
        bool unloading = cell.State == LoadState::UnLoading || cell.State == LoadState::UnLoaded;
        if (!unloading)
            cell.State = LoadState::Activating;
        Engine::Ref<Engine::Scene> loaded = done.Succeeded() ? done.Request()->scene : Engine::Ref<Engine::Scene>();
        if (loaded && !unloading)
            loaded->Activate();
        if (!unloading)
            cell.State = done.Succeeded() ? LoadState::Loaded : LoadState::UnLoaded;
        --loadsPending;
        lastLoadDone = Engine::Time::Frame();
        forceCheck = true;
    });
}

void CellStreamingManager::RequestUnload(size_t index) {
    CellScene& scene = scenes[index];
    if (scene.State == LoadState::Unknown || scene.State == LoadState::UnLoading || scene.State == LoadState::UnLoaded)
        return;
    if (scene.DetectedHandle) {
        scene.State = LoadState::UnLoading;
        GetWorld().UnloadScene(*scene.DetectedHandle);
        scene.DetectedHandle = {};
        scene.State = LoadState::UnLoaded;
    } else if (scene.Handle.IsValid()) {
        scene.State = LoadState::UnLoading;
        auto unload = Engine::Assets::UnloadScene(std::exchange(scene.Handle, {}));
        unload.OnCompleted(*this, [this, index](const Engine::AssetHandle<>&) {
            if (scenes[index].State == LoadState::UnLoading)
                scenes[index].State = LoadState::UnLoaded;
        });
    }
}

void CellStreamingManager::StableTest() {
    if (!publishesStability)
        return;
    // Stable only with nothing pending, before the first load has finished as well: otherwise the loading screen
    // could end before any cell exists.
    flags->stable = loadsPending <= 0 && (lastLoadDone < 0 || Engine::Time::Frame() - lastLoadDone > minStableFrames);
}

}  // namespace Taviq::Kelvor
