/*
 * Stands rigid bodies on wheel colliders, lets the world run for some seconds and compares ride
 * height, load and contact with figures worked out by hand. Most tests build their vehicle with
 * one helper, which also files its wheels in a list in the order front left, front right, rear
 * left, rear right; the tests pick wheels by that index. The motor torque passed in decides
 * whether the body may fall asleep: zero lets it, a tiny torque keeps it awake without moving it
 * noticeably. Two small components act within the fixed step, one recording contacts and one
 * damping the slide. The trailer and the articulated pair are built apart, with their own wheels.
 */
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"
#include "engine/physics/WheelCollider.h"

namespace {

using Engine::RigidBody;
using Engine::WheelCollider;

/// A 12 t box standing on four wheels, 8 m between the axles and 2.2 m between the wheels of an axle.
class WheelTest : public PhysicsTest {
protected:
    static constexpr float kMass = 12000.0f;
    // At zero compression a wheel reaches 0.3 + 0.5 = 0.8 below the body's origin, so the vehicle
    // starts with its wheels 0.4 clear of the ground and drops onto its springs.
    static constexpr float kStart = 1.2f;  // m, body origin = the wheels' centre at full compression

    RigidBody& Vehicle(float motorTorque) {
        Engine::Object& object = Scene().CreateObject("vehicle");
        object.GetTransform().SetPosition({3.0f, kStart, -2.0f});
        object.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
            // The underside is 1.6 - 1.4 = 0.2 above the body's origin. Even at full compression,
            // with the origin at 0.5, the box stays 0.7 off the ground, so the wheels alone carry
            // the weight.
            box.SetSize({2.5f, 2.8f, 11.0f});
            box.SetCentre({0.0f, 1.6f, 0.0f});
        });
        RigidBody& body = object.AddComponent<RigidBody>([](RigidBody& b) { b.SetMass(kMass); });
        // This order fixes the indices used by the tests: 0 and 1 are the front axle, 2 and 3 the
        // rear, with the left wheel (-x) first.
        for (glm::vec3 at : {glm::vec3(-1.1f, 0, 4), glm::vec3(1.1f, 0, 4), glm::vec3(-1.1f, 0, -4), glm::vec3(1.1f, 0, -4)}) {
            Engine::Object& child = object.AddChild("wheel");
            child.GetTransform().SetLocalPosition(at);
            wheels.push_back(&child.AddComponent<WheelCollider>([&](WheelCollider& w) {
                w.radius = 0.5f;
                w.suspensionDistance = 0.3f;
                w.spring = 150000.0f;
                w.damper = 20000.0f;
                // A fraction of the suspension travel, counted from full compression's opposite
                // end: the wheel rests at a compression of 1 - targetPosition, so 0.2 rests at 0.8
                // and the body sits higher or lower by 0.3 times the change.
                w.targetPosition = 0.5f;
                w.motorTorque = motorTorque;
            }));
        }
        return body;
    }

    std::vector<WheelCollider*> wheels;
};

class SettleTest : public WheelTest, public ::testing::WithParamInterface<float> {};

TEST_P(SettleTest, TwelveTonnesSettleAtRestHeightAndStayStill) {
    RigidBody& body = Vehicle(GetParam());
    // The share of the mass is known from the layout alone, while the wheels still hang in the
    // air: 12000 / 4 = 3000.
    EXPECT_NEAR(wheels[0]->SprungMass(), kMass / 4.0f, 1.0f) << "right before the first step";
    Run(10.0f);
    // At rest each wheel carries its quarter at half compression: centre 0.5 m up, 0.15 m of travel left below the top.
    const float restHeight = 0.5f + 0.3f * (1.0f - 0.5f);
    glm::vec3 settled = body.Position();
    EXPECT_NEAR(settled.y, restHeight, 0.002f);
    for (WheelCollider* wheel : wheels) {
        ASSERT_TRUE(wheel->IsGrounded());
        EXPECT_NEAR(wheel->SprungMass(), kMass / 4.0f, 1.0f);
        // 3000 * 9.81 = 29430 N, so the tolerance is about a thousandth of the load.
        EXPECT_NEAR(wheel->GroundHit()->force, kMass / 4.0f * 9.81f, 30.0f);
        EXPECT_NEAR(wheel->Compression(), 0.5f, 0.01f);
        EXPECT_TRUE(wheel->GroundHit()->collider == *groundCollider);
    }

    glm::quat rotation = body.Rotation();
    // The second run is compared with the settled pose, not the start, so the drop onto the
    // springs does not count as movement.
    Run(30.0f);
    glm::vec3 later = body.Position();
    EXPECT_NEAR(later.x, 3.0f, 0.001f) << "no creep";
    EXPECT_NEAR(later.z, -2.0f, 0.001f) << "no creep";
    EXPECT_NEAR(later.y, settled.y, 0.001f) << "no bobbing";
    EXPECT_LT(glm::length(body.Velocity()), 0.001f);
    // The absolute value is needed because q and -q are the same rotation.
    EXPECT_GT(std::abs(glm::dot(rotation, body.Rotation())), 0.999999f) << "no rocking";
    for (WheelCollider* wheel : wheels) {
        EXPECT_TRUE(wheel->IsGrounded()) << "a sleeping wheel holds its contact";
    }
    EXPECT_EQ(body.IsSleeping(), GetParam() == 0.0f) << "only wheels without motor torque let the body sleep";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

// Runs the test once with a body that may sleep and once with one that stays awake, since standing
// still must come from the springs and not only from sleep.
INSTANTIATE_TEST_SUITE_P(MotorTorque, SettleTest, ::testing::Values(0.0f, 1e-5f));

TEST_F(WheelTest, SprungMassFollowsTheCentreOfMassAndSettingsChangeAtAnyTime) {
    RigidBody& body = Vehicle(1e-5f);
    // The axles are at z = 4 and z = -4, so the front carries (2 + 4) / 8 of 12000 = 9000, or 4500
    // a wheel, and the rear 3000, or 1500 a wheel.
    body.SetCentreOfMass({0.0f, 1.0f, 2.0f});  // three quarters of the way to the front axle
    Run(8.0f);
    EXPECT_NEAR(wheels[0]->SprungMass(), 4500.0f, 1.0f);
    EXPECT_NEAR(wheels[1]->SprungMass(), 4500.0f, 1.0f);
    EXPECT_NEAR(wheels[2]->SprungMass(), 1500.0f, 1.0f);
    EXPECT_NEAR(wheels[3]->SprungMass(), 1500.0f, 1.0f);
    EXPECT_NEAR(body.Position().y, 0.65f, 0.003f) << "every wheel rests at its rest compression, so the body stays level";

    for (WheelCollider* wheel : wheels) {
        // Set on a vehicle that already stands, and expected to take effect without rebuilding
        // anything: the origin moves to 0.5 + 0.24 = 0.74.
        wheel->targetPosition = 0.2f;
    }
    Run(8.0f);
    EXPECT_NEAR(body.Position().y, 0.5f + 0.3f * 0.8f, 0.003f);

    // A larger radius lifts the origin by the same amount, from 0.74 to 0.84. All four change
    // together, so the body stays level.
    wheels[0]->radius = 0.6f;
    wheels[1]->radius = 0.6f;
    wheels[2]->radius = 0.6f;
    wheels[3]->radius = 0.6f;
    Run(8.0f);
    EXPECT_NEAR(body.Position().y, 0.6f + 0.3f * 0.8f, 0.003f);
}

TEST_F(WheelTest, TwoWheelsOnOneAxleShareTheMassHoweverTheBodyIsTurned) {
    // Wheels in a line cannot balance the body on their own; they carry half each, whatever rounding the turn brings:
    // also with the centre of mass right over the axle, as an articulated bus's rear has it, pitched and rolled a
    // little as it stands on a hill, where the rounding once handed the whole mass to one wheel and then the other.
    struct Turn {
        float yaw, pitch, roll;  // degrees
    };
    for (const float overAxle : {0.0f, 1.0f}) {
        for (const Turn turn : {Turn{0, 0, 0}, Turn{45, 0, 0}, Turn{90, 0, 0}, Turn{180, 0, 0}, Turn{271, 0, 0}, Turn{180, -6.4f, 1.1f},
                                Turn{33, 6.4f, -1.3f}}) {
            // The rightmost factor applies first: roll, then pitch, then yaw.
            const glm::quat pose = glm::angleAxis(glm::radians(turn.yaw), glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(glm::radians(turn.pitch), glm::vec3(1, 0, 0)) *
                                   glm::angleAxis(glm::radians(turn.roll), glm::vec3(0, 0, 1));
            Engine::Object& object = Scene().CreateObject("trailer");
            // High enough that the wheels touch nothing; the share of the mass has to come out
            // right without any contact.
            object.GetTransform().SetPose({0.0f, 5.0f, 0.0f}, pose);
            RigidBody& body = object.AddComponent<RigidBody>([](RigidBody& b) { b.SetMass(6000.0f); });
            // With overAxle at 0 the centre of mass is at the origin, 5.9 m ahead of the axle; at
            // 1 it lies straight above the axle line. Both must give 6000 / 2 a wheel.
            body.SetCentreOfMass({0.0f, 0.8f * overAxle, -5.9f * overAxle});
            std::vector<WheelCollider*> pair;
            for (float x : {-1.05f, 1.05f}) {
                Engine::Object& child = object.AddChild("wheel");
                child.GetTransform().SetLocalPosition({x, 0.63f, -5.9f});
                pair.push_back(&child.AddComponent<WheelCollider>());
            }
            Frame();
            for (WheelCollider* wheel : pair) {
                EXPECT_NEAR(wheel->SprungMass(), 3000.0f, 1.0f) << turn.yaw << " " << turn.pitch << " " << turn.roll << " " << overAxle;
            }
            // The next trailer is built at the same spot, so this one is destroyed and a frame run
            // before it.
            object.Destroy();
            Frame();
        }
    }
}

TEST_F(WheelTest, ContactHeadsWhereTheWheelIsSteered) {
    Vehicle(1e-5f);
    wheels[0]->steerAngle = 30.0f;
    Run(2.0f);
    const auto& hit = wheels[0]->GroundHit();
    ASSERT_TRUE(hit);
    // The ground is level, so the contact's normal points straight up and the two directions below
    // lie flat.
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    // Positive angles turn right, towards +x.
    EXPECT_NEAR(hit->forward.x, 0.5f, 1e-3f);
    EXPECT_NEAR(hit->forward.z, 0.8660f, 1e-3f);
    EXPECT_NEAR(hit->sideways.x, 0.8660f, 1e-3f);
    EXPECT_NEAR(hit->sideways.z, -0.5f, 1e-3f);
    // Steering turns the wheel about its own place, so the contact stays under it at the body's x
    // plus the wheel's -1.1.
    EXPECT_NEAR(hit->point.x, 3.0f - 1.1f, 0.01f);
    EXPECT_NEAR(hit->point.y, 0.0f, 0.01f);
    // The other front wheel was not steered and still heads along +z: the angle belongs to one
    // wheel, not to the axle.
    const auto& straight = wheels[1]->GroundHit();
    ASSERT_TRUE(straight);
    EXPECT_NEAR(straight->forward.z, 1.0f, 1e-4f);
}

TEST_F(WheelTest, ASleepingVehicleFallsWhenItsGroundGoes) {
    // Zero torque, because the test needs a body that really falls asleep first.
    RigidBody& body = Vehicle(0.0f);
    Run(8.0f);
    ASSERT_TRUE(body.IsSleeping());
    groundCollider->Owner().Destroy();
    Run(0.5f);
    EXPECT_FALSE(body.IsSleeping());
    // Half a second of free fall is about 1.2 m, which takes the origin from 0.65 to well below 0.
    EXPECT_LT(body.Position().y, 0.0f);
    EXPECT_FALSE(wheels[0]->IsGrounded());
}

TEST_F(WheelTest, WheelsInTheAirReportNoContact) {
    RigidBody& body = Vehicle(1e-5f);
    body.GetTransform().SetPosition({0.0f, 50.0f, 0.0f});
    Frame(0.02f);
    for (WheelCollider* wheel : wheels) {
        EXPECT_FALSE(wheel->IsGrounded());
        // Without a contact the suspension hangs at full length, which reads as exactly zero.
        EXPECT_EQ(wheel->Compression(), 0.0f);
    }
    EXPECT_LT(body.Velocity().y, 0.0f) << "nothing carries it";
}

TEST_F(WheelTest, TheRayMeetsOnlyTheGroundLayersItIsGiven) {
    RigidBody& body = Vehicle(1e-5f);
    // A slab under the whole vehicle, on a layer of its own, 0.2 m above the ground.
    Engine::Object& slab = Scene().CreateObject("litter");
    slab.SetLayer(5);
    // Spans y from 0 to 0.2, and its 6 by 14 m reach beyond the wheels on every side.
    slab.GetTransform().SetPosition({3.0f, 0.1f, -2.0f});
    slab.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({6.0f, 0.2f, 14.0f}); });
    Run(3.0f);
    ASSERT_TRUE(wheels[0]->IsGrounded());
    EXPECT_EQ(&wheels[0]->GroundHit()->collider->Owner(), &slab);
    const float onSlab = body.Position().y;
    for (WheelCollider* wheel : wheels) {
        // Every layer but the slab's. The ray mask affects the wheels alone: the vehicle's box
        // still collides with the slab, but at rest its underside is 0.85 up and stays clear of
        // it.
        wheel->groundLayers = ~(1u << 5);
    }
    Run(3.0f);
    ASSERT_TRUE(wheels[0]->IsGrounded());
    EXPECT_EQ(wheels[0]->GroundHit()->collider.Get(), groundCollider) << "the rays pass the slab for the ground under it";
    EXPECT_NEAR(body.Position().y, onSlab - 0.2f, 0.01f);
}

/// What the first wheel stands on, as FixedUpdate sees it.
class WheelWatch : public Engine::Component {
public:
    // Has to be set before the first fixed step, which reads it unchecked; the test does so in the
    // initialiser passed to AddComponent.
    WheelCollider* wheel = nullptr;
    std::vector<glm::vec3> seen;
    void FixedUpdate() override {
        if (wheel->IsGrounded()) {
            seen.push_back(wheel->GroundHit()->point);
        }
    }
};

TEST_F(WheelTest, AfterATeleportFixedUpdateSeesTheNewGround) {
    RigidBody& body = Vehicle(1e-5f);
    auto& watch = body.Owner().AddComponent<WheelWatch>([&](WheelWatch& w) { w.wheel = wheels[0]; });
    Run(2.0f);
    // 0.65 is the rest height, so the vehicle arrives standing on its springs and has contact from
    // the first step on.
    body.GetTransform().SetPosition({50.0f, 0.65f, 20.0f});
    // Drops the contacts of the old place, so that the first entry comes from the first fixed step
    // after the move.
    watch.seen.clear();
    Frame(0.02f);
    ASSERT_FALSE(watch.seen.empty());
    // The front left wheel sits at (-1.1, 0, 4) on the body, so its contact belongs at x = 48.9
    // and z = 20 + 4.
    EXPECT_NEAR(watch.seen.front().x, 50.0f - 1.1f, 0.01f);
    EXPECT_NEAR(watch.seen.front().z, 24.0f, 0.01f);
}

/// Damps each wheel's slide along the ground, as tires would; the wheel colliders have no friction of their own.
class Grip : public Engine::Component {
public:
    void FixedUpdate() override {
        Engine::Ref<RigidBody> body = GetComponent<RigidBody>();
        for (const auto& wheel : Owner().GetComponentsInChildren<WheelCollider>()) {
            // A wheel in the air has no contact and adds no force.
            if (const auto& hit = wheel->GroundHit()) {
                glm::vec3 v = body->PointVelocity(hit->point);
                // Takes out the part along the normal and leaves the slide, so the suspension's up
                // and down movement is not damped here.
                v -= hit->normal * glm::dot(v, hit->normal);
                // At the height of the centre of mass, so that it does not roll the body.
                glm::vec3 at = hit->point + hit->normal * glm::dot(body->WorldCentreOfMass() - hit->point, hit->normal);
                // Dividing by the step length makes the force take a fifth of the slide of the
                // wheel's share of the mass in one step, whatever that length is: 3000 kg sliding
                // at 0.1 m/s lose 0.02 m/s.
                body->AddForceAtPosition(-0.2f * wheel->SprungMass() * v / Engine::Time::kFixedDelta, at);
            }
        }
    }
};

TEST_F(WheelTest, AnArticulatedPairCarriesOnUnshakenWhenBothPartsAreTeleported) {
    auto part = [&](const std::string& name, float z, const std::vector<glm::vec3>& wheelsAt, float mass) -> RigidBody& {
        Engine::Object& object = Scene().CreateObject(name);
        object.GetTransform().SetPosition({0.0f, 0.65f, z});
        object.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
            box.SetSize({2.5f, 2.6f, 6.0f});
            box.SetCentre({0.0f, 1.6f, 0.0f});
        });
        RigidBody& body = object.AddComponent<RigidBody>([&](RigidBody& b) { b.SetMass(mass); });
        object.AddComponent<Grip>();
        for (const glm::vec3& at : wheelsAt) {
            Engine::Object& child = object.AddChild("wheel");
            child.GetTransform().SetLocalPosition(at);
            child.AddComponent<WheelCollider>([](WheelCollider& w) {
                w.spring = 150000.0f;
                w.damper = 20000.0f;
                w.motorTorque = 1e-5f;
            });
        }
        return body;
    };
    // Four wheels carry the front part. The rear has one axle behind its middle and would tip
    // forward without the joint.
    RigidBody& front = part("front", 0.0f, {{-1.1f, 0, 2}, {1.1f, 0, 2}, {-1.1f, 0, -2}, {1.1f, 0, -2}}, 10000.0f);
    RigidBody& rear = part("rear", -6.5f, {{-1.1f, 0, -2}, {1.1f, 0, -2}}, 6000.0f);  // its front rests on the hitch
    front.Owner().AddComponent<Engine::Joint>([&](Engine::Joint& joint) {
        joint.connectedBody = rear;
        // The joint sits midway between the parts: -3.25 from the front's origin, and -6.5 + 3.25
        // = -3.25 seen from the rear. The boxes end at -3 and -3.5, so they do not touch when
        // straight.
        joint.anchor = {0.0f, 0.8f, -3.25f};
        joint.lowerAngles = {-10.0f, -75.0f, -5.0f};
        joint.upperAngles = {10.0f, 75.0f, 5.0f};
    });
    auto gap = [&] {
        // The same point of the joint taken through either body's pose; the distance is zero while
        // the joint holds.
        return glm::length(front.GetTransform().TransformPoint({0, 0.8f, -3.25f}) - rear.GetTransform().TransformPoint({0, 0.8f, 3.25f}));
    };
    Run(6.0f);
    EXPECT_LT(gap(), 0.01f);
    // Kept in the front part's own frame, so that it can still be compared after the quarter turn.
    glm::vec3 drift = glm::inverse(front.Rotation()) * front.Velocity();  // the rig's slow slide on frictionless wheels

    glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    glm::vec3 frontAt = front.Position(), rearAt = rear.Position();
    glm::vec3 place(60.0f, frontAt.y, -80.0f);
    front.GetTransform().SetPose(place, turn * front.Rotation());
    // The rear's offset turns with the rig: about (0, 0, -6.5) becomes (-6.5, 0, 0). Moving both
    // parts as one rigid whole leaves the joint closed, with nothing for it to pull together.
    rear.GetTransform().SetPose(place + turn * (rearAt - frontAt), turn * rear.Rotation());
    // Velocities are in world axes and do not turn with the pose; left as they were, the rig would
    // slide across its new heading.
    front.SetVelocity(turn * front.Velocity());
    rear.SetVelocity(turn * rear.Velocity());
    Run(3.0f);
    EXPECT_LT(gap(), 0.01f);
    EXPECT_LT(glm::length(glm::inverse(front.Rotation()) * front.Velocity() - drift), 0.002f) << "as it went before";
    EXPECT_LT(glm::length(front.AngularVelocity()) + glm::length(rear.AngularVelocity()), 0.002f);
    EXPECT_NEAR(front.Position().x, 60.0f, 0.1f);
    glm::vec3 heading = front.GetTransform().Forward();
    // The rig headed along +z and now heads along +x. Dividing by the level length leaves out
    // pitch, and the limit allows about a quarter of a degree.
    EXPECT_GT(heading.x / glm::length(glm::vec2(heading.x, heading.z)), 0.99999f) << "still heading where it was turned";
}

}  // namespace
