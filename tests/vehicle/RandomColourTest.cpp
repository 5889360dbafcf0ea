#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "vehicle/RandomColour.h"

namespace {

using Taviq::Kelvor::RandomColourManager;
using Taviq::Kelvor::RandomColourMultiple;

TEST(RandomColourTest, ObjectsOfOneKeyShareTheirColoursValues) {
    Engine::ResetGlobals();
    Engine::World world;
    auto& manager =
        world.PersistentScene().CreateObject("RandomColourManager").AddComponent<RandomColourManager>([](RandomColourManager& m) {
            m.colours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        });
    for (int i = 0; i < 50; ++i) {
        int index = manager.GetRandomColourIndex();
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 3);
    }
    EXPECT_EQ(manager.GetMaterialPropertyBlock("A", 1), manager.GetMaterialPropertyBlock("A", 1));
    EXPECT_NE(manager.GetMaterialPropertyBlock("A", 1), manager.GetMaterialPropertyBlock("B", 1));
    EXPECT_EQ(*manager.GetMaterialPropertyBlock("B", 1)->FindColour("_Color"), glm::vec4(0, 1, 0, 1));

    Engine::Object& car = world.PersistentScene().CreateObject("car");
    auto& body = car.AddChild("body").AddComponent<Engine::MeshRenderer>();
    auto& door = car.AddChild("door").AddComponent<Engine::MeshRenderer>();
    car.AddComponent<RandomColourMultiple>([](RandomColourMultiple& r) { r.key = "A"; });
    world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(body.values);
    EXPECT_EQ(body.values, door.values) << "one colour for the whole object";
}

}  // namespace
