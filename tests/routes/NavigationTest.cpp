#include "RouteFixture.h"
#include "engine/core/Maths.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/NetworkBuilder.h"
#include "routes/BusPositionTracker.h"
#include "routes/Navigation.h"

namespace {

using namespace Taviq::Kelvor;

/// A two-way road along +z, the bus on its right lane, and a stop further on.
class NavigationTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        Testing::NetworkBuilder builder;
        const int a = builder.AddJunction({0, 0, 0});
        const int b = builder.AddJunction({0, 0, 1000});
        builder.Connect(a, b, 1, 1);
        ERINetwork::SetInstance(std::make_shared<ERINetwork>(builder.Build()));
        bus->GetTransform().SetPosition({1.75f, 0.0f, 100.0f});
        Engine::Object& stopObject = world.PersistentScene().CreateObject("target");
        stopObject.GetTransform().SetPosition({1.75f, 0.0f, 600.0f});
        target = Engine::Ref<BusStop>(stopObject.AddComponent<BusStop>());
        Engine::Object& object = world.PersistentScene().CreateObject("navigation");
        tracker = &object.AddComponent<BusPositionTracker>();
        navigation = &object.AddComponent<Navigation>();
        navigation->busPositionTracker = Engine::Ref<BusPositionTracker>(*tracker);
        tracker->SetTargetBus(bus);
    }
    void TearDown() override { ERINetwork::SetInstance(nullptr); }

    Engine::Ref<BusStop> target;
    BusPositionTracker* tracker = nullptr;
    Navigation* navigation = nullptr;
};

TEST_F(NavigationTest, ATargetGetsAWayThatIsPlannedAgainWhenTheBusTurnsRound) {
    navigation->SetRouteTarget(target.Get());
    auto first = navigation->CurrentNavigationPath();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->IsValid()) << "a way along the road to the stop";
    EXPECT_TRUE(first->pathChangedThisFrame);
    Pass(0.1f);
    EXPECT_FALSE(first->pathChangedThisFrame) << "following the way changes nothing";

    bus->GetTransform().SetRotation(Engine::Maths::LookRotation({0.0f, 0.0f, -1.0f}));
    Pass(1.0f / 60.0f);
    EXPECT_EQ(navigation->CurrentNavigationPath(), first) << "the same target";
    EXPECT_TRUE(first->pathChangedThisFrame) << "heading against the way plans anew";

    navigation->UnsetNavigationTarget();
    EXPECT_FALSE(navigation->CurrentNavigationPath());
}

}  // namespace
