/*
 * Drives the fixture's bus through a simulated world and checks that its acceleration, braking,
 * reversing, cornering and resting stay within set ranges. A typical test lays the ground, spawns
 * the bus, writes pedals and steering to the shared input, steps the world with Run, RunUntil or
 * Frame, and then reads speed and pose. Where the pedals' meaning matters, it also reads the
 * throttle and brake that the controller ended up with, which differ from the pedals when the bus
 * stands or rolls backwards. A table of pedal cases at the end covers that translation on its own.
 */
#include <fmt/format.h>

#include "BusFixture.h"

namespace {

// 50 km/h, about 13.9 m/s, the unit of Speed().
constexpr float k50 = 50.0f / 3.6f;  // m/s

TEST_F(BusTest, StandsStillWithoutJitterOrCreep) {
    Ground();
    Bus();
    // The suspension settles first, so that the drift measured below is creep and not the drop
    // onto the wheels.
    Run(6.0f);
    glm::vec3 settled = Position();
    glm::quat rotation = body->Rotation();
    Run(30.0f);
    EXPECT_LT(glm::length(Position() - settled), 0.002f) << "no creep, no bobbing";
    // The absolute value is needed because a quaternion and its negative are the same rotation. A
    // dot product of 0.99999 is a turn of about half a degree.
    EXPECT_GT(std::abs(glm::dot(rotation, body->Rotation())), 0.99999f) << "no rocking";
    EXPECT_LT(std::abs(Speed()), 0.01f);
    EXPECT_NEAR(Pitch(), 0.0f, 0.5f) << "the heavier rear sits a little lower";
    EXPECT_NEAR(Roll(), 0.0f, 0.05f);
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(BusTest, AcceleratesCalmlyAndDipsItsTail) {
    Ground();
    Bus();
    Run(3.0f);
    // Pitch is compared with the settled one, since the bus does not sit exactly level at rest.
    const float rest = Pitch();
    input->throttle = 1.0f;
    float maxTailDip = 0.0f;
    float seconds = RunUntil(
        [&] {
            // The condition runs as the world steps, so it also records the extreme. Pitch falls
            // as the nose rises, hence the minimum.
            maxTailDip = std::min(maxTailDip, Pitch() - rest);
            return Speed() >= k50;
        },
        40.0f);
    RecordProperty("zero_to_50_s", fmt::format("{:.2f}", seconds));
    RecordProperty("tail_dip_deg", fmt::format("{:.2f}", -maxTailDip));
    // 10 to 15 seconds to 13.9 m/s is a mean acceleration between about 1.4 and 0.9 m/s².
    EXPECT_GE(seconds, 10.0f);
    EXPECT_LE(seconds, 15.0f);
    EXPECT_LT(maxTailDip, -0.2f) << "the nose rises as it pulls away";
    EXPECT_GT(maxTailDip, -4.0f);
    EXPECT_LT(std::abs(Position().x), 0.05f) << "runs straight";
}

TEST_F(BusTest, TopSpeedForwardAndBackwardHold) {
    Ground();
    Bus();
    input->throttle = 1.0f;
    Run(80.0f);
    EXPECT_GT(Speed(), 21.8f) << "reaches the top speed against drag and rolling resistance";
    EXPECT_LE(Speed(), 22.0f + 0.05f);

    // The brake pedal slows it, and once it stands, pressed again, reverses.
    input->throttle = 0.0f;
    input->brake = 1.0f;
    // The strict comparison with the time limit fails the test if the bus never slows down.
    ASSERT_LT(RunUntil([&] { return Speed() < 0.1f; }, 30.0f), 30.0f);
    input->brake = 0.0f;
    // This gap makes the next press a new one. Without it the brake would count as held since the
    // stop, and the bus would stand instead of reversing.
    Run(0.05f);
    input->brake = 1.0f;
    Run(30.0f);
    EXPECT_LT(Speed(), -3.0f) << "the brake pedal reverses a standing bus";
    EXPECT_GE(Speed(), -5.05f) << "reverse is capped";

    // Throttle while rolling backwards brakes first, then drives forwards.
    input->brake = 0.0f;
    input->throttle = 1.0f;
    Run(1.0f);
    // The bus was rolling back faster than 3 m/s, so a speed above -3 after one second shows it
    // slowing already.
    EXPECT_GT(Speed(), -3.0f);
    Run(10.0f);
    EXPECT_GT(Speed(), 2.0f);
}

// The brake that stops the bus holds it at the standstill for as long as it is kept down, as at a stop or a red light,
// and reverses only pressed afresh. The throttle that stops a reversing bus holds it a moment, then drives forwards.
TEST_F(BusTest, TheBrakeThatStopsTheBusHoldsItAndTheThrottleThatStopsItReversingGoesOnForwards) {
    Ground();
    Bus();
    input->throttle = 1.0f;
    Run(4.0f);
    input->throttle = 0.0f;
    input->brake = 1.0f;
    const float stopping = RunUntil([&] { return Speed() < 0.1f; }, 10.0f);
    ASSERT_LT(stopping, 10.0f);
    Run(5.0f);
    EXPECT_NEAR(Speed(), 0.0f, 0.1f) << "the brake held on stands the bus, however long";
    // The controller's throttle is signed, with negative values driving backwards. Zero here, with
    // full brake, shows that the held pedal was not turned into reverse.
    EXPECT_EQ(controller->throttleInput, 0.0f);
    EXPECT_EQ(controller->brakeInput, 1.0f);

    input->brake = 0.0f;
    Run(0.05f);
    input->brake = 1.0f;
    Run(0.05f);
    EXPECT_EQ(controller->throttleInput, -1.0f) << "pressed afresh at a standstill, the brake reverses at once";
    Run(1.5f);
    EXPECT_LT(Speed(), -0.3f);

    input->brake = 0.0f;
    input->throttle = 1.0f;
    ASSERT_LT(RunUntil([&] { return Speed() > -0.1f; }, 5.0f), 5.0f);
    // Short enough to fall within the hold; the two seconds further down outlast it.
    Run(0.5f);
    EXPECT_NEAR(Speed(), 0.0f, 0.1f) << "the throttle that stopped it holds it a moment";
    EXPECT_EQ(controller->throttleInput, 0.0f);
    Run(2.0f);
    EXPECT_GT(Speed(), 0.3f) << "kept down, it drives forwards";
}

TEST_F(BusTest, StopsFromFiftyWithinTheRangeAndDipsItsNose) {
    Ground();
    Bus();
    Run(3.0f);
    const float rest = Pitch();
    input->throttle = 1.0f;
    RunUntil([&] { return Speed() >= k50; }, 40.0f);
    input->throttle = 0.0f;
    input->brake = 1.0f;
    glm::vec3 start = Position();
    float maxDip = 0.0f;
    float seconds = RunUntil(
        [&] {
            // Braking pitches the nose down, which is positive, so here the maximum is kept.
            maxDip = std::max(maxDip, Pitch() - rest);
            return Speed() <= 0.1f;
        },
        20.0f);
    float distance = glm::length(Position() - start);
    RecordProperty("stop_from_50_m", fmt::format("{:.1f}", distance));
    RecordProperty("stop_from_50_s", fmt::format("{:.1f}", seconds));
    RecordProperty("nose_dip_deg", fmt::format("{:.2f}", maxDip));
    // Stopping from 13.9 m/s in 20 to 30 m takes a mean deceleration between about 4.8 and 3.2
    // m/s².
    EXPECT_GE(distance, 20.0f);
    EXPECT_LE(distance, 30.0f);
    EXPECT_LT(seconds, 6.0f);
    EXPECT_GT(maxDip, 0.4f) << "a visible dip";
    EXPECT_LT(maxDip, 4.0f);

    // Released at rest it stays where it stopped.
    input->brake = 0.0f;
    Run(1.0f);
    glm::vec3 stopped = Position();
    Run(10.0f);
    EXPECT_LT(glm::length(Position() - stopped), 0.02f) << "no creeping after a stop";
}

TEST_F(BusTest, ARollingBusSlowsByItselfWhenReleased) {
    Ground();
    Bus();
    input->throttle = 1.0f;
    RunUntil([&] { return Speed() >= k50; }, 40.0f);
    input->throttle = 0.0f;
    Run(5.0f);
    EXPECT_LT(Speed(), k50 - 1.0f) << "the retarder brakes a coasting bus";
    EXPECT_GT(Speed(), 5.0f) << "but gently";
}

TEST_F(BusTest, HandbrakeHoldsOnATenPercentSlope) {
    Ground(0.1f);
    // The bus is tilted by the slope's own angle, atan(0.1) or about 5.7 degrees, nose uphill
    // towards +z, so it starts parallel to the ground.
    Bus(glm::vec3(0.0f), glm::angleAxis(-std::atan(0.1f), glm::vec3(1, 0, 0)));
    input->handbrake = 1.0f;
    Run(4.0f);
    glm::vec3 held = Position();
    Run(20.0f);
    EXPECT_LT(glm::length(Position() - held), 0.02f);

    // Released with no pedal, it rolls back down.
    input->handbrake = 0.0f;
    Run(5.0f);
    EXPECT_LT(Position().z, held.z - 0.5f);
}

TEST_F(BusTest, FullLockAtFortyLeansButStaysUpright) {
    Ground();
    Bus();
    input->throttle = 1.0f;
    RunUntil([&] { return Speed() >= 40.0f / 3.6f; }, 40.0f);
    input->throttle = 0.3f;
    input->steering = 1.0f;
    // UpY is 1 for an upright bus and falls as it tips; the 0.95 demanded below is a tilt of about
    // 18 degrees.
    float minUp = 1.0f;
    float maxLean = 0.0f;
    float startX = Position().x;
    for (int i = 0; i < 600; ++i) {
        Frame();
        minUp = std::min(minUp, UpY());
        maxLean = std::max(maxLean, std::abs(Roll()));
        // The direction is checked early in the turn, before the circle can bring the bus back
        // towards its starting x.
        if (i == 60) {
            EXPECT_GT(body->AngularVelocity().y, 0.1f) << "positive steering turns right";
            EXPECT_GT(Position().x, startX + 0.5f) << "towards +x";
        }
    }
    RecordProperty("full_lock_lean_deg", fmt::format("{:.2f}", maxLean));
    EXPECT_GT(minUp, 0.95f) << "no roll-over";
    EXPECT_GT(maxLean, 0.5f) << "a visible lean";
    EXPECT_GT(glm::length(body->AngularVelocity()), 0.1f) << "it turns";
}

TEST_F(BusTest, AWallStopsItAtTopSpeed) {
    Ground();
    Engine::Object& wall = Scene().CreateObject("wall");
    wall.GetTransform().SetPosition({0.0f, 2.0f, 600.0f});
    wall.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({20.0f, 4.0f, 2.0f}); });
    Bus();
    input->throttle = 1.0f;
    // Stops short of the wall, so that the speed read next is the one before the impact.
    RunUntil([&] { return Position().z > 580.0f; }, 60.0f);
    EXPECT_GT(Speed(), 17.0f);
    Run(6.0f);
    // The wall is 2 m deep about z = 600, so its near face is at 599. The bus reaches 6 m ahead of
    // its centre, which can therefore get to 593, plus 0.2 m of give.
    EXPECT_LT(Position().z, 599.0f - 6.0f + 0.2f) << "the wall holds";
    EXPECT_LT(std::abs(Speed()), 1.0f);
    EXPECT_GT(UpY(), 0.9f);
}

TEST_F(BusTest, WithTheEngineOffThrottleDoesNothingButTheBrakesWork) {
    Ground();
    Bus();
    controller->SetEngineRunning(false);
    Run(2.0f);
    input->throttle = 1.0f;
    Run(5.0f);
    EXPECT_LT(std::abs(Speed()), 0.05f);
    EXPECT_EQ(controller->throttleInput, 0.0f);
    // Ignored throttle must not be recorded as input either.
    EXPECT_EQ(controller->lastThrottleInputTime, 0.0f);
}

TEST_F(BusTest, ResetSetsABusOnItsSideUprightAtItsHeading) {
    Ground();
    Bus();
    Run(1.0f);
    // Rolled 90 degrees onto its side at heading 30, and moving, so the reset has to clear the
    // roll and the velocity but keep the heading.
    body->GetTransform().SetPose({5.0f, 2.0f, 3.0f}, Engine::Maths::Euler({0.0f, 30.0f, 90.0f}));
    body->SetVelocity({1.0f, 2.0f, 3.0f});
    controller->ResetVehicle();
    // The reset leaves the bus at 3.6, above the 2.0 it was put at, so it then drops onto its
    // wheels.
    EXPECT_NEAR(body->GetTransform().Position().y, 3.6f, 1e-3f);
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    EXPECT_NEAR((body->GetTransform().Up()).y, 1.0f, 1e-4f);
    EXPECT_NEAR(Engine::Maths::EulerAngles(body->GetTransform().Rotation()).y, 30.0f, 0.1f);
    Run(5.0f);
    EXPECT_GT(UpY(), 0.999f);
    EXPECT_LT(Position().y, 1.0f) << "it lands on its wheels";
}

TEST_F(BusTest, RaysFromInsideTheBusSeeOnlyOthers) {
    Ground();
    Engine::Object& post = Scene().CreateObject("post");
    post.GetTransform().SetPosition({0.0f, 1.5f, 20.0f});
    post.AddComponent<Engine::BoxCollider>();
    Bus();
    Run(1.0f);
    glm::vec3 from = Position() + glm::vec3(0, 1, 0);
    glm::vec3 hit = controller->RaycastOthers(from, {0.0f, from.y, 40.0f}, Engine::Physics::kAllLayers);
    // The ray starts inside the bus, whose own colliders must not stop it. The post is centred at
    // z = 20 and its near face is at 19.5.
    EXPECT_NEAR(hit.z, 19.5f, 0.01f);
    glm::vec3 clear = controller->RaycastOthers(from, {0.0f, from.y, -30.0f}, Engine::Physics::kAllLayers);
    // With nothing in the way the ray's end point comes back, so a caller cannot tell a clear path
    // from a hit exactly at the end.
    EXPECT_NEAR(clear.z, -30.0f, 1e-4f);
    EXPECT_EQ(body->Owner().Layer(), 0) << "its layers are restored";
    // The sphere version returns a distance instead of a point, and its full reach of 25 when the
    // path is clear.
    EXPECT_NEAR(controller->SphereRaycastOthers(from, {0, 0, -1}, 0.5f, 25.0f, Engine::Physics::kAllLayers), 25.0f, 1e-4f);
}

TEST_F(BusTest, BadWheelListsDisableTheController) {
    Ground();
    Engine::Object& object = Scene().CreateObject("empty");
    object.AddComponent<Engine::BoxCollider>();
    object.AddComponent<Engine::RigidBody>();
    auto& none = object.AddComponent<Taviq::Kelvor::VehicleController>();
    EXPECT_FALSE(none.Enabled());

    Engine::Object& other = Scene().CreateObject("broken");
    other.AddComponent<Engine::BoxCollider>();
    other.AddComponent<Engine::RigidBody>();
    auto& broken = other.AddComponent<Taviq::Kelvor::VehicleController>(
        [](Taviq::Kelvor::VehicleController& c) { c.wheels.push_back(Taviq::Kelvor::Wheel{}); });
    EXPECT_FALSE(broken.Enabled());
    // One error for two disabled controllers: only one of the two cases is logged.
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
    // Stepping the world shows that it runs on with both disabled controllers in it.
    Run(0.5f);
}

}  // namespace

namespace {

/// What the standard input writes for pedals at a speed: one pedal pair drives both ways.
struct PedalCase {
    float speed, throttle, brake;
    // A negative wantThrottle means driving backwards.
    float wantThrottle, wantBrake;
};

class PedalTest : public BusTest, public ::testing::WithParamInterface<PedalCase> {};

TEST_P(PedalTest, ThePedalsDriveBothWays) {
    const PedalCase c = GetParam();
    Ground();
    Bus();
    // The bus stands with no pedal pressed first, so the brake in a case counts as a new press.
    Run(3.0f);
    input->throttle = c.throttle;
    input->brake = c.brake;
    // A few steps at that speed: the input reads the speed the controller measured in the step before.
    for (int i = 0; i < 4; ++i) {
        // A body at rest may have gone to sleep, so it is woken before the speed is set. The speed
        // is set again in each step because the pedals would otherwise change it.
        body->WakeUp();
        body->SetVelocity({0.0f, 0.0f, c.speed});
        Frame();
    }
    EXPECT_NEAR(controller->throttleInput, c.wantThrottle, 1e-5f);
    EXPECT_NEAR(controller->brakeInput, c.wantBrake, 1e-5f);
}

// The values are speed, pedals pressed, then throttle and brake expected. In the first case a
// brake of 0.6 at a standstill becomes a throttle of -0.6 and no brake; at 5 m/s both pedals pass
// through unchanged.
INSTANTIATE_TEST_SUITE_P(Pedals, PedalTest,
                         ::testing::Values(PedalCase{0.0f, 0.0f, 0.6f, -0.6f, 0.0f},     // standing, the brake reverses
                                           PedalCase{-1.0f, 0.5f, 0.0f, 0.0f, 0.5f},     // rolling back, the throttle brakes
                                           PedalCase{5.0f, 0.5f, 0.3f, 0.5f, 0.3f},      // moving forward: as pressed
                                           PedalCase{0.0f, 1.7f, 0.0f, 1.0f, 0.0f},      // clamped
                                           PedalCase{0.0f, 0.05f, 0.05f, 0.0f, 0.0f}));  // too light to count

}  // namespace
