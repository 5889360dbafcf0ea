#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "settings/performance/DynamicScaling.h"

namespace Taviq::Kelvor {

/// What the monitor records (bits).
enum class PerformanceMonitorMode : int32_t { None = 0, Global = 1, Cells = 2, All = -1 };

/// Frame-time statistics of one place (or of a whole drive); times in ms.
struct PerformanceCell {
    glm::ivec2 Position{0, 0};  ///< cell coordinates: floor(x / 10), floor(z / 10); (-1, -1) outside the town
    int32_t Samples = 0;
    double AverageCpuTime = 0;
    double LowCpuTime = 0;  ///< the largest seen: the low end of the frame rate
    double AverageFrameTime = 0;
    double LowFrameTime = 0;
    double WorstFrameTime = 0;  ///< in cell mode, with the camera's pose of that frame
    glm::vec3 worstFramePos{0.0f};
    glm::quat WorstFrameRot{1.0f, 0.0f, 0.0f, 0.0f};

    void AddSample(const FrameTiming& timing);
    /// Also keeps the camera's pose when this is the worst frame so far.
    void AddSample(const FrameTiming& timing, glm::vec3 cameraPosition, glm::quat cameraRotation);
};

/// Frame-time statistics while it runs: one record for a whole route drive, or one for each 10 m square of the town
/// for the benchmark drive, which saves them as a report.
class PerformanceMonitorSystem : public Engine::Component {
public:
    static constexpr glm::vec2 UnitSize{1500.0f, 2000.0f};  ///< m, the sampled area from the origin
    static constexpr float SampleSize = 10.0f;              ///< m, a cell's edge

    /// Adds the bits; from idle it starts afresh (a new global record, no cells).
    void Begin(PerformanceMonitorMode bits);
    /// Stops sampling; the records and the bits stay.
    void End() { running = false; }
    void SetPause(bool paused) { pause = paused; }
    void ResetCells(PerformanceMonitorMode bits);
    [[nodiscard]] const PerformanceCell& GlobalCell() const { return globalCell; }
    /// The cells in the order they were first sampled.
    [[nodiscard]] std::vector<const PerformanceCell*> Cells() const;
    [[nodiscard]] bool IsRunning() const { return running; }

    /// The cell of a point on the ground and its key (x + y * 65536); every point outside is (-1, -1) under -1.
    static int32_t GetCellKey(glm::vec3 position, glm::ivec2& cell);
    /// The report: {"Cells": [...]} as one line of JSON.
    [[nodiscard]] std::string CellsJson() const;
    /// Writes the report, making the folder when missing. Throws `std::runtime_error` naming the file it cannot write.
    void SaveCells(const std::filesystem::path& file) const;
    static void SaveToFile(const std::filesystem::path& file, const std::string& text);

    /// Adds a timing as the sampling does each frame, with the camera where it is.
    void Sample(const FrameTiming& timing, glm::vec3 cameraPosition, glm::quat cameraRotation);

    void Update() override;

private:
    /// This frame's cost measured by the monitor itself, for a virtual clock; none on the first frame after a gap.
    std::optional<FrameTiming> VirtualClockTiming();
    [[nodiscard]] bool Has(PerformanceMonitorMode bit) const { return (static_cast<int32_t>(mode) & static_cast<int32_t>(bit)) != 0; }

    bool pause = false;
    bool running = false;
    PerformanceMonitorMode mode = PerformanceMonitorMode::None;
    std::map<int32_t, PerformanceCell> cells;
    std::vector<int32_t> order;  // keys by first visit
    PerformanceCell globalCell;
    int64_t ownFrame = -1;  // the frame of the monitor's own last measurement
    double ownCpuMs = 0;
    double ownWallMs = 0;
};

}  // namespace Taviq::Kelvor
