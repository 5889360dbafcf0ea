/*
 * Couples a second rigid body with its own wheels and `VehicleController` to the fixture's bus
 * through a joint, and drives the pair through pulling away, turning, braking, reversing, placing
 * and destruction. The tests act on the front through `input` and `bus`, while `BendyBusRear`
 * decides what the rear's controller does. Results are read from the rear's throttle and brake
 * inputs, from the bend angle and from the bodies' motion. Checks of the bend mostly compare its
 * size, since its sign depends on the side the bus turns to.
 */
#include "BusFixture.h"
#include "engine/physics/Joint.h"
#include "vehicle/BendyBusRear.h"

namespace {

using Taviq::Kelvor::BendyBusRear;
using Taviq::Kelvor::VehicleController;

/// The fixture's bus with a 6 t rear part on one driven axle behind a hitch.
class ArticulatedTest : public BusTest {
protected:
    // The order matters: the rear is placed relative to `body`, the joint needs both bodies, and
    // the bus learns of its rear part only once that is complete. One frame runs with everything
    // linked before the ignition is switched.
    void SetUp() override {
        BusTest::SetUp();
        Ground();
        Bus();
        WithBus();
        const Taviq::Kelvor::BusWheelTuning& tuning = ShippedBusDrive().wheels;
        Engine::Object& object = Scene().CreateObject("rear");
        object.GetTransform().SetPosition(body->GetTransform().TransformPoint({0.0f, 0.0f, -6.8f}));
        object.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
            box.SetSize({2.55f, 3.0f, 7.0f});
            box.SetCentre({0.0f, 1.2f, -3.8f});
        });
        rearBody = &object.AddComponent<Engine::RigidBody>([](Engine::RigidBody& b) { b.SetMass(6000.0f); });
        std::vector<Taviq::Kelvor::Wheel> wheels;
        for (float x : {-kBusTrack / 2.0f, kBusTrack / 2.0f}) {
            Engine::Object& child = object.AddChild("wheel");
            child.GetTransform().SetLocalPosition({x, 0.0f, -5.5f});
            Taviq::Kelvor::Wheel wheel;
            // The rear wheels take radius and suspension from the same tuning as the shipped bus.
            wheel.wheelCollider = child.AddComponent<Engine::WheelCollider>([&](Engine::WheelCollider& w) {
                w.radius = tuning.radius;
                w.suspensionDistance = tuning.suspensionDistance;
                w.spring = tuning.spring;
                w.damper = tuning.damper;
            });
            // Without driven wheels the rear could not push, and the tire force checked when
            // pulling away would stay near zero.
            wheel.drive = true;
            wheels.push_back(wheel);
        }
        rearController = &object.AddComponent<VehicleController>([&](VehicleController& c) {
            c.wheels = wheels;
            c.settings = ShippedBusDrive().rearController;
        });
        object.AddComponent<Engine::Joint>([&](Engine::Joint& joint) {
            joint.connectedBody = *body;
            // The limits are degrees round x, y and z. The joint gives most way round y, the bend
            // in a turn, with 15 degrees of pitch and only 5 of roll.
            joint.lowerAngles = {-15.0f, -55.0f, -5.0f};
            joint.upperAngles = {15.0f, 55.0f, 5.0f};
        });
        rear = &object.AddComponent<BendyBusRear>([&](BendyBusRear& r) { r.busRoot = body->Owner(); });
        bus->bendyRearPart = *rear;
        Frame();
        bus->SetIgnitionState(3);
    }

    // The distance between the two body origins, which stays nearly constant on a straight bus as
    // long as the joint holds.
    [[nodiscard]] float Gap() const { return glm::distance(body->Position(), rearBody->Position()); }

    Engine::RigidBody* rearBody = nullptr;
    VehicleController* rearController = nullptr;
    BendyBusRear* rear = nullptr;
};

TEST_F(ArticulatedTest, TheRearHelpsToPullAwayWithTheFrontsEngine) {
    Run(3.0f);
    // This rules out just one combination, the rear's engine running while the front's stands
    // still; it does not require either to run.
    EXPECT_FALSE(rearController->EngineRunning() && !controller->EngineRunning());
    input->throttle = 1.0f;
    // The push is looked for while the bus has barely started to move, because the same full
    // throttle leaves the rear at 0 once it is rolling.
    Run(0.2f);
    EXPECT_TRUE(rearController->EngineRunning()) << "the rear's engine runs with the front's";
    EXPECT_EQ(rearController->throttleInput, 1.0f);
    EXPECT_GT(rearController->wheelData()[0].tireForce.y, 1000.0f) << "the rear pushes";
    Run(5.0f);
    EXPECT_EQ(rearController->throttleInput, 0.0f) << "once rolling the front pulls alone";

    input->throttle = 0.0f;
    input->brake = 1.0f;
    RunUntil([&] { return Speed() < 0.1f; }, 20.0f);
    // The brake stays pressed after the stop, and it is this that sends the bus backwards within
    // the next second.
    Run(1.0f);
    EXPECT_LT(Speed(), 0.0f) << "reversing";
    EXPECT_EQ(rearController->throttleInput, 0.0f) << "no push against a reversing front";
}

TEST_F(ArticulatedTest, TheRearFollowsWithoutJitterForwardsAndBackwards) {
    Run(3.0f);
    // Measured after the bodies have settled on their suspension, so that the later comparison
    // shows stretch in the hitch and not the first drop.
    const float gap = Gap();
    input->throttle = 1.0f;
    Run(8.0f);
    input->throttle = 0.4f;
    input->steering = 0.5f;
    float maxBend = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Frame();
        maxBend = std::max(maxBend, std::abs(bus->getBendyBusRearAngle()));
    }
    EXPECT_GT(maxBend, 5.0f) << "it bends in the turn";
    EXPECT_LT(maxBend, 55.0f);
    input->steering = 0.0f;
    Run(10.0f);
    EXPECT_LT(std::abs(bus->getBendyBusRearAngle()), 2.0f) << "straightens again";
    EXPECT_NEAR(Gap(), gap, 0.05f) << "the hitch holds";

    // Backwards, straight: the bend must not grow or shake.
    input->throttle = 0.0f;
    input->brake = 1.0f;
    RunUntil([&] { return Speed() < 0.1f; }, 20.0f);
    input->brake = 0.0f;  // let go and pressed again, the brake reverses the standing bus
    Run(0.05f);
    input->brake = 1.0f;
    float maxReverseBend = 0.0f;
    float maxYawRate = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Frame();
        maxReverseBend = std::max(maxReverseBend, std::abs(bus->getBendyBusRearAngle()));
        // The bend counts from the first frame, but the yaw rate only after about 120, so that the
        // jolt of starting backwards is not taken for a lasting shake.
        if (i > 120) {
            maxYawRate = std::max(maxYawRate, std::abs(rearBody->AngularVelocity().y));
        }
    }
    EXPECT_LT(Speed(), -3.0f);
    EXPECT_LT(maxReverseBend, 5.0f);
    EXPECT_LT(maxYawRate, 0.1f) << "no more than a slight wobble";
    RecordProperty("reverse_bend_deg", fmt::format("{:.2f}", maxReverseBend));
    RecordProperty("reverse_rear_yaw_rate", fmt::format("{:.3f}", maxYawRate));
    EXPECT_GT(UpY(), 0.99f);
}

TEST_F(ArticulatedTest, BrakingInATurnAtWalkingPaceDoesNotFoldTheBus) {
    Run(3.0f);
    input->throttle = 0.5f;
    RunUntil([&] { return Speed() > 4.0f; }, 20.0f);
    input->throttle = 0.15f;
    input->steering = 0.6f;
    Run(1.5f);
    const float bendBefore = std::abs(bus->getBendyBusRearAngle());
    // These two conditions make sure there is a bend and some speed to lose; a straight or nearly
    // standing bus would pass the checks below without showing anything.
    ASSERT_GT(bendBefore, 2.0f) << "bent in the turn";
    ASSERT_GT(Speed(), 2.5f);

    input->throttle = 0.0f;
    input->brake = 1.0f;
    float maxBend = bendBefore;
    float rearBrake = 0.0f;
    // The highest bend and the highest rear brake are gathered while the bus slows, because a fold
    // in the middle of braking could have opened again by the time it stands.
    RunUntil(
        [&] {
            maxBend = std::max(maxBend, std::abs(bus->getBendyBusRearAngle()));
            rearBrake = std::max(rearBrake, rearController->brakeInput);
            return Speed() < 0.1f;
        },
        10.0f);
    EXPECT_EQ(rearBrake, 1.0f) << "the rear brakes with the front";
    EXPECT_LT(maxBend, bendBefore + 5.0f) << "the rear must not push the front round the joint";
    RecordProperty("bend_before_braking_deg", fmt::format("{:.1f}", bendBefore));
    RecordProperty("bend_max_braking_deg", fmt::format("{:.1f}", maxBend));

    // Sharply bent and standing: the rear does not push, which would only fold the bus further.
    input->brake = 0.0f;
    input->steering = 1.0f;
    input->throttle = 0.3f;
    // The bend is taken 5 degrees beyond the limit for pushing, so that it can lose a little while
    // the bus comes to a stop and still lie above that limit.
    RunUntil([&] { return std::abs(bus->getBendyBusRearAngle()) > rear->maxPushBend + 5.0f; }, 20.0f);
    ASSERT_GT(std::abs(bus->getBendyBusRearAngle()), rear->maxPushBend);
    input->throttle = 0.0f;
    input->brake = 1.0f;
    RunUntil([&] { return std::abs(Speed()) < 0.05f; }, 10.0f);
    input->brake = 0.0f;
    input->throttle = 1.0f;
    // A straight bus pushes with its rear shortly after full throttle from standstill, as the
    // first test shows. Here speed and throttle are alike, so the 0 comes from the bend.
    Run(0.1f);
    EXPECT_EQ(rearController->throttleInput, 0.0f) << "no push on a bent joint";
}

TEST_F(ArticulatedTest, PlacingPutsTheRearBehindAtRestAndBendsTheBoneStraight) {
    Engine::Object& boneParent = body->Owner().AddChild("joint");
    Engine::Object& bone = boneParent.AddChild("rear bone");
    rear->busRearBone = bone;
    bus->resetConfig.RearOffset = {0.0f, 0.0f, -6.8f};
    // Height is the third component here and length the second: the 0.63 is expected as the world
    // y of the rear body, and the -6.8 points backwards.
    bus->resetConfig.RearBody.BodyLocalPositionOffset = {0.0f, -6.8f, 0.63f};
    // With the last argument true the rear body is left free to move; the call with false at the
    // end of the test leaves it kinematic.
    bus->SetPosition({0.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 1.0f}, false, true);
    EXPECT_NEAR(rearBody->GetTransform().Position().z, 50.0f - 6.8f, 1e-3f);
    EXPECT_NEAR(rearBody->GetTransform().Position().y, 0.63f, 1e-3f);
    EXPECT_NEAR(rearBody->GetTransform().Up().y, 1.0f, 1e-4f);
    EXPECT_FALSE(rearBody->IsKinematic());
    Run(2.0f);
    EXPECT_LT(glm::length(rearBody->Velocity()), 0.05f);
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared and not its sign.
    EXPECT_GT(std::abs(glm::dot(bone.GetTransform().Rotation(), boneParent.GetTransform().Rotation())), 0.9999f)
        << "in line the bone keeps its parent's rotation";
    EXPECT_NEAR(glm::distance(bone.GetTransform().Position(), rearBody->GetTransform().Position()), 0.0f, 1e-3f);

    bus->SetPosition({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, false);
    EXPECT_TRUE(rearBody->IsKinematic());
}

TEST_F(ArticulatedTest, DestroyingTheBusTakesTheRear) {
    // The rear is an object of its own in the scene and not a child of the bus, so it does not go
    // with the front by hierarchy. The `Ref` can be asked afterwards whether its object still
    // exists, which a plain reference could not.
    Engine::Ref<Engine::Object> rearObject = rear->Owner();
    body->Owner().Destroy();
    Frame();
    EXPECT_FALSE(rearObject);
}

}  // namespace

namespace {

/// Degrees that `bone` is turned from its parent's heading, seen from above.
float TurnFromParent(const Engine::Object& bone) {
    const glm::vec3 a = bone.ParentPointer()->GetTransform().Forward();
    const glm::vec3 b = bone.GetTransform().Forward();
    // The first argument is the y part of the cross product of the headings, the second their dot
    // product. A parent facing +z with a bone facing +x gives atan2(1, 0), or 90 degrees, so a
    // turn to the right is positive.
    return glm::degrees(std::atan2(a.z * b.x - a.x * b.z, glm::dot(a, b)));
}

TEST_F(ArticulatedTest, AtFullLockAndShovedTheJointComesToRestAgainstItsStopAndTheBellowsBendHalfway) {
    Engine::Object& bellows = body->Owner().AddChild("bellows");
    rear->busRearBone = bellows;
    Run(3.0f);
    input->throttle = 0.5f;
    RunUntil([&] { return Speed() > 2.0f; }, 20.0f);
    // Round and round at a crawl with the wheel hard over: the bend grows until the joint stops it.
    input->throttle = 0.3f;
    input->steering = 1.0f;
    float maxBend = 0.0f;
    for (int i = 0; i < 900; ++i) {
        Frame();
        maxBend = std::max(maxBend, std::abs(bus->getBendyBusRearAngle()));
    }
    // The sign is kept this time, since the bellows' direction and the side the car comes from
    // both depend on it.
    const float bend = bus->getBendyBusRearAngle();
    // The bus has to be inside the last `cushion` degrees before `maxBend`, otherwise the end
    // damper would not have been at work and stopping short would prove nothing.
    ASSERT_GT(std::abs(bend), rear->maxBend - rear->cushion) << "the bend reaches the end damper";
    EXPECT_LT(maxBend, rear->maxBend - 3.0f) << "it comes to rest short of the stop";
    // The bone turns the opposite way to the reported angle and only by `bellowsShare` of it.
    EXPECT_NEAR(TurnFromParent(bellows), -bend * rear->bellowsShare, 1.0f) << "the bellows stand between the parts";

    // A car driven on into the rear part's tail from outside the bend, as the traffic drives: at its set speed,
    // whatever it meets. It must not fold the bus past its stop.
    const Engine::Transform& part = rearBody->GetTransform();
    // `side` is the direction the car travels. It starts 4 m back along it, level with a point 6.5
    // behind the rear's origin, and pushes the tail so that the existing bend grows.
    const glm::vec3 side = bend > 0.0f ? part.Right() : -part.Right();
    Engine::Object& carObject = Scene().CreateObject("car");
    carObject.GetTransform().SetPose(part.TransformPoint({0.0f, 1.0f, -6.5f}) - side * 4.0f, Engine::Maths::LookRotation(side));
    carObject.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({1.9f, 1.5f, 4.6f}); });
    auto& car = carObject.AddComponent<Engine::RigidBody>([](Engine::RigidBody& b) { b.SetMass(1300.0f); });
    float shoved = 0.0f;
    for (int i = 0; i < 300; ++i) {
        // Velocity is set anew each frame, so hitting the bus cannot slow the car. Only a downward
        // y is carried over: gravity still acts, but a collision cannot throw the car upwards, and
        // clearing the spin keeps it pointed at the bus.
        car.SetVelocity(side * 6.0f + glm::vec3(0.0f, std::min(car.Velocity().y, 0.0f), 0.0f));
        car.SetAngularVelocity(glm::vec3(0.0f));
        Frame();
        shoved = std::max(shoved, std::abs(bus->getBendyBusRearAngle()));
    }
    // The joint may give by half a degree under the load, as a physics limit is not perfectly
    // rigid.
    EXPECT_LE(shoved, rear->maxBend + 0.5f) << "the stop holds";
    RecordProperty("full_lock_bend_deg", fmt::format("{:.1f}", maxBend));
    RecordProperty("shoved_bend_deg", fmt::format("{:.1f}", shoved));
}

}  // namespace
