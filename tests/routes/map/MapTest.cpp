// The city map's rules: the camera's gestures and bounds, the route lines drawn from the stops' lanes, the stop
// catalogue, and the markers' flags as the active and the selected route change.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "career/CareerFixture.h"
#include "engine/core/Bounds.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "roadnet/NetworkBuilder.h"
#include "routes/BusStopData.h"
#include "routes/map/MapLayers.h"
#include "routes/map/MarkerLinkManager.h"
#include "routes/map/RoadNetworkUICameraController.h"
#include "routes/map/RoutePathCreator.h"

namespace Taviq::Kelvor {
namespace {

/// An orthographic camera looking straight down, top towards +x, like the map's.
struct MapCamera {
    // The world owns the camera object; the two pointers below lead into it and are valid only as
    // long as it lives.
    Engine::World world;
    Engine::Camera* camera = nullptr;
    RoadNetworkUICameraController* controller = nullptr;

    explicit MapCamera(float zoomMax = 600.0f) {
        Engine::Object& eye = world.PersistentScene().CreateObject("Map Camera");
        const float* q = MapLayers::kIconRotation;
        // The rotation array keeps w last, while glm's constructor takes w first, hence the
        // changed order.
        eye.GetTransform().SetPose({0.0f, 200.0f, 0.0f}, glm::quat(q[3], q[0], q[1], q[2]));
        camera = &eye.AddComponent<Engine::Camera>();
        camera->projection = Engine::Camera::Projection::Orthographic;
        // The camera starts zoomed out as far as it goes, so a test that needs another size sets
        // it after construction.
        camera->orthographicSize = zoomMax;
        controller = &eye.AddComponent<RoadNetworkUICameraController>();
        controller->zoomMax = zoomMax;
        // The bounds are narrow along x and long along z, which lets a test hit one of them while
        // the other axis is still free.
        controller->worldBoundXMin = -100.0f;
        controller->worldBoundXMax = 100.0f;
        controller->worldBoundZMin = -500.0f;
        controller->worldBoundZMax = 500.0f;
    }
    [[nodiscard]] glm::vec3 Position() const { return controller->Owner().GetTransform().Position(); }
    /// A finger that touches down at `at` (px) at time `now` (s).
    void Touch(glm::vec2 at, double now) {
        Engine::Finger finger;
        finger.phase = Engine::TouchPhase::Began;
        finger.position = at;
        controller->HandleFingers(&finger, nullptr, 1, now);
    }
};

TEST(MapCamera, ADoubleTapZoomsInFromFarAndOutFromNear) {
    struct Case {
        float zoomMax, from, expected;
    };
    // Out from zoomMin only when zoomMax is at least three times zoomMin; otherwise a double tap never zooms out.
    for (auto [zoomMax, from, expected] : {Case{600, 600, 120}, Case{600, 120, 600}, Case{300, 120, 120}, Case{600, 400, 120}}) {
        MapCamera map(zoomMax);
        map.camera->orthographicSize = from;
        map.Touch({640, 360}, 10.0);
        // A tenth of a second after the first touch counts as a double tap; the half second
        // further down does not.
        map.Touch({640, 360}, 10.1);
        // The zoom runs over time, and one second is enough to finish it.
        map.controller->Step(1.0f);
        EXPECT_FLOAT_EQ(map.camera->orthographicSize, expected) << "zoomMax " << zoomMax << " from " << from;
    }
    MapCamera slow;
    slow.Touch({640, 360}, 10.0);
    slow.Touch({640, 360}, 10.5);  // too far apart: a tap and a tap
    // Stepping on gives a zoom started by mistake the time to show in the size.
    slow.controller->Step(1.0f);
    EXPECT_FLOAT_EQ(slow.camera->orthographicSize, 600.0f);
}

TEST(MapCamera, PansStayInsideTheBoundsOnEachAxisAlone) {
    MapCamera map;
    // From the origin, 500 along x is held at the bound of 100, while 120 along z lies within 500
    // and goes through. The 50 along y has no effect.
    map.controller->PanCamera(glm::vec3(500.0f, 50.0f, 120.0f));
    EXPECT_FLOAT_EQ(map.Position().x, 100.0f);
    EXPECT_FLOAT_EQ(map.Position().z, 120.0f) << "the other axis still moves";
    EXPECT_FLOAT_EQ(map.Position().y, 200.0f) << "the camera keeps its height";
}

TEST(MapCamera, AMoveWithoutDurationJumpsAndAFocusGlidesToThePoint) {
    MapCamera map;
    // The target is a point on the screen, so the place in the world is converted first. With a
    // duration of 0 the move is complete when the call returns, without a Step.
    map.controller->SetZoomTarget(map.controller->ToScreen({50.0f, 0.0f, 80.0f}), 200.0f, 0.0f);
    EXPECT_NEAR(map.Position().x, 50.0f, 0.01f);
    EXPECT_NEAR(map.Position().z, 80.0f, 0.01f);
    EXPECT_FLOAT_EQ(map.camera->orthographicSize, 200.0f);

    map.controller->FocusOnPoint({-30.0f, 0.0f, -200.0f});
    EXPECT_TRUE(map.controller->IsZoomOngoing());
    map.controller->Step(0.25f);
    glm::vec3 halfway = map.Position();
    // The checks ask only that the camera is somewhere between 80 and -200, which leaves the shape
    // of the easing free.
    EXPECT_GT(halfway.z, -200.0f);
    EXPECT_LT(halfway.z, 80.0f);
    // Together with the quarter second before, 0.55 s have passed, which is more than the glide
    // takes.
    map.controller->Step(0.3f);
    EXPECT_FALSE(map.controller->IsZoomOngoing());
    EXPECT_NEAR(map.Position().x, -30.0f, 0.01f);
    EXPECT_NEAR(map.Position().z, -200.0f, 0.01f);
    EXPECT_FLOAT_EQ(map.camera->orthographicSize, 600.0f) << "a focus ends at zoomMax";
}

TEST(MapCamera, AFocusWithAnOffsetLeavesThePointWhereTheScreensLeaveTheMapFree) {
    MapCamera map;
    map.controller->focusOffset = {0.25f, 0.1f};
    // The bounds are opened wide because they would otherwise hold the camera back. At size 600
    // the view is 1200 m high, so the offset of 0.1 puts the camera 120 m below the point, at x =
    // -150, past the usual bound of -100.
    map.controller->worldBoundXMin = map.controller->worldBoundZMin = -2000.0f;
    map.controller->worldBoundXMax = map.controller->worldBoundZMax = 2000.0f;
    const glm::vec3 point{-30.0f, 0.0f, -60.0f};
    map.controller->FocusOnPoint(point);
    map.controller->Step(1.0f);
    const glm::vec2 size(Engine::Camera::ScreenSize());
    const glm::vec2 at = map.controller->ToScreen(point);
    // Offsets are shares of the screen counted from its middle: 0.5 + 0.25 gives 0.75 across and
    // 0.5 + 0.1 gives 0.6 up. On a screen of 1280 by 720 that is the pixel 960, 432.
    EXPECT_NEAR(at.x, size.x * 0.75f, 1.0f);
    EXPECT_NEAR(at.y, size.y * 0.6f, 1.0f);
}

TEST(MapCamera, ANarrowScreenBringsTheFocusNearerItsMiddle) {
    MapCamera map;
    map.controller->focusOffset = {0.1f, 0.1f};
    // This offset applies in full at 4:3 and narrower, focusOffset at 16:9 and wider, and between
    // the two aspects they are blended.
    map.controller->narrowFocusOffset = glm::vec2(0.0f, 0.2f);
    map.controller->worldBoundXMin = map.controller->worldBoundZMin = -2000.0f;
    map.controller->worldBoundXMax = map.controller->worldBoundZMax = 2000.0f;
    struct Case {
        glm::ivec2 screen;
        glm::vec2 share;  ///< where the point rests, from the bottom left
    };
    // For the last case 1200 / 771 is about 1.556, midway between 1.333 and 1.778. The offset is
    // then the mean of (0, 0.2) and (0.1, 0.1), which is (0.05, 0.15), and the point rests at
    // (0.55, 0.65).
    const Case cases[] = {
        {{1024, 768}, {0.5f, 0.7f}},   {{800, 800}, {0.5f, 0.7f}},    // 4:3 and narrower
        {{1280, 720}, {0.6f, 0.6f}},   {{2400, 1080}, {0.6f, 0.6f}},  // 16:9 and wider
        {{1200, 771}, {0.55f, 0.65f}},                                // half way
    };
    const glm::vec3 point{-30.0f, 0.0f, -60.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        // The new size has to be in place before the focus starts, since the offset depends on the
        // screen's aspect.
        Engine::Camera::SetScreenSize(c.screen);
        map.controller->FocusOnPoint(point);
        map.controller->Step(1.0f);
        const glm::vec2 at = map.controller->ToScreen(point);
        EXPECT_NEAR(at.x, c.screen.x * c.share.x, 1.5f);
        EXPECT_NEAR(at.y, c.screen.y * c.share.y, 1.5f);
    }
    // The screen size is static and shared with the other tests, so the usual one is put back.
    Engine::Camera::SetScreenSize({1280, 720});
}

TEST(MapCamera, AnAreaShowsWholeInTheFirstRoomThatHoldsItNearEnough) {
    // Above a panel in the lower right, or, for what that cannot hold at zoomMax, all the right of a list.
    const MapRoom rooms[] = {{{0.42f, 0.51f}, {0.99f, 0.99f}}, {{0.42f, 0.01f}, {0.99f, 0.99f}}};
    struct Case {
        const char* what;
        Engine::Bounds area;
        int room;    ///< the room it shows in
        float zoom;  ///< m, or 0 for the size that just fits
    };
    // World x runs up the screen and z across it. At zoomMax 900 the view is 1800 m high on 720
    // px, or 2.5 m per px, so the long line's 900 m take 360 px. The first room is 0.48 of 720,
    // about 346 px high, and cannot hold them; the second has about 706 px. The few streets would
    // fit at a far smaller size, but the zoom stops at 480.
    const Case cases[] = {
        {"a loop", {{100.0f, 40.0f, -50.0f}, {500.0f, 40.0f, 150.0f}}, 0, 0.0f},
        {"a long line up the view", {{-450.0f, 40.0f, 0.0f}, {450.0f, 40.0f, 200.0f}}, 1, 0.0f},
        {"a few streets, not blown up", {{0.0f, 40.0f, 0.0f}, {60.0f, 40.0f, 60.0f}}, 0, 480.0f},
    };
    const glm::vec2 screen{1280.0f, 720.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new camera for each case, so that no zoom or position is left from the case before.
        MapCamera map(900.0f);
        map.controller->worldBoundXMin = map.controller->worldBoundZMin = -3000.0f;
        map.controller->worldBoundXMax = map.controller->worldBoundZMax = 3000.0f;
        map.controller->FocusOnArea(c.area, rooms);
        map.controller->Step(1.0f);
        const MapRoom& room = rooms[c.room];
        // The margin is taken from the screen's height and used in px on both axes, so the gap is
        // equal on all sides.
        const float margin = map.controller->fitMargin * screen.y;
        // Start values beyond any screen position, so that the first corner replaces them. The
        // extremes are collected over all four corners because the view is turned against the
        // world's axes.
        glm::vec2 low{1e9f}, high{-1e9f};
        for (float x : {c.area.min.x, c.area.max.x}) {
            for (float z : {c.area.min.z, c.area.max.z}) {
                const glm::vec2 at = map.controller->ToScreen({x, 40.0f, z});
                low = glm::min(low, at);
                high = glm::max(high, at);
            }
        }
        const glm::vec2 from = room.min * screen + margin, to = room.max * screen - margin;
        EXPECT_GE(low.x, from.x - 1.0f);
        EXPECT_GE(low.y, from.y - 1.0f);
        EXPECT_LE(high.x, to.x + 1.0f);
        EXPECT_LE(high.y, to.y + 1.0f);
        // Compares middle with middle: the area must rest in the centre of the room less its
        // margin, not merely somewhere inside it.
        EXPECT_NEAR((low.x + high.x) * 0.5f, (from.x + to.x) * 0.5f, 1.0f) << "centred in the room";
        EXPECT_NEAR((low.y + high.y) * 0.5f, (from.y + to.y) * 0.5f, 1.0f);
        if (c.zoom > 0.0f) {
            EXPECT_FLOAT_EQ(map.camera->orthographicSize, c.zoom);
        } else {
            // The size that just fits leaves one axis filled to within a pixel; the other may have
            // space to spare, hence the "or".
            EXPECT_TRUE(std::abs(high.x - low.x - (to.x - from.x)) < 1.0f || std::abs(high.y - low.y - (to.y - from.y)) < 1.0f)
                << "it fills the room one way";
        }
    }
}

TEST(MapCamera, SpreadingTwoFingersZoomsIn) {
    MapCamera map;
    Engine::Finger a, b;
    a.phase = b.phase = Engine::TouchPhase::Moved;
    // The positions are those after the move. The fingers were at 520 and 760, 240 px apart, and
    // are now at 500 and 780, 280 px apart. The spread of 40 px lowers the size by 40 times the
    // sensitivity.
    a.position = {500, 360};
    a.delta = {-20, 0};
    b.position = {780, 360};
    b.delta = {20, 0};
    map.controller->HandleFingers(&a, &b, 2, 0.0);
    EXPECT_FLOAT_EQ(map.camera->orthographicSize, 600.0f - 40.0f * map.controller->pinchZoomSensitivity);
}

/// One straight two-way road along +x with interior control points, and two stops on its right lane.
struct Street {
    ERINetwork network;
    BusStopData first, second;
    Street() {
        Testing::NetworkBuilder builder;
        // Five control points 50 m apart give a road of 200 m. The three interior ones are what a
        // route line has to pick up between the stops.
        builder.AddRoad({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {150, 0, 0}, {200, 0, 0}}, -1, -1, 1, 1);
        network = builder.Build();
        first.stopID = Guid::NewGuid();
        // Both stops sit on the same lane, at 0.1 and 0.9 of its spline, so the control points at
        // 50, 100 and 150 m lie between them.
        first.bakedRoadPosition = RoadPosition(ERIRoadLaneReference{0, ERIRoadSide::Right, 0}, 0.1f);
        second.stopID = Guid::NewGuid();
        second.bakedRoadPosition = RoadPosition(ERIRoadLaneReference{0, ERIRoadSide::Right, 0}, 0.9f);
    }
    // Reads the expected point from the lane's own spline, so the tests need not know how far the
    // lane lies from the road's middle.
    [[nodiscard]] glm::vec3 LanePoint(float t) const {
        const auto& spline = *network.roads[0].laneDatasRight[0].spline;
        return spline.GetPos(SplinePosition::FromSplineParameter(spline.SegmentCount(), t));
    }
};

TEST(RouteLines, ALineRunsFromStopToStopAlongTheLaneAtLineHeight) {
    Street street;
    Route route;
    route.Stops = {street.first.stopID, Guid::NewGuid(), street.second.stopID};  // a stop without record is left out
    std::unordered_map<Guid, BusStopData> stops{{street.first.stopID, street.first}, {street.second.stopID, street.second}};
    // Filled in by RoutePoints beside the points it returns.
    float tiling = 0.0f;
    auto points = RoutePathCreator::RoutePoints(street.network, route, stops, tiling);
    // Asserted because front(), back() and points[1] below need the points to be there.
    ASSERT_EQ(points.size(), 5u) << "the two stop points and the three control points between them";
    for (const auto& point : points) {
        EXPECT_FLOAT_EQ(point.y, MapLayers::kLineHeight);
    }
    glm::vec3 start = street.LanePoint(0.1f), end = street.LanePoint(0.9f);
    EXPECT_NEAR(points.front().x, start.x, 0.01f);
    EXPECT_NEAR(points.front().z, start.z, 0.01f);
    EXPECT_NEAR(points.back().x, end.x, 0.01f);
    EXPECT_NEAR(points[1].x, 50.0f, 0.01f);
    // The stops lie about 160 m apart, yet the value is 200: the length is taken for the lane as a
    // whole and not for the stretch between the stops.
    EXPECT_FLOAT_EQ(tiling, 200.0f) << "the whole lane's length";
}

TEST(RouteLines, OneLineIsShownAtATimeAndUnknownRoutesHaveNone) {
    Street street;
    Engine::World world;
    auto& creator = world.PersistentScene().CreateObject("RoutePaths").AddComponent<RoutePathCreator>();
    creator.center = {100.0f, 0.0f, 0.0f};
    Route a, b;
    // Both routes have the same stops, so their lines differ by RouteID alone, which is the key
    // they are stored under.
    a.Stops = b.Stops = {street.first.stopID, street.second.stopID};
    creator.CreateRouteLines(street.network, {a, b}, {street.first, street.second});
    const auto& lines = creator.RouteLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines.at(a.RouteID).line->ActiveSelf()) << "lines start hidden";
    EXPECT_NEAR(creator.GetCenterOfRoute(a.RouteID).y, MapLayers::kLineHeight, 0.01f);
    // An unknown route is answered with the origin and not with an error, so the result does not
    // tell whether there is a line.
    EXPECT_EQ(creator.GetCenterOfRoute(Guid::NewGuid()), glm::vec3(0.0f));

    // Nothing is hidden by hand between the two calls: showing the second line has to hide the
    // first.
    creator.SetPathActive(a.RouteID);
    creator.SetPathActive(b.RouteID);
    EXPECT_FALSE(lines.at(a.RouteID).line->ActiveSelf());
    EXPECT_TRUE(lines.at(b.RouteID).line->ActiveSelf());
    creator.SetPathActive(Guid::NewGuid());  // no line: nothing changes
    EXPECT_EQ(creator.CurrentShownPath(), b.RouteID);
    creator.SetNoPathActive();
    EXPECT_FALSE(lines.at(b.RouteID).line->ActiveSelf());
    EXPECT_FALSE(creator.CurrentShownPath());
}

TEST(StopCatalogue, EveryStopOfTheCityIsNamedInEveryLanguage) {
    EXPECT_EQ(BusStopGroup::NameKey("Bus Depot"), "stop_bus_depot");
    // Shows the rules for a key together: outer spaces are trimmed, letters become lower case, and
    // inner spaces and hyphens turn into underscores behind the prefix "stop_".
    EXPECT_EQ(BusStopGroup::NameKey("  Old Harbour-Gate 2 "), "stop_old_harbour_gate_2");
    // Takes a path relative to the source folder. A missing or broken file makes the parser throw,
    // so the test fails and cannot pass on empty data.
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(std::filesystem::path(KELVOR_SOURCE_DIR) / file);
        return nlohmann::json::parse(in);
    };
    const auto plan = read("assets/city/plan.json");
    // Without this, an empty plan would let the loops below pass without checking a single stop.
    ASSERT_FALSE(plan.at("stops").empty());
    for (const char* language : {"en", "de"}) {
        const auto texts = read(std::filesystem::path("assets/text") / language / "Stops.json");
        for (const auto& stop : plan.at("stops")) {
            const std::string name = stop.at("name").get<std::string>();
            // A stop added to the plan or renamed there needs its key in the Stops.json of both
            // languages, or this fails.
            EXPECT_TRUE(texts.contains(BusStopGroup::NameKey(name))) << language << ": no text for the stop " << name;
        }
    }
}

TEST(StopCatalogue, StopsWithoutGroupsGetAGroupEachAndBrokenEntriesNameTheFile) {
    // The text has no groups, and its second stop has no district. Each stop then gets a group of
    // its own, named after it, with numbers counting from 1.
    auto stops = BusStopDatabase::FromJson(
        R"({"stops": [{"guid": "0b5f4f2c-6f3e-5d8a-9a51-1c2f0e0d7a11", "name": "Quay", "district": "Harbor", "position": {"x": 1, "y": 0, "z": 2}},
                      {"guid": "1b5f4f2c-6f3e-5d8a-9a51-1c2f0e0d7a11", "name": "Mill", "position": {"x": 3, "y": 0, "z": 4}}]})",
        "city/stops.json");
    ASSERT_EQ(stops.GetAllBusStopGroups().size(), 2u);
    EXPECT_EQ(stops.GetAllBusStopGroups()[0].GroupName(), "Quay");
    EXPECT_EQ(stops.GetAllBusStopGroups()[0].districtID, DistrictID::Harbor);
    // The second stop belongs to group 2; the group number is one more than the stop's place in
    // the list.
    EXPECT_EQ(stops.GetAllBusStops()[1].busStopGroupId, 2);
    EXPECT_TRUE(stops.TryGetGroupData(1));
    EXPECT_FALSE(stops.TryGetGroupData(7));
    // A broken stop makes the whole load throw, unlike the route catalogue, which leaves a broken
    // entry out. The message joins the name passed in as the second argument with the entry's
    // index, so the place can be found.
    try {
        (void)BusStopDatabase::FromJson(R"({"stops": [{"guid": "not a guid", "name": "Quay", "position": {"x": 1, "y": 0, "z": 2}}]})",
                                        "city/stops.json");
        FAIL() << "a broken stop is refused";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("city/stops.json: stops[0]"), std::string::npos) << error.what();
    }
}

/// Counts the notifications of one stop record.
struct Counter : Engine::Trackable {
    int count = 0;
    // Neither argument is looked at, so a change of any property of the record counts.
    void Changed(const Application::INotifyPropertyChanged&, std::string_view) { ++count; }
};

// The three routes overlap on purpose. A has stops 0, 1 and 2, B has 2 and 3, and C has 1 alone,
// so stop 2 tests what A and B share and stop 1 what A and C share.
class Markers : public ::testing::Test {
protected:
    void SetUp() override {
        career.Found();
        for (int i = 0; i < 4; ++i) {
            BusStopData stop;
            stop.stopID = Guid::NewGuid();
            stop.stopName = "Stop " + std::to_string(i);
            stops.push_back(stop);
        }
        a.DebugName = "A";
        a.NeedsPurchase = true;
        a.Stops = {stops[0].stopID, stops[1].stopID, stops[2].stopID};
        b.DebugName = "B";
        b.Stops = {stops[2].stopID, stops[3].stopID};
        c.DebugName = "C";
        c.NeedsPurchase = false;  // as the route every company starts with
        c.Stops = {stops[1].stopID};
        // The fixture runs a route manager of its own over these three routes, beside the one in
        // the career, while company, experience, tracker and buses are the career's.
        routes.InitDependencies(BusRouteDatabase({a, b, c}),
                                {&career.company, career.experience.get(), &career.tracker, &career.buses, nullptr});
        markers.Init({&routes, nullptr, &career.buses, &career.tracker, &career.company});
        markers.PostInit(BusStopDatabase(stops, {}));
        for (size_t i = 0; i < stops.size(); ++i) {
            // The records exist once PostInit has been given the stops, so subscribing has to come
            // after it.
            Record(i).PropertyChanged().Add(counters[i], &Counter::Changed);
        }
    }
    // The lookup is dereferenced unchecked, so the index must be one of the four stops made in
    // SetUp.
    BusStopMarkerData& Record(size_t i) { return *markers.TryGetDataForStopId(stops[i].stopID); }
    void ResetCounts() {
        for (auto& counter : counters) {
            counter.count = 0;
        }
    }

    Testing::Career career;
    // Declared before the markers, which hold a pointer to it, and so destroyed after them.
    RouteManager routes;
    MarkerLinkManager markers;
    std::vector<BusStopData> stops;
    Route a, b, c;
    // One counter for each stop; the size has to match the loop in SetUp.
    std::array<Counter, 4> counters;
};

TEST_F(Markers, TheActiveRouteFlagMovesNotifyingOnlyTheStopsThatChange) {
    ASSERT_TRUE(routes.TryChangeActiveRoute(a.RouteID, true));
    EXPECT_TRUE(Record(0).IsOnActiveRoute && Record(1).IsOnActiveRoute && Record(2).IsOnActiveRoute);
    EXPECT_FALSE(Record(3).IsOnActiveRoute);
    // Making A active has already notified its stops, so the counts start again from zero for the
    // change under test.
    ResetCounts();
    ASSERT_TRUE(routes.TryChangeActiveRoute(b.RouteID, true));
    EXPECT_FALSE(Record(0).IsOnActiveRoute);
    EXPECT_TRUE(Record(2).IsOnActiveRoute && Record(3).IsOnActiveRoute);
    // Exactly one notification for the flag being cleared here, and one for stop 3, where it is
    // set. A manager that cleared all flags and then set the new ones would also touch stop 2,
    // which must stay at 0.
    EXPECT_EQ(counters[0].count, 1);
    EXPECT_EQ(counters[2].count, 0) << "a stop on both routes is left alone";
    EXPECT_EQ(counters[3].count, 1);
}

TEST_F(Markers, ARouteThatNeedsNoPurchaseOpensItsStops) {
    // C needs no purchase: its stop is open before anything is bought, and selecting A promises only A's other stops.
    EXPECT_TRUE(Record(1).IsUnlocked);
    EXPECT_FALSE(Record(0).IsUnlocked || Record(2).IsUnlocked || Record(3).IsUnlocked);
    markers.UpdateMenuState(MarkerMenuState::RouteMenu);
    markers.SetSelectedRoute(a);
    EXPECT_TRUE(Record(0).WouldBeUnlockedByPurchase);
    EXPECT_FALSE(Record(1).WouldBeUnlockedByPurchase) << "an open stop is no purchase's gain";
}

TEST_F(Markers, ASandboxCompanyOpensEveryStopAsItBecomesOne) {
    // Company creation sets the routes, then makes the company a sandbox: its map showed every stop but the first
    // route's locked until the game was started again.
    ASSERT_FALSE(Record(0).IsUnlocked);
    // This is a copy, so the change takes effect with SetData. The markers have to follow from
    // that call, as nothing is called on them here.
    CompanyData data = career.company.Data();
    data.SandboxMode = true;
    career.company.SetData(data);
    for (size_t i = 0; i < stops.size(); ++i) {
        EXPECT_TRUE(Record(i).IsUnlocked) << i;
    }
}

TEST_F(Markers, SelectingALockedRouteMarksWhatBuyingItWouldUnlock) {
    markers.UpdateMenuState(MarkerMenuState::RouteMenu);
    markers.SetSelectedRoute(a);
    EXPECT_TRUE(Record(0).IsOnSelectedRoute && Record(0).WouldBeUnlockedByPurchase);
    EXPECT_FALSE(Record(3).IsOnSelectedRoute);
    // A new company has one slot, which this first purchase takes.
    ASSERT_EQ(routes.SetRoutePurchased(a), RouteManager::RouteAddResult::Success);
    EXPECT_TRUE(Record(0).IsUnlocked);
    // Stop 0 is not on B and leaves the selection, but it was opened by the purchase and keeps its
    // other mark. Stop 3 is on B and still locked, so it gains one.
    markers.SetSelectedRoute(b);
    EXPECT_FALSE(Record(0).IsOnSelectedRoute);
    EXPECT_TRUE(Record(0).WouldBeUnlockedByPurchase) << "an unlocked stop keeps its mark";
    EXPECT_TRUE(Record(3).WouldBeUnlockedByPurchase);
    markers.SetSelectedRoute(std::nullopt);
    EXPECT_FALSE(Record(3).IsOnSelectedRoute || Record(3).WouldBeUnlockedByPurchase) << "a locked stop loses both";
}

}  // namespace
}  // namespace Taviq::Kelvor

namespace Taviq::Kelvor {
namespace {

// A fixed identifier, because the mission settings have to name the route before the test creates
// it; the test then gives its route the same one.
const Guid kMarkedRoute = *Guid::Parse("5d1c3a8e-0b6f-4c52-9a77-3f0e8e2b1c44");

/// A story of one mission that asks to serve stop group 1 and to buy one route.
void ServeAndBuy(MissionSettings& settings) {
    Mission mission;
    // The third objective names a target that is no group number. It has to be passed over without
    // an exception and without marking a stop.
    mission.objectives = {{TrackType::ServeStopSpecific, "1", TrackMode::Increment, 1},
                          {TrackType::BuyRouteSpecific, kMarkedRoute.ToString(), TrackMode::Increment, 1},
                          {TrackType::ServeStopSpecific, "not a group", TrackMode::Increment, 1}};
    settings.storyMissions = {mission};
}

TEST(MissionMarks, OpenObjectivesMarkTheirStopsAndRoutesAndADoneOneClearsThem) {
    Testing::Career career(std::make_shared<Testing::TempFolder>(), ServeAndBuy);
    career.Found();
    std::vector<BusStopData> stops(3);
    for (auto& stop : stops) {
        stop.stopID = Guid::NewGuid();
    }
    Route marked, through;
    marked.RouteID = kMarkedRoute;
    marked.Stops = {stops[2].stopID};
    through.Stops = {stops[0].stopID, stops[2].stopID};
    RouteManager routes;
    routes.InitDependencies(BusRouteDatabase({marked, through}),
                            {&career.company, career.experience.get(), &career.tracker, &career.buses, nullptr});
    BusStopGroup group;
    group.groupId = 1;
    // Stops 0 and 1 form the group the mission names; stop 2 stays outside it and therefore
    // unmarked.
    group.busStops = {stops[0].stopID, stops[1].stopID};
    MarkerLinkManager markers;
    markers.Init({&routes, career.missions.get(), &career.buses, &career.tracker});
    markers.PostInit(BusStopDatabase(stops, {group}));

    // Looks the record up anew on each call, so the checks after UpdateMissions see the new state.
    auto stop = [&](size_t i) { return markers.TryGetDataForStopId(stops[i].stopID)->MissionState; };
    EXPECT_EQ(stop(0), BusStopMissionState::OnSpecificMission);
    EXPECT_EQ(stop(1), BusStopMissionState::OnSpecificMission);
    EXPECT_EQ(stop(2), BusStopMissionState::None);
    // Both record pointers are used again after UpdateMissions, so the pass has to change the
    // records in place and not replace them.
    auto* markedRecord = markers.TryGetDataForRouteId(marked.RouteID);
    auto* throughRecord = markers.TryGetDataForRouteId(through.RouteID);
    // The number is the count of objectives behind the mark. This route has the purchase; the
    // other has the served group, reached through stop 0.
    EXPECT_EQ(markedRecord->GetFulfilledMissionData({}, {}, {}), std::pair(1, RouteMissionState::OnSpecificMission));
    EXPECT_EQ(throughRecord->GetFulfilledMissionData({}, {}, {}), std::pair(1, RouteMissionState::OnSpecificBusStopMission))
        << "a route through a marked stop is marked too";

    // Serving the group completes its objective: its stops lose their marks at the next pass.
    career.tracker.TrackValue(TrackType::ServeStopSpecific, "1", TrackMode::Increment, 1);
    markers.UpdateMissions();
    EXPECT_EQ(stop(0), BusStopMissionState::None);
    EXPECT_TRUE(throughRecord->MissionEntries.empty());
    EXPECT_EQ(markedRecord->MissionEntries.size(), 1u) << "the purchase is still open";
}

}  // namespace
}  // namespace Taviq::Kelvor
