// Frame-time statistics by place, and the benchmark report.

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "engine/text/Json.h"
#include "settings/performance/PerformanceMonitorSystem.h"

namespace {

using namespace Taviq::Kelvor;

// Checks frame-time recording from a single sample up to the saved report. A ground position is
// turned into a cell index and an integer key, samples are averaged into a record, and a monitor
// feeds both a global record and one record per visited cell. The last test depends on call order:
// samples count only between Begin and a pause, and the report is read back from disk.
TEST(PerformanceMonitor, APointOnTheGroundFallsInItsTenMetreCell) {
    struct Case {
        glm::vec3 position;
        glm::ivec2 cell;
        int32_t key;
    };
    // The key is x + z * 65536, so {0, 2} gives 131072. A negative coordinate voids the whole
    // cell: x = -0.1 yields {-1, -1} and key -1, although z = 5 alone would be row 0.
    for (auto [position, cell, key] :
         {Case{{12.5f, 0.0f, 7.9f}, {1, 0}, 1}, Case{{9.99f, 0.0f, 25.0f}, {0, 2}, 131072},
          Case{{1500.0f, 0.0f, 2000.0f}, {150, 200}, 150 + 200 * 65536}, Case{{-0.1f, 0.0f, 5.0f}, {-1, -1}, -1}}) {
        glm::ivec2 found;
        EXPECT_EQ(PerformanceMonitorSystem::GetCellKey(position, found), key) << position.x;
        EXPECT_EQ(found, cell) << position.x;
    }
}

TEST(PerformanceMonitor, ARecordAveragesAndKeepsTheWorstFrame) {
    PerformanceCell cell;
    for (double ms : {10.0, 20.0, 30.0}) {
        cell.AddSample({ms, ms});
    }
    EXPECT_DOUBLE_EQ(cell.AverageFrameTime, 20.0);
    // "Low" is the slowest frame, so the largest time, 30 ms, is kept.
    EXPECT_DOUBLE_EQ(cell.LowFrameTime, 30.0);
    EXPECT_EQ(cell.Samples, 3);
    PerformanceCell cpuOnly;
    cpuOnly.AddSample({18.0, 0.0});
    EXPECT_DOUBLE_EQ(cpuOnly.AverageFrameTime, 18.0) << "without a GPU time the CPU time counts";
}

TEST(PerformanceMonitor, ABeginWhileRunningKeepsTheRecordsAndTheReportListsCellsInVisitOrder) {
    PerformanceMonitorSystem monitor;
    monitor.Begin(PerformanceMonitorMode::Global);
    monitor.Sample({5.0, 5.0}, {20.0f, 0.0f, 20.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // This switches to cells without clearing the first sample, which stays in the global record
    // but gets no cell.
    monitor.Begin(PerformanceMonitorMode::Cells);
    EXPECT_EQ(monitor.GlobalCell().Samples, 1);
    monitor.Sample({8.0, 8.0}, {55.0f, 0.0f, 12.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    monitor.Sample({9.0, 9.0}, {3.0f, 0.0f, 3.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    monitor.SetPause(true);
    monitor.Sample({9.0, 9.0}, {3.0f, 0.0f, 3.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(monitor.GlobalCell().Samples, 3);

    // The report's folder does not exist yet.
    const Testing::TempFolder folder("performance");
    const auto file = folder.Dir() / "reports" / "Benchmark_test.json";
    monitor.SaveCells(file);
    auto report = nlohmann::json::parse(Engine::Json::ReadFileText(file, "report"));
    // Four samples leave two cells: the first preceded cell mode and the last came while paused.
    ASSERT_EQ(report["Cells"].size(), 2u);
    // Position holds cell indices, not metres: x = 55 becomes 5. Sorting by key would put cell 0
    // first.
    EXPECT_EQ(report["Cells"][0]["Position"]["x"], 5);
    EXPECT_EQ(report["Cells"][1]["Position"]["x"], 0);
    EXPECT_EQ(report["Cells"][0]["WorstFrameTime"], 8.0);
    std::vector<std::string> members;
    // Plain nlohmann::json sorts member names, so only ordered_json can show the order written in
    // the file.
    auto ordered = nlohmann::ordered_json::parse(Engine::Json::ReadFileText(file, "report"));
    const auto& first = ordered["Cells"][0];
    for (auto it = first.begin(); it != first.end(); ++it) {
        members.push_back(it.key());
    }
    EXPECT_EQ(members, (std::vector<std::string>{"Position", "Samples", "AverageCpuTime", "LowCpuTime", "AverageFrameTime", "LowFrameTime",
                                                 "WorstFrameTime", "worstFramePos", "WorstFrameRot"}));
}

}  // namespace
