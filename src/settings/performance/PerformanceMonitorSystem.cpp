/*
 * Gathers frame-time statistics while a drive runs: one global record, one record for each ground
 * square under the camera, or both, as the mode bits say. Each update fetches one timing, from the
 * shared monitor on a real clock or from its own clock readings on a virtual one, and passes it
 * with the main camera's pose to the sampling. Begin has to come first, since nothing is recorded
 * while idle. The records outlast End, so the report can still be built afterwards; it holds the
 * cells but not the global record.
 */
#include "settings/performance/PerformanceMonitorSystem.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Taviq::Kelvor {

void PerformanceCell::AddSample(const FrameTiming& timing) {
    // The drawing time counts as the frame's cost; a timing without one (zero or less) falls back
    // to the processor time.
    const double frame = timing.gpuFrameTime > 0 ? timing.gpuFrameTime : timing.cpuFrameTime;
    LowFrameTime = std::max(LowFrameTime, frame);
    LowCpuTime = std::max(LowCpuTime, timing.cpuFrameTime);
    // Running averages need no list of samples: the old average times n gives back the sum. With
    // an average of 10 ms over 2 samples, a 16 ms frame gives (16 + 10 * 2) / 3 = 12 ms. Samples
    // may only go up after both averages are done.
    const double n = Samples;
    AverageCpuTime = (timing.cpuFrameTime + AverageCpuTime * n) / (n + 1);
    AverageFrameTime = (frame + AverageFrameTime * n) / (n + 1);
    ++Samples;
}

void PerformanceCell::AddSample(const FrameTiming& timing, glm::vec3 cameraPosition, glm::quat cameraRotation) {
    AddSample(timing);
    const double frame = timing.gpuFrameTime > 0 ? timing.gpuFrameTime : timing.cpuFrameTime;
    // Strictly greater, so of several equally slow frames the first keeps its pose.
    if (frame > WorstFrameTime) {
        WorstFrameTime = frame;
        worstFramePos = cameraPosition;
        WorstFrameRot = cameraRotation;
    }
}

void PerformanceMonitorSystem::Begin(PerformanceMonitorMode bits) {
    // Bits only add up here, and those of an earlier run are still set: Global after Cells records
    // both. A call while running widens the mode and keeps what has been recorded.
    mode = static_cast<PerformanceMonitorMode>(static_cast<int32_t>(mode) | static_cast<int32_t>(bits));
    if (!running) {
        globalCell = {};
        cells.clear();
        order.clear();
        running = true;
    }
}

void PerformanceMonitorSystem::ResetCells(PerformanceMonitorMode bits) {
    if ((static_cast<int32_t>(bits) & static_cast<int32_t>(PerformanceMonitorMode::Global)) != 0) {
        globalCell = {};
    }
    if ((static_cast<int32_t>(bits) & static_cast<int32_t>(PerformanceMonitorMode::Cells)) != 0) {
        // The map and the visiting order are cleared together, because Cells() looks up every key
        // of the order with at(), which throws on a missing one.
        cells.clear();
        order.clear();
    }
}

std::vector<const PerformanceCell*> PerformanceMonitorSystem::Cells() const {
    std::vector<const PerformanceCell*> list;
    list.reserve(order.size());
    for (int32_t key : order) {
        // The pointers lead into the map's own nodes: new cells leave them valid, clearing the
        // cells does not.
        list.push_back(&cells.at(key));
    }
    return list;
}

int32_t PerformanceMonitorSystem::GetCellKey(glm::vec3 position, glm::ivec2& cell) {
    // Written as a negated "inside" test so that a NaN coordinate lands outside too. Both far
    // edges count as inside, so x = 1500 gives column 150.
    if (!(position.x >= 0.0f && position.x <= UnitSize.x && position.z >= 0.0f && position.z <= UnitSize.y)) {
        cell = {-1, -1};
        return -1;
    }
    cell = {static_cast<int>(std::floor(position.x / SampleSize)), static_cast<int>(std::floor(position.z / SampleSize))};
    // Columns stay far below 65536, so no two cells share a key, and none inside is negative like
    // the -1 for outside. The point x = 125, z = 37 gives cell (12, 3) and key 12 + 3 * 65536 =
    // 196620.
    return cell.x + cell.y * 65536;
}

void PerformanceMonitorSystem::Sample(const FrameTiming& timing, glm::vec3 cameraPosition, glm::quat cameraRotation) {
    if (pause || !running || mode == PerformanceMonitorMode::None) {
        return;
    }
    if (Has(PerformanceMonitorMode::Global)) {
        globalCell.AddSample(timing);
    }
    if (Has(PerformanceMonitorMode::Cells)) {
        glm::ivec2 position;
        int32_t key = GetCellKey(cameraPosition, position);
        // Finds the cell or creates an empty one in a single lookup; only a new one gets its
        // position and a place in the visiting order.
        auto [found, added] = cells.try_emplace(key);
        if (added) {
            found->second.Position = position;
            order.push_back(key);
        }
        found->second.AddSample(timing, cameraPosition, cameraRotation);
    }
}

std::optional<FrameTiming> PerformanceMonitorSystem::VirtualClockTiming() {
    // The shared timings stand still on a virtual clock, so that the scaling that reads them cannot make a scripted
    // run depend on the machine. The monitor only reports, so it measures the frames itself there.
    const int64_t frame = Engine::Time::Frame();
    // A second call within one frame must not move the clocks, or the next timing would span less
    // than a frame.
    if (frame == ownFrame) {
        return std::nullopt;
    }
    timespec cpuNow{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuNow);
    const double cpu = static_cast<double>(cpuNow.tv_sec) * 1000.0 + static_cast<double>(cpuNow.tv_nsec) / 1e6;
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::optional<FrameTiming> timing;
    // A timing spans two consecutive frames; after a gap (a pause) the clocks start again.
    if (ownFrame >= 0 && frame == ownFrame + 1) {
        // No renderer figure is used here: the wall time between the two calls stands in as the
        // drawing time.
        timing = FrameTiming{cpu - ownCpuMs, wall - ownWallMs};
    }
    ownFrame = frame;
    ownCpuMs = cpu;
    ownWallMs = wall;
    return timing;
}

void PerformanceMonitorSystem::Update() {
    if (!running) {
        return;
    }
    // The clocks run on while paused, so that the first frame after a pause does not count the pause.
    std::optional<FrameTiming> timing;
    if (Engine::Time::IsVirtual()) {
        timing = VirtualClockTiming();
    } else {
        FrameTimingMonitor& monitor = DynamicScaling::FrameTimingMonitorInstance();
        // The shared monitor captures at most once a frame, so this call does no harm when a
        // scaling component has already made it.
        monitor.Update();
        if (monitor.GetValidTimingCount() > 0) {
            timing = monitor.GetTiming(0);
        }
    }
    Engine::Ref<Engine::Camera> camera = Engine::Camera::Main();
    // Without a timing (the first frame) or a camera there is nothing to record.
    if (pause || mode == PerformanceMonitorMode::None || !timing || !camera) {
        return;
    }
    const Engine::Transform& transform = camera->Owner().GetTransform();
    Sample(*timing, transform.Position(), transform.Rotation());
}

std::string PerformanceMonitorSystem::CellsJson() const {
    // Made an array explicitly, so that a run without cells reports [] and not null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PerformanceCell* cell : Cells()) {
        nlohmann::ordered_json row;
        row["Position"] = {{"x", cell->Position.x}, {"y", cell->Position.y}};
        row["Samples"] = cell->Samples;
        row["AverageCpuTime"] = cell->AverageCpuTime;
        row["LowCpuTime"] = cell->LowCpuTime;
        row["AverageFrameTime"] = cell->AverageFrameTime;
        row["LowFrameTime"] = cell->LowFrameTime;
        row["WorstFrameTime"] = cell->WorstFrameTime;
        row["worstFramePos"] = {{"x", cell->worstFramePos.x}, {"y", cell->worstFramePos.y}, {"z", cell->worstFramePos.z}};
        row["WorstFrameRot"] = {
            {"x", cell->WorstFrameRot.x}, {"y", cell->WorstFrameRot.y}, {"z", cell->WorstFrameRot.z}, {"w", cell->WorstFrameRot.w}};
        list.push_back(std::move(row));
    }
    nlohmann::ordered_json report;
    report["Cells"] = std::move(list);
    return report.dump();
}

void PerformanceMonitorSystem::SaveCells(const std::filesystem::path& file) const { SaveToFile(file, CellsJson()); }

void PerformanceMonitorSystem::SaveToFile(const std::filesystem::path& file, const std::string& text) {
    // A folder that cannot be made is not reported here: opening the file then fails, and the
    // check after the write throws.
    std::error_code ignored;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        throw std::runtime_error(fmt::format("the performance report {} cannot be written", file.string()));
    }
}

}  // namespace Taviq::Kelvor
