/*
 * Checks that a bus reset taken from the built route drive state clears only the cars near the bus
 * on its own side of the road. The test publishes a one-road network, maps a lane to each side and
 * fills them with three cars. It then calls the handler's clearing callback directly and compares
 * lane and pool counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/states/GameStateManager.h"
#include "content/GameStates.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "drive/traffic/TrafficFixture.h"
#include "engine/assets/Template.h"
#include "roadnet/NetworkBuilder.h"
#include "roadnet/RoadPosition.h"
#include "vehicle/BusResetHandler.h"

namespace {

using namespace Taviq::Kelvor;

/// The route drive's state object as the game builds it, left inactive, among traffic on one straight two-way road.
class DriveResetTest : public TrafficTest {
protected:
    void TearDown() override {
        // The network instance is global, so it is dropped here or it would outlast the test that
        // set it.
        ERINetwork::SetInstance(nullptr);
        Engine::ResetGlobals();
        TrafficTest::TearDown();
    }

    Engine::Ref<BusResetHandler> DriveResetHandler() {
        Engine::Object& states = Scene().CreateObject("states", false);
        Content::BuildGameStateManager(states);
        const auto& entries = states.GetComponent<GameStateManager>()->gameStates;
        auto drive = std::ranges::find(entries, EGameStateType::DriveRoute, &GameStateTypeData::Type);
        EXPECT_NE(drive, entries.end());
        // Deactivating a copy leaves the state manager's own entry unchanged. The search for the
        // handler must then include inactive objects, hence the true.
        Engine::Template inactive = *drive->State;
        inactive.SetActive(false);
        return inactive.Instantiate(Scene()).GetComponentInChildren<BusResetHandler>(true);
    }
};

TEST_F(DriveResetTest, TheBusPutBackOnTheRoadFindsItsSideClear) {
    Testing::NetworkBuilder builder;
    builder.AddRoad({{0, 0, 0}, {0, 0, 400}}, -1, -1, 1, 1);
    ERINetwork::SetInstance(std::make_shared<ERINetwork>(builder.Build()));
    auto right = Lane(0.0f, 0.0f, 400.0f, 0.5f);
    auto left = Lane(8.0f, 0.0f, 400.0f, 0.5f);
    right->spawnPoints = {{2}, {30}};  // 16 m and 240 m along
    left->spawnPoints = {{2}};
    Scene().CreateObject("mapper").AddComponent<ERITrafficMapper>().SetData(
        {{{0, ERIRoadSide::Right, 0}, right}, {{0, ERIRoadSide::Left, 0}, left}}, {});
    Flowmere::AITrafficController& controller = Controller({right, left}, 3);
    ASSERT_EQ(CarsOn(controller, *right).size(), 2u);
    ASSERT_EQ(CarsOn(controller, *left).size(), 1u);
    // Set only after the counts above have confirmed the three starting cars.
    controller.settings.density = 0;  // nothing comes back while we look

    auto reset = DriveResetHandler();
    ASSERT_TRUE(reset);
    ASSERT_TRUE(reset->clearCarsFromRoad) << "a reset must clear the traffic round the bus";
    // Both arguments name the same spot: 0.04 of the 400 m road is 16 m, where the first
    // right-hand car spawned.
    reset->clearCarsFromRoad(RoadPosition({0, ERIRoadSide::Right, 0}, 0.04f), {0.0f, 0.0f, 16.0f}, BusResetHandler::ClearTrafficRadius);

    auto onRight = CarsOn(controller, *right);
    ASSERT_EQ(onRight.size(), 1u) << "the car beside the bus goes back to the pool";
    // This car spawned at 240 m, so being past 200 m tells it from the one at 16 m.
    EXPECT_GT(controller.CarState(onRight[0]).position.z, 200.0f) << "the far one drives on";
    EXPECT_EQ(CarsOn(controller, *left).size(), 1u) << "the oncoming side is left alone";
    EXPECT_EQ(controller.PooledCount(), 1);
}

}  // namespace
