/*
 * Drives the bus component through its public calls and checks doors, key, speed limiter, lights,
 * horn, placing and kneeling. Each test builds ground, body and bus in that order, since each step
 * needs the one before, and then either checks a call at once or runs frames of 1/60 s until the
 * physics has answered. The door tests share a fixture that adds a counting route and records the
 * door events, so they can check what the bus reports as well as the state it ends in.
 */
#include <any>

#include "BusFixture.h"
#include "vehicle/IBusRoute.h"

namespace {

using Taviq::Kelvor::Bus;

/// A route that counts what the bus tells it.
class CountingRoute : public Taviq::Kelvor::IBusRoute {
public:
    // Already true, so the bus has a started route from the moment it takes it over.
    bool started = true;
    // Follows the two calls below, so the bus reads back the result of what it last asked for.
    bool serving = false;
    int serves = 0;
    int pauses = 0;
    [[nodiscard]] bool IsStarted() const override { return started; }
    [[nodiscard]] bool IsServingStop() const override { return serving; }
    void TryServeCurrentStop() override {
        ++serves;
        serving = true;
    }
    void PauseServingStop() override {
        ++pauses;
        serving = false;
    }
    void StartRoute() override { started = true; }
    void SetAssignedBus(Engine::Ref<Bus>) override {}
    [[nodiscard]] Engine::Ref<Taviq::Kelvor::IBusStop> GetStop(int) const override { return {}; }
};

// A standing bus with two doors, 0 in front and 1 in the middle, on a route whose counters the
// test can read.
class BusDoorTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        Ground();
        Bus();
        WithBus();
        route = std::make_shared<CountingRoute>();
        bus->TakeOverRoute(route);
        // Records each event in the order raised, repeats included, so a test can compare the
        // whole sequence.
        bus->OnDoorStateChanged.Add(*bus, [this](int door, bool open) { events.emplace_back(door, open); });
    }
    std::shared_ptr<CountingRoute> route;
    std::vector<std::pair<int, bool>> events;
};

TEST_F(BusDoorTest, DoorsOpenOnlyNearlyStillAndServeTheStop) {
    // 1.2 m/s is refused and 0.9 m/s accepted, so the limit lies between them. No frame runs in
    // this test, so the speeds stay as set.
    body->SetVelocity({0.0f, 0.0f, 1.2f});
    bus->SetDoorOpen(true, 0);
    EXPECT_FALSE(bus->IsDoorOpen(0));
    EXPECT_TRUE(events.empty());

    body->SetVelocity({0.0f, 0.0f, 0.9f});
    bus->SetBusstopSignal(true);
    bus->SetDoorOpen(true, 0);
    EXPECT_TRUE(bus->IsDoorOpen(0));
    EXPECT_FALSE(bus->IsBusstopSignalOn()) << "opening clears the stop request";
    EXPECT_EQ(route->serves, 1);
    bus->SetBusstopSignal(true);
    EXPECT_FALSE(bus->IsBusstopSignalOn()) << "no request while a door is open";
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, true}}));

    // The nearest indices outside the two doors. All three calls must ignore them, and the event
    // count below shows that nothing was raised.
    for (int bad : {-1, 2}) {
        EXPECT_FALSE(bus->IsDoorOpen(bad));
        bus->SetDoorOpen(true, bad);
        bus->ToggleDoor(bad);
    }
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(BusDoorTest, BlockedDoorsStayOpenAndTheStopPausesWhenTheLastCloses) {
    bus->SetAllDoorsOpen(true);
    // Blocks are counted: two passengers in the door need two UnblockDoor calls before it can
    // close.
    bus->PassengerBlocksDoor(nullptr, 0);
    bus->PassengerBlocksDoor(nullptr, 0);
    bus->CloseAllDoors();
    EXPECT_TRUE(bus->IsDoorOpen(0));
    EXPECT_FALSE(bus->IsDoorOpen(1));
    EXPECT_EQ(route->pauses, 0) << "door 0 still serves";
    bus->UnblockDoor(0);
    // One block is left at this point, so the close is still refused.
    bus->SetDoorOpen(false, 0);
    EXPECT_TRUE(bus->IsDoorOpen(0));
    bus->UnblockDoor(0);
    bus->SetDoorOpen(false, 0);
    EXPECT_FALSE(bus->IsDoorOpen(0));
    EXPECT_EQ(route->pauses, 1);

    // Toggling all with one open closes all, telling the closed one too.
    bus->SetDoorOpen(true, 1);
    // Leaves only the events of the toggle to compare.
    events.clear();
    bus->ToggleAllDoors();
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}}));
}

TEST_F(BusDoorTest, ADriverWhoseCloseIsRefusedIsToldOncePerPress) {
    std::vector<int> refused;
    bus->OnDoorCloseRefused.Add(*bus, [&](int door) { refused.push_back(door); });
    bus->ToggleAllDoors();  // opening is never refused
    bus->setDoorBlocked(1);
    // Closes door 0 and is refused at door 1, which gives the first entry in `refused`. The single
    // toggle of door 1 gives the second.
    bus->ToggleAllDoors();
    EXPECT_FALSE(bus->IsDoorOpen(0));
    EXPECT_TRUE(bus->IsDoorOpen(1));
    bus->ToggleDoor(1);
    bus->ToggleDoor(0);    // opens
    bus->CloseAllDoors();  // not the driver: skips the held door without a word
    EXPECT_EQ(refused, (std::vector<int>{1, 1}));

    bus->UnblockDoor(1);
    // Door 1 alone is still open, and one open door is enough to make the toggle close.
    bus->ToggleAllDoors();
    EXPECT_FALSE(bus->IsAnyDoorOpen());
    EXPECT_EQ(refused.size(), 2u);
}

TEST_F(BusDoorTest, AScheduledJamHitsTheNextDoorClosed) {
    // The block makes the scheduling below do nothing, so door 0 later closes without a jam.
    bus->setDoorBlocked(1);
    bus->scheduleDoorJam();
    bus->SetAllDoorsOpen(true);
    bus->SetDoorOpen(false, 0);
    EXPECT_FALSE(bus->areAnyDoorsJammed()) << "no jam is scheduled while a door is blocked";

    bus->UnblockDoor(1);
    bus->scheduleDoorJam();
    bus->SetDoorOpen(false, 1);
    EXPECT_TRUE(bus->isDoorJammed(1));
    // Without the lever the call has no effect. The same call frees the door once the lever is on.
    bus->setDoorUnjammed(1);
    EXPECT_TRUE(bus->isDoorJammed(1)) << "only the emergency lever frees it";
    bus->setDoorEmergencyLeverOn(true, 1);
    EXPECT_EQ(bus->getFirstEmergencyOnDoor(), 1);
    bus->setDoorUnjammed(1);
    EXPECT_FALSE(bus->isDoorJammed(1));
}

TEST_F(BusDoorTest, ClosestDoorAndWorldFrames) {
    // The doors sit at z = 4.5 and z = 0 in the bus's frame, so 2.25 below is exactly halfway.
    // TransformPoint turns these local points into the world points the bus expects.
    EXPECT_EQ(bus->GetClosestDoor(body->GetTransform().TransformPoint({0, 0, 5})), 0);
    EXPECT_EQ(bus->GetClosestDoor(body->GetTransform().TransformPoint({0, 0, -5})), 1);
    EXPECT_EQ(bus->GetClosestDoor(body->GetTransform().TransformPoint({0, 0, 2.25f})), 0) << "a tie goes to the lower index";
    EXPECT_NEAR(bus->getDoorOutwardsDir(0).x, 1.0f, 1e-5f);
    EXPECT_EQ(bus->GetDoorWithRamp(), -1);
    // The result is random, so only its range can be checked.
    int door = bus->GetRandomDoor();
    EXPECT_TRUE(door == 0 || door == 1);
}

TEST_F(BusDoorTest, AnOpenDoorHoldsTheBusAgainstTheThrottle) {
    // Lets the bus settle on its springs first, so that this movement does not count against the 5
    // cm.
    Run(2.0f);
    bus->SetDoorOpen(true, 1);
    glm::vec3 start = Position();
    input->throttle = 1.0f;
    Run(5.0f);
    EXPECT_LT(glm::length(Position() - start), 0.05f);
    // The throttle is still held, so closing the door is all it takes to set off.
    bus->SetDoorOpen(false, 1);
    Run(3.0f);
    EXPECT_GT(Speed(), 2.0f) << "closed, it drives";
}

TEST_F(BusTest, TheSpeedLimiterHoldsTheStreetLimit) {
    Ground();
    Bus();
    WithBus();
    Frame();
    bus->SetIgnitionState(3);
    bus->SetCruiseControlEnabled(true);
    input->throttle = 1.0f;
    Run(30.0f);
    // The lower bound shows that the limiter lets the bus drive. The upper one is 30 / 3.6 = 8.33
    // m/s plus 0.3 for overshoot.
    EXPECT_GT(Speed(), 7.0f);
    EXPECT_LT(Speed(), 30.0f / 3.6f + 0.3f) << "30 km/h with no road under the bus";
}

// Walks the key from 0 to 3 and back to 0. From position 2 the next step depends on the engine: to
// the starter at 3 while it is off, to 0 while it runs.
TEST_F(BusTest, TheKeyStartsTheEngineAtTheStarterAndSpringsBack) {
    Ground();
    Bus();
    WithBus();
    Frame();
    EXPECT_FALSE(bus->IsEngineRunning()) << "a bus starts with its engine off";
    bus->CycleIgnitionState();
    EXPECT_TRUE(bus->areAllControlLightsOn());
    bus->CycleIgnitionState();
    EXPECT_FALSE(bus->IsEngineRunning());
    bus->CycleIgnitionState();
    EXPECT_EQ(bus->getIgnitionState(), 3);
    EXPECT_TRUE(bus->IsEngineRunning());
    // Nobody turns the key here; within this second it falls back from 3 to 2 by itself.
    Run(1.0f);
    EXPECT_EQ(bus->getIgnitionState(), 2);
    EXPECT_TRUE(bus->IsEngineRunning());
    EXPECT_FALSE(bus->areAllControlLightsOn());
    bus->CycleIgnitionState();
    EXPECT_EQ(bus->getIgnitionState(), 0);
    EXPECT_FALSE(bus->IsEngineRunning());
    bus->SetIgnitionState(1);
    bus->SetEngineRunning(true);
    EXPECT_FALSE(bus->IsEngineRunning()) << "no start with the key at 1";
}

TEST_F(BusTest, IndicatorsAndHazardLightsExcludeEachOther) {
    Ground();
    Bus();
    WithBus();
    std::vector<int> raised;
    bus->OnIndicatorSet.Add(*bus, [&](int value) { raised.push_back(value); });
    // Out of range on purpose: 5 ends up as 1. The listener hears a 0 before the new side.
    bus->setIndicator(5);
    EXPECT_EQ(bus->getIndicatorState(), 1);
    EXPECT_EQ(raised, (std::vector<int>{0, 1}));
    bus->ToggleWarningLights();
    EXPECT_TRUE(bus->areWarningLightsOn());
    EXPECT_EQ(bus->getIndicatorState(), 0);
    // Drops what the hazard lights raised, so that only the next toggle is compared.
    raised.clear();
    bus->ToggleIndicatorState(-1);
    EXPECT_FALSE(bus->areWarningLightsOn());
    EXPECT_EQ(raised, (std::vector<int>{0, -1}));
    bus->ToggleIndicatorState(-1);
    EXPECT_EQ(bus->getIndicatorState(), 0);
    // The left indicator went off just before. After 2 s that is inside the 3 s window, and after
    // 4 s it is outside.
    Run(2.0f);
    EXPECT_TRUE(bus->HasCorrectlyIndicated(-1, 3.0f));
    Run(2.0f);
    EXPECT_FALSE(bus->HasCorrectlyIndicated(-1, 3.0f));
    // Shifts far beyond either end stop at the last gear there, D upwards and R downwards.
    bus->ShiftGear(3);
    EXPECT_EQ(bus->getGearInputString(), "D");
    bus->ShiftGear(-5);
    EXPECT_EQ(bus->getGearInputString(), "R");
}

/// Answers the horn with the distance it was sent.
class HornReceiver : public Engine::Component {
public:
    std::vector<float> heard;

protected:
    void Awake() override {
        // any_cast needs the exact type, so a distance sent as a double would throw.
        OnMessage("BusHornOn", [this](const std::any& distance) { heard.push_back(std::any_cast<float>(distance)); });
    }
};

TEST_F(BusTest, TheHornReachesReceiversWithinAHundredMetres) {
    Ground();
    Engine::Physics::SetLayerName(9, "BusHornReceiver");
    std::vector<HornReceiver*> receivers;
    // One metre to either side of the limit. With a radius of 0.2 the far sphere begins at 100.8
    // m, so it does not reach into the range.
    for (float z : {99.0f, 101.0f}) {
        Engine::Object& object = Scene().CreateObject("receiver");
        object.SetLayer(9);
        object.GetTransform().SetPosition({0.0f, 0.0f, z});
        object.AddComponent<Engine::SphereCollider>([](Engine::SphereCollider& s) {
            s.SetRadius(0.2f);
            // A trigger is detected without acting as a solid obstacle.
            s.SetTrigger(true);
        });
        receivers.push_back(&object.AddComponent<HornReceiver>());
    }
    Bus();
    WithBus();
    Frame();
    bus->SoundHorn(true);
    ASSERT_EQ(receivers[0]->heard.size(), 1u);
    // The distance runs to the receiver's centre and not to the surface of its sphere.
    EXPECT_NEAR(receivers[0]->heard[0], glm::distance(bus->GetPosition(), glm::vec3(0, 0, 99)), 1e-3f);
    EXPECT_TRUE(receivers[1]->heard.empty());
    // One press lasts through the first frame and is gone after the second, with no call to
    // release it.
    Frame();
    EXPECT_TRUE(bus->IsHornPressed());
    Frame();
    EXPECT_FALSE(bus->IsHornPressed());
}

TEST_F(BusTest, PlacingStandsTheBusLevelOnItsWheelsAtRest) {
    Ground();
    Bus();
    WithBus();
    Run(1.0f);
    // The height of 3 is not kept: the bus is put on the ground below, with its origin at wheel
    // radius plus half the suspension distance, 0.63 m.
    bus->SetPosition({40.0f, 3.0f, 10.0f}, {1.0f, 0.0f, 0.0f}, false, true);
    const glm::vec3 placed = body->GetTransform().Position();
    EXPECT_NEAR(placed.x, 40.0f, 1e-3f);
    EXPECT_NEAR(placed.y, 0.63f, 1e-3f) << "the ride height over the ground hit";
    EXPECT_NEAR(body->GetTransform().Forward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(body->GetTransform().Up().y, 1.0f, 1e-4f) << "level, not on end";
    EXPECT_FALSE(bus->isKinematic());
    Run(3.0f);
    EXPECT_LT(glm::length(Position() - placed), 0.05f) << "it settles where it was put, without a jump";
    EXPECT_GT(UpY(), 0.9999f);

    // Differs from the call above in its last argument, which decides whether the bus is left
    // dynamic or kinematic.
    bus->SetPosition({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, false);
    EXPECT_TRUE(bus->isKinematic()) << "a preview stays kinematic";
}

TEST_F(BusTest, KneelingLowersTheRightSideOverItsDuration) {
    Ground();
    Bus();
    WithBus();
    // The right wheels are the odd ones of the fixture.
    bus->allWheels[0] = controller->wheels[1].wheelCollider;
    // Slots 0 and 1 take the right wheels, 3 and 4 the left ones. The fixture adds its wheels as
    // front left, front right, rear left, rear right.
    bus->allWheels[1] = controller->wheels[3].wheelCollider;
    bus->allWheels[3] = controller->wheels[0].wheelCollider;
    bus->allWheels[4] = controller->wheels[2].wheelCollider;
    Run(1.0f);
    bus->SetKneelingActive(true);
    EXPECT_TRUE(bus->IsKneeling());
    Run(0.75f);
    // A sample taken during the movement, in metres. It must lie strictly between 0.3 and 0.18,
    // which a sudden jump would not satisfy.
    float half = controller->wheels[1].wheelCollider->suspensionDistance;
    EXPECT_GT(half, 0.18f);
    EXPECT_LT(half, 0.3f);
    Run(1.0f);
    EXPECT_NEAR(controller->wheels[1].wheelCollider->suspensionDistance, 0.18f, 1e-5f);
    // The left side rises from 0.3 to 0.36 while the right drops to 0.18.
    EXPECT_NEAR(controller->wheels[0].wheelCollider->suspensionDistance, 0.36f, 1e-5f);
    // The suspension distances are already final, but the body needs time to follow before its
    // roll is measured.
    Run(2.0f);
    EXPECT_GT(Roll(), 0.5f) << "the bus leans to its kerb side";
    bus->ToggleKneelingActive();
    Run(2.0f);
    EXPECT_NEAR(controller->wheels[1].wheelCollider->suspensionDistance, 0.3f, 1e-5f);
}

}  // namespace
