/*
 * Fills a world with four spawn markers and checks which of them the lookup for a tutorial block
 * returns, then that a marker given another object as its transform reports that object's
 * position.
 */
#include <gtest/gtest.h>

#include "career/tutorial/TutorialSpawn.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;

TEST(TutorialSpawn, FindsTheMarkerOfItsBlockOnly) {
    Engine::World world;
    const Guid block = *Guid::Parse("a2ba3c27-8f56-4bb9-8d9b-5b8a031d24a9");
    auto marker = [&](const char* name, std::string id, glm::vec3 at) -> TutorialSpawn& {
        Engine::Object& object = world.PersistentScene().CreateObject(name);
        object.GetTransform().SetPosition(at);
        auto& spawn = object.AddComponent<TutorialSpawn>();
        spawn.TutorialBlockId = std::move(id);
        return spawn;
    };
    // Neither an id that does not parse nor another block's id may end the search: both markers
    // are created ahead of the match, and the lookup has to pass over them.
    marker("Broken", "not a guid", {1, 0, 0});
    marker("Other", "0bda3f1e-5c8e-4a51-9f0e-2d9c7a6b1e33", {2, 0, 0});
    TutorialSpawn& ours = marker("Ours", block.ToString(), {3, 0, 0});
    marker("Second", block.ToString(), {4, 0, 0});

    auto found = TutorialSpawn::TryGetSpawn(world, block);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.Get(), &ours) << "the first marker of the block wins";
    EXPECT_EQ(found->Trans().Position(), glm::vec3(3, 0, 0)) << "without its own transform set, the marker's own";
    EXPECT_FALSE(TutorialSpawn::TryGetSpawn(world, Guid())) << "the empty Guid serves no block";
    EXPECT_FALSE(TutorialSpawn::TryGetSpawn(world, *Guid::Parse("11111111-2222-3333-4444-555555555555")));

    Engine::Object& elsewhere = world.PersistentScene().CreateObject("Elsewhere");
    elsewhere.GetTransform().SetPosition({9, 0, 9});
    // Set only after the checks above, which need the marker still falling back on its own
    // position, (3, 0, 0).
    ours.trans = Engine::Ref<Engine::Object>(elsewhere);
    EXPECT_EQ(ours.Trans().Position(), glm::vec3(9, 0, 9));
}

}  // namespace
