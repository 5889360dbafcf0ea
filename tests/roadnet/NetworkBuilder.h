#pragma once

// Builds small road networks in code, the way the bake lays them out: lanes 3.5 m apart on both sides of a centre
// line, junction slots sorted by angle, and a junction lane from every lane arriving at a junction into the lane of
// the same index (or the highest one) of every other road leaving it.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "roadnet/ERINetwork.h"

namespace Taviq::Kelvor::Testing {

class NetworkBuilder {
public:
    static constexpr float kLaneWidth = 3.5f;  ///< m

    int AddJunction(const glm::vec3& centre) {
        junctions.push_back(centre);
        return static_cast<int>(junctions.size()) - 1;
    }

    /// A road along `centre` from junction `start` to junction `end` (-1 for none), with `right` lanes running from
    /// start to end and `left` lanes back.
    int AddRoad(std::vector<glm::vec3> centre, int start, int end, int right, int left, int speedLimitKPH = 50) {
        roads.push_back({std::move(centre), start, end, right, left, speedLimitKPH});
        return static_cast<int>(roads.size()) - 1;
    }

    /// A straight road between two junctions, starting and ending `edge` metres from their centres.
    int Connect(int start, int end, int right, int left, float edge = 8.0f) {
        glm::vec3 a = junctions[static_cast<size_t>(start)];
        glm::vec3 b = junctions[static_cast<size_t>(end)];
        glm::vec3 d = glm::normalize(b - a);
        return AddRoad({a + d * edge, b - d * edge}, start, end, right, left);
    }

    /// No junction lanes from road `from` into road `to` at `junction`.
    void ForbidTurn(int junction, int from, int to) { forbidden.insert({junction, from, to}); }
    void Exclude(int road, ERIRoadSide side, int lane) { excluded.insert({road, static_cast<int>(side), lane}); }

    [[nodiscard]] ERINetwork Build() const {
        ERINetwork network;
        for (const auto& plan : roads) {
            network.roads.push_back(MakeRoad(plan));
        }
        for (size_t r = 0; r < roads.size(); ++r) {
            for (int side = 0; side < 2; ++side) {
                auto& lanes = side == 0 ? network.roads[r].laneDatasLeft : network.roads[r].laneDatasRight;
                for (size_t l = 0; l < lanes.size(); ++l) {
                    lanes[l].isExcluded = excluded.contains({static_cast<int>(r), side, static_cast<int>(l)});
                }
            }
        }
        for (size_t j = 0; j < junctions.size(); ++j) {
            network.connectors.push_back(MakeJunction(network, static_cast<int>(j)));
        }
        network.runtimeRoads.resize(network.roads.size());
        network.runtimeConnectors.resize(network.connectors.size());
        return network;
    }

private:
    struct RoadPlan {
        std::vector<glm::vec3> centre;
        int start;
        int end;
        int right;
        int left;
        int speedLimitKPH;
    };

    static ERIRoadData MakeRoad(const RoadPlan& plan) {
        ERIRoadData road;
        road.connectionStartId = plan.start;
        road.connectionEndId = plan.end;
        road.centerSpline = std::make_shared<const LineSegmentSpline>(plan.centre);
        road.width = kLaneWidth * static_cast<float>(std::max(plan.right, 1) + std::max(plan.left, 1));
        road.speedLimitKPH = plan.speedLimitKPH;
        std::vector<glm::vec3> reversed(plan.centre.rbegin(), plan.centre.rend());
        for (int i = 0; i < plan.right; ++i) {
            ERIRoadLaneData lane;
            lane.spline = std::make_shared<const LineSegmentSpline>(
                SplineHelper::OffsetSplineInXAxis(plan.centre, -(static_cast<float>(i) + 0.5f) * kLaneWidth));
            road.laneDatasRight.push_back(lane);
        }
        for (int i = 0; i < plan.left; ++i) {
            ERIRoadLaneData lane;
            lane.spline = std::make_shared<const LineSegmentSpline>(
                SplineHelper::OffsetSplineInXAxis(reversed, -(static_cast<float>(i) + 0.5f) * kLaneWidth));
            road.laneDatasLeft.push_back(lane);
        }
        return road;
    }

    ERIConnectorData MakeJunction(const ERINetwork& network, int j) const {
        struct Slot {
            int road;
            ERIRoadEnd end;
            float angle;
            glm::vec3 point;
        };
        std::vector<Slot> slots;
        for (size_t r = 0; r < roads.size(); ++r) {
            const auto& centre = roads[r].centre;
            if (roads[r].start == j) {
                glm::vec3 d = centre[1] - centre[0];
                slots.push_back({static_cast<int>(r), ERIRoadEnd::Start, Angle(d), centre.front()});
            }
            if (roads[r].end == j) {
                glm::vec3 d = centre[centre.size() - 2] - centre.back();
                slots.push_back({static_cast<int>(r), ERIRoadEnd::End, Angle(d), centre.back()});
            }
        }
        std::ranges::stable_sort(slots, {}, &Slot::angle);

        ERIConnectorData connector;
        connector.centerPoint = junctions[static_cast<size_t>(j)];
        connector.speedLimitKPH = 30;
        for (const Slot& slot : slots) {
            connector.connectedRoadIds.push_back(slot.road);
            connector.connectedRoadEnds.push_back(slot.end);
            connector.connectionPoints.push_back(slot.point);
            connector.connectionPointValid.push_back(true);
            connector.roadAnglesFromXAxisCCW.push_back(slot.angle);
            connector.roundaboutSegments.push_back(false);
            connector.priorities.push_back(false);
        }
        const size_t n = slots.size();
        connector.roadConnectionMatrix.assign(n * n, {});
        for (size_t from = 0; from < n; ++from) {
            for (size_t to = 0; to < n; ++to) {
                if (from == to || forbidden.contains({j, slots[from].road, slots[to].road})) {
                    continue;
                }
                // arriving: right lanes at a road's end, left lanes at its start; leaving the other way round
                ERIRoadSide in = slots[from].end == ERIRoadEnd::End ? ERIRoadSide::Right : ERIRoadSide::Left;
                ERIRoadSide out = slots[to].end == ERIRoadEnd::Start ? ERIRoadSide::Right : ERIRoadSide::Left;
                const auto& inLanes = network.GetRoad(slots[from].road).GetLaneDatasForSide(in);
                const auto& outLanes = network.GetRoad(slots[to].road).GetLaneDatasForSide(out);
                if (outLanes.empty()) {
                    continue;
                }
                for (size_t i = 0; i < inLanes.size(); ++i) {
                    size_t o = std::min(i, outLanes.size() - 1);
                    ERIConnectorLaneData lane;
                    lane.fromRef = {slots[from].road, in, static_cast<int32_t>(i)};
                    lane.toRef = {slots[to].road, out, static_cast<int32_t>(o)};
                    glm::vec3 a = inLanes[i].spline->ControlPoints().back();
                    glm::vec3 b = outLanes[o].spline->ControlPoints().front();
                    lane.spline = std::make_shared<const LineSegmentSpline>(std::vector{a, (a + b) * 0.5f, b});
                    connector.roadConnectionMatrix[from * n + to].push_back(lane);
                }
            }
        }
        return connector;
    }

    static float Angle(const glm::vec3& d) {
        float a = std::atan2(d.z, d.x);
        return a < 0.0f ? a + 6.2831855f : a;
    }

    std::vector<glm::vec3> junctions;
    std::vector<RoadPlan> roads;
    std::set<std::tuple<int, int, int>> forbidden;
    std::set<std::tuple<int, int, int>> excluded;
};

/// A square grid of `size` x `size` junctions `spacing` metres apart, joined by two-way roads of one or two lanes a
/// side, with some roads one-way when `oneWayEvery` is above 0.
inline ERINetwork GridNetwork(int size, float spacing, int oneWayEvery = 0) {
    NetworkBuilder builder;
    for (int z = 0; z < size; ++z) {
        for (int x = 0; x < size; ++x) {
            builder.AddJunction({100.0f + static_cast<float>(x) * spacing, 0.0f, 100.0f + static_cast<float>(z) * spacing});
        }
    }
    int count = 0;
    for (int z = 0; z < size; ++z) {
        for (int x = 0; x < size; ++x) {
            int here = z * size + x;
            for (int there : {x + 1 < size ? here + 1 : -1, z + 1 < size ? here + size : -1}) {
                if (there < 0) {
                    continue;
                }
                ++count;
                int lanes = 1 + count % 2;
                bool oneWay = oneWayEvery > 0 && count % oneWayEvery == 0;
                builder.Connect(here, there, lanes, oneWay ? 0 : lanes);
            }
        }
    }
    return builder.Build();
}

}  // namespace Taviq::Kelvor::Testing
