#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "drive/state/StateDriveRoute.h"
#include "roadnet/RoadNetworkTypes.h"

namespace Taviq::Kelvor {

class DriveEventGameplay;
class ERINetwork;
struct ERIConnectorData;
struct ERIRoadData;
struct ERIRoadLaneData;
class PerformanceMonitorSystem;

/// One lane for the benchmark to drive. The records belong to the network, which outlives the walk.
struct RoadLane {
    const ERIRoadData* Road = nullptr;
    int32_t RoadId = 0;
    const ERIRoadLaneData* Lane = nullptr;  ///< holds the lane's spline
    int32_t LaneIndex = 0;                  ///< within its side
    ERIRoadSide Side = ERIRoadSide::Left;
};

/// The order in which the benchmark drives the network's lanes: every lane once, onward through a junction while
/// an undriven lane leaves it (straight ahead first, then right, then left), else the oldest undriven lane.
class BenchmarkLaneWalk {
public:
    /// Every lane of every road in road order, each road's left lanes before its right ones.
    explicit BenchmarkLaneWalk(const ERINetwork& network);

    /// The next lane after `current` (none at the start), taken out of the to-do list; none once all are driven.
    [[nodiscard]] std::optional<RoadLane> GetNextLane(const std::optional<RoadLane>& current);
    [[nodiscard]] size_t Remaining() const { return todo.size(); }

private:
    /// The first lane leaving the junction into the slot that lies in `direction` from `entrySlot`, if undriven.
    [[nodiscard]] std::optional<RoadLane> TryRoadOnConnection(const ERIConnectorData& connector, int entrySlot, ERITurnDirection direction);
    /// Takes `lane` out of the list when it is still there.
    [[nodiscard]] bool TakeIfTodo(const ERIRoadLaneData* lane, RoadLane& taken);

    const ERINetwork& network;
    std::list<RoadLane> todo;
};

/// The benchmark drive: the player's bus is placed along every lane of the city, one metre a frame, while the
/// performance monitor records the frame times of each 10 m square; the report is written after every lane, and
/// the game quits once all are driven.
class StateDriveBenchmark : public StateDriveRoute {
public:
    /// m the bus moves a frame; the walk measures at the default, tests may hurry it ("-bench-speed 4").
    float metresPerFrame = 1.0f;
    float laneStartWait = 0.1f;       ///< s before each lane's measurement starts
    float streamingWaitLimit = 5.0f;  ///< s at most that a lane waits for the city's cells

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Enter(ITypeStateBase* from) override;

    /// The report's name for a local time: "Benchmark_2026-01-6--09-30-05.json" (day before month), in the save
    /// folder, or in "Benchmark/" beside the game inside the editor.
    [[nodiscard]] static std::filesystem::path GenerateFileName(std::chrono::system_clock::time_point localTime, bool insideEditor);
    /// The metres a frame after "-bench-speed", 0.1 to 50; none without one, or with a bad one (which is told).
    [[nodiscard]] static std::optional<float> SpeedFromCommandLine(const std::vector<std::string>& arguments);
    /// Writes the report; a failure is logged and the walk goes on.
    static bool SaveReport(const PerformanceMonitorSystem& monitor, const std::filesystem::path& file);
    /// The file of the running or last walk.
    [[nodiscard]] const std::filesystem::path& ReportFile() const { return fileName; }
    [[nodiscard]] int LanesDriven() const { return lanesDriven; }

protected:
    Engine::Routine PrepareDrive() override;
    [[nodiscard]] bool DrivesRoute() const override { return false; }

private:
    Engine::Routine DriveAllRoads();
    void SetUpWalk();
    /// Places the bus `distance` along the lane; false when the lane's spline gives no position.
    bool PositionOnSpline(const RoadLane& lane, float distance);
    void PauseMonitor(bool paused);

    Engine::Ref<PerformanceMonitorSystem> performanceMonitorSystem;
    Engine::Ref<DriveEventGameplay> driveEventGameplay;
    std::filesystem::path fileName;
    int lanesDriven = 0;
};

}  // namespace Taviq::Kelvor
