/*
 * Checks road networks loaded from JSON, written back, kept as the shared instance, and asked
 * about lanes and turns. Most tests parse one small T-junction fixture, either untouched or with a
 * single piece of its text changed to provoke an error; the round trip and the kept network use
 * generated grids instead, and the turn tests build bare junctions from angles alone. Two tests
 * change process-wide state, the data folder and the kept network, so they clear the kept network
 * before the first Instance call and put both back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/text/Json.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/ERISerialization.h"
#include "roadnet/NetworkBuilder.h"
#include "roadnet/PathfindingHelper.h"

namespace {

using namespace Taviq::Kelvor;
constexpr float kPi = 3.1415927f;

// Built from the source directory macro, so the tests do not depend on the working directory they
// are started from.
const std::filesystem::path kFixture = std::filesystem::path(KELVOR_SOURCE_DIR) / "tests/roadnet/data/t_junction.json";

// Returns raw text rather than a parsed network, so that a test can damage it before parsing.
std::string FixtureText() { return Engine::Json::ReadFileText(kFixture, "t_junction.json"); }

/// Collects warnings while it lives.
class Warnings {
public:
    // The hook captures this, so the object must stay where it was built until the destructor
    // removes the hook. Declare it before the call whose warnings are wanted; earlier ones are not
    // seen.
    Warnings() {
        hook = Engine::Log::AddHook([this](Engine::LogLevel level, std::string_view message) {
            if (level == Engine::LogLevel::Warning) {
                seen.emplace_back(message);
            }
        });
    }
    // Runs before the members are destroyed, so no message can reach the list once it is gone.
    ~Warnings() { Engine::Log::RemoveHook(hook); }
    std::vector<std::string> seen;

private:
    int hook;
};

TEST(NetworkFile, ReadsTheDocumentAsWrittenByHand) {
    Warnings warnings;
    ERINetwork network = ERISerialization::ParseNetwork(FixtureText(), "t_junction.json");
    ASSERT_EQ(network.roads.size(), 3u);
    const ERIRoadData& east = network.GetRoad(0);
    EXPECT_EQ(east.connectionStartId, 0);
    // -1 stands for an open end: road 0 meets a junction only at its start.
    EXPECT_EQ(east.connectionEndId, -1);
    EXPECT_FLOAT_EQ(east.CenterSplineLength(), 90.0f);
    EXPECT_EQ(east.speedLimitKPH, 50);
    EXPECT_TRUE(network.GetRoad(1).isUnsafe);
    EXPECT_TRUE(east.HasLeftSideWalk());
    EXPECT_FALSE(east.HasRightSideWalk()) << "spline type 0";
    EXPECT_EQ(east.SideWalkDataRight(), nullptr);
    EXPECT_FLOAT_EQ(network.GetSideWalk(0)->width, 2.5f);
    EXPECT_EQ(network.cornerVizes.size(), 1u);

    // Lanes without a spline still take their place in the list, so lane indices in references
    // keep their meaning. Code that follows a lane has to check the spline first.
    const auto& stem = network.GetRoad(2).laneDatasRight;
    ASSERT_EQ(stem.size(), 2u);
    EXPECT_FALSE(stem[0].spline) << "a descriptor of type 2 makes no spline";
    EXPECT_FALSE(stem[1].spline) << "nor does an absent one";

    const ERIConnectorData& junction = network.GetConnector(0);
    ASSERT_EQ(junction.roadConnectionMatrix.size(), 9u);
    // Three roads give 3 x 3 = 9 cells. Only 0 to 1 and 2 to 0 hold lanes, which leaves 7 empty,
    // the diagonal among them.
    int empty = 0;
    for (const auto& cell : junction.roadConnectionMatrix) {
        empty += cell.empty() ? 1 : 0;
    }
    EXPECT_EQ(empty, 7);
    EXPECT_EQ(junction.LaneCount(0, 1), 1);
    EXPECT_EQ(junction.LaneCount(2, 0), 1);
    EXPECT_EQ(junction.Cell(2, 0)[0].toRef, ERIRoadLaneReference(0, ERIRoadSide::Right, 0));
    EXPECT_TRUE(junction.HasPriorityRoads());
    EXPECT_FALSE(junction.HasRoundaboutSegments());
    EXPECT_FLOAT_EQ(junction.Radius(), 10.0f);

    // Parsing also sizes the runtime data to match the loaded roads, lanes and junction cells, so
    // both can be indexed alike.
    ASSERT_EQ(network.runtimeRoads.size(), 3u);
    EXPECT_EQ(network.GetRuntimeRoad(1).laneDatasRight.size(), 2u);
    EXPECT_EQ(network.GetRuntimeConnector(0).roadConnectionMatrix.size(), 9u);
    // Cells are stored row by row with the arriving slot as the row: 2 * 3 + 0 = 6.
    EXPECT_EQ(network.GetRuntimeConnector(0).roadConnectionMatrix[6].size(), 1u) << "cell [2][0]";
    EXPECT_NO_THROW((void)network.GetRuntimeConnectorLane({0, 0, 1, 0}));

    // Compares the whole list, so an additional warning or a changed order fails as well as a
    // missing one.
    EXPECT_EQ(warnings.seen,
              (std::vector<std::string>{"Invalid entry in ERIRoadDistanceMap!", "Invalid entry in ERIRoadDistanceMap for position 3/-2!"}));
    EXPECT_EQ(network.roadDistanceMap.GetPossibleRoads(network, {1, 0}), std::vector<int32_t>{0})
        << "a stored cell is used as stored, though road 1 and 2 would be candidates too";
}

TEST(NetworkFile, WritesWhatItReads) {
    ERINetwork fixture = ERISerialization::ParseNetwork(FixtureText(), "t_junction.json");
    std::string written = ERISerialization::ToJson(fixture);
    EXPECT_EQ(written.find('\n'), std::string::npos) << "compact";
    auto entries = written.find("\"entries\":[{\"fromRoadIndex\":0,\"toRoadIndex\":1,");
    ASSERT_NE(entries, std::string::npos);
    // The search starts at the first entry found above, so this also fails if the entry for 2 to 0
    // is written ahead of the one for 0 to 1.
    EXPECT_NE(written.find("{\"fromRoadIndex\":2,\"toRoadIndex\":0,", entries), std::string::npos) << "only the two cells, in row order";
    EXPECT_EQ(written.find("{\"fromRoadIndex\":1"), std::string::npos);

    ERINetwork built = Testing::GridNetwork(3, 120.0f, 4);
    // The grid's junctions lie between 100 and 340 on x and z, so these bounds enclose all of it
    // with room to spare.
    built.roadDistanceMap.Generate(built, {0, 0, 0}, {400, 0, 400});
    const Testing::TempFolder folder("roadnet");
    const auto path = folder.Dir() / "eri_network.json";
    ERISerialization::StoreNetwork(built, path);
    ERINetwork read = ERISerialization::LoadNetwork(path);
    EXPECT_EQ(ERISerialization::ToJson(read), ERISerialization::ToJson(built));
    // Equal JSON alone would not prove this: a writer that rounded could give the same text both
    // times. Road 3 is the fourth one built, so with every fourth road one-way it has no left
    // lanes, but its right lane 0 exists.
    EXPECT_EQ(read.roads[3].laneDatasRight[0].spline->Points(), built.roads[3].laneDatasRight[0].spline->Points())
        << "floats come back exact";
}

TEST(NetworkFile, AMissingOrDamagedFileIsAClearError) {
    // Turns the outcome into text so that the table below can compare it. Only the JSON error type
    // is caught; another exception escapes and fails the test.
    auto errorOf = [](const std::string& text) {
        try {
            (void)ERISerialization::ParseNetwork(text, "eri_network.json");
        } catch (const Engine::Json::Error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    const std::string good = FixtureText();
    // Changes the first match only, which is why the cases below name road 0 or junction 0. A
    // fatal assertion cannot be used in a lambda that returns a value; if the text is not found,
    // the expectation names it and replace then throws out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        std::string expected;
    };
    // Each case breaks one thing, from syntax through types to references between roads and
    // junctions. For example, giving road 0 an end at junction 0 is in range, since there is one
    // junction, yet it fails because that junction lists only the road's start. Changing the same
    // field to 4 fails earlier, on the range. The patterns include the fixture's line breaks and
    // indentation, so reformatting that file breaks them.
    for (const auto& c : std::vector<Case>{
             {"", "eri_network.json:1:1: broken JSON"},
             {good.substr(0, good.size() / 2), "eri_network.json:"},
             {"[1, 2]", "eri_network.json: expected an object, found an array"},
             {replaced("\"width\": 7,", "\"width\": \"wide\","), "eri_network.json: roads[0].width: expected a number, found text"},
             {replaced("\"fromRoadIndex\": 2,", "\"fromRoadIndex\": 3,"), "eri_network.json: connectors[0].entries[1]: slots 3 to 0"},
             {replaced("\"connectedRoadIds\": [\n    0,", "\"connectedRoadIds\": [\n    7,"),
              "eri_network.json: connectors[0]: joins road 7"},
             {replaced("\"connectionEndId\": -1", "\"connectionEndId\": 4"), "eri_network.json: roads[0]: names junction 4 of 1"},
             {replaced("\"connectionEndId\": -1", "\"connectionEndId\": 0"),
              "eri_network.json: roads[0]: ends at junction 0, which does not list that end"},
             {replaced("\"connectedRoadEnds\": [\n    0,", "\"connectedRoadEnds\": [\n    1,"),
              "eri_network.json: connectors[0]: joins the end of road 0, which names another junction there"},
             {replaced("\"connectedRoadEnds\": [\n    0,\n    1,\n    0\n   ]", "\"connectedRoadEnds\": [0, 1]"),
              "eri_network.json: connectors[0]: connectedRoadEnds has 2 entries for 3 roads"},
             {replaced("\"controlPoints\": [\n       {\n        \"x\": 100,\n        \"y\": 0,\n        \"z\": 1.75\n       },",
                       "\"controlPoints\": ["),
              "eri_network.json: roads[0]: left lane 0 is a line of fewer than two points"},
             {replaced("\"centerSplineDescriptor\": {\n    \"splineType\": 1", "\"centerSplineDescriptor\": {\n    \"splineType\": 0"),
              "eri_network.json: roads[0]: has no centre line"},
         }) {
        // A find anchored at position 0 is a prefix test, so a case may leave out the tail of a
        // message, such as the position where the truncated text breaks off.
        EXPECT_EQ(errorOf(c.text).rfind(c.expected, 0), 0u) << errorOf(c.text);
    }

    const Testing::TempFolder folder("roadnet");
    const auto missing = folder.Dir() / "no-such-folder" / "eri_network.json";
    try {
        (void)ERISerialization::LoadNetwork(missing);
        ADD_FAILURE() << "read a file that does not exist";
    } catch (const Engine::Json::Error& error) {
        // Looked for anywhere in the message, unlike the prefixes above, so a folder path may
        // stand before the file name.
        EXPECT_NE(std::string(error.what()).find("eri_network.json: cannot be read"), std::string::npos) << error.what();
    }
}

TEST(Network, TheKeptNetworkIsReadOnceAndReplaceable) {
    const Testing::TempFolder empty("roadnet");
    Engine::App::SetUp({}, empty.Dir());
    ERINetwork::SetInstance(nullptr);
    // The count runs on across tests, so only the difference from here is meaningful.
    int errors = Engine::Log::ErrorCount();
    EXPECT_THROW((void)ERINetwork::Instance(), Engine::Json::Error) << "no network in this data folder: an error, not a hang";
    // The second call must throw again although nothing more is logged: the failure is remembered
    // for reporting but not hidden from the caller.
    EXPECT_THROW((void)ERINetwork::Instance(), Engine::Json::Error);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1) << "reported once";
    auto network = std::make_shared<ERINetwork>(Testing::GridNetwork(2, 100.0f));
    ERINetwork::SetInstance(network);
    // Comparing addresses shows that the very object handed in is kept, not a copy, and that a
    // later call does not replace it.
    EXPECT_EQ(&ERINetwork::Instance(), network.get());
    EXPECT_EQ(&ERINetwork::Instance(), network.get());
    ERINetwork::SetInstance(nullptr);
    Engine::App::SetUp({}, {});
}

TEST(Network, TheGameReadsItsNetworkFromTheDataFolder) {
    const Testing::TempFolder folder("roadnet");
    std::filesystem::copy_file(kFixture, folder.Dir() / "eri_network.json");
    Engine::App::SetUp({}, folder.Dir());
    // Drops whatever an earlier test left behind; otherwise Instance would return that network and
    // not read the new folder.
    ERINetwork::SetInstance(nullptr);
    const ERINetwork& network = ERINetwork::Instance();
    EXPECT_EQ(network.roads.size(), 3u);
    EXPECT_TRUE(network.pathfindingGraph) << "ready for the first search";
    // Left lanes run towards a road's start, so this position heads up the stem into the junction,
    // and the goal lies on the right lane leaving it along road 0. That is the connection stored
    // in cell 2 to 0.
    RoadPositionProviderPassthrough start(RoadPosition({2, ERIRoadSide::Left, 0}, 0.5f));
    RoadPositionProviderPassthrough end(RoadPosition({0, ERIRoadSide::Right, 0}, 0.5f));
    const IRoadPositionProvider* ends[] = {&end};
    auto path = PathfindingHelper::FindShortestPath(network, start, ends);
    ASSERT_TRUE(path) << "from the stem of the T into its east arm";
    // The stem lane, the junction lane and the east lane.
    EXPECT_EQ(path->Segments().size(), 3u);
    ERINetwork::SetInstance(nullptr);
    Engine::App::SetUp({}, {});
}

TEST(Network, LanesAndTheirExclusion) {
    ERINetwork network = ERISerialization::ParseNetwork(FixtureText(), "t_junction.json");
    struct Case {
        ERIRoadLaneReference lane;
        bool exists, valid, validWithExcluded;
    };
    // The first four miss by one on either side: road -1, lane -1, lane 1 of a road with one right
    // lane, and road 3 of three. The last exists but is excluded, so it is valid only when
    // excluded lanes are asked for.
    for (auto c : {Case{{-1, ERIRoadSide::Right, 0}, false, false, false}, Case{{0, ERIRoadSide::Right, -1}, false, false, false},
                   Case{{0, ERIRoadSide::Right, 1}, false, false, false}, Case{{3, ERIRoadSide::Right, 0}, false, false, false},
                   Case{{0, ERIRoadSide::Left, 0}, true, true, true}, Case{{1, ERIRoadSide::Right, 1}, true, false, true}}) {
        EXPECT_EQ(network.HasRoadLane(c.lane), c.exists) << c.lane.ToString();
        EXPECT_EQ(network.IsValid(c.lane, false), c.valid) << c.lane.ToString();
        EXPECT_EQ(network.IsValid(c.lane, true), c.validWithExcluded) << c.lane.ToString();
    }
    ERIRoadLaneReference excluded(1, ERIRoadSide::Right, 1);
    EXPECT_EQ(network.GetRoadLane(excluded, false), nullptr);
    EXPECT_NE(network.GetRoadLane(excluded, true), nullptr);
    EXPECT_FALSE(network.GetPos(excluded, 0.5f));
    EXPECT_FALSE(network.GetPos({2, ERIRoadSide::Right, 0}, 0.5f)) << "no spline";
    EXPECT_FALSE(network.GetPos({9, ERIRoadSide::Right, 0}, 0.5f)) << "no road";
    // Asking for the lane itself throws for an unknown road, where asking for a position just
    // gives an empty result.
    EXPECT_THROW((void)network.GetRoadLane({9, ERIRoadSide::Right, 0}, true), std::out_of_range);
    auto pos = network.GetPosDir({0, ERIRoadSide::Left, 0}, 0.25f);
    ASSERT_TRUE(pos);
    // The lane runs from x = 100 back to x = 10, so a quarter of its 90 m gives 100 - 22.5 = 77.5.
    EXPECT_FLOAT_EQ(pos->pos.x, 77.5f);
    EXPECT_FLOAT_EQ(pos->dir.x, -1.0f) << "left lanes run from the road's end to its start";
    // A t outside 0 to 1 is refused, not clamped.
    EXPECT_THROW((void)network.GetPos({0, ERIRoadSide::Left, 0}, 1.5f), std::invalid_argument);

    // Left lanes run against the road, so their t is mirrored: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(ERINetwork::RoadTToLaneT(ERIRoadSide::Left, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(ERINetwork::RoadTToLaneT(ERIRoadSide::Right, 0.25f), 0.25f);
    EXPECT_EQ(network.GetSideWalk(-1), nullptr);
    EXPECT_EQ(network.GetSideWalk(1), nullptr);

    std::vector<ERIRoadLaneReference> all(network.AllRoadLanes().begin(), network.AllRoadLanes().end());
    EXPECT_EQ(all, (std::vector<ERIRoadLaneReference>{{0, ERIRoadSide::Left, 0},
                                                      {0, ERIRoadSide::Right, 0},
                                                      {1, ERIRoadSide::Left, 0},
                                                      {1, ERIRoadSide::Right, 0},
                                                      {1, ERIRoadSide::Right, 1},
                                                      {2, ERIRoadSide::Left, 0},
                                                      {2, ERIRoadSide::Right, 0},
                                                      {2, ERIRoadSide::Right, 1}}))
        << "left before right, excluded lanes too";

    const ERIRoadData& road = network.GetRoad(0);
    // Start and end are meant in the lane's direction of travel. Junction 0 sits at the road's
    // start, which is where right lanes begin and left lanes finish.
    EXPECT_EQ(road.GetConnectionIdAtStartForSide(ERIRoadSide::Right), 0);
    EXPECT_EQ(road.GetConnectionIdAtEndForSide(ERIRoadSide::Right), -1);
    EXPECT_EQ(road.GetConnectionIdAtEndForSide(ERIRoadSide::Left), 0);
    try {
        (void)road.GetLaneDatasForSide(static_cast<ERIRoadSide>(7));
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Invalid ERIRoadSide: 7");
    }
}

// Makes a junction with one slot per angle, slot i joining the start of road i. The connection
// points are filled in but flagged invalid, so they must not count towards the radius. The angles
// are moved only after the loop, which still needs their size.
ERIConnectorData Junction(std::vector<float> angles) {
    ERIConnectorData junction;
    for (size_t i = 0; i < angles.size(); ++i) {
        junction.connectedRoadIds.push_back(static_cast<int32_t>(i));
        junction.connectedRoadEnds.push_back(ERIRoadEnd::Start);
        junction.connectionPoints.emplace_back(1.0f);
        junction.connectionPointValid.push_back(false);
    }
    junction.roadAnglesFromXAxisCCW = std::move(angles);
    return junction;
}

TEST(Connector, TurnsFollowTheAnglesOrTheOverrides) {
    using enum ERITurnDirection;
    ERIConnectorData crossing = Junction({0, kPi / 2, kPi, 3 * kPi / 2});
    // Angles run counter-clockwise. Coming in from the arm at 0 a car heads towards pi, so the arm
    // at pi / 2 lies on its right and the one at 3 pi / 2 on its left.
    EXPECT_EQ(crossing.GetTurnDirection(0, 1), Right);
    EXPECT_EQ(crossing.GetTurnDirection(0, 2), Straight);
    EXPECT_EQ(crossing.GetTurnDirection(0, 3), Left);
    EXPECT_EQ(crossing.GetRoadClosestToTurnDirection(0, Right), 1);
    EXPECT_EQ(crossing.GetRoadClosestToTurnDirection(0, Left), 3);
    EXPECT_EQ(crossing.GetRoadClosestToTurnDirection(0, Straight), 2);
    EXPECT_THROW((void)crossing.GetRoadClosestToTurnDirection(0, static_cast<ERITurnDirection>(5)), std::invalid_argument);
    EXPECT_FLOAT_EQ(crossing.Radius(), 0.0f) << "no valid connection point";
    // The difference is wrapped to a signed angle: 3 pi / 2 becomes -pi / 2. Positive is to the
    // right, negative to the left.
    EXPECT_NEAR(crossing.AngleBetween(0, 3), -kPi / 2, 1e-5f);

    EXPECT_EQ(Junction({0, 2.0f}).GetTurnDirection(0, 1), Straight) << "two roads always go straight on";

    ERIConnectorData tee = Junction({0, kPi, 3 * kPi / 2});
    EXPECT_EQ(tee.GetTurnDirection(0, 1), Straight);
    EXPECT_EQ(tee.GetTurnDirection(0, 2), Left);
    ERIConnectorData skew = Junction({0, kPi / 2, 3 * kPi / 2});
    // Straight on would be pi, and both other arms are pi / 2 away from it. This query picks the
    // nearest road even when, as the next check shows, that road does not itself count as straight
    // on.
    EXPECT_EQ(skew.GetRoadClosestToTurnDirection(0, Straight), 1) << "a tie goes to the first slot";
    EXPECT_EQ(skew.GetTurnDirection(0, 1), Right) << "a quarter turn is no straight on";

    crossing.directionOverrides = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    // With all angles equal, the different turns below can come only from the overrides. Group 1
    // seen from group 0 is right, 2 straight and 3 left, the same order as the angles gave.
    crossing.roadAnglesFromXAxisCCW = {0, 0, 0, 0};
    EXPECT_EQ(crossing.GetTurnDirection(0, 1), Right);
    EXPECT_EQ(crossing.GetTurnDirection(0, 3), Left);
    EXPECT_EQ(crossing.GetTurnDirection(0, 2), Straight);
    // Slots 2 and 3 now have no group. The result falls back to straight whether the slot without
    // one is the road left or the road entered.
    crossing.directionOverrides = {{0, 0}, {1, 1}};
    EXPECT_EQ(crossing.GetTurnDirection(0, 3), Straight) << "a slot without a group";
    EXPECT_EQ(crossing.GetTurnDirection(3, 0), Straight);
}

}  // namespace
