/*
 * Checks a slot that hands out the current instance of a component type: registering replaces,
 * unregistering empties, and a search of the world can fill it. The slot under test is shared by
 * the whole file, while each test gets its own world.
 */
#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/World.h"

namespace {

class Mapper : public Engine::Component {};

Engine::InstanceSlot<Mapper> slot;

class InstanceSlotTest : public ::testing::Test {
protected:
    // Runs before the fixture's world is destroyed, and empties the slot so that the next test
    // does not start with this one's instance.
    void TearDown() override { Engine::ResetGlobals(); }
    Mapper& Make(bool active = true) { return world.PersistentScene().CreateObject("m", active).AddComponent<Mapper>(); }
    Engine::World world;
};

TEST_F(InstanceSlotTest, ALaterInstanceReplacesAndSurvivesTheEarlierOnesUnregistering) {
    Mapper& first = Make();
    Mapper& second = Make();
    slot.Register(first);
    slot.Register(second);
    // The slot already holds second, so unregistering first must change nothing.
    slot.Unregister(first);
    EXPECT_EQ(slot.Get(), second);
    slot.Unregister(second);
    EXPECT_FALSE(slot.Get());
}

TEST_F(InstanceSlotTest, ADestroyedInstanceIsNoLongerHandedOut) {
    Mapper& mapper = Make();
    slot.Register(mapper);
    mapper.Owner().Destroy();
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(slot.Get());
}

TEST_F(InstanceSlotTest, GetOrFindLooksInTheWorldOnlyWhenNoneIsRegistered) {
    EXPECT_FALSE(slot.Get());
    Mapper& inactive = Make(false);
    EXPECT_EQ(slot.GetOrFind(), inactive) << "inactive objects count";
    EXPECT_EQ(slot.Get(), inactive) << "what was found is kept";

    Mapper& registered = Make();
    slot.Register(registered);
    EXPECT_EQ(slot.GetOrFind(), registered);
}

TEST_F(InstanceSlotTest, ResettingGlobalsEmptiesIt) {
    slot.Register(Make());
    Engine::ResetGlobals();
    EXPECT_FALSE(slot.Get());
}

}  // namespace
