#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "drive/passengers/PassengerManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"
#include "vehicle/BusFixture.h"

namespace {

using namespace Taviq::Kelvor;

/// A bus with two doors on its right side standing at a stop whose passengers wait 3 m away on the pavement.
class PassengerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        GameRandom().Seed(11);
        Engine::Object& busObject = Scene().CreateObject("bus");
        busObject.GetTransform().SetPosition({50.0f, 0.0f, 0.0f});
        busObject.AddComponent<HeldInput>();
        bus = Engine::Ref<Bus>(busObject.AddComponent<Bus>());
        for (float z : {4.0f, -2.0f}) {
            Engine::Object& door = busObject.AddChild("door");
            door.GetTransform().SetLocalPosition({1.3f, 0.0f, z});
            Bus::BusDoor record;
            record.door = Engine::Ref<Engine::Object>(door);
            bus->doors.push_back(record);
        }
        seats = &busObject.AddChild("seats").AddComponent<PassengerSeatManager>();
        SetSeats(6);

        Engine::Object& stopObject = Scene().CreateObject("stop");
        stopObject.GetTransform().SetPosition({50.0f, 0.0f, 0.0f});
        stop = Engine::Ref<BusStop>(stopObject.AddComponent<BusStop>([](BusStop& s) {
            s.busStopID = "stop";
            s.passengersToSpawn = {3, 4};
            s.spawnVolumeCentre = {4.5f, 0.0f, 0.0f};
            s.spawnVolumeSize = {1.0f, 0.0f, 6.0f};
            s.overlapRadius = 0.5f;
        }));
        stop->RegisterBus(bus);

        manager = &Scene().CreateObject("passengers").AddComponent<PassengerManager>();
        manager->OnPassengerEnteredBus.Add(*bus, [this](PassengerComponent&) { ++entered; });
        manager->OnUnboardPassengersDone.Add(*bus, [this] { unboardDoneAt = Engine::Time::GameTime(); });
        manager->SetBus(bus);
    }
    void SetSeats(int count) {
        seats->Seats.clear();
        for (int i = 0; i < count; ++i) {
            seats->Seats.push_back({i, false, {0.0f, 0.5f, static_cast<float>(i) - 3.0f}});
        }
    }
    Engine::Scene& Scene() { return world.PersistentScene(); }
    void Pass(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            world.Tick(1.0f / 60.0f);
        }
    }
    /// The stop is current and its passengers stand waiting.
    void WaitingAtStop() {
        manager->AddBusStop(stop);
        manager->SpawnPassengers(stop);
        Pass(0.1f);
        ASSERT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 3);
    }
    void OpenDoors() {
        bus->doors[0].open = true;
        bus->doors[1].open = true;
        manager->StartBoarding(stop);
    }

    Engine::World world;
    Engine::Ref<Bus> bus;
    PassengerSeatManager* seats = nullptr;
    Engine::Ref<BusStop> stop;
    PassengerManager* manager = nullptr;
    int entered = 0;
    double unboardDoneAt = -1.0;
};

TEST_F(PassengerTest, WaitingPassengersWalkToTheOpenDoorsAndSitDown) {
    WaitingAtStop();
    Pass(3.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 0) << "nobody boards through closed doors";
    OpenDoors();
    Pass(8.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 3);
    EXPECT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 0);
    EXPECT_EQ(entered, 3);
    EXPECT_EQ(manager->DoorOccupation(0) + manager->DoorOccupation(1), 0);
    for (const auto& passenger : manager->GetPassengersInBus()) {
        EXPECT_EQ(passenger->BoardingState, EBoardingState::Boarded);
        EXPECT_FLOAT_EQ(passenger->Fade(), 1.0f);
    }
    int notSeated = -1;
    int notAlighted = -1;
    manager->GetPassengersNotDone(stop, notSeated, notAlighted);
    EXPECT_EQ(notSeated + notAlighted, 0);
}

TEST_F(PassengerTest, AFullBusLeavesTheRestBehindSoTheStopCanBeServed) {
    SetSeats(1);
    WaitingAtStop();
    OpenDoors();
    Pass(8.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 1);
    EXPECT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 0);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(world.FindComponents<PassengerComponent>().size(), 1u) << "the others faded out and are gone";
}

TEST_F(PassengerTest, PassengersGetOffOneByOneAfterAPause) {
    WaitingAtStop();
    OpenDoors();
    Pass(8.0f);
    ASSERT_EQ(manager->AmountOfPassengersInBus(), 3);
    manager->AddBusStop(stop);
    const double start = Engine::Time::GameTime();
    manager->UnboardPassengers(2, stop);
    Pass(0.95f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 3);
    Pass(0.1f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 2) << "the first at 1 s";
    Pass(0.25f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 1);
    EXPECT_NEAR(unboardDoneAt - start, 1.25, 0.03);
    Pass(10.0f);
    EXPECT_EQ(world.FindComponents<PassengerComponent>().size(), 1u) << "those who got off walked away and vanished";

    unboardDoneAt = -1.0;
    manager->UnboardPassengers(0, stop);
    Pass(0.8f);
    EXPECT_GT(unboardDoneAt, 0.0) << "nobody to let off: done after the pause";
}

TEST_F(PassengerTest, AReleasedPassengerIsNeverSeatedAndLateOnesOfARemovedStopAreDropped) {
    WaitingAtStop();
    OpenDoors();
    Pass(0.3f);  // on their way to the doors
    EXPECT_EQ(manager->RemoveBusStop(stop), 3);
    Pass(5.0f);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 0);
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(world.FindComponents<PassengerComponent>().empty());

    manager->AddBusStop(stop);
    manager->SpawnPassengers(stop);
    manager->RemoveBusStop(stop);  // before the new ones joined the stop
    Pass(0.2f);
    EXPECT_TRUE(world.FindComponents<PassengerComponent>().empty());
}

TEST_F(PassengerTest, APassengerAtAnUnknownDoorIsSeatedWithoutTouchingTheCounts) {
    WaitingAtStop();
    auto waiting = world.FindComponents<PassengerComponent>();
    ASSERT_FALSE(waiting.empty());
    manager->PassengerEntersBus(*waiting[0], -1);
    EXPECT_EQ(manager->AmountOfPassengersInBus(), 1);
    EXPECT_EQ(manager->DoorOccupation(-1), 0);
    EXPECT_EQ(manager->GetAmountOfPassengersAtBusStop(stop), 2);
}

TEST_F(PassengerTest, WithoutAFreeSpotAnAlightingPassengerStillWalksIntoTheStop) {
    WaitingAtStop();
    OpenDoors();
    Pass(8.0f);
    ASSERT_EQ(manager->AmountOfPassengersInBus(), 3);
    manager->SpawnPassengers(stop);
    Pass(0.1f);
    stop->overlapRadius = 100.0f;  // every spot overlaps somebody waiting
    manager->UnboardPassengers(1, stop);
    bus->doors[1].open = false;
    Pass(1.1f);
    ASSERT_EQ(manager->AmountOfPassengersInBus(), 2);
    Pass(1.0f);
    for (const auto& passenger : world.FindComponents<PassengerComponent>()) {
        if (passenger->BoardingState == EBoardingState::GotOff) {
            EXPECT_GT(passenger->GetTransform().Position().x, 40.0f) << "not off to the world's origin";
        }
    }
}

}  // namespace
