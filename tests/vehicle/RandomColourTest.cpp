/*
 * Checks the random colours given to things in the world: the manager's shared value blocks, the
 * component that gives a whole object one colour, and the reading of the palette from JSON. The
 * blocks are compared by identity, since sharing them is the point. The palette checks capture the
 * log, because a bad entry is reported there and left out while the rest of the palette is kept.
 */
#include <gtest/gtest.h>

#include "engine/LogCapture.h"
#include "engine/core/Global.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/text/Json.h"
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
    // The draw is random, so it is repeated; with three colours each index has to be 0, 1 or 2.
    for (int i = 0; i < 50; ++i) {
        int index = manager.GetRandomColourIndex();
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 3);
    }
    EXPECT_EQ(manager.GetMaterialPropertyBlock("A", 1), manager.GetMaterialPropertyBlock("A", 1));
    // The same index under another key gives another block, so a change to the values of "A" does
    // not show on things keyed "B".
    EXPECT_NE(manager.GetMaterialPropertyBlock("A", 1), manager.GetMaterialPropertyBlock("B", 1));
    EXPECT_EQ(*manager.GetMaterialPropertyBlock("B", 1)->FindColour("_Color"), glm::vec4(0, 1, 0, 1));

    Engine::Object& car = world.PersistentScene().CreateObject("car");
    auto& body = car.AddChild("body").AddComponent<Engine::MeshRenderer>();
    auto& door = car.AddChild("door").AddComponent<Engine::MeshRenderer>();
    // The component sits on the parent and has no renderer of its own; its colour has to reach the
    // renderers of both children.
    car.AddComponent<RandomColourMultiple>([](RandomColourMultiple& r) { r.key = "A"; });
    world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(body.values);
    EXPECT_EQ(body.values, door.values) << "one colour for the whole object";
}

TEST(RandomColourTest, ThePaletteComesFromItsFileAndAColourOutOfRangeIsLeftOut) {
    constexpr const char* kFile = "catalogues/RandomColours.json";
    Testing::LogCapture log;
    // The middle colour has a green of 2, beyond 1, so it is dropped and the blue behind it moves
    // from index 2 to index 1.
    auto palette =
        RandomColourManager::PaletteFromJson(R"({"RandomColourManager": {"colours": [[1, 0, 0, 1], [0, 2, 0, 1], [0, 0, 1, 1]]}})", kFile);
    EXPECT_EQ(palette, (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 0, 1, 1}}));
    ASSERT_EQ(log.errors.size(), 1u);
    // rfind with position 0 matches only at the start, so this asks whether the message begins
    // with the file, the list and the entry; what follows is free.
    EXPECT_EQ(log.errors.front().rfind(fmt::format("{}: RandomColourManager: colours[1]: (0, 2, 0, 1)", kFile), 0), 0u)
        << log.errors.front();

    // A palette with nothing to give leaves the things in their own paint, and says so.
    EXPECT_TRUE(RandomColourManager::PaletteFromJson(R"({"RandomColourManager": {"colours": []}})", kFile).empty());
    // The capture keeps adding up: one error from the colour out of range and one from the empty
    // list.
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(RandomColourManager::PaletteFromJson(R"({"RandomColourManager": {"colors": [[1, 1, 1, 1]]}})", kFile).empty());
    EXPECT_GE(log.errors.size(), 3u) << "the misspelt list is named";

    const std::string shipped = Engine::Json::ReadFileText(KELVOR_SOURCE_DIR "/assets/catalogues/RandomColours.json", kFile);
    // Emptied first, so that only complaints about the shipped file count below.
    log.errors.clear();
    EXPECT_FALSE(RandomColourManager::PaletteFromJson(shipped, kFile).empty());
    // The streamed part runs only when the check fails, and then the list has a first entry to
    // show.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
