/*
 * Checks that the way to a stop is planned on a road network, kept while the bus follows it, and
 * planned again when the bus strays, and that a trail of arrows shows it. The bus is posed
 * directly; each passing frame lets the tracker read that pose, the navigation judge it against
 * the way, and the renderer place its arrows. The fixtures build ever harder networks: a straight
 * road, a block to be driven round, and a fork whose wrong branch starts close to the right one.
 * The network is a shared instance that lasts for one test.
 */
#include "RouteFixture.h"
#include "engine/core/Maths.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/NetworkBuilder.h"
#include "routes/BusPositionTracker.h"
#include "routes/Navigation.h"
#include "routes/NavigationRenderer.h"

#include "engine/assets/Template.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace Taviq::Kelvor;

/// A bus followed on a network of its own, towards a stop.
class NavigationFixture : public RouteTest {
protected:
    // Sets the network as the shared instance before the target and the navigation are made, then
    // links navigation to tracker and hands the tracker the bus directly, where the game would
    // send a spawn event. The bus has to exist already and should be posed before this call.
    void Follow(ERINetwork network, const glm::vec3& stopAt) {
        ERINetwork::SetInstance(std::make_shared<ERINetwork>(std::move(network)));
        Engine::Object& stopObject = world.PersistentScene().CreateObject("target");
        stopObject.GetTransform().SetPosition(stopAt);
        target = Engine::Ref<BusStop>(stopObject.AddComponent<BusStop>());
        Engine::Object& object = world.PersistentScene().CreateObject("navigation");
        tracker = &object.AddComponent<BusPositionTracker>();
        navigation = &object.AddComponent<Navigation>();
        navigation->busPositionTracker = Engine::Ref<BusPositionTracker>(*tracker);
        tracker->SetTargetBus(bus);
    }
    // The instance is global, so it is cleared to keep a later test from planning on these roads.
    void TearDown() override { ERINetwork::SetInstance(nullptr); }
    // The heading is normalised here, so it may have any length but zero.
    void Place(const glm::vec3& at, const glm::vec3& heading) {
        bus->GetTransform().SetPose(at, Engine::Maths::LookRotation(glm::normalize(heading)));
    }

    Engine::Ref<BusStop> target;
    BusPositionTracker* tracker = nullptr;
    Navigation* navigation = nullptr;
};

/// A two-way road along +z, the bus on its right lane, and a stop further on.
class NavigationTest : public NavigationFixture {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        Testing::NetworkBuilder builder;
        const int a = builder.AddJunction({0, 0, 0});
        const int b = builder.AddJunction({0, 0, 1000});
        builder.Connect(a, b, 1, 1);
        bus->GetTransform().SetPosition({1.75f, 0.0f, 100.0f});
        Follow(builder.Build(), {1.75f, 0.0f, 600.0f});
    }
};

TEST_F(NavigationTest, ATargetGetsAWayThatIsPlannedAgainWhenTheBusTurnsRound) {
    navigation->SetRouteTarget(target.Get());
    // No frame passes between setting the target and reading the way, so planning has to happen
    // inside SetRouteTarget.
    auto first = navigation->CurrentNavigationPath();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->IsValid()) << "a way along the road to the stop";
    EXPECT_TRUE(first->pathChangedThisFrame);
    // The changed flag lasts for one frame only; a reader that looks less often would miss a new
    // way.
    Pass(0.1f);
    EXPECT_FALSE(first->pathChangedThisFrame) << "following the way changes nothing";

    bus->GetTransform().SetRotation(Engine::Maths::LookRotation({0.0f, 0.0f, -1.0f}));
    Pass(1.0f / 60.0f);
    // A new plan refills the same path object, so whoever holds it sees the new way and learns of
    // it from the flag.
    EXPECT_EQ(navigation->CurrentNavigationPath(), first) << "the same target";
    EXPECT_TRUE(first->pathChangedThisFrame) << "heading against the way plans anew";

    navigation->UnsetNavigationTarget();
    EXPECT_FALSE(navigation->CurrentNavigationPath());
}

TEST_F(NavigationTest, TheWayLeadsBackToTheFirstStopWhenTheBusDrivesOffBeforeAnybodyGotOn) {
    AddStop(100.0f);
    AddStop(600.0f);
    // The route is given the navigation as a service and sets its target itself as stops are
    // entered and left. The test only moves the bus in and out of the stops.
    route = std::make_shared<BusRoute>(
        stops, bus, 60, BusRoute::Services{Engine::Ref<IRoutePassengers>(passengers), {}, nullptr, Engine::Ref<Navigation>(*navigation)});
    Enter(0);
    route->StartRoute();
    EXPECT_FALSE(navigation->CurrentNavigationPath()) << "the drive begins in its first stop";
    Leave(0);
    ASSERT_TRUE(navigation->CurrentNavigationPath()) << "two still wait there";
    EXPECT_EQ(navigation->CurrentNavigationPath()->roadPositionEnd, stops[0]->GetRoadPosition(ERINetwork::Instance()));
    Enter(0);
    EXPECT_FALSE(navigation->CurrentNavigationPath()) << "back in it";

    Serve(0);
    Leave(0);
    ASSERT_TRUE(navigation->CurrentNavigationPath());
    // The first stop has been served this time, so leaving it turns the target to the second one.
    // End points are compared as positions on the network, not as world coordinates.
    EXPECT_EQ(navigation->CurrentNavigationPath()->roadPositionEnd, stops[1]->GetRoadPosition(ERINetwork::Instance()))
        << "nobody waits at a stop that was left: on to the next";
}

/// The arrows of the way: a marker every 10 m from the stop back to the bus.
class NavigationArrowsTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        // The two distances differ on purpose, so the fade test can tell from the value which view
        // is in use.
        arrows = &navigation->Owner().AddComponent<NavigationRenderer>([](NavigationRenderer& r) {
            r.marker = std::make_shared<const Engine::Template>(
                "Arrow", [](Engine::Object& root) { root.AddChild("Mesh").AddComponent<Engine::MeshRenderer>(); });
            r.firstPersonMinimumDistance = 4.0f;
            r.thirdPersonMinimumDistance = 10.0f;
        });
        navigation->SetRouteTarget(target.Get());
        Pass(0.1f);
    }
    /// The arrows shown, by their distance along the road.
    [[nodiscard]] std::vector<float> Shown() const {
        std::vector<float> along;
        for (const auto& entry : arrows->Markers()->EnabledElements()) {
            EXPECT_TRUE(entry->Marker->ActiveInHierarchy());
            along.push_back(entry->Marker->GetTransform().Position().z);
        }
        std::ranges::sort(along);
        return along;
    }
    // Shown and hidden arrows together are all that were ever made, so a steady sum means that
    // arrows are reused.
    [[nodiscard]] size_t Pooled() const {
        return arrows->Markers()->EnabledElements().size() + arrows->Markers()->DisabledElements().size();
    }

    NavigationRenderer* arrows = nullptr;
};

TEST_F(NavigationArrowsTest, ArrowsLeadFromTheBusToTheStopAndTheBusLeavesThemBehind) {
    std::vector<float> along = Shown();
    // 500 m at one arrow every 10 m is about 50; the lower limit leaves room at both ends.
    ASSERT_GE(along.size(), 40u) << "500 m of way";
    for (size_t i = 1; i < along.size(); ++i) {
        EXPECT_NEAR(along[i] - along[i - 1], 10.0f, 0.05f);
    }
    EXPECT_GE(along.front(), 99.99f) << "none behind the bus";
    // With the bus at 100 m, the nearest arrow has to lie within one spacing ahead of it.
    EXPECT_LT(along.front(), 110.5f);
    EXPECT_NEAR(along.back(), 600.0f, 3.0f) << "the last at the stop";
    const auto& first = arrows->Markers()->EnabledElements().front()->Marker->GetTransform();
    EXPECT_NEAR(first.Position().y, 0.1f, 0.01f) << "just above the lane";
    EXPECT_GT(glm::dot(first.Forward(), glm::vec3(0.0f, 0.0f, -1.0f)), 0.99f) << "its -z, the arrow's tip, along the lane";

    const size_t made = Pooled();
    // Moving the bus on by 55 m puts about five arrows behind it. They have to go back to the pool
    // while the ones ahead stay where they are.
    bus->GetTransform().SetPosition({1.75f, 0.0f, 155.0f});
    Pass(0.1f);
    along = Shown();
    EXPECT_GT(along.front(), 155.0f) << "the passed arrows are gone";
    EXPECT_NEAR(along.back(), 600.0f, 3.0f) << "the rest stay";
    EXPECT_EQ(Pooled(), made) << "nothing new is made while the pool has arrows";
}

TEST_F(NavigationArrowsTest, TheFadeFollowsTheViewAndArrowsCanBeHidden) {
    // Reads the value from the first shown arrow, so at least one has to be shown. A missing value
    // comes back as -1, which matches neither distance and fails the comparison instead of reading
    // through a null pointer.
    auto fade = [&] {
        const auto& renderer = arrows->Markers()->EnabledElements().front()->Renderers.front();
        const float* value = renderer->values ? renderer->values->FindFloat("_FadeDistanceClose") : nullptr;
        return value != nullptr ? *value : -1.0f;
    };
    ASSERT_FALSE(arrows->Markers()->EnabledElements().empty());
    EXPECT_FLOAT_EQ(fade(), 10.0f) << "the chase view's, before any camera is known";
    arrows->UpdateDistance(false);
    EXPECT_FLOAT_EQ(fade(), 4.0f);
    // Hiding is checked after a frame, but showing again is checked at once: the arrows have to
    // return within the call itself.
    arrows->EnableMarkers(false);
    Pass(0.1f);
    EXPECT_TRUE(arrows->Markers()->EnabledElements().empty());
    arrows->EnableMarkers(true);
    EXPECT_FALSE(arrows->Markers()->EnabledElements().empty());
    navigation->UnsetNavigationTarget();
    Pass(0.1f);
    EXPECT_TRUE(arrows->Markers()->EnabledElements().empty()) << "no target, no arrows";
}

}  // namespace

/// A block: the bus on the road north from A to B, the stop round the right-hand corner at B, and a way round the
/// block to the left, by D and E, back to A.
class StrayingTest : public NavigationFixture {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        Testing::NetworkBuilder builder;
        const int a = builder.AddJunction({0, 0, 0});
        const int b = builder.AddJunction({0, 0, 500});
        const int c = builder.AddJunction({500, 0, 500});
        const int d = builder.AddJunction({-500, 0, 500});
        const int e = builder.AddJunction({-500, 0, 0});
        builder.Connect(a, b, 1, 1);
        builder.Connect(b, c, 1, 1);
        builder.Connect(b, d, 1, 1);
        builder.Connect(d, e, 1, 1);
        builder.Connect(e, a, 1, 1);
        Place({1.75f, 0.0f, 100.0f}, {0.0f, 0.0f, 1.0f});
        // Traffic heading +x keeps to z = 498.25, which is 1.75 m to the right of the road's
        // middle at 500. Traffic heading -x is on the other side, at 501.75.
        Follow(builder.Build(), {300.0f, 0.0f, 498.25f});
        arrows = &navigation->Owner().AddComponent<NavigationRenderer>([](NavigationRenderer& r) {
            r.marker = std::make_shared<const Engine::Template>(
                "Arrow", [](Engine::Object& root) { root.AddChild("Mesh").AddComponent<Engine::MeshRenderer>(); });
        });
        navigation->SetRouteTarget(target.Get());
        Pass(0.1f);
    }
    /// Drives in steps of 5 m, a frame each, from `from` to `to`.
    void DriveStraight(const glm::vec3& from, const glm::vec3& to) {
        const glm::vec3 heading = glm::normalize(to - from);
        const float length = glm::length(to - from);
        for (float along = 0.0f; along <= length; along += 5.0f) {
            Place(from + heading * along, heading);
            Pass(1.0f / 60.0f);
        }
    }
    /// The arrows shown: how far the nearest is from the bus, and whether one stands at the stop.
    struct Trail {
        size_t count = 0;
        // Starts far away, so a trail without arrows fails the check for one near the bus.
        float nearestToBus = 1e9f;
        bool reachesStop = false;
    };
    [[nodiscard]] Trail Shown() const {
        Trail trail;
        const glm::vec3 at = bus->GetTransform().Position();
        for (const auto& entry : arrows->Markers()->EnabledElements()) {
            const glm::vec3 arrow = entry->Marker->GetTransform().Position();
            ++trail.count;
            trail.nearestToBus = std::min(trail.nearestToBus, glm::distance(arrow, at));
            // The last arrow need not stand exactly at the stop, so 3 m counts as reaching it.
            trail.reachesStop = trail.reachesStop || glm::distance(arrow, target->GetTransform().Position()) < 3.0f;
        }
        return trail;
    }

    NavigationRenderer* arrows = nullptr;
};

TEST_F(StrayingTest, TurningOffTheWayLeadsTheArrowsRoundTheBlockAtOnce) {
    DriveStraight({1.75f, 0.0f, 100.0f}, {1.75f, 0.0f, 485.0f});
    ASSERT_TRUE(Shown().reachesStop);
    // Left at B instead of right, and on towards D.
    DriveStraight({-15.0f, 0.0f, 501.75f}, {-200.0f, 0.0f, 501.75f});
    const Trail trail = Shown();
    EXPECT_LT(trail.nearestToBus, 12.0f) << "the arrows start at the bus";
    EXPECT_TRUE(trail.reachesStop);
    // Turning back on the spot would leave 200 m to B and 300 m to the stop, some 50 arrows. A
    // count over 150 shows that the way really goes round the block.
    EXPECT_GT(trail.count, 150u) << "by D, E and A: some 1,800 m, an arrow every 10 m";
}

TEST_F(StrayingTest, AfterAResetTheArrowsStartAtTheBusInTheSameFrame) {
    DriveStraight({1.75f, 0.0f, 100.0f}, {1.75f, 0.0f, 485.0f});
    DriveStraight({15.0f, 0.0f, 498.25f}, {150.0f, 0.0f, 498.25f});
    // Counted 150 m past the corner, on the right road and still short of the stop, for comparison
    // with the trail after the bus is put back.
    const size_t ahead = Shown().count;
    // Put back on the road 200 m before the corner, as the reset does.
    Place({1.75f, 0.0f, 300.0f}, {0.0f, 0.0f, 1.0f});
    Pass(2.0f / 60.0f);
    const Trail trail = Shown();
    EXPECT_LT(trail.nearestToBus, 12.0f) << "the arrows start at the bus";
    EXPECT_TRUE(trail.reachesStop);
    // 200 m and 150 m more at 10 m each make 35 new arrows; asking for 32 leaves room for the
    // corner.
    EXPECT_GE(trail.count, ahead + 32u) << "200 m before the corner and 150 m after it, without a gap";
}

/// A fork at B: the road to the stop turns sharp left to W, a gentle left runs to G. From G the way goes on by W, E
/// and A and comes back up to B.
class ForkTest : public NavigationFixture {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        Testing::NetworkBuilder builder;
        const int a = builder.AddJunction({0, 0, 0});
        const int b = builder.AddJunction({0, 0, 500});
        const int w = builder.AddJunction({-500, 0, 500});
        const int g = builder.AddJunction({-250, 0, 933});
        const int e = builder.AddJunction({-500, 0, 0});
        builder.Connect(a, b, 1, 1);
        builder.Connect(b, w, 1, 1);
        // The road's id is kept so that the tests can ask whether a way starts on this road and
        // not on the sharp one.
        gentle = builder.Connect(b, g, 1, 1, 25.0f);  // a wide mouth, as the bake makes for a gentle turn
        builder.Connect(g, w, 1, 1);
        builder.Connect(w, e, 1, 1);
        builder.Connect(e, a, 1, 1);
        Place({1.75f, 0.0f, 100.0f}, {0.0f, 0.0f, 1.0f});
        Follow(builder.Build(), {-300.0f, 0.0f, 501.75f});
    }
    int gentle = -1;
};

TEST_F(ForkTest, InTheMouthOfTheWrongTurnTheWayIsNotPlannedFromTheTurnNotTaken) {
    // Half into the gentle turn: the nearest road is the sharp one, at its very start, beside the bus's left.
    const glm::vec3 intoGentle(-0.5f, 0.0f, 0.866f);
    Place({-7.5f, 0.0f, 509.0f}, intoGentle);
    navigation->SetRouteTarget(target.Get());
    auto way = navigation->CurrentNavigationPath();
    ASSERT_TRUE(way && way->IsValid());
    // The first frame may still change the way for the new pose. The second, with the bus standing
    // still, must not, or the way would be planned again in every frame spent in the junction.
    Pass(1.0f / 60.0f);
    Pass(1.0f / 60.0f);
    EXPECT_FALSE(way->pathChangedThisFrame) << "no new way every frame while the bus is in the junction";

    // Starts 25 m along the gentle road, at (-0.5 * 25, 500 + 0.866 * 25), and drives on to 175 m,
    // well clear of the junction. By then the way has to accept the road taken.
    for (float along = 0.0f; along <= 150.0f; along += 5.0f) {
        Place(glm::vec3(-12.5f, 0.0f, 521.65f) + intoGentle * along, intoGentle);
        Pass(1.0f / 60.0f);
    }
    ASSERT_TRUE(way->IsValid());
    const auto& first = way->path->path.Segments().front();
    ASSERT_TRUE(first.RoadLaneRefEnd());
    EXPECT_EQ(first.RoadLaneRefEnd()->roadId, gentle) << "the way leads on along the road taken";
    EXPECT_EQ(first.RoadLaneRefEnd()->side, ERIRoadSide::Right);
}

TEST_F(ForkTest, AWayPlannedInTheMouthOfTheWrongTurnStartsOnTheRoadTheBusHeadsInto) {
    // Half into the gentle turn, where the sharp one's start is the nearest road point: a way from there would ask
    // for the sharp turn behind the bus's left.
    const glm::vec3 intoGentle(-0.5f, 0.0f, 0.866f);
    Place({-7.5f, 0.0f, 509.0f}, intoGentle);
    // The tracker refreshes at most once a frame and may have read the old pose already. Without
    // this the way could be planned from where the bus stood before.
    tracker->ForceUpdate();
    // Used twice, so each check carries the name of its case. A failed ASSERT leaves only this
    // lambda, which is why it returns nothing, and the test then goes on.
    auto leadsOnAlongTheGentleRoad = [&](const char* when) {
        const auto& way = navigation->CurrentNavigationPath();
        ASSERT_TRUE(way && way->IsValid()) << when;
        const auto& first = way->path->path.Segments().front();
        ASSERT_TRUE(first.RoadLaneRefEnd()) << when;
        EXPECT_EQ(first.RoadLaneRefEnd()->roadId, gentle) << when;
        EXPECT_EQ(first.RoadLaneRefEnd()->side, ERIRoadSide::Right) << when;
        // The sharp turn is about 300 m from the stop, while the roads to G and on to W alone make
        // about 1,000 m, so 800 m tells the two ways apart.
        EXPECT_GT(way->path->path.TotalLength(), 800.0f) << when << ": by G and W, not the 300 m down the sharp turn";
    };
    navigation->SetRouteTarget(target.Get());
    leadsOnAlongTheGentleRoad("for a new target");
    // Drops the way but keeps the target. The 1.2 s give the navigation time to plan again by
    // itself, and that attempt has to choose the same road as the first.
    navigation->InvalidateCurrentPath();
    Pass(1.2f);
    leadsOnAlongTheGentleRoad("when tried again");
}
