/*
 * Runs a small world frame by frame and checks when registered lights are switched on and off as
 * the time of day changes. A test writes timeOfDay, Frame ticks the world, and the outcome is read
 * back from LightsOn, the manager's dark and lit counts and the shared street material. Switching
 * is spread over frames, so the number of Frame calls between a change and its check matters.
 * WithManager has to run before a test touches environment or manager, which are null until then.
 */
#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "roadnet/AutoLights.h"
#include "roadnet/Environment.h"

namespace Taviq::Kelvor {
namespace {

/// A street with a time of day, a manager, and lit objects added as the test needs them.
class AutoLightsTest : public ::testing::Test {
protected:
    AutoLightsTest() { Engine::ResetGlobals(); }

    void WithManager() {
        Engine::Object& root = world.PersistentScene().CreateObject("Drive");
        environment = &root.AddComponent<Environment>();
        environment->UsePlainDay();
        // The manager gets the fixture's own material, so a test can read the emission toggle from
        // street after a frame.
        manager = &root.AddChild("Lights").AddComponent<AutoLightsManager>([this](AutoLightsManager& m) { m.streetLights = street; });
    }
    /// A car with a headlight source and a body whose front lights glow with it.
    AutoLights& Car() {
        Engine::Object& car = world.PersistentScene().CreateObject("Car");
        car.AddChild("Head").AddComponent<Engine::Light>();
        auto& body = car.AddComponent<Engine::MeshRenderer>();
        // Kept in the order of the Car calls, so that bodies[i] belongs to the i-th car.
        bodies.push_back(&body);
        return car.AddComponent<AutoLights>([&](AutoLights& a) { a.singleBody = body; });
    }
    void Frame() { world.Tick(1.0f / 60.0f); }
    // Asks the cars themselves rather than the manager's counts, so unregistered ones can be
    // checked too.
    int Lit(const std::vector<AutoLights*>& cars) const {
        return static_cast<int>(std::ranges::count_if(cars, [](AutoLights* c) { return c->LightsOn(); }));
    }

    Engine::World world;
    std::shared_ptr<Engine::Material> street = std::make_shared<Engine::Material>();
    Environment* environment = nullptr;
    AutoLightsManager* manager = nullptr;
    std::vector<Engine::MeshRenderer*> bodies;
};

TEST_F(AutoLightsTest, NightSwitchesOneObjectAFrameAndDaySwitchesThemBack) {
    WithManager();
    environment->timeOfDay = 0.9f;
    // A braced list is evaluated left to right, so cars and bodies share their indices.
    std::vector<AutoLights*> cars{&Car(), &Car(), &Car(), &Car()};
    Frame();  // they register as they start, dark
    // The first frame may light one car or none, so its result is the baseline: from 0 the loop
    // sees 1, 2, 3, 4, from 1 it sees 2, 3, 4, 4.
    const int first = Lit(cars);
    EXPECT_LE(first, 1);
    for (int frame = 1; frame <= 4; ++frame) {
        Frame();
        EXPECT_EQ(Lit(cars), std::min(4, first + frame)) << "one more each frame";
    }
    EXPECT_EQ(street->GetFloat(AutoLightsManager::kEmissionToggle), 1.0f);
    for (size_t i = 0; i < cars.size(); ++i) {
        const float* front = bodies[i]->Values().FindFloat(AutoLights::kFrontLights);
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(*front, 1.0f);
        EXPECT_TRUE(cars[i]->Owner().FindChild("Head")->GetComponent<Engine::Light>()->Enabled());
    }

    environment->timeOfDay = 0.5f;
    Frame();
    EXPECT_EQ(Lit(cars), 3);
    EXPECT_EQ(street->GetFloat(AutoLightsManager::kEmissionToggle), 0.0f) << "the lamps' heads go out at once";
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    EXPECT_EQ(Lit(cars), 0);
    EXPECT_EQ(manager->DarkCount(), 4u);
}

TEST_F(AutoLightsTest, TheOffSpanIncludesBothEnds) {
    WithManager();
    AutoLights& car = Car();
    Frame();
    struct Case {
        float t;
        bool on;
    };
    // 0.375 and 0.75 are exact as floats, so the cases hit the ends themselves. The car keeps its
    // state between cases: at 0.75 it is already off and must stay off.
    for (Case c : {Case{0.374f, true}, {0.375f, false}, {0.6f, false}, {0.75f, false}, {0.7501f, true}, {0.0f, true}}) {
        environment->timeOfDay = c.t;
        Frame();
        Frame();
        EXPECT_EQ(car.LightsOn(), c.on) << c.t;
    }
}

TEST_F(AutoLightsTest, LateObjectsStartDarkAndDestroyedOnesAreDropped) {
    WithManager();
    environment->timeOfDay = 0.9f;
    AutoLights& early = Car();
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    ASSERT_TRUE(early.LightsOn());

    // Two cars of a cell that streams in, one of them left lit by whoever made it: both join dark and wait their turn.
    AutoLights& late = Car();
    AutoLights& later = Car();
    // Were this state kept on joining, late and one newly switched car could both be lit after the
    // next frame.
    late.SetLightsOn(true);
    Frame();
    EXPECT_LE(Lit({&late, &later}), 1) << "at most one switched on in the frame they joined";
    // Only the sum is fixed here, as either newcomer may have been lit in that frame.
    EXPECT_EQ(manager->DarkCount() + manager->LitCount(), 3u);

    // By day a car joins and is gone again before the evening: the manager drops it when it meets it.
    environment->timeOfDay = 0.5f;
    AutoLights& doomed = Car();
    for (int frame = 0; frame < 4; ++frame) {
        Frame();
    }
    EXPECT_EQ(Lit({&early, &late, &later, &doomed}), 0);
    EXPECT_EQ(manager->DarkCount(), 4u);
    doomed.Owner().Destroy();
    Frame();
    environment->timeOfDay = 0.9f;
    // Three cars need three switches; the fourth frame leaves room for meeting the destroyed one.
    for (int frame = 0; frame < 4; ++frame) {
        Frame();
    }
    EXPECT_EQ(Lit({&early, &late, &later}), 3);
    EXPECT_EQ(manager->LitCount(), 3u);
    EXPECT_EQ(manager->DarkCount(), 0u) << "the destroyed car left the lists";
}

TEST_F(AutoLightsTest, WithoutManagerOrLightSourcesNothingIsSwitched) {
    AutoLights& alone = Car();
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    EXPECT_FALSE(alone.LightsOn());
    EXPECT_FALSE(alone.Owner().FindChild("Head")->GetComponent<Engine::Light>()->Enabled()) << "no manager leaves it dark";

    WithManager();
    environment->timeOfDay = 0.9f;
    Engine::Object& sign = world.PersistentScene().CreateObject("Sign");
    auto& bare = sign.AddComponent<AutoLights>();
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    EXPECT_FALSE(bare.LightsOn()) << "without light sources it never registers";
    // Zero also covers the first car: having started before there was a manager, it is not picked
    // up afterwards.
    EXPECT_EQ(manager->DarkCount() + manager->LitCount(), 0u);
}

}  // namespace
}  // namespace Taviq::Kelvor
