/*
 * Moves the player's bus along the lanes of the road network in fixed steps per frame and has the
 * performance monitor record the frames. Enter reads the step and starts DriveAllRoads, which
 * takes lanes from a BenchmarkLaneWalk until its list is empty. The monitor stays paused while the
 * bus jumps to a lane and the scene settles, and runs only along the lane. One report file, named
 * at the start, is written again after each lane. Monitor and incident service may both be absent;
 * the walk then goes on without them.
 */
#include "debug/StateDriveBenchmark.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "app/ApplicationManager.h"
#include "app/states/StateLoading.h"
#include "career/BusManager.h"
#include "debug/DebugManager.h"
#include "drive/DriveEventGameplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "roadnet/ERINetwork.h"
#include "settings/performance/PerformanceMonitorSystem.h"
#include "vehicle/Bus.h"
#include "vehicle/BusResetHandler.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {
namespace {

bool InsideEditor() {
    const char* platform = std::getenv("KELVOR_PLATFORM");
    return platform != nullptr && std::string_view(platform) == "editor";
}

}  // namespace

// The list keeps pointers into the network's road and lane vectors, so these must not be changed
// or moved while the walk lives.
BenchmarkLaneWalk::BenchmarkLaneWalk(const ERINetwork& network) : network(network) {
    for (size_t road = 0; road < network.roads.size(); ++road) {
        const ERIRoadData& data = network.roads[road];
        for (ERIRoadSide side : {ERIRoadSide::Left, ERIRoadSide::Right}) {
            const auto& lanes = data.GetLaneDatasForSide(side);
            for (size_t lane = 0; lane < lanes.size(); ++lane) {
                todo.push_back({&data, static_cast<int32_t>(road), &lanes[lane], static_cast<int32_t>(lane), side});
            }
        }
    }
}

// A call either removes one entry from the list or returns none, so the walk ends even where
// junctions form a loop. A lane with no usable junction, or one whose onward lanes are all driven,
// falls through to the head of the list.
std::optional<RoadLane> BenchmarkLaneWalk::GetNextLane(const std::optional<RoadLane>& current) {
    if (current && current->Road != nullptr) {
        const int32_t connectorId = current->Road->GetConnectionIdAtEndForSide(current->Side);
        if (connectorId >= 0 && static_cast<size_t>(connectorId) < network.connectors.size()) {
            const ERIConnectorData& connector = network.connectors[static_cast<size_t>(connectorId)];
            // Right lanes reach the junction by the road's end, left lanes by its start.
            const int entry = connector.GetRoadConnectionIndexFromId(
                current->RoadId, current->Side == ERIRoadSide::Right ? ERIRoadEnd::End : ERIRoadEnd::Start);
            if (entry >= 0) {
                for (ERITurnDirection direction : {ERITurnDirection::Straight, ERITurnDirection::Right, ERITurnDirection::Left}) {
                    if (auto next = TryRoadOnConnection(connector, entry, direction)) {
                        return next;
                    }
                }
            }
        }
    }
    if (todo.empty()) {
        return std::nullopt;
    }
    RoadLane head = todo.front();
    todo.pop_front();
    return head;
}

std::optional<RoadLane> BenchmarkLaneWalk::TryRoadOnConnection(const ERIConnectorData& connector, int entrySlot,
                                                               ERITurnDirection direction) {
    const int slot = connector.GetRoadClosestToTurnDirection(entrySlot, direction);
    // The slot indexes both connectedRoadEnds and connectedRoadIds, so the two must run in
    // parallel.
    if (slot < 0 || slot >= connector.RoadCount() || static_cast<size_t>(slot) >= connector.connectedRoadEnds.size()) {
        return std::nullopt;
    }
    const int32_t roadId = connector.connectedRoadIds[static_cast<size_t>(slot)];
    if (roadId < 0 || static_cast<size_t>(roadId) >= network.roads.size()) {
        return std::nullopt;
    }
    // A road joined by its start leaves the junction on its right lanes; one joined by its end on its left lanes.
    const ERIRoadData& road = network.roads[static_cast<size_t>(roadId)];
    const bool joinedByStart = connector.connectedRoadEnds[static_cast<size_t>(slot)] == ERIRoadEnd::Start;
    const auto& lanes = joinedByStart ? road.laneDatasRight : road.laneDatasLeft;
    // Lanes of the road are tried in index order: if lane 0 is already driven, lane 1 is taken,
    // and only when none is left does the caller try the next direction.
    for (const ERIRoadLaneData& lane : lanes) {
        RoadLane taken;
        if (TakeIfTodo(&lane, taken)) {
            return taken;
        }
    }
    return std::nullopt;
}

// Compares lane addresses, not contents, by a linear search. `taken` is written only on success,
// and copied before the erase, which ends the iterator's life.
bool BenchmarkLaneWalk::TakeIfTodo(const ERIRoadLaneData* lane, RoadLane& taken) {
    for (auto it = todo.begin(); it != todo.end(); ++it) {
        if (it->Lane == lane) {
            taken = *it;
            todo.erase(it);
            return true;
        }
    }
    return false;
}

void StateDriveBenchmark::InitDependencies(ApplicationManager& registry) {
    StateDriveRoute::InitDependencies(registry);
    if (auto* monitor = registry.Get<PerformanceMonitorSystem>()) {
        performanceMonitorSystem = Engine::Ref<PerformanceMonitorSystem>(*monitor);
    }
    if (auto* events = registry.Get<DriveEventGameplay>()) {
        driveEventGameplay = Engine::Ref<DriveEventGameplay>(*events);
    }
}

Engine::Routine StateDriveBenchmark::PrepareDrive() {
    auto* fleet = Registry() != nullptr ? Registry()->Get<BusManager>() : nullptr;
    // A bus must be active before the route drive's own preparation runs, so one is chosen here
    // when the player has none.
    if (fleet != nullptr && !fleet->ActiveBus().IsValid()) {
        fleet->EnsureActiveBus(true, BusID::Aldern12);
    }
    auto drive = StateDriveRoute::PrepareDrive();
    co_await std::move(drive);
}

void StateDriveBenchmark::Enter(ITypeStateBase* from) {
    StateDriveRoute::Enter(from);
    // Read before the routine starts, as DriveAllRoads steps by metresPerFrame; without a valid
    // argument the member keeps its value.
    if (auto speed = SpeedFromCommandLine(Engine::App::Arguments().arguments)) {
        metresPerFrame = *speed;
    }
    StartRoutine(DriveAllRoads());
}

std::optional<float> StateDriveBenchmark::SpeedFromCommandLine(const std::vector<std::string>& arguments) {
    auto flag = std::ranges::find(arguments, std::string_view("-bench-speed"));
    if (flag == arguments.end()) {
        return std::nullopt;
    }
    // With the flag as last argument the value is empty, and std::stof throws on it, which leads
    // to the same warning as a bad number.
    const std::string value = std::next(flag) != arguments.end() ? *std::next(flag) : std::string();
    try {
        size_t used = 0;
        const float speed = std::stof(value, &used);
        // Comparing `used` with the length refuses trailing text: "4x" parses as 4 but uses only 1
        // of 2 characters.
        if (used == value.size() && speed >= 0.1f && speed <= 50.0f) {
            return speed;
        }
    } catch (const std::exception&) {
        // told below
    }
    Engine::Log::Warning("-bench-speed takes the metres a frame from 0.1 to 50, not \"{}\"; the benchmark drives 1 m a frame", value);
    return std::nullopt;
}

std::filesystem::path StateDriveBenchmark::GenerateFileName(std::chrono::system_clock::time_point localTime, bool insideEditor) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(localTime);
    std::tm t{};
    gmtime_r(&seconds, &t);  // the local clock is already shifted by the local offset
    // std::tm counts years from 1900 and months from 0, so 126 and 0 print as 2026 and 1.
    const std::string name = fmt::format("Benchmark_{}-{:02}-{}--{:02}-{:02}-{:02}.json", t.tm_year + 1900, t.tm_mday, t.tm_mon + 1,
                                         t.tm_hour, t.tm_min, t.tm_sec);
    return insideEditor ? std::filesystem::path("Benchmark") / name : Engine::App::SaveFolder() / name;
}

bool StateDriveBenchmark::SaveReport(const PerformanceMonitorSystem& monitor, const std::filesystem::path& file) {
    try {
        monitor.SaveCells(file);
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Error("The benchmark goes on without its report: {}", error.what());
        return false;
    }
}

void StateDriveBenchmark::PauseMonitor(bool paused) {
    if (performanceMonitorSystem) {
        performanceMonitorSystem->SetPause(paused);
    }
}

void StateDriveBenchmark::SetUpWalk() {
    // Measured as a player's game runs: no overlay or console, and dynamic resolution at work.
    if (auto* debug = Registry() != nullptr ? Registry()->Get<DebugManager>() : nullptr) {
        debug->SetIsDebugBuild(false);
    }
    if (driveEventGameplay) {
        driveEventGameplay->StopAllEvents();
        // Stopping alone would not last: a later drive start sets a new cooldown going. With this
        // flag each cooldown that ends merely starts another wait.
        driveEventGameplay->SupressDriveEvents = true;
    }
    if (auto reset = ResetHandler()) {
        reset->SupressAutoReset = true;
    }
    PauseMonitor(true);
    if (performanceMonitorSystem) {
        performanceMonitorSystem->Begin(PerformanceMonitorMode::Cells);
    }
    // Named once per walk, so that the saves after each lane go to the same file.
    fileName = GenerateFileName(Engine::Time::LocalNow(), InsideEditor());
    lanesDriven = 0;
}

bool StateDriveBenchmark::PositionOnSpline(const RoadLane& lane, float distance) {
    const auto& spline = lane.Lane != nullptr ? lane.Lane->spline : nullptr;
    if (!spline) {
        return false;
    }
    // The last step usually overshoots, so it is cut to the lane's end: on a lane of 24.5 m a
    // distance of 25 places the bus at 24.5. A missing bus does not make the result false; only
    // the spline does.
    auto position = spline->GetSplinePositionAtDistance(std::min(distance, spline->Length()));
    if (!position) {
        return false;
    }
    if (auto bus = PlayerBus()) {
        const PosDir placed = spline->GetPosDir(*position);
        bus->SetPosition(placed.pos, placed.dir, false, false);
    }
    return true;
}

Engine::Routine StateDriveBenchmark::DriveAllRoads() {
    SetUpWalk();
    const ERINetwork* network = nullptr;
    try {
        network = &ERINetwork::Instance();
    } catch (const std::exception&) {
        // The network's loader has said why it is missing; there is nothing to drive.
    }
    std::optional<BenchmarkLaneWalk> walk;
    if (network != nullptr) {
        walk.emplace(*network);
    }
    std::optional<RoadLane> lane = walk ? walk->GetNextLane(std::nullopt) : std::nullopt;
    while (lane) {
        float distance = 0.0f;
        const float length = lane->Lane->SplineLength();
        // The bus is placed before the distance is tested. With 1 m steps on a lane of 2.5 m it
        // stands at 0, 1 and 2 for a frame each or longer, is set to 2.5 by the step to 3, and the
        // loop ends. A lane without a spline skips the loop.
        while (PositionOnSpline(*lane, distance) && distance <= length) {
            // Runs once per lane, at its start: the camera is reset, then a short real-time wait
            // and the streaming wait pass before measuring begins.
            if (distance <= 0.0f) {
                if (auto camera = VehicleCameraController()) {
                    camera->ResetCamera();
                }
                const auto settle = Engine::Wait::RealSeconds(laneStartWait);
                co_await settle;
                auto streaming = StateLoading::WaitForPendingStreaming(streamingWaitLimit);
                co_await std::move(streaming);
                PauseMonitor(false);
                distance = metresPerFrame;
                // Back to the loop's condition, which places the bus at the first step; falling
                // through would add metresPerFrame twice.
                continue;
            }
            const auto frame = Engine::Wait::Frames(1);
            co_await frame;
            distance += metresPerFrame;
        }
        // Keeps the jump to the next lane, its settling and the saving of the report out of the
        // measurement.
        PauseMonitor(true);
        ++lanesDriven;
        if (performanceMonitorSystem) {
            SaveReport(*performanceMonitorSystem, fileName);
        }
        lane = walk->GetNextLane(lane);
    }
    // Also reached at once when there is no network, so a run without roads still ends and quits.
    if (performanceMonitorSystem) {
        performanceMonitorSystem->End();
    }
    Engine::Log::Info("All Routs Driven");
    if (!InsideEditor()) {
        Engine::App::RequestQuit();
    }
}

}  // namespace Taviq::Kelvor
