// The benchmark drive's walk over the network's lanes, its report's name, and a report that cannot be written.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "debug/StateDriveBenchmark.h"
#include "engine/core/Log.h"
#include "roadnet/ERINetwork.h"
#include "settings/performance/PerformanceMonitorSystem.h"

namespace {

using namespace Taviq::Kelvor;

constexpr float kPi = 3.14159265f;

ERIRoadData Road(int32_t start, int32_t end, int rightLanes, int leftLanes = 0) {
    ERIRoadData road;
    road.connectionStartId = start;
    road.connectionEndId = end;
    road.laneDatasRight.resize(static_cast<size_t>(rightLanes));
    road.laneDatasLeft.resize(static_cast<size_t>(leftLanes));
    return road;
}

/// The lanes in the order the walk drives them, as "(road, side, lane)".
std::vector<std::string> Walk(const ERINetwork& network) {
    BenchmarkLaneWalk walk(network);
    std::vector<std::string> order;
    std::optional<RoadLane> lane = walk.GetNextLane(std::nullopt);
    while (lane) {
        order.push_back(ERIRoadLaneReference(lane->RoadId, lane->Side, lane->LaneIndex).ToString());
        lane = walk.GetNextLane(lane);
    }
    EXPECT_EQ(walk.Remaining(), 0u);
    return order;
}

TEST(BenchmarkWalk, DrivesEveryLaneOnceFollowingTheRoadStraightThroughAJunction) {
    struct Case {
        const char* name;
        ERINetwork network;
        std::vector<std::string> order;
    };
    std::vector<Case> cases;
    {
        ERINetwork one;
        one.roads.push_back(Road(-1, -1, 2));
        cases.push_back({"one road of two right lanes: lane by lane", std::move(one), {"(0, Right, 0)", "(0, Right, 1)"}});
    }
    {
        // Road 0 runs east into junction 0; road 1 leaves it to the north, road 2 straight on to the east. The
        // list's order would be 0, 1, 2; the walk goes straight on instead and comes back for the turn.
        ERINetwork junction;
        junction.roads = {Road(-1, 0, 1), Road(0, -1, 1), Road(0, -1, 1)};
        ERIConnectorData connector;
        connector.connectedRoadIds = {2, 1, 0};
        connector.connectedRoadEnds = {ERIRoadEnd::Start, ERIRoadEnd::Start, ERIRoadEnd::End};
        connector.roadAnglesFromXAxisCCW = {0.0f, 0.5f * kPi, kPi};
        junction.connectors.push_back(connector);
        cases.push_back({"a junction", std::move(junction), {"(0, Right, 0)", "(2, Right, 0)", "(1, Right, 0)"}});
    }
    {
        // A two-way street with a dead end at both sides: the left lane follows its right one off the list.
        ERINetwork twoWay;
        twoWay.roads = {Road(-1, -1, 1, 1), Road(-1, -1, 1)};
        cases.push_back({"dead ends", std::move(twoWay), {"(0, Left, 0)", "(0, Right, 0)", "(1, Right, 0)"}});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(Walk(c.network), c.order) << c.name;
    }
}

TEST(BenchmarkReport, IsNamedByTheLocalTimeWithTheDayBeforeTheMonth) {
    const auto time =
        std::chrono::sys_days{std::chrono::year{2026} / 1 / 6} + std::chrono::hours{9} + std::chrono::minutes{30} + std::chrono::seconds{5};
    EXPECT_EQ(StateDriveBenchmark::GenerateFileName(time, true), std::filesystem::path("Benchmark/Benchmark_2026-06-1--09-30-05.json"));
    EXPECT_EQ(StateDriveBenchmark::GenerateFileName(time, false).filename(), "Benchmark_2026-06-1--09-30-05.json");
}

TEST(BenchmarkWalk, ItsSpeedMayBeRaisedFromTheCommandLineWithinBounds) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(StateDriveBenchmark::SpeedFromCommandLine(Args{"-bench"}), std::nullopt);
    EXPECT_EQ(StateDriveBenchmark::SpeedFromCommandLine(Args{"-bench", "-bench-speed", "4"}), 4.0f);
    for (const char* bad : {"0", "fast", "4m", "900"}) {
        EXPECT_EQ(StateDriveBenchmark::SpeedFromCommandLine(Args{"-bench-speed", bad}), std::nullopt) << bad;
    }
    EXPECT_EQ(StateDriveBenchmark::SpeedFromCommandLine(Args{"-bench-speed"}), std::nullopt);
}

TEST(BenchmarkReport, AReportThatCannotBeWrittenIsLoggedAndTheWalkGoesOn) {
    PerformanceMonitorSystem monitor;
    monitor.Begin(PerformanceMonitorMode::Cells);
    monitor.Sample({12.0, 12.0}, {5.0f, 0.0f, 5.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A folder stands where the file should go.
    const Testing::TempFolder folder("benchmark");
    const auto blocked = folder.Dir() / "Benchmark_blocked.json";
    std::filesystem::create_directories(blocked);
    Engine::Log::ResetErrorCount();
    EXPECT_FALSE(StateDriveBenchmark::SaveReport(monitor, blocked));
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);

    const auto file = blocked.parent_path() / "Benchmark_ok.json";
    EXPECT_TRUE(StateDriveBenchmark::SaveReport(monitor, file));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    Engine::Log::ResetErrorCount();
}

}  // namespace
