/*
 * Finds routes and nearest points on the road network. A route is a Dijkstra search whose nodes
 * are roads driven one way; its edges come from a graph built once and stored on the network,
 * while the records of distances belong to a single search. The ends are entered from the junction
 * before them, so their own roads need no node, and the best end is chosen once the search has
 * stopped. The pieces are then collected backwards from that end to the start. The other methods
 * measure points against centre lines, with the nearest road found by bounding boxes first.
 */
#include "roadnet/PathfindingHelper.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "app/common/MathUtils.h"
#include "framework/containers/MinHeap.h"

namespace Taviq::Kelvor {

namespace {

// Stands for a node not yet reached, and for a road that has no centre line to measure.
constexpr float kFar = std::numeric_limits<float>::max();

// The right side drives along the centre line from Start to End, the left side against it. So a
// road driven on its right arrives at a junction with its End, and one driven on its left with its
// Start.
ERIRoadEnd ArrivalEnd(ERIRoadSide side) { return side == ERIRoadSide::Right ? ERIRoadEnd::End : ERIRoadEnd::Start; }
// The mirror of `ArrivalEnd`: the end by which a road is entered from a junction.
ERIRoadEnd DepartureEnd(ERIRoadSide side) { return side == ERIRoadSide::Right ? ERIRoadEnd::Start : ERIRoadEnd::End; }

// The sign is tested before the cast, because a negative identifier would become a huge index.
bool HasRoad(const ERINetwork& network, int32_t roadId) { return roadId >= 0 && static_cast<size_t>(roadId) < network.roads.size(); }

// Declared ahead because `PathfindingGraph` needs it before the helpers below are defined.
bool Usable(const ERINetwork& network, const ERIConnectorLaneData& lane);

/// The search's record of one node.
struct PathfindingNodeInstance {
    PathfindingNode node;
    // Once set, the distance is final and the search does not change the record again.
    bool visited = false;
    float distance = kFar;  ///< m from the start position; kFar while unreached
    ERIConnectorLaneReference precedingLane;
    // Kept beside the reference so that two lanes of one cell can be compared without looking them
    // up in the network.
    int32_t precedingFromLane = 0;  ///< the lane indices of precedingLane's ends
    int32_t precedingToLane = 0;
    int precedingNode = -1;  ///< record index; -1 for the start
    int connectorRank = 0;   ///< the order in which the node's junction was first met
    // The node's place among the records of its junction. Together with `connectorRank` it settles
    // which of two equally distant nodes is expanded first, so that a search gives the same route
    // each time.
    int indexInConnector = 0;
};

/// A node is a road driven one way, at the junction that way leads to: its state is 2 road + side.
size_t StateOf(const RoadWithSide& road) { return static_cast<size_t>(road.RoadId) * 2 + (road.Side == ERIRoadSide::Right ? 1 : 0); }

}  // namespace

/// Every junction lane the search may take out of each road driven one way, in the order it looks at them: into a
/// lane that is not excluded, not back onto the road it leaves, and not into a dead end.
struct PathfindingGraph {
    struct Edge {
        PathfindingNode to;
        size_t toState = 0;
        float cost = 0.0f;  ///< m: the whole of the road entered
        ERIConnectorLaneReference via;
        int32_t fromLane = 0;
        int32_t toLane = 0;
    };
    // The edges of state s run from `firstEdge[s]` up to, but not including, `firstEdge[s + 1]`.
    // With 0, 3, 3, 5, state 0 has three edges, state 1 has none and state 2 has two.
    std::vector<size_t> firstEdge;  ///< per state, and one past the last
    std::vector<Edge> edges;
    std::vector<int32_t> junctionOf;  ///< per state: the junction its lanes lead to, -1 for none

    explicit PathfindingGraph(const ERINetwork& network) {
        const size_t states = network.roads.size() * 2;
        junctionOf.assign(states, -1);
        for (size_t state = 0; state < states; ++state) {
            // Comes before anything that can skip the state, so that a state without edges still
            // has its entry and the later ones do not shift.
            firstEdge.push_back(edges.size());
            // Undoes `StateOf`: state 11 is road 5 on its right side, state 10 the same road on
            // its left.
            RoadWithSide road(static_cast<int32_t>(state / 2), state % 2 == 1 ? ERIRoadSide::Right : ERIRoadSide::Left);
            const int32_t c = network.GetRoad(road.RoadId).GetConnectionIdAtEndForSide(road.Side);
            junctionOf[state] = c;
            if (c < 0) {
                continue;
            }
            const ERIConnectorData& connector = network.GetConnector(c);
            const int from = PathfindingHelper::GetConnectorSourceRoadIndex(connector, road);
            // A junction that does not list the road gives a negative `from`, and the loop then
            // does not run at all.
            for (int to = 0; from >= 0 && to < connector.RoadCount(); ++to) {
                if (to == from) {
                    continue;
                }
                const auto& cell = connector.Cell(from, to);
                for (int l = 0; l < static_cast<int>(cell.size()); ++l) {
                    const ERIConnectorLaneData& lane = cell[static_cast<size_t>(l)];
                    // The slot test above is not enough against turning back: a road can meet a
                    // junction with both of its ends and so hold two slots there. `Usable`
                    // compares the road identifiers as well.
                    if (!Usable(network, lane)) {
                        continue;
                    }
                    const ERIRoadData& next = network.GetRoad(lane.toRef.roadId);
                    // The junction at the far end of the road entered. Without one the search
                    // could not go on from there; an end position on such a road is still found,
                    // since it is entered from the junction before it.
                    const int32_t v = next.GetConnectionIdAtEndForSide(lane.toRef.side);
                    if (v < 0) {
                        continue;  // a dead end
                    }
                    RoadWithSide into(lane.toRef);
                    edges.push_back({{v, into},
                                     StateOf(into),
                                     next.CenterSplineLength(),
                                     {c, from, to, l},
                                     lane.fromRef.laneIndex,
                                     lane.toRef.laneIndex});
                }
            }
        }
        // The entry past the last state, which gives `EdgesOf` an upper bound for that state too.
        firstEdge.push_back(edges.size());
    }

    [[nodiscard]] std::span<const Edge> EdgesOf(const PathfindingNode& node) const {
        size_t state = StateOf(node.PreviousRoad);
        // A node at a junction other than the one its road leads to gets no edges. The range is
        // tested first, as the second test indexes with the state.
        if (state >= junctionOf.size() || junctionOf[state] != node.ConnectorId) {
            return {};
        }
        return std::span(edges).subspan(firstEdge[state], firstEdge[state + 1] - firstEdge[state]);
    }
};

namespace {

/// Records made as the search reaches nodes, found by their state.
class PathFindingNodeMap {
public:
    PathFindingNodeMap(size_t states, size_t connectorCount)
        : recordOfState(states, -1), connectorRank(connectorCount, -1), connectorCount(connectorCount, 0) {
        // Only spares early growth; the list may grow past this, and its records then move in
        // memory.
        records.reserve(256);
    }

    // Gives the index of the node's record, making it on first sight. The junction identifier must
    // be valid: `at` throws on one outside the range, and a negative one becomes a huge index
    // through the cast.
    int GetOrCreateNode(const PathfindingNode& node) {
        size_t state = StateOf(node.PreviousRoad);
        int known = state < recordOfState.size() ? recordOfState[state] : -1;
        // The state leaves out the junction, so the record found by it must still be compared with
        // the whole node.
        if (known >= 0 && records[static_cast<size_t>(known)].node == node) {
            return known;
        }
        for (size_t i = 0; known >= 0 && i < records.size(); ++i) {
            if (records[i].node == node) {
                return static_cast<int>(i);  // a node at a junction other than its road's: only in inconsistent data
            }
        }
        auto c = static_cast<size_t>(node.ConnectorId);
        PathfindingNodeInstance record;
        record.node = node;
        // A junction gets its rank from the first node met at it, and later nodes there share that
        // rank.
        if (connectorRank.at(c) < 0) {
            connectorRank[c] = connectorsSeen++;
        }
        record.connectorRank = connectorRank[c];
        record.indexInConnector = connectorCount[c]++;
        int index = static_cast<int>(records.size());
        records.push_back(record);
        // The first record of a state keeps the direct entry; another with the same state is found
        // by the scan above.
        if (known < 0 && state < recordOfState.size()) {
            recordOfState[state] = index;
        }
        return index;
    }

    // The reference holds only until `GetOrCreateNode` next adds a record, so it should not be
    // kept across such a call.
    PathfindingNodeInstance& operator[](int index) { return records[static_cast<size_t>(index)]; }

private:
    std::vector<PathfindingNodeInstance> records;
    std::vector<int> recordOfState;
    std::vector<int> connectorRank;
    std::vector<int> connectorCount;
    int connectorsSeen = 0;
};

/// The next node to expand: the least distance, then the order in which the unvisited records are listed.
struct Candidate {
    // The comparison below goes through the fields in the order they are declared, so moving one
    // changes which node is expanded first. At an equal 120 m, a junction of rank 1 comes before
    // one of rank 3.
    float distance = 0.0f;
    int connectorRank = 0;
    int indexInConnector = 0;
    int record = 0;
    auto operator<=>(const Candidate&) const = default;  // NOLINT(modernize-use-nullptr): a false alarm on a defaulted <=>
};

/// The end positions the search may reach, with the records of the nodes they can be entered from.
struct KeptEnd {
    PathfindingEndPosition end;
    // Indices into the search's records, one for each allowed previous node and in the same order.
    std::vector<int> allowedRecords;
};

/// Junction lanes that the search may use into a road: into a lane that is not excluded, and not back onto the road
/// they come from.
bool Usable(const ERINetwork& network, const ERIConnectorLaneData& lane) {
    return network.IsValid(lane.toRef, false) && lane.fromRef.roadId != lane.toRef.roadId;
}

/// The lane of a cell with the lowest lane indices; `usableOnly` keeps to the lanes the search itself may use, so
/// that the last junction lane never enters an excluded lane or turns back.
std::optional<ERIConnectorLaneReference> LowestLane(const ERINetwork& network, int32_t connectorId, int fromSlot, int toSlot,
                                                    bool usableOnly) {
    const ERIConnectorData& connector = network.GetConnector(connectorId);
    if (connector.LaneCount(fromSlot, toSlot) == 0) {
        return std::nullopt;
    }
    const auto& cell = connector.Cell(fromSlot, toSlot);
    int best = -1;
    for (int l = 0; l < static_cast<int>(cell.size()); ++l) {
        const ERIConnectorLaneData& lane = cell[static_cast<size_t>(l)];
        // Skipped before the comparison, so a lane that may not be used cannot hide a usable one
        // with higher indices.
        if (usableOnly && !Usable(network, lane)) {
            continue;
        }
        if (best < 0) {
            best = l;
            continue;
        }
        const ERIConnectorLaneData& chosen = cell[static_cast<size_t>(best)];
        // The lane left decides first and the lane entered second: of (1, 0) and (0, 2), the
        // latter wins. On a full tie the earlier one in the cell stays.
        if (lane.fromRef.laneIndex < chosen.fromRef.laneIndex ||
            (lane.fromRef.laneIndex == chosen.fromRef.laneIndex && lane.toRef.laneIndex < chosen.toRef.laneIndex)) {
            best = l;
        }
    }
    // The cell had lanes, but none that may be used.
    if (best < 0) {
        return std::nullopt;
    }
    return ERIConnectorLaneReference(connectorId, fromSlot, toSlot, best);
}

/// The slots of a node's arriving road and of an end's departing road.
std::pair<int, int> Slots(const ERINetwork& network, const PathfindingNode& node, const RoadWithSide& roadTo) {
    // The arriving road is looked up by the end it arrives with and the other by the end it leaves
    // from, because a road with both ends at this junction has two slots.
    const ERIConnectorData& connector = network.GetConnector(node.ConnectorId);
    return {connector.GetRoadConnectionIndexFromId(node.PreviousRoad.RoadId, ArrivalEnd(node.PreviousRoad.Side)),
            connector.GetRoadConnectionIndexFromId(roadTo.RoadId, DepartureEnd(roadTo.Side))};
}

/// The road segments and junction lanes from the start to the chosen end, in driving order.
std::vector<ERIPathSegment> BuildSegments(const ERINetwork& network, PathFindingNodeMap& nodes, int startRecord, float startT,
                                          const RoadPosition& end, const ERIConnectorLaneReference& lastLane, int endRecord) {
    std::vector<ERIPathSegment> segments;
    // Starts with the last piece: the end's road from its beginning to the end position, entered
    // on the lane that the last junction lane leads to.
    segments.emplace_back(network, end.RoadLaneReference, network.GetConnectorLane(lastLane).toRef.laneIndex, 0.0f, end.LaneT);
    ERIConnectorLaneReference lane = lastLane;
    int record = endRecord;
    // Each pass adds a junction lane and then the road that leads to it, until the start's road is
    // reached.
    while (record >= 0) {
        segments.emplace_back(network, lane, 0.0f, 1.0f);
        const PathfindingNodeInstance& at = nodes[record];
        const RoadWithSide road = at.node.PreviousRoad;
        const int32_t feeding = network.GetConnectorLane(lane).fromRef.laneIndex;
        // Asked before `precedingLane` is read, because the start was not reached through any
        // lane.
        if (record == startRecord) {
            // The first piece runs on the lane that feeds the first junction lane.
            segments.emplace_back(network, ERIRoadLaneReference(road.RoadId, road.Side, feeding), feeding, startT, 1.0f);
            break;
        }
        const int32_t entering = network.GetConnectorLane(at.precedingLane).toRef.laneIndex;
        // A road crossed in full names two lanes, the one it leaves on and the one it was entered
        // on. When it was entered on lane 0 and the next junction lane starts from lane 1, the
        // segment refers to lane 1 and is given 0 as the lane entered.
        segments.emplace_back(network, ERIRoadLaneReference(road.RoadId, road.Side, feeding), entering, 0.0f, 1.0f);
        lane = at.precedingLane;
        record = at.precedingNode;
    }
    // Everything was added from the end backwards, so this puts the pieces into driving order.
    std::ranges::reverse(segments);
    return segments;
}

}  // namespace

std::string RoadWithSide::ToString() const { return fmt::format("({}, {})", RoadId, Kelvor::ToString(Side)); }

std::string PathfindingNode::ToString() const { return fmt::format("({}, {})", ConnectorId, PreviousRoad.ToString()); }

// Lists the nodes from which the position's road can be entered: the other roads at the junction
// where it begins, as far as they have lanes into it. A road that begins at no junction is left
// with an empty list.
void PathfindingEndPosition::CalculateAllowedPreviousNodes(const ERINetwork& network) {
    allowedPreviousNodes.clear();
    const ERIRoadLaneReference& lane = roadPosition.RoadLaneReference;
    int32_t c = network.GetRoad(lane.roadId).GetConnectionIdAtStartForSide(lane.side);
    if (c < 0) {
        return;
    }
    const ERIConnectorData& connector = network.GetConnector(c);
    int k = connector.GetRoadConnectionIndexFromId(lane.roadId, DepartureEnd(lane.side));
    for (int i = 0; i < connector.RoadCount(); ++i) {
        // Counts every lane, also an excluded one; whether a usable lane exists is asked when the
        // path's end is chosen.
        if (i != k && connector.LaneCount(i, k) > 0) {
            auto slot = static_cast<size_t>(i);
            // The reverse of `ArrivalEnd`: a road that meets the junction with its End arrives
            // there on its right side.
            ERIRoadSide side = connector.connectedRoadEnds[slot] == ERIRoadEnd::End ? ERIRoadSide::Right : ERIRoadSide::Left;
            allowedPreviousNodes.emplace_back(c, RoadWithSide(connector.connectedRoadIds[slot], side));
        }
    }
}

// Projects the point onto the road's centre line and gives the squared distance, which is enough
// for comparing roads and spares a root. A road without a centre line throws, so callers that
// cannot rule it out test for one first.
RoadPoint PathfindingHelper::GetDistanceSqRoadPoint(const ERINetwork& network, int32_t roadId, const glm::vec3& p) {
    const auto& spline = network.GetRoad(roadId).centerSpline;
    if (!spline) {
        throw std::logic_error(fmt::format("Road {} has no centre line", roadId));
    }
    SplinePosition projected = spline->ProjectPoint(p);
    PosDir at = spline->GetPosDir(projected);
    glm::vec3 offset = p - at.pos;
    return {glm::dot(offset, offset), at.pos, at.dir, projected.ToSplineParameter()};
}

// Steps through the values from small to large without sorting them: `currDist` and `currInd` say
// where the last call stopped. Begin with 0 and -1, for values of 0 or more. For 4, 1, 4 the calls
// give index 1, then 0, then 2, and then false. Each call scans the list, which pays when the
// caller stops after a few.
bool PathfindingHelper::FindSmallestIndex(std::span<const float> values, float& currDist, int& currInd) {
    int found = -1;
    float foundValue = 0.0f;
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        float value = values[static_cast<size_t>(i)];
        // An equal value at a later index is the direct successor, so nothing further on can come
        // before it. This also finds a value of exactly 0 on the first call, when the index is
        // still -1.
        if (value == currDist && i > currInd) {
            found = i;
            foundValue = value;
            break;
        }
        if (value > currDist && (found < 0 || value < foundValue)) {
            found = i;
            foundValue = value;
        }
    }
    // At the end of the values the caller's pair is left as it was.
    if (found < 0) {
        return false;
    }
    currDist = foundValue;
    currInd = found;
    return true;
}

namespace {

ClosestRoad FindClosestRoad(const ERINetwork& network, const glm::vec3& p, const glm::vec3* dir, std::optional<int32_t> previousClosestId) {
    ClosestRoad best;
    float bestDistance = kFar;
    // Measuring the last known road first gives a limit from the start, which rules out more of
    // the candidates by their boxes alone.
    if (previousClosestId && HasRoad(network, *previousClosestId) && network.GetRoad(*previousClosestId).centerSpline) {
        RoadPoint guess = PathfindingHelper::GetDistanceSqRoadPoint(network, *previousClosestId, p);
        best = {*previousClosestId, guess.roadT, guess.point, guess.direction};
        bestDistance = guess.distanceSq;
    }
    const std::vector<int32_t>& candidates = network.roadDistanceMap.GetPossibleClosestRoadsForPoint(network, p);
    // Kept between calls, one for each thread, so that the buffer is not allocated anew for every
    // query.
    thread_local std::vector<float> keys;
    keys.resize(candidates.size());
    for (size_t k = 0; k < candidates.size(); ++k) {
        const auto& spline = network.GetRoad(candidates[k]).centerSpline;
        // The distance to the box is never more than that to the line inside it, so it can rule a
        // road out without projecting onto it.
        keys[k] = spline ? spline->Bounds().SqrDistance(p) : kFar;
    }
    float key = 0.0f;
    int index = -1;
    // Boxes come nearest first, so the search may end at the first one beyond the best road. With
    // a best squared distance of 9, a box at 16 ends it, as no later box is nearer.
    while (PathfindingHelper::FindSmallestIndex(keys, key, index) && key <= bestDistance) {
        int32_t roadId = candidates[static_cast<size_t>(index)];
        // A road without a centre line has the key `kFar`, which still passes the loop's test
        // while nothing has been found.
        if (!network.GetRoad(roadId).centerSpline) {
            continue;
        }
        RoadPoint measured = PathfindingHelper::GetDistanceSqRoadPoint(network, roadId, p);
        // On a tie the earlier road stays, so the previous closest road is not replaced by another
        // just as near.
        if (measured.distanceSq >= bestDistance) {
            continue;
        }
        if (dir != nullptr) {
            // The right side follows the centre line's direction, so the sign of the dot product
            // says which side drives the way `dir` points. A road without lanes on that side does
            // not count.
            ERIRoadSide side = glm::dot(*dir, measured.direction) >= 0.0f ? ERIRoadSide::Right : ERIRoadSide::Left;
            if (network.GetRoad(roadId).GetLaneDatasForSide(side).empty()) {
                continue;
            }
        }
        best = {roadId, measured.roadT, measured.point, measured.direction};
        bestDistance = measured.distanceSq;
    }
    return best;
}

}  // namespace

ClosestRoad PathfindingHelper::GetClosestRoadIndex(const ERINetwork& network, const glm::vec3& p,
                                                   std::optional<int32_t> previousClosestId) {
    return FindClosestRoad(network, p, nullptr, previousClosestId);
}

ClosestRoad PathfindingHelper::GetClosestRoadIndex(const ERINetwork& network, const glm::vec3& p, const glm::vec3& dir,
                                                   std::optional<int32_t> previousClosestId) {
    return FindClosestRoad(network, p, &dir, previousClosestId);
}

PosDir PathfindingHelper::GetPosDir(const ERINetwork& network, const RoadPosition& position) {
    const ERIRoadLaneData* lane = network.GetRoadLane(position.RoadLaneReference, false);
    // A lane that cannot be had, or has no line of its own, is an error in the caller's position,
    // so it throws rather than give some default point.
    if (lane == nullptr || !lane->spline) {
        throw std::logic_error("No usable lane at " + position.ToString());
    }
    return lane->spline->GetPosDir(SplinePosition::FromSplineParameter(lane->spline->SegmentCount(), position.LaneT));
}

glm::vec3 PathfindingHelper::GetPos(const ERINetwork& network, const RoadPosition& position) { return GetPosDir(network, position).pos; }

// Builds the graph on the first call and does nothing after that. Changes to the roads or
// junctions made later do not reach the search while `pathfindingGraph` is still set. Calling it
// ahead moves the cost of building out of the first search.
void PathfindingHelper::PrepareShortestPaths(const ERINetwork& network) {
    if (!network.pathfindingGraph) {
        network.pathfindingGraph = std::make_shared<const PathfindingGraph>(network);
    }
}

int PathfindingHelper::GetConnectorSourceRoadIndex(const ERIConnectorData& connector, const RoadWithSide& previousRoad) {
    return connector.GetRoadConnectionIndexFromId(previousRoad.RoadId, ArrivalEnd(previousRoad.Side));
}

int PathfindingHelper::GetConnectorDestinationRoadIndex(const ERIConnectorData& connector, const RoadWithSide& road) {
    return connector.GetRoadConnectionIndexFromId(road.RoadId, DepartureEnd(road.Side));
}

// Gives the lanes out of the node's road slot by slot, excluded ones among them, leaving out only
// those back into the slot it came from. It is empty when the junction does not list the road.
std::vector<ERIConnectorLaneReference> PathfindingHelper::GetOutgoingConnections(const ERINetwork& network, const PathfindingNode& node) {
    std::vector<ERIConnectorLaneReference> lanes;
    const ERIConnectorData& connector = network.GetConnector(node.ConnectorId);
    int from = GetConnectorSourceRoadIndex(connector, node.PreviousRoad);
    if (from < 0) {
        return lanes;
    }
    for (int to = 0; to < connector.RoadCount(); ++to) {
        for (int l = 0; to != from && l < connector.LaneCount(from, to); ++l) {
            lanes.emplace_back(node.ConnectorId, from, to, l);
        }
    }
    return lanes;
}

std::optional<ERIConnectorLaneReference> PathfindingHelper::GetShortestConnectorLaneReferenceTo(const ERINetwork& network,
                                                                                                int32_t connectorId, int fromSlot,
                                                                                                int toSlot) {
    // With false any lane of the cell may be chosen, also one that the search itself would not
    // use.
    return LowestLane(network, connectorId, fromSlot, toSlot, false);
}

std::optional<ERIConnectorLaneReference> PathfindingHelper::GetShortestConnectorLaneReferenceTo(const ERINetwork& network,
                                                                                                const PathfindingNode& node,
                                                                                                const RoadWithSide& roadTo) {
    auto [from, to] = Slots(network, node, roadTo);
    return LowestLane(network, node.ConnectorId, from, to, false);
}

std::optional<ERIConnectorLaneReference> PathfindingHelper::GetShortestConnectorLaneReferenceTo(const ERINetwork& network,
                                                                                                const PathfindingNode& node,
                                                                                                const PathfindingEndPosition& endPosition) {
    return GetShortestConnectorLaneReferenceTo(network, node, RoadWithSide(endPosition.roadPosition.RoadLaneReference));
}

std::optional<ERIPath> PathfindingHelper::FindShortestPath(const ERINetwork& network, const IRoadPositionProvider& startPositionProvider,
                                                           std::span<const IRoadPositionProvider* const> possibleEndPositionProviders) {
    // A start is required, so a missing one throws; an end that is null or off the network is
    // merely passed over below.
    std::optional<RoadPosition> startPosition = startPositionProvider.GetRoadPosition(network);
    if (!startPosition) {
        throw std::logic_error("A path needs a start on the road network");
    }
    const ERIRoadLaneReference start = startPosition->RoadLaneReference;
    const float startT = startPosition->LaneT;

    std::vector<KeptEnd> ends;
    for (const IRoadPositionProvider* provider : possibleEndPositionProviders) {
        std::optional<RoadPosition> end = provider != nullptr ? provider->GetRoadPosition(network) : std::nullopt;
        if (!end) {
            continue;
        }
        const ERIRoadLaneReference& lane = end->RoadLaneReference;
        // An end further on in the same direction of the same road needs no junction: from 0.3 to
        // 0.7 is a single piece, and the first such end in the list is returned at once. One at
        // 0.2 lies behind and must be reached by going round. The lane may differ, as only road
        // and side are compared.
        if (lane.roadId == start.roadId && lane.side == start.side && startT < end->LaneT) {
            ERIPath path(network);
            std::vector<ERIPathSegment> segments;
            segments.emplace_back(network, lane, start.laneIndex, startT, end->LaneT);
            path.SetSegments(std::move(segments));
            return path;
        }
        if (network.GetRoad(lane.roadId).GetConnectionIdAtStartForSide(lane.side) < 0) {
            continue;  // no junction leads into it
        }
        KeptEnd kept{{*end, {}}, {}};
        kept.end.CalculateAllowedPreviousNodes(network);
        ends.push_back(std::move(kept));
    }
    if (ends.empty()) {
        return std::nullopt;
    }

    const ERIRoadData& startRoad = network.GetRoad(start.roadId);
    const int32_t c0 = startRoad.GetConnectionIdAtEndForSide(start.side);
    // The start's road leads to no junction, so no other road can be reached from it.
    if (c0 < 0) {
        return std::nullopt;
    }
    PrepareShortestPaths(network);
    const PathfindingGraph& graph = *network.pathfindingGraph;
    PathFindingNodeMap nodes(network.roads.size() * 2, network.connectors.size());
    const int startRecord = nodes.GetOrCreateNode({c0, RoadWithSide(start)});
    nodes[startRecord].visited = true;
    // Only the rest of the road counts: from 0.25 on a road of 200 m, 150 m are left to the
    // junction.
    nodes[startRecord].distance = (1.0f - startT) * startRoad.CenterSplineLength();
    for (KeptEnd& end : ends) {
        for (const PathfindingNode& node : end.end.allowedPreviousNodes) {
            // Made before the search starts, so that the loop can look at an end's records by
            // index, reached or not.
            end.allowedRecords.push_back(nodes.GetOrCreateNode(node));
        }
    }

    // A node that gets a better distance is added again instead of being moved, so it can hold
    // several entries for one record.
    Core::Containers::MinHeap<Candidate> open(64);
    int current = startRecord;
    while (true) {
        nodes[current].visited = true;
        // Copied, because records made while the edges are followed may move the list.
        const float here = nodes[current].distance;
        float reached = kFar;
        // The least distance at which any end can be entered so far, over expanded nodes only,
        // since only their distances are final.
        for (const KeptEnd& end : ends) {
            for (int record : end.allowedRecords) {
                if (nodes[record].visited && nodes[record].distance < reached) {
                    reached = nodes[record].distance;
                }
            }
        }
        // With an entry at 300 m and the next node at 320 m the search stops here. At an equal
        // distance it goes on. The stretch driven on the end's own road is not part of this; it is
        // added when the ends are compared.
        if (reached < here) {
            break;  // an end can be entered more cheaply than anything left to expand
        }

        for (const PathfindingGraph::Edge& edge : graph.EdgesOf(nodes[current].node)) {
            // The record is made before the reference is taken, since adding one may move the
            // others.
            const int n = nodes.GetOrCreateNode(edge.to);
            PathfindingNodeInstance& target = nodes[n];
            if (target.visited) {
                continue;
            }
            const float d = here + edge.cost;
            // A new way must be more than 0.05 m shorter to replace the old one, so near-equal
            // routes keep the one found first: against 500 m, 499.97 changes nothing and 499.9
            // does. An unreached node accepts any distance.
            if (d < target.distance - 0.05f) {
                target.precedingNode = current;
                target.distance = d;
                target.precedingLane = edge.via;
                target.precedingFromLane = edge.fromLane;
                target.precedingToLane = edge.toLane;
                open.Add({d, target.connectorRank, target.indexInConnector, n});
            } else if (target.precedingNode == current && target.precedingLane.fromRoadIndex == edge.via.fromRoadIndex &&
                       target.precedingLane.toRoadIndex == edge.via.toRoadIndex) {
                // Among the lanes of one cell the lowest lane indices win.
                if (edge.fromLane < target.precedingFromLane ||
                    (edge.fromLane == target.precedingFromLane && edge.toLane < target.precedingToLane)) {
                    // The distance stays as it is, because an edge costs the whole road entered,
                    // whichever lane leads there; so no new entry in `open` is needed.
                    target.precedingLane = edge.via;
                    target.precedingFromLane = edge.fromLane;
                    target.precedingToLane = edge.toLane;
                }
            }
        }

        int next = -1;
        while (!open.IsEmpty()) {
            Candidate candidate = open.Extract();
            const PathfindingNodeInstance& record = nodes[candidate.record];
            // Passes over outdated entries: those of a node already expanded, and those with a
            // distance that has since improved. Comparing floats exactly is right here, as both
            // were set from the same `d`.
            if (!record.visited && record.distance == candidate.distance) {
                next = candidate.record;
                break;
            }
        }
        // All that can be reached from the start has been expanded.
        if (next < 0) {
            break;
        }
        current = next;
    }

    const KeptEnd* bestEnd = nullptr;
    std::optional<ERIConnectorLaneReference> bestLane;
    int bestRecord = -1;
    float bestCost = kFar;
    for (const KeptEnd& end : ends) {
        const RoadPosition& position = end.end.roadPosition;
        for (size_t i = 0; i < end.allowedRecords.size(); ++i) {
            const PathfindingNodeInstance& record = nodes[end.allowedRecords[i]];
            // Not expanded before the search stopped, so its distance is missing or not final.
            if (!record.visited) {
                continue;
            }
            auto [from, to] = Slots(network, record.node, RoadWithSide(position.RoadLaneReference));
            // Keeps to usable lanes, which the list of allowed nodes does not ensure; a node with
            // none of them into the end's road is dropped.
            auto lane = LowestLane(network, record.node.ConnectorId, from, to, true);
            if (!lane) {
                continue;
            }
            // Adds the stretch driven on the end's road, which can change the order: an entry at
            // 300 m with half of a 100 m road to go costs 350, and beats one at 320 m with 0.4 of
            // such a road, which costs 360.
            float cost = record.distance + position.LaneT * network.GetRoad(position.RoadLaneReference.roadId).CenterSplineLength();
            // Strictly less, so on a tie the end given first wins.
            if (cost < bestCost) {
                bestCost = cost;
                bestEnd = &end;
                bestLane = lane;
                bestRecord = end.allowedRecords[i];
            }
        }
    }
    if (bestEnd == nullptr) {
        return std::nullopt;
    }
    ERIPath path(network);
    path.SetSegments(BuildSegments(network, nodes, startRecord, startT, bestEnd->end.roadPosition, *bestLane, bestRecord));
    return path;
}

std::optional<std::pair<int32_t, float>> PathfindingHelper::GetClosestConnectorId(const ERINetwork& network, const glm::vec3& pos) {
    if (network.connectors.empty()) {
        return std::nullopt;
    }
    std::vector<float> distances;
    distances.reserve(network.connectors.size());
    for (const auto& connector : network.connectors) {
        glm::vec3 offset = pos - connector.centerPoint;
        distances.push_back(glm::dot(offset, offset));
    }
    float distance = 0.0f;
    int index = -1;
    // The first step of `FindSmallestIndex` is the minimum. The distances are compared squared,
    // and the root is taken only for the one returned.
    if (!FindSmallestIndex(distances, distance, index)) {
        return std::nullopt;
    }
    return std::pair{static_cast<int32_t>(index), std::sqrt(distance)};
}

RoadProjection PathfindingHelper::ProjectOntoRoadWithEndCapClamped(const ERINetwork& network, int32_t roadId, const glm::vec3& pos,
                                                                   const glm::vec3& dir) {
    float roadT = 0.0f;
    glm::vec3 q(0.0f);
    glm::vec3 qDir(0.0f);
    // A `roadId` of -1 asks for the nearest road, whose measurements come with the search, so the
    // road is measured again only when the caller names it.
    const bool nearest = roadId == -1;
    if (nearest) {
        ClosestRoad closest = GetClosestRoadIndex(network, pos);
        roadId = closest.roadId;
        roadT = closest.roadT;
        q = closest.point;
        qDir = closest.direction;
    }
    // Covers an identifier out of range as well as a search that found no road; the projection
    // returned is then the default one.
    if (!HasRoad(network, roadId) || !network.GetRoad(roadId).centerSpline) {
        return {};
    }
    const ERIRoadData& road = network.GetRoad(roadId);
    if (!nearest) {
        RoadPoint measured = GetDistanceSqRoadPoint(network, roadId, pos);
        roadT = measured.roadT;
        q = measured.point;
        qDir = measured.direction;
    }

    RoadProjection result;
    ERIRoadSide side = glm::dot(dir, qDir) >= 0.0f ? ERIRoadSide::Right : ERIRoadSide::Left;
    result.facingSideHasLanes = !road.GetLaneDatasForSide(side).empty();
    // When nobody drives the way `dir` points, the position goes to the other side, and
    // `facingSideHasLanes` tells the caller so.
    ERIRoadSide positionSide = result.facingSideHasLanes ? side : Other(side);
    result.roadPosition = RoadPosition(ERINetwork::GetDefaultLaneRef(roadId, positionSide), ERINetwork::RoadTToLaneT(positionSide, roadT));

    const LineSegmentSpline& spline = *road.centerSpline;
    glm::vec3 projected = q;
    glm::vec3 capPoint(0.0f);
    glm::vec3 capDir(0.0f);
    // The road parameter stops at the ends, so for a point beyond one, `q` is the end itself. The
    // point is then projected onto the line that carries the road on past its end, which shows how
    // far out it lies.
    if (roadT <= 0.0f || roadT >= 1.0f) {
        PosDir cap = spline.GetPosDir(roadT <= 0.0f ? spline.Start() : spline.End());
        capPoint = cap.pos;
        capDir = roadT <= 0.0f ? -cap.dir : cap.dir;  // out of the road
        projected = MathUtils::ProjectPointOntoLine(pos, capPoint, capDir);
    }
    // Between the ends `projected` is `q` and this length is 0, so `capPoint` and `capDir` are
    // used only where they have been set.
    if (glm::length(projected - q) > RoadEndCapSize) {
        result.point = capPoint + RoadEndCapSize * capDir;
        result.onRoad = false;
    } else {
        result.point = projected;
        // The point must also lie within half the road's width of its projection; otherwise
        // `point` is given but it does not count as on the road.
        result.onRoad = glm::length(pos - projected) <= road.width * 0.5f;
    }
    return result;
}

bool PathfindingHelper::CheckRoadCapInConnector(const ERINetwork& network, int32_t roadId, ERIRoadEnd end, int32_t connectorId) {
    if (!HasRoad(network, roadId) || connectorId < 0 || static_cast<size_t>(connectorId) >= network.connectors.size()) {
        return false;
    }
    const ERIRoadData& road = network.GetRoad(roadId);
    if (!road.centerSpline) {
        return false;
    }
    const ERIConnectorData& connector = network.GetConnector(connectorId);
    // Where just two roads meet, the cap counts as inside without being measured.
    if (connector.RoadCount() == 2) {
        return true;
    }
    const LineSegmentSpline& spline = *road.centerSpline;
    PosDir at = spline.GetPosDir(end == ERIRoadEnd::End ? spline.End() : spline.Start());
    glm::vec3 out = end == ERIRoadEnd::End ? at.dir : -at.dir;
    // Asks for a point 3 m out from the road's end and lets the projection clamp it: a cap shorter
    // than that gives its tip, a longer one the point itself.
    RoadProjection projection = ProjectOntoRoadWithEndCapClamped(network, roadId, at.pos + 3.0f * out, out);
    if (!projection.roadPosition || !projection.point) {
        return false;
    }
    glm::vec3 offset = connector.centerPoint - *projection.point;
    float radius = connector.Radius();
    // Compared squared to spare a root; a point exactly on the radius counts as inside.
    return glm::dot(offset, offset) <= radius * radius;
}

}  // namespace Taviq::Kelvor
