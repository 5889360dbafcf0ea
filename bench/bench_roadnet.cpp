// The road network's two hot queries on a city-sized grid of junctions: the shortest path across it, which runs
// whenever navigation starts or re-routes, and the closest road to a point, which runs several times a frame.
//
//     build/bin/bench_roadnet
//     build/bin/bench_roadnet --benchmark_filter=ShortestPath/20

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <glm/common.hpp>

#include "roadnet/ERISerialization.h"
#include "roadnet/NetworkBuilder.h"
#include "roadnet/PathfindingHelper.h"

namespace {

using namespace Taviq::Kelvor;

constexpr float kSpacing = 100.0f;  ///< m between junctions

/// A grid of `size` x `size` junctions with one- and two-lane roads, every seventh one-way, and the closest-road
/// cells worked out beforehand as the bake does.
ERINetwork City(int size) {
    ERINetwork network = Testing::GridNetwork(size, kSpacing, 7);
    float extent = 100.0f + static_cast<float>(size) * kSpacing;
    network.roadDistanceMap.Generate(network, {0, 0, 0}, {extent, 0, extent});
    return network;
}

/// From a lane near one corner to a lane near the opposite corner: the search visits nearly every junction.
void ShortestPathAcross(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    ERINetwork network = City(size);
    RoadPositionProviderPassthrough start(RoadPosition({0, ERIRoadSide::Right, 0}, 0.1f));
    RoadPositionProviderPassthrough end(RoadPosition({static_cast<int32_t>(network.roads.size()) - 1, ERIRoadSide::Left, 0}, 0.9f));
    const IRoadPositionProvider* ends[] = {&end};
    size_t segments = 0;
    for (auto _ : state) {
        auto path = PathfindingHelper::FindShortestPath(network, start, ends);
        segments = path ? path->Segments().size() : 0;
        benchmark::DoNotOptimize(path);
    }
    state.counters["junctions"] = static_cast<double>(network.connectors.size());
    state.counters["roads"] = static_cast<double>(network.roads.size());
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(ShortestPathAcross)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

/// Making the table of junction lanes that searches walk, as reading the network does, with one short search.
void FirstShortestPath(benchmark::State& state) {
    ERINetwork network = City(static_cast<int>(state.range(0)));
    RoadPositionProviderPassthrough start(RoadPosition({0, ERIRoadSide::Right, 0}, 0.1f));
    RoadPositionProviderPassthrough end(RoadPosition({1, ERIRoadSide::Right, 0}, 0.5f));
    const IRoadPositionProvider* ends[] = {&end};
    for (auto _ : state) {
        network.pathfindingGraph.reset();
        benchmark::DoNotOptimize(PathfindingHelper::FindShortestPath(network, start, ends));
    }
}
BENCHMARK(FirstShortestPath)->Arg(20)->Unit(benchmark::kMicrosecond);

/// Reading the network file of a generated city: parsing, building the splines, checking the references and making
/// the search's table.
void ReadNetworkFile(benchmark::State& state) {
    std::string text = ERISerialization::ToJson(City(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ERISerialization::ParseNetwork(text, "eri_network.json"));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(ReadNetworkFile)->Arg(20)->Unit(benchmark::kMillisecond);

/// Between random lane positions, as navigation asks for the next stop.
void ShortestPathRandom(benchmark::State& state) {
    ERINetwork network = City(static_cast<int>(state.range(0)));
    std::vector<ERIRoadLaneReference> lanes(network.AllRoadLanes().begin(), network.AllRoadLanes().end());
    std::mt19937 random(3);
    std::uniform_int_distribution<size_t> pick(0, lanes.size() - 1);
    std::vector<std::pair<RoadPosition, RoadPosition>> queries;
    queries.reserve(256);
    for (int i = 0; i < 256; ++i) {
        queries.emplace_back(RoadPosition(lanes[pick(random)], 0.5f), RoadPosition(lanes[pick(random)], 0.3f));
    }
    size_t next = 0;
    for (auto _ : state) {
        const auto& [from, to] = queries[next++ % queries.size()];
        RoadPositionProviderPassthrough start(from);
        RoadPositionProviderPassthrough end(to);
        const IRoadPositionProvider* ends[] = {&end};
        benchmark::DoNotOptimize(PathfindingHelper::FindShortestPath(network, start, ends));
    }
}
BENCHMARK(ShortestPathRandom)->Arg(20)->Unit(benchmark::kMicrosecond);

/// The closest road to random points in the city (0), or to a bus moving half a metre a frame that passes the road
/// found last time as the first guess (1).
void ClosestRoad(benchmark::State& state) {
    const bool moving = state.range(1) != 0;
    ERINetwork network = City(static_cast<int>(state.range(0)));
    float extent = 100.0f + static_cast<float>(state.range(0) - 1) * kSpacing;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(100.0f, extent);
    std::uniform_real_distribution<float> turn(-0.1f, 0.1f);
    std::vector<glm::vec3> points;
    glm::vec3 p(coordinate(random), 0.0f, coordinate(random));
    float heading = 0.0f;
    for (int i = 0; i < 4096; ++i) {
        if (moving) {
            heading += turn(random);
            p += 0.5f * glm::vec3(std::cos(heading), 0.0f, std::sin(heading));
            p = glm::clamp(p, glm::vec3(100.0f), glm::vec3(extent));
        } else {
            p = glm::vec3(coordinate(random), 0.0f, coordinate(random));
        }
        points.push_back(p);
    }
    size_t next = 0;
    int32_t last = -1;
    for (auto _ : state) {
        const glm::vec3& at = points[next++ % points.size()];
        auto found = moving && last >= 0 ? PathfindingHelper::GetClosestRoadIndex(network, at, last)
                                         : PathfindingHelper::GetClosestRoadIndex(network, at);
        last = found.roadId;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ClosestRoad)->Args({20, 0})->Args({20, 1})->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
