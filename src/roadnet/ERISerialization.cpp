/*
 * Converts a road network to and from its JSON text. Reading parses the text into plain document
 * structs, converts these piece by piece, checks the references between the pieces and then
 * prepares the data needed at run time. Writing skips the structs and builds an ordered JSON value
 * straight from the network, so the keys spelled out there have to match the struct members. A
 * spline is read through its stored descriptor but written from the live spline. A failed check
 * throws with the file and the entry, so a caller never receives a partly checked network.
 */
#include "roadnet/ERISerialization.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <boost/describe/class.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/text/Json.h"
#include "roadnet/PathfindingHelper.h"

namespace Taviq::Kelvor {

namespace {

// The document as it is stored: points as objects, enumerations as numbers. Absent keys keep these defaults.

struct Vec3Doc {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
// Boost.Describe sees just the members named in this list. A field added to a document struct has
// to be added to its list as well, and its name has to equal the key the writer uses.
BOOST_DESCRIBE_STRUCT(Vec3Doc, (), (x, y, z))

struct SplineDoc {
    int32_t splineType = 0;
    std::vector<Vec3Doc> controlPoints;
    float cachedLength = 0.0f;
    Vec3Doc cachedBoundsCenter;
    Vec3Doc cachedBoundsSize;
    float curvature = 0.0f;
};
BOOST_DESCRIBE_STRUCT(SplineDoc, (), (splineType, controlPoints, cachedLength, cachedBoundsCenter, cachedBoundsSize, curvature))

struct LaneDoc {
    SplineDoc splineDescriptor;
    bool isExcluded = false;
};
BOOST_DESCRIBE_STRUCT(LaneDoc, (), (splineDescriptor, isExcluded))

struct SideWalkDoc {
    SplineDoc splineDescriptor;
    float width = 0.0f;
    int32_t sidewalkId = -1;
};
BOOST_DESCRIBE_STRUCT(SideWalkDoc, (), (splineDescriptor, width, sidewalkId))

struct RoadDoc {
    // Both ids are indexes into the document's connectors, with -1 for an end that joins no
    // junction.
    int32_t connectionStartId = 0;
    int32_t connectionEndId = 0;
    std::vector<LaneDoc> laneDatasLeft;
    std::vector<LaneDoc> laneDatasRight;
    SplineDoc centerSplineDescriptor;
    float width = 0.0f;
    int32_t speedLimitKPH = 0;
    bool isUnsafe = false;
    int32_t sideWalkLeftId = 0;
    int32_t sideWalkRightId = 0;
    SideWalkDoc sideWalkDataLeft;
    SideWalkDoc sideWalkDataRight;
};
BOOST_DESCRIBE_STRUCT(RoadDoc, (),
                      (connectionStartId, connectionEndId, laneDatasLeft, laneDatasRight, centerSplineDescriptor, width, speedLimitKPH,
                       isUnsafe, sideWalkLeftId, sideWalkRightId, sideWalkDataLeft, sideWalkDataRight))

struct LaneRefDoc {
    int32_t roadId = 0;
    // Stays a plain number here and is cast unchecked by ToRef; CheckReferences later refuses
    // anything but left and right.
    int32_t side = 0;
    int32_t laneIndex = 0;
};
BOOST_DESCRIBE_STRUCT(LaneRefDoc, (), (roadId, side, laneIndex))

struct ConnectorLaneDoc {
    LaneRefDoc fromRef;
    LaneRefDoc toRef;
    SplineDoc splineDescriptor;
};
BOOST_DESCRIBE_STRUCT(ConnectorLaneDoc, (), (fromRef, toRef, splineDescriptor))

struct MatrixEntryDoc {
    // Both indexes are slots in the junction's connectedRoadIds, not road ids. At a junction
    // joining roads 12, 40 and 7, slot 2 means road 7.
    int32_t fromRoadIndex = 0;
    int32_t toRoadIndex = 0;
    std::vector<ConnectorLaneDoc> lanes;
};
BOOST_DESCRIBE_STRUCT(MatrixEntryDoc, (), (fromRoadIndex, toRoadIndex, lanes))

struct OverrideDoc {
    int32_t roadIndex = 0;
    int32_t directionGroupIndex = 0;
};
BOOST_DESCRIBE_STRUCT(OverrideDoc, (), (roadIndex, directionGroupIndex))

struct ConnectorDoc {
    Vec3Doc centerPoint;
    // The lists from here to priorities run in parallel: entry i of each describes the road in
    // slot i. ToConnector enforces the equal lengths.
    std::vector<int32_t> connectedRoadIds;
    std::vector<int32_t> connectedRoadEnds;
    std::vector<Vec3Doc> connectionPoints;
    std::vector<std::optional<bool>> connectionPointValid;  // the reader takes flags one at a time
    std::vector<float> roadAnglesFromXAxisCCW;
    std::vector<std::optional<bool>> roundaboutSegments;
    std::vector<std::optional<bool>> priorities;
    int32_t speedLimitKPH = 0;
    std::vector<MatrixEntryDoc> entries;
    std::vector<OverrideDoc> directionOverrides;
};
BOOST_DESCRIBE_STRUCT(ConnectorDoc, (),
                      (centerPoint, connectedRoadIds, connectedRoadEnds, connectionPoints, connectionPointValid, roadAnglesFromXAxisCCW,
                       roundaboutSegments, priorities, speedLimitKPH, entries, directionOverrides))

struct CornerDoc {
    Vec3Doc aPos, bPos, aDir, bDir, corner, otherCorner, lerpedCorner;
};
BOOST_DESCRIBE_STRUCT(CornerDoc, (), (aPos, bPos, aDir, bDir, corner, otherCorner, lerpedCorner))

struct GridEntryDoc {
    int32_t cX = 0;
    int32_t cZ = 0;
    // Optional so that a missing list differs from an empty one. An empty list is stored as the
    // cell's answer, while a missing one leaves the cell unknown, to be worked out on its first
    // query.
    std::optional<std::vector<int32_t>> roadIds;
};
BOOST_DESCRIBE_STRUCT(GridEntryDoc, (), (cX, cZ, roadIds))

struct GridDoc {
    std::optional<std::vector<std::optional<GridEntryDoc>>> entries;
};
BOOST_DESCRIBE_STRUCT(GridDoc, (), (entries))

struct NetworkDoc {
    std::vector<RoadDoc> roads;
    std::vector<ConnectorDoc> connectors;
    std::vector<SideWalkDoc> sideWalks;
    std::vector<CornerDoc> cornerVizes;
    std::vector<Vec3Doc> cornerPoints;
    GridDoc roadDistanceMap;
};
BOOST_DESCRIBE_STRUCT(NetworkDoc, (), (roads, connectors, sideWalks, cornerVizes, cornerPoints, roadDistanceMap))

// Reading: document to network.

glm::vec3 ToVec(const Vec3Doc& v) { return {v.x, v.y, v.z}; }

// The length and bounds are copied from the file rather than measured from the control points
// here, so whoever edits points in the file by hand has to keep those figures in step.
SplineDescriptor ToDescriptor(const SplineDoc& doc) {
    SplineDescriptor descriptor;
    descriptor.splineType = static_cast<SplineType>(doc.splineType);
    descriptor.controlPoints.reserve(doc.controlPoints.size());
    for (const auto& point : doc.controlPoints) {
        descriptor.controlPoints.push_back(ToVec(point));
    }
    descriptor.cachedLength = doc.cachedLength;
    descriptor.cachedBoundsCenter = ToVec(doc.cachedBoundsCenter);
    descriptor.cachedBoundsSize = ToVec(doc.cachedBoundsSize);
    return descriptor;
}

// The spline is created for excluded lanes too; the exclusion is only carried along as a flag. A
// lane may end up without a spline, which CheckReferences accepts.
ERIRoadLaneData ToLane(const LaneDoc& doc) {
    ERIRoadLaneData lane;
    lane.splineDescriptor = ToDescriptor(doc.splineDescriptor);
    lane.isExcluded = doc.isExcluded;
    lane.spline = lane.splineDescriptor.CreateSpline();
    return lane;
}

ERISideWalkData ToSideWalk(const SideWalkDoc& doc) {
    ERISideWalkData sideWalk;
    sideWalk.splineDescriptor = ToDescriptor(doc.splineDescriptor);
    sideWalk.width = doc.width;
    sideWalk.sidewalkId = doc.sidewalkId;
    sideWalk.centerSpline = sideWalk.splineDescriptor.CreateSpline();
    return sideWalk;
}

ERIRoadData ToRoad(const RoadDoc& doc) {
    ERIRoadData road;
    road.connectionStartId = doc.connectionStartId;
    road.connectionEndId = doc.connectionEndId;
    for (const auto& lane : doc.laneDatasLeft) {
        road.laneDatasLeft.push_back(ToLane(lane));
    }
    for (const auto& lane : doc.laneDatasRight) {
        road.laneDatasRight.push_back(ToLane(lane));
    }
    road.centerSplineDescriptor = ToDescriptor(doc.centerSplineDescriptor);
    road.width = doc.width;
    road.speedLimitKPH = doc.speedLimitKPH;
    road.isUnsafe = doc.isUnsafe;
    // Unlike a lane's spline, this one is required: CheckReferences refuses the file when it is
    // null or has fewer than two points.
    road.centerSpline = road.centerSplineDescriptor.CreateSpline();
    road.sideWalkLeftId = doc.sideWalkLeftId;
    road.sideWalkRightId = doc.sideWalkRightId;
    road.sideWalkDataLeft = ToSideWalk(doc.sideWalkDataLeft);
    road.sideWalkDataRight = ToSideWalk(doc.sideWalkDataRight);
    return road;
}

ERIRoadLaneReference ToRef(const LaneRefDoc& doc) { return {doc.roadId, static_cast<ERIRoadSide>(doc.side), doc.laneIndex}; }

// An entry without a value counts as false instead of being dropped, so the list keeps its length
// and each flag stays at its road's slot.
std::vector<bool> ToFlags(const std::vector<std::optional<bool>>& flags) {
    std::vector<bool> result;
    result.reserve(flags.size());
    for (const auto& flag : flags) {
        result.push_back(flag.value_or(false));
    }
    return result;
}

/// Throws naming the file and the entry, as the JSON reader does for a wrong type.
class Checker {
public:
    explicit Checker(const std::string& file) : file(file) {}
    // The texts are built by the caller before the condition is looked at, whether or not it
    // holds. An argument therefore must not depend on the condition being true, for instance by
    // indexing with the very id under test.
    void Require(bool condition, std::string_view where, std::string_view what) const {
        if (!condition) {
            throw Engine::Json::Error(fmt::format("{}: {}: {}", file, where, what));
        }
    }

private:
    // A reference, not a copy: the string has to outlive the checker, as the parameter of
    // ParseNetwork does.
    const std::string& file;
};

// Checks what can be judged from the junction alone: list lengths, road ends and matrix slots.
// Whether the roads and lanes it names exist is left to CheckReferences, which runs when the whole
// network has been read.
ERIConnectorData ToConnector(const ConnectorDoc& doc, const std::string& where, const Checker& check) {
    ERIConnectorData connector;
    connector.centerPoint = ToVec(doc.centerPoint);
    connector.connectedRoadIds = doc.connectedRoadIds;
    const size_t n = doc.connectedRoadIds.size();
    // With 3 connected roads a list must have 3 entries. Where mayBeEmpty is set, 0 entries pass
    // as well, but 2 still throw.
    auto sameLength = [&](size_t size, std::string_view name, bool mayBeEmpty) {
        check.Require(size == n || (mayBeEmpty && size == 0), where, fmt::format("{} has {} entries for {} roads", name, size, n));
    };
    sameLength(doc.connectedRoadEnds.size(), "connectedRoadEnds", false);
    sameLength(doc.connectionPoints.size(), "connectionPoints", false);
    sameLength(doc.connectionPointValid.size(), "connectionPointValid", false);
    sameLength(doc.roadAnglesFromXAxisCCW.size(), "roadAnglesFromXAxisCCW", false);
    sameLength(doc.roundaboutSegments.size(), "roundaboutSegments", true);
    sameLength(doc.priorities.size(), "priorities", true);
    for (int32_t end : doc.connectedRoadEnds) {
        // Tested before the cast, so that only the two known ends ever become an ERIRoadEnd.
        check.Require(end == 0 || end == 1, where, fmt::format("road end {} is neither 0 (start) nor 1 (end)", end));
        connector.connectedRoadEnds.push_back(static_cast<ERIRoadEnd>(end));
    }
    for (const auto& point : doc.connectionPoints) {
        connector.connectionPoints.push_back(ToVec(point));
    }
    connector.connectionPointValid = ToFlags(doc.connectionPointValid);
    connector.roadAnglesFromXAxisCCW = doc.roadAnglesFromXAxisCCW;
    connector.roundaboutSegments = ToFlags(doc.roundaboutSegments);
    connector.priorities = ToFlags(doc.priorities);
    connector.speedLimitKPH = doc.speedLimitKPH;
    // One cell for each ordered pair of slots, stored row by row with the arriving slot as the
    // row: with 3 roads, slot 1 to slot 2 is cell 1 * 3 + 2 = 5. Pairs that the file leaves out
    // keep an empty cell, so the index works for every pair.
    connector.roadConnectionMatrix.assign(n * n, {});
    for (size_t e = 0; e < doc.entries.size(); ++e) {
        const MatrixEntryDoc& entry = doc.entries[e];
        auto inRange = [n](int32_t slot) { return slot >= 0 && static_cast<size_t>(slot) < n; };
        // Each slot is tested by itself because a bad pair can still give an index inside the
        // matrix: with 3 roads, 0 to 3 would land in cell 3, which belongs to 1 to 0.
        check.Require(inRange(entry.fromRoadIndex) && inRange(entry.toRoadIndex), fmt::format("{}.entries[{}]", where, e),
                      fmt::format("slots {} to {} outside a junction of {} roads", entry.fromRoadIndex, entry.toRoadIndex, n));
        std::vector<ERIConnectorLaneData> lanes;
        for (const auto& laneDoc : entry.lanes) {
            ERIConnectorLaneData lane;
            lane.fromRef = ToRef(laneDoc.fromRef);
            lane.toRef = ToRef(laneDoc.toRef);
            lane.splineDescriptor = ToDescriptor(laneDoc.splineDescriptor);
            lane.spline = lane.splineDescriptor.CreateSpline();
            lanes.push_back(std::move(lane));
        }
        // a later cell for the same pair replaces an earlier one
        connector.roadConnectionMatrix[static_cast<size_t>(entry.fromRoadIndex) * n + static_cast<size_t>(entry.toRoadIndex)] =
            std::move(lanes);
    }
    for (const auto& entry : doc.directionOverrides) {
        connector.directionOverrides.push_back({entry.roadIndex, entry.directionGroupIndex});
    }
    return connector;
}

/// What the game relies on and the bake guarantees: a reference into the wrong place is a damaged file, not a crash
/// later on.
void CheckReferences(const ERINetwork& network, const Checker& check) {
    // Signed counts, because the ids compared with them may be -1; against an unsigned count -1
    // would turn into a huge number.
    const auto roadCount = static_cast<int32_t>(network.roads.size());
    const auto connectorCount = static_cast<int32_t>(network.connectors.size());
    for (int32_t r = 0; r < roadCount; ++r) {
        const ERIRoadData& road = network.roads[static_cast<size_t>(r)];
        std::string where = fmt::format("roads[{}]", r);
        check.Require(road.centerSpline && road.centerSpline->ControlPoints().size() >= 2, where,
                      "has no centre line of two points or more");
        auto lines = [&](const std::vector<ERIRoadLaneData>& lanes, std::string_view side) {
            for (size_t l = 0; l < lanes.size(); ++l) {
                // A missing line is allowed, a line of one point is not, since it has no segment
                // to run along.
                check.Require(!lanes[l].spline || lanes[l].spline->ControlPoints().size() >= 2, where,
                              fmt::format("{} lane {} is a line of fewer than two points", side, l));
            }
        };
        lines(road.laneDatasLeft, "left");
        lines(road.laneDatasRight, "right");
        for (const auto* sideWalk : {&road.sideWalkDataLeft, &road.sideWalkDataRight}) {
            check.Require(!sideWalk->centerSpline || sideWalk->centerSpline->ControlPoints().size() >= 2, where,
                          "has a sidewalk of fewer than two points");
        }
        // -1 stands for an open end and passes. The upper bound tested here is also what lets the
        // last road loop below fetch junctions by these ids.
        for (int32_t id : {road.connectionStartId, road.connectionEndId}) {
            check.Require(id >= -1 && id < connectorCount, where, fmt::format("names junction {} of {}", id, connectorCount));
        }
    }
    for (size_t w = 0; w < network.sideWalks.size(); ++w) {
        const auto& spline = network.sideWalks[w].centerSpline;
        check.Require(!spline || spline->ControlPoints().size() >= 2, fmt::format("sideWalks[{}]", w),
                      "is a line of fewer than two points");
    }
    for (int32_t c = 0; c < connectorCount; ++c) {
        const ERIConnectorData& connector = network.connectors[static_cast<size_t>(c)];
        std::string where = fmt::format("connectors[{}]", c);
        for (size_t slot = 0; slot < connector.connectedRoadIds.size(); ++slot) {
            int32_t id = connector.connectedRoadIds[slot];
            // Has to come before the road is fetched, because the id is used as an index right
            // after.
            check.Require(id >= 0 && id < roadCount, where, fmt::format("joins road {} of {}", id, roadCount));
            const ERIRoadData& road = network.roads[static_cast<size_t>(id)];
            bool atStart = connector.connectedRoadEnds[slot] == ERIRoadEnd::Start;
            // The link must hold from both sides. If junction 4 lists road 7 with its start, road
            // 7 must have 4 as its connectionStartId. This loop goes from junction to road; the
            // road loop further down goes the other way.
            check.Require((atStart ? road.connectionStartId : road.connectionEndId) == c, where,
                          fmt::format("joins the {} of road {}, which names another junction there", atStart ? "start" : "end", id));
        }
        for (const auto& cell : connector.roadConnectionMatrix) {
            for (const auto& lane : cell) {
                check.Require(!lane.spline || lane.spline->ControlPoints().size() >= 2, where,
                              "has a junction lane of fewer than two points");
                for (const auto& ref : {lane.fromRef, lane.toRef}) {
                    // The side is tested first because it came from an unchecked cast; HasRoadLane
                    // is asked only about a left or right lane.
                    check.Require((ref.side == ERIRoadSide::Left || ref.side == ERIRoadSide::Right) && network.HasRoadLane(ref), where,
                                  "has a junction lane to or from lane " + ref.ToString() + ", which does not exist");
                }
            }
        }
    }
    // the search finds a road's slot at the junction it arrives at
    for (int32_t r = 0; r < roadCount; ++r) {
        const ERIRoadData& road = network.roads[static_cast<size_t>(r)];
        // Both ends are looked up separately, so a road that starts and ends at the same junction
        // must be listed there twice, once for each end.
        for (auto [id, end, name] :
             {std::tuple{road.connectionStartId, ERIRoadEnd::Start, "starts"}, std::tuple{road.connectionEndId, ERIRoadEnd::End, "ends"}}) {
            // An open end stops at the first test, so GetConnector is never called with -1. A
            // negative slot means the junction has no entry for this road with this end.
            check.Require(id < 0 || network.GetConnector(id).GetRoadConnectionIndexFromId(r, end) >= 0, fmt::format("roads[{}]", r),
                          fmt::format("{} at junction {}, which does not list that end", name, id));
        }
    }
    // Cell lists from the file are handed out by the grid without being worked out again, so a
    // wrong road id has to be caught here. This needs ReadGrid to have run.
    for (const auto& [cell, roads] : network.roadDistanceMap.Cells()) {
        for (int32_t id : *roads) {
            check.Require(id >= 0 && id < roadCount, fmt::format("roadDistanceMap {}/{}", cell.cX, cell.cZ),
                          fmt::format("names road {} of {}", id, roadCount));
        }
    }
}

// Damaged entries are logged and skipped rather than refused, unlike broken references elsewhere:
// a cell left out is simply worked out from the roads when it is first queried. Without any
// entries the grid starts empty.
void ReadGrid(const GridDoc& doc, ERIRoadDistanceMap& grid) {
    grid.Clear();
    if (!doc.entries) {
        return;
    }
    for (const auto& entry : *doc.entries) {
        if (!entry) {
            Engine::Log::Warning("Invalid entry in ERIRoadDistanceMap!");
        } else if (!entry->roadIds) {
            Engine::Log::Warning("Invalid entry in ERIRoadDistanceMap for position {}/{}!", entry->cX, entry->cZ);
        } else {
            // If a cell occurs twice, the later list replaces the earlier one.
            grid.Store({entry->cX, entry->cZ}, *entry->roadIds);
        }
    }
}

// Gives each road and junction a run-time counterpart at the same index, with as many lane places
// as the stored data has. The old holders are dropped first, so a second call does not append.
// After a change to the number of roads, junctions, lanes or matrix cells the two no longer line
// up until this runs again.
void BuildRuntimeHolders(ERINetwork& network) {
    network.runtimeRoads.clear();
    for (const ERIRoadData& road : network.roads) {
        ERIRuntimeRoadData holder;
        holder.laneDatasLeft.resize(road.laneDatasLeft.size());
        holder.laneDatasRight.resize(road.laneDatasRight.size());
        network.runtimeRoads.push_back(std::move(holder));
    }
    network.runtimeConnectors.clear();
    for (const ERIConnectorData& connector : network.connectors) {
        ERIRuntimeConnectorData holder;
        for (const auto& cell : connector.roadConnectionMatrix) {
            // Cells without lanes get their entry too; skipping them would shift the later ones
            // away from the row-by-row index used for the stored matrix.
            holder.roadConnectionMatrix.emplace_back(cell.size());
        }
        network.runtimeConnectors.push_back(std::move(holder));
    }
}

// Writing: network to document, in the field order the reader expects.

using Json = nlohmann::ordered_json;

/// The shortest text that reads back as the same float, so that the file stays small and exact.
Json Number(float value) {
    char text[32];
    // A float widened straight to double would be written with its rounding tail, 0.1f as
    // 0.10000000149011612. Going through the short text gives the double nearest to 0.1, which is
    // written as 0.1 and reads back as the same float.
    auto result = std::to_chars(text, text + sizeof(text), value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

// nlohmann turns a braced list of pairs that start with a string into an object, and the ordered
// type keeps the keys in the sequence given.
Json Vec(const glm::vec3& v) { return Json{{"x", Number(v.x)}, {"y", Number(v.y)}, {"z", Number(v.z)}}; }

// Describes the live spline afresh instead of using the descriptor kept beside it in the network,
// so a spline replaced in memory is saved as it now is.
Json Spline(const std::shared_ptr<const LineSegmentSpline>& spline) {
    SplineDescriptor descriptor;
    descriptor.Describe(spline.get());
    Json points = Json::array();
    for (const auto& point : descriptor.controlPoints) {
        points.push_back(Vec(point));
    }
    return Json{{"splineType", static_cast<int32_t>(descriptor.splineType)}, {"controlPoints", std::move(points)},
                {"cachedLength", Number(descriptor.cachedLength)},           {"cachedBoundsCenter", Vec(descriptor.cachedBoundsCenter)},
                {"cachedBoundsSize", Vec(descriptor.cachedBoundsSize)},      {"curvature", 0}};
}

Json SideWalk(const ERISideWalkData& sideWalk) {
    return Json{
        {"splineDescriptor", Spline(sideWalk.centerSpline)}, {"width", Number(sideWalk.width)}, {"sidewalkId", sideWalk.sidewalkId}};
}

Json Lanes(const std::vector<ERIRoadLaneData>& lanes) {
    Json result = Json::array();
    for (const auto& lane : lanes) {
        result.push_back(Json{{"splineDescriptor", Spline(lane.spline)}, {"isExcluded", lane.isExcluded}});
    }
    return result;
}

Json Ref(const ERIRoadLaneReference& ref) {
    return Json{{"roadId", ref.roadId}, {"side", static_cast<int32_t>(ref.side)}, {"laneIndex", ref.laneIndex}};
}

// Starts from an explicit array because a default JSON value is null: an empty list has to be
// stored as an empty array.
template <class T, class F>
Json Array(const std::vector<T>& items, F convert) {
    Json result = Json::array();
    for (const auto& item : items) {
        result.push_back(convert(item));
    }
    return result;
}

Json Connector(const ERIConnectorData& connector) {
    const int n = connector.RoadCount();
    Json entries = Json::array();
    for (int from = 0; from < n; ++from) {
        for (int to = 0; to < n; ++to) {
            // Pairs without lanes are left out to keep the file small. Nothing is lost, since the
            // reader creates the full matrix of empty cells before it fills in the entries.
            if (connector.LaneCount(from, to) == 0) {
                continue;
            }
            Json lanes = Array(connector.Cell(from, to), [](const ERIConnectorLaneData& lane) {
                return Json{{"fromRef", Ref(lane.fromRef)}, {"toRef", Ref(lane.toRef)}, {"splineDescriptor", Spline(lane.spline)}};
            });
            entries.push_back(Json{{"fromRoadIndex", from}, {"toRoadIndex", to}, {"lanes", std::move(lanes)}});
        }
    }
    auto flag = [](bool value) { return Json(value); };
    return Json{{"centerPoint", Vec(connector.centerPoint)},
                {"connectedRoadIds", connector.connectedRoadIds},
                {"connectedRoadEnds", Array(connector.connectedRoadEnds, [](ERIRoadEnd end) { return Json(static_cast<int32_t>(end)); })},
                {"connectionPoints", Array(connector.connectionPoints, Vec)},
                {"connectionPointValid", Array(connector.connectionPointValid, flag)},
                {"roadAnglesFromXAxisCCW", Array(connector.roadAnglesFromXAxisCCW, Number)},
                {"roundaboutSegments", Array(connector.roundaboutSegments, flag)},
                {"priorities", Array(connector.priorities, flag)},
                {"speedLimitKPH", connector.speedLimitKPH},
                {"entries", std::move(entries)},
                {"directionOverrides", Array(connector.directionOverrides, [](const ERIInternalDirectionOverrideEntry& entry) {
                     return Json{{"roadIndex", entry.roadIndex}, {"directionGroupIndex", entry.directionGroupIndex}};
                 })}};
}

// The junction ids are written even when they are -1. Left out, they would read back as the
// default 0 and tie the road to the first junction.
Json Road(const ERIRoadData& road) {
    return Json{{"connectionStartId", road.connectionStartId},
                {"connectionEndId", road.connectionEndId},
                {"laneDatasLeft", Lanes(road.laneDatasLeft)},
                {"laneDatasRight", Lanes(road.laneDatasRight)},
                {"centerSplineDescriptor", Spline(road.centerSpline)},
                {"width", Number(road.width)},
                {"speedLimitKPH", road.speedLimitKPH},
                {"isUnsafe", road.isUnsafe},
                {"sideWalkLeftId", road.sideWalkLeftId},
                {"sideWalkRightId", road.sideWalkRightId},
                {"sideWalkDataLeft", SideWalk(road.sideWalkDataLeft)},
                {"sideWalkDataRight", SideWalk(road.sideWalkDataRight)}};
}

}  // namespace

// The first character of JsonPath is cut off because a right-hand path with a leading slash counts
// as rooted, and joining would then drop the data folder.
ERINetwork ERISerialization::LoadNetwork() { return LoadNetwork(Engine::App::DataFolder() / JsonPath.substr(1)); }

ERINetwork ERISerialization::LoadNetwork(const std::filesystem::path& path) {
    std::string file = path.string();
    std::string text = Engine::Json::ReadFileText(path, file);
    return ParseNetwork(text, file);
}

// The file name serves only as a label in messages; nothing is opened here, so text from any
// source can be parsed.
ERINetwork ERISerialization::ParseNetwork(std::string_view text, const std::string& file) {
    auto doc = Engine::Json::Parse<NetworkDoc>(text, file);
    Checker check(file);
    ERINetwork network;
    for (const auto& road : doc.roads) {
        network.roads.push_back(ToRoad(road));
    }
    for (size_t c = 0; c < doc.connectors.size(); ++c) {
        network.connectors.push_back(ToConnector(doc.connectors[c], fmt::format("connectors[{}]", c), check));
    }
    for (const auto& sideWalk : doc.sideWalks) {
        network.sideWalks.push_back(ToSideWalk(sideWalk));
    }
    for (const auto& corner : doc.cornerVizes) {
        // Filled by position: the sequence has to follow the members of DebugCornerViz. All seven
        // values are vectors, so a swapped pair would still compile.
        network.cornerVizes.push_back({ToVec(corner.aPos), ToVec(corner.bPos), ToVec(corner.aDir), ToVec(corner.bDir), ToVec(corner.corner),
                                       ToVec(corner.otherCorner), ToVec(corner.lerpedCorner)});
    }
    for (const auto& point : doc.cornerPoints) {
        network.cornerPoints.push_back(ToVec(point));
    }
    ReadGrid(doc.roadDistanceMap, network.roadDistanceMap);
    // Runs once roads, junctions, sidewalks and grid are all in, because it compares them with one
    // another, and before the shortest paths are prepared, so that step starts from references
    // that exist.
    CheckReferences(network, check);
    BuildRuntimeHolders(network);
    PathfindingHelper::PrepareShortestPaths(network);  // so that no drive waits for the first search's table
    return network;
}

// The run-time holders are not written, as ParseNetwork builds them anew. Grid cells worked out by
// queries since loading are in the map like any other and are saved too.
std::string ERISerialization::ToJson(const ERINetwork& network) {
    Json grid = Json::array();
    for (const auto& [cell, roads] : network.roadDistanceMap.Cells()) {
        grid.push_back(Json{{"cX", cell.cX}, {"cZ", cell.cZ}, {"roadIds", *roads}});
    }
    auto corner = [](const DebugCornerViz& c) {
        return Json{{"aPos", Vec(c.aPos)},
                    {"bPos", Vec(c.bPos)},
                    {"aDir", Vec(c.aDir)},
                    {"bDir", Vec(c.bDir)},
                    {"corner", Vec(c.corner)},
                    {"otherCorner", Vec(c.otherCorner)},
                    {"lerpedCorner", Vec(c.lerpedCorner)}};
    };
    Json document{{"roads", Array(network.roads, Road)},
                  {"connectors", Array(network.connectors, Connector)},
                  {"sideWalks", Array(network.sideWalks, SideWalk)},
                  {"cornerVizes", Array(network.cornerVizes, corner)},
                  {"cornerPoints", Array(network.cornerPoints, Vec)},
                  {"roadDistanceMap", Json{{"entries", std::move(grid)}}}};
    // Without an indent argument the whole document comes out as a single line.
    return document.dump();
}

void ERISerialization::StoreNetwork(const ERINetwork& network, const std::filesystem::path& path) {
    // The text is finished before the file is opened. Opening empties the file, so an exception
    // while building the text leaves the old content in place.
    std::string text = ToJson(network);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only at this point still shows in the
    // stream's state. Left to the destructor, the failure would go unnoticed. A file that could
    // not be opened is caught by the same test.
    out.close();
    if (!out) {
        throw std::runtime_error(fmt::format("{}: cannot be written", path.string()));
    }
}

}  // namespace Taviq::Kelvor
