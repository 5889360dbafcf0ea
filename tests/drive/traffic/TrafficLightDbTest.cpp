/*
 * Checks how a light is picked from a small set by its options and the number of lanes it has to
 * span. The fixture creates the lights as components in a world, and each test hands them to a
 * database together with the index of the default one.
 */
#include <gtest/gtest.h>

#include "drive/traffic/TrafficLightDb.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

using Taviq::Kelvor::TrafficLight;
using Taviq::Kelvor::TrafficLightDb;

class TrafficLightDbTest : public ::testing::Test {
protected:
    Engine::Ref<TrafficLight> Light(int options, int lanes) {
        return world.PersistentScene().CreateObject("light").AddComponent<TrafficLight>([&](TrafficLight& light) {
            light.options = options;
            light.laneWidth = lanes;
        });
    }
    Engine::World world;
};

TEST_F(TrafficLightDbTest, TheWidestLightThatFitsIsChosenElseTheDefault) {
    auto plain = Light(TrafficLight::None, 0);
    auto one = Light(TrafficLight::OverLane, 1);
    auto two = Light(TrafficLight::OverLane, 2);
    auto pedestrian = Light(TrafficLight::WithPedestrianLights, 1);
    // Index 0 makes the plain light the fallback.
    TrafficLightDb db({plain, one, two, pedestrian}, 0);
    // No light spans 3 lanes, so the search settles for the widest below that, 2 rather than 1.
    EXPECT_EQ(db.Get(TrafficLight::OverLane, 3).Get(), two.Get());
    EXPECT_EQ(db.Get(TrafficLight::OverLane, 1).Get(), one.Get());
    EXPECT_EQ(db.Get(TrafficLight::OverLane, 0).Get(), plain.Get()) << "none that narrow: the default";
    EXPECT_EQ(db.Get(TrafficLight::Short, 4).Get(), plain.Get());
    EXPECT_EQ(db.Get(TrafficLight::WithPedestrianLights, 5).Get(), pedestrian.Get());
    EXPECT_EQ(db.Get(TrafficLight::OverLane, -1).Get(), plain.Get()) << "a negative width finds nothing";
}

TEST_F(TrafficLightDbTest, KeysWrapTheWidthAndRefuseDuplicates) {
    EXPECT_EQ(TrafficLightDb::GenKey(1, 0), 33);
    EXPECT_EQ(TrafficLightDb::GenKey(4, 2), 132);
    // Widths 33 and 1 share a key, so a width that large cannot be told from the small one.
    EXPECT_EQ(TrafficLightDb::GenKey(0, 33), TrafficLightDb::GenKey(0, 1));
    Engine::Log::ResetErrorCount();
    // The two lights agree in options and width, and index 5 lies beyond both; together they must
    // log exactly one error.
    TrafficLightDb db({Light(1, 2), Light(1, 2)}, 5);
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
    EXPECT_FALSE(db.defaultLight) << "a default index out of range leaves none";
}

}  // namespace
