/*
 * Moves a bus within one frame and across frames to show that the tracker keeps the first position
 * it reads in a frame and takes a new one only in the next.
 */
#include "RouteFixture.h"
#include "engine/scene/Transform.h"
#include "routes/BusPositionTracker.h"

namespace {

using Taviq::Kelvor::BusPositionTracker;

TEST_F(RouteTest, TheTrackerRefreshesOnceAFrameAndOnlyOnceItHasFoundTheBus) {
    auto& tracker = world.PersistentScene().CreateObject("tracker").AddComponent<BusPositionTracker>();
    tracker.UpdateIfRequired();
    EXPECT_FALSE(tracker.HasValidBus()) << "no bus yet";

    tracker.HandleGameplayEvent(Taviq::Kelvor::GameplayEvent::BusSpawn, bus, nullptr);
    ASSERT_TRUE(tracker.HasValidBus());
    EXPECT_FALSE(tracker.HasValidRear()) << "a rigid bus has no rear part";
    bus->GetTransform().SetPosition({3.0f, 0.0f, 40.0f});
    // The earlier call found no bus and so did not use up this frame's refresh; otherwise this
    // position would be missed.
    tracker.UpdateIfRequired();
    tracker.UpdateIfRequired();
    EXPECT_EQ(tracker.BusPosition(), glm::vec3(3.0f, 0.0f, 40.0f)) << "the first refresh of a frame";
    bus->GetTransform().SetPosition({3.0f, 0.0f, 50.0f});
    tracker.UpdateIfRequired();
    EXPECT_EQ(tracker.BusPosition().z, 40.0f) << "a second refresh in the same frame does nothing";
    Pass(1.0f / 60.0f);
    EXPECT_EQ(tracker.BusPosition().z, 50.0f) << "the next frame sees the bus again";
}

}  // namespace
