// The benchmark drive as the playtest tool checks it: run to its own end, then its report held against the city.

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Playtest.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "content/Game.h"
#include "debug/StateDriveBenchmark.h"
#include "engine/host/App.h"
#include "roadnet/ERINetwork.h"
#include "settings/performance/PerformanceMonitorSystem.h"

namespace Taviq::Kelvor {
namespace {

// Waits for the game to quit, then judges the report a benchmark drive left behind. WaitQuit runs
// frames until the app is quitting or the wait is used up. ExpectBenchmark takes the report's path
// and the count of driven lanes from the StateDriveBenchmark, so that state must still be
// registered when it is called. It checks the lane count first, then reads the JSON cells and
// samples the network's lanes against them.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kLaneStep = 10.0f;  ///< m between the points of a lane that the report must cover
/// Cells round a lane's point that count as covering it: the measured camera rides behind and above the bus.
constexpr int kCameraReach = 2;

// stod stops at the first character it can't use, so the length check turns away "0.9x". A NaN
// fails both comparisons and comes back empty too.
std::optional<double> Share(const std::string& text) {
    try {
        size_t used = 0;
        double value = std::stod(text, &used);
        return used == text.size() && value >= 0.0 && value <= 1.0 ? std::optional<double>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

bool Playtest::WaitQuit(const std::vector<std::string>& w) {
    double seconds = 0.0;
    try {
        seconds = w.size() == 2 ? std::stod(w[1]) : -1.0;
    } catch (const std::exception&) {
        // Stands for a wrong word count or an unreadable number alike, and the range check below
        // rejects it.
        seconds = -1.0;
    }
    if (seconds < 0.0 || seconds > 7200.0) {
        return Fail("wait-quit takes the most seconds to wait, 0 to 7200");
    }
    // The wait is counted in frames, not by a clock: 10 seconds allow at most 600 frames. Rounding
    // keeps the inexact 1/60 from costing one.
    const auto frames = static_cast<int64_t>(std::llround(seconds / kFrameSeconds));
    for (int64_t i = 0; i < frames && !Engine::App::IsQuitting(); ++i) {
        Frame();
    }
    // Asked again after the loop, so a quit during the last frame still passes; with 0 seconds no
    // frame runs and this is the whole test.
    return Engine::App::IsQuitting() || Fail(fmt::format("the game did not quit within {} s: the state is {}", seconds, StateName()));
}

bool Playtest::ExpectBenchmark(const std::vector<std::string>& w) {
    auto least = w.size() == 2 ? Share(w[1]) : std::nullopt;
    if (!least) {
        return Fail("expect-benchmark takes the least share of the lanes' points the report must cover, 0 to 1");
    }
    auto* states = game->Registry().Get<GameStateManager>();
    auto* benchmark = states != nullptr ? states->GetState<StateDriveBenchmark>() : nullptr;
    if (benchmark == nullptr || benchmark->ReportFile().empty()) {
        return Fail("no benchmark was driven");
    }
    const ERINetwork& network = ERINetwork::Instance();
    int lanes = 0;
    for (const auto& road : network.roads) {
        lanes += static_cast<int>(road.laneDatasLeft.size() + road.laneDatasRight.size());
    }
    // The match is exact, and lanes without a spline count here although the coverage loop below
    // passes over them.
    if (benchmark->LanesDriven() != lanes) {
        return Fail(fmt::format("the benchmark drove {} of the network's {} lanes", benchmark->LanesDriven(), lanes));
    }
    std::ifstream in(benchmark->ReportFile());
    if (!in) {
        return Fail("the report " + benchmark->ReportFile().string() + " was not written");
    }
    nlohmann::json report;
    try {
        in >> report;
    } catch (const std::exception& error) {
        return Fail("the report is not JSON: " + std::string(error.what()));
    }
    // Cells with no samples or no frame time are left out, so being listed in the report is not
    // enough to cover a point.
    std::set<std::pair<int, int>> measured;
    for (const auto& cell : report.at("Cells")) {
        if (cell.at("Samples").get<int>() > 0 && cell.at("AverageFrameTime").get<double>() > 0.0) {
            measured.emplace(cell.at("Position").at("x").get<int>(), cell.at("Position").at("y").get<int>());
        }
    }
    // Every lane, every 10 m: the report holds a measured cell in reach of the point.
    int points = 0;
    int covered = 0;
    std::string worst;
    // Above any real share, so the first lane with a spline always replaces it.
    double worstShare = 2.0;
    for (size_t r = 0; r < network.roads.size(); ++r) {
        for (ERIRoadSide side : {ERIRoadSide::Left, ERIRoadSide::Right}) {
            const auto& sideLanes = network.roads[r].GetLaneDatasForSide(side);
            for (size_t l = 0; l < sideLanes.size(); ++l) {
                const auto& spline = sideLanes[l].spline;
                if (!spline) {
                    continue;
                }
                int lanePoints = 0;
                int laneCovered = 0;
                // A lane of 25 m is sampled at 0, 10 and 20 m; its last 5 m get no point of their
                // own.
                for (float d = 0.0f; d <= spline->Length(); d += kLaneStep) {
                    auto at = spline->GetSplinePositionAtDistance(d);
                    if (!at) {
                        continue;
                    }
                    glm::ivec2 cell;
                    PerformanceMonitorSystem::GetCellKey(spline->GetPos(*at), cell);
                    bool found = false;
                    // Searches a square of 5 by 5 cells and stops at the first hit: a point in
                    // cell (4, 7) is covered by (6, 5) but not by (7, 7).
                    for (int dx = -kCameraReach; dx <= kCameraReach && !found; ++dx) {
                        for (int dy = -kCameraReach; dy <= kCameraReach && !found; ++dy) {
                            found = measured.contains({cell.x + dx, cell.y + dy});
                        }
                    }
                    ++lanePoints;
                    laneCovered += found ? 1 : 0;
                }
                points += lanePoints;
                covered += laneCovered;
                // A lane that yields no points counts as fully covered, which also avoids dividing
                // by zero.
                const double share = lanePoints > 0 ? static_cast<double>(laneCovered) / lanePoints : 1.0;
                if (share < worstShare) {
                    worstShare = share;
                    worst = ERIRoadLaneReference(static_cast<int32_t>(r), side, static_cast<int32_t>(l)).ToString();
                }
            }
        }
    }
    // Without any points the total is 0, unlike a single lane above, so an empty network fails
    // every demand greater than 0.
    const double share = points > 0 ? static_cast<double>(covered) / points : 0.0;
    std::printf("benchmark: %d lanes, %zu measured cells, %d of %d lane points covered (%.3f); least covered lane %s (%.3f)\n", lanes,
                measured.size(), covered, points, share, worst.c_str(), worstShare);
    // Points are pooled, so long lanes weigh more: 30 of 30 and 0 of 10 give 0.75. The worst lane
    // is only printed and never fails the check by itself.
    if (share < *least) {
        return Fail(fmt::format("the report covers {:.3f} of the lanes' points, less than {}", share, *least));
    }
    return true;
}

}  // namespace Taviq::Kelvor
