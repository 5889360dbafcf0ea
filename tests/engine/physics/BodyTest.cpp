/*
 * Checks how rigid bodies move, and how their physics pose and their object's transform keep in
 * step. A test makes boxes, lets time pass with Run or Frame, and compares the result with
 * hand-computed motion inside a tolerance. Physics advances in fixed steps of 0.02 s, so a shorter
 * frame may run no step at all, which the interpolation tests rely on. Writing a transform
 * teleports the body at the next sync. Gravity, automatic stepping and the other Physics settings
 * are reached through Engine::Physics rather than through a body, so they act on the whole test.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"

namespace {

using Engine::RigidBody;
namespace Physics = Engine::Physics;

TEST_F(PhysicsTest, BodiesFallTeleportAndTurnKinematic) {
    RigidBody& body = Box("crate", {0.0f, 50.0f, 0.0f});
    Run(1.0f);
    EXPECT_NEAR(body.Velocity().y, -9.81f, 0.05f);
    // Stepping adds a little to the ideal 4.905 m: if each of 50 steps updates the velocity first,
    // the fall is about 5.0 m, inside the tolerance.
    EXPECT_NEAR(body.GetTransform().Position().y, 50.0f - 0.5f * 9.81f, 0.2f);

    body.GetTransform().SetPosition({20.0f, 80.0f, 0.0f});
    Frame(0.02f);
    EXPECT_NEAR(body.GetTransform().Position().x, 20.0f, 1e-4f) << "a written transform teleports";
    // At about 9.8 m/s one step drops 0.2 m; had the teleport cleared the velocity, the drop would
    // be only 0.004 m.
    EXPECT_NEAR(body.GetTransform().Position().y, 80.0f - 0.2f, 0.01f) << "and keeps the velocity";

    body.SetKinematic(true);
    EXPECT_EQ(body.Velocity(), glm::vec3(0.0f));
    Run(1.0f);
    EXPECT_NEAR(body.GetTransform().Position().y, 79.8f, 0.01f) << "a kinematic body stays where it is put";
    body.SetKinematic(false);
    Run(0.5f);
    // The fall starts again from rest: half a second gives about -4.9 m/s.
    EXPECT_LT(body.Velocity().y, -4.0f);
}

TEST_F(PhysicsTest, AForceAtTheFrontPushedRightTurnsRight) {
    Physics::SetGravity(glm::vec3(0.0f));
    RigidBody& body = Box("bar", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 4.0f}, 10.0f);
    // The arm (0, 0, 2) crossed with the force (100, 0, 0) gives a torque of (0, 200, 0), a
    // positive yaw.
    body.AddForceAtPosition({100.0f, 0.0f, 0.0f}, body.GetTransform().TransformPoint({0.0f, 0.0f, 2.0f}));
    Run(0.5f);
    EXPECT_GT(body.AngularVelocity().y, 0.1f) << "positive yaw turns right";
    EXPECT_GT(body.GetTransform().Forward().x, 0.01f);
    EXPECT_GT(body.Velocity().x, 0.0f);
    glm::vec3 front = body.GetTransform().TransformPoint({0.0f, 0.0f, 2.0f});
    // A point on a rigid body moves with the centre of mass plus spin cross arm, so the arm is
    // taken from the centre of mass and not from the transform's origin.
    glm::vec3 expected = body.Velocity() + glm::cross(body.AngularVelocity(), front - body.WorldCentreOfMass());
    EXPECT_NEAR(glm::length(body.PointVelocity(front) - expected), 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, SpinAndDepenetrationAreCapped) {
    Physics::SetGravity(glm::vec3(0.0f));
    RigidBody& spinner = Box("spinner", {0.0f, 10.0f, 0.0f});
    spinner.SetMaxAngularVelocity(14.0f);
    spinner.SetAngularVelocity({0.0f, 100.0f, 0.0f});
    // The torque pushes the same way as the spin, so the cap has to hold against both the velocity
    // that was set and what the step adds.
    spinner.AddTorque({0.0f, 1000.0f, 0.0f});
    Run(0.2f);
    EXPECT_NEAR(glm::length(spinner.AngularVelocity()), 14.0f, 1e-3f);

    Physics::SetGravity({0.0f, -9.81f, 0.0f});
    RigidBody& slow = Box("slow", {-5.0f, -0.2f, 0.0f});  // sunk 0.7 m into the ground
    slow.SetMaxDepenetrationVelocity(1.0f);
    // Keeps the default limit, as the comparison that shows the cap on the other box is what slows
    // it.
    RigidBody& fast = Box("fast", {5.0f, -0.2f, 0.0f});
    Run(0.2f);
    EXPECT_LT(slow.GetTransform().Position().y, -0.2f + 0.21f) << "1 m/s for 0.2 s at the most";
    EXPECT_GT(slow.GetTransform().Position().y, -0.2f);
    EXPECT_GT(fast.GetTransform().Position().y, slow.GetTransform().Position().y + 0.05f);
}

TEST_F(PhysicsTest, TheCentreOfMassMovesWithoutMovingTheBody) {
    Physics::SetGravity(glm::vec3(0.0f));
    RigidBody& body = Box("body", {0.0f, 10.0f, 0.0f}, {2.0f, 1.0f, 6.0f}, 100.0f);
    EXPECT_EQ(body.CentreOfMass(), glm::vec3(0.0f)) << "until set, the middle of the shape";
    body.SetAngularVelocity({0.0f, 1.0f, 0.0f});
    Frame(0.02f);
    glm::vec3 tip = body.GetTransform().TransformPoint({0.0f, 0.0f, 3.0f});
    glm::vec3 tipVelocity = body.PointVelocity(tip);
    // The tip moves at about 1 rad/s × 3 m = 3 m/s. With the centre 1 m nearer, the arm is 2 m, so
    // the centre itself must take on 1 m/s for the tip to keep its 3 m/s.
    body.SetCentreOfMass({0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(body.WorldCentreOfMass().z - body.GetTransform().Position().z, body.GetTransform().Forward().z, 1e-4f);
    Frame(0.0001f);  // no step: just the sync
    glm::vec3 pose = body.GetTransform().Position();
    EXPECT_NEAR(glm::length(body.PointVelocity(tip) - tipVelocity), 0.0f, 1e-3f) << "the material keeps its motion";
    for (int step = 0; step < 10; ++step) {
        // Swapping the centre between the two ends in each frame would let even a small error in
        // the conversion between centre and origin add up.
        body.SetCentreOfMass({0.0f, 0.0f, step % 2 == 0 ? -1.0f : 1.0f});
        Frame(0.02f);
    }
    EXPECT_NEAR(body.GetTransform().Position().y, pose.y, 1e-3f);
}

TEST_F(PhysicsTest, InterpolationBlendsBetweenStepsWhileFixedUpdateSeesTheStep) {
    RigidBody& body = Box("falling", {0.0f, 50.0f, 0.0f});
    body.SetInterpolation(true);
    Run(0.5f);
    // Position() is the pose of the last physics step, while the transform holds the blended pose
    // that is shown.
    glm::vec3 before = body.Position();
    Frame(0.01f);  // half a step: no step runs
    float shown = body.GetTransform().Position().y;
    EXPECT_EQ(body.Position(), before);
    Frame(0.01f);  // a step runs; the picture trails by the rest of a step
    glm::vec3 after = body.Position();
    EXPECT_LT(after.y, before.y);
    EXPECT_GT(shown, before.y) << "half way from the step before";
    // With no time left over after the step, the blend sits at its start, which is the pose of the
    // step before.
    EXPECT_NEAR(body.GetTransform().Position().y, before.y, 1e-4f);
    Frame(0.01f);
    float blend = body.GetTransform().Position().y;
    EXPECT_NEAR(blend, (before.y + after.y) / 2.0f, 1e-3f);
    body.GetTransform().SetPosition({0.0f, 100.0f, 0.0f});
    // The two half steps complete a step, so the body has already fallen about 0.1 m from 100 when
    // it is read; the tolerance leaves room for that.
    Frame(0.01f);
    EXPECT_NEAR(body.Position().y, 100.0f, 0.15f) << "a write over a blended pose is still a teleport";
}

// A scene that gets its first body while the world's clock is part way into a step, as the drive's does when it
// loads: the blend still follows the steps, and the body moves in every frame of 60 against steps of 50 a second.
TEST(PhysicsInterpolation, ABodyMadeBetweenStepsStillMovesEveryFrame) {
    Engine::Time::Reset();
    Engine::Physics::ResetSettings();
    Engine::World world;
    // One frame of 16.7 ms is less than a step of 20 ms, so the clock is left part way before any
    // body exists.
    world.Tick(1.0f / 60.0f);
    Engine::Object& object = world.PersistentScene().CreateObject("falling");
    object.GetTransform().SetPosition({0.0f, 50.0f, 0.0f});
    object.AddComponent<Engine::BoxCollider>();
    auto& body = object.AddComponent<RigidBody>([](RigidBody& b) { b.SetInterpolation(true); });
    for (int i = 0; i < 30; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    float last = object.GetTransform().Position().y;
    float slowest = 1e9f;
    // Twelve frames of 1/60 s hold only ten steps, so without blending some frames would show no
    // movement and slowest would be zero.
    for (int i = 0; i < 12; ++i) {
        world.Tick(1.0f / 60.0f);
        slowest = std::min(slowest, last - object.GetTransform().Position().y);
        last = object.GetTransform().Position().y;
    }
    // The speed is read at the end, about 6.9 m/s after 0.7 s, while the slowest frame is an early
    // one at about 5 m/s. That frame moves some 0.08 m against a bound of 0.057 m, which is why
    // half is asked for.
    EXPECT_GT(slowest, 0.5f * std::abs(body.Velocity().y) / 60.0f) << "no frame where it stands still";
    // The settings are shared and this test has no fixture, so it resets them at both ends itself.
    Engine::Physics::ResetSettings();
}

TEST_F(PhysicsTest, AJointSurvivesBothBodiesBeingTeleported) {
    RigidBody& front = Box("front", {0.0f, 0.5f, 0.0f}, {2.5f, 1.0f, 6.0f}, 8000.0f);
    RigidBody& rear = Box("rear", {0.0f, 0.5f, -6.5f}, {2.5f, 1.0f, 6.0f}, 6000.0f);
    front.Owner().AddComponent<Engine::Joint>([&](Engine::Joint& joint) {
        joint.connectedBody = rear;
        // Midway between centres 6.5 m apart; the boxes reach 3 m from their centres, which leaves
        // 0.5 m between them with the hitch in the middle.
        joint.anchor = {0.0f, 0.0f, -3.25f};
        joint.lowerAngles = {-10.0f, -60.0f, -5.0f};
        joint.upperAngles = {10.0f, 60.0f, 5.0f};
    });
    Run(1.0f);
    auto gap = [&] {
        return glm::length(front.GetTransform().TransformPoint({0, 0, -3.25f}) - rear.GetTransform().TransformPoint({0, 0, 3.25f}));
    };
    EXPECT_LT(gap(), 0.01f);

    glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    front.GetTransform().SetPose({100.0f, 0.6f, 50.0f}, turn);
    // The rear's offset is turned with the front, to (-6.5, 0, 0), so the hitch still fits. Both
    // poses are written before the next step; with only one moved, the joint would be pulled more
    // than 100 m apart.
    rear.GetTransform().SetPose(glm::vec3(100.0f, 0.6f, 50.0f) + turn * glm::vec3(0, 0, -6.5f), turn);
    Run(2.0f);
    EXPECT_LT(gap(), 0.01f);
    EXPECT_LT(glm::length(front.Velocity()), 0.1f);
    EXPECT_LT(glm::length(rear.Velocity()), 0.1f);
    EXPECT_NEAR(front.GetTransform().Position().x, 100.0f, 0.05f);

    // The hitch bends within its limit.
    rear.AddTorque({0.0f, 1e7f, 0.0f});
    Run(0.5f);
    float bend = glm::degrees(glm::angle(glm::inverse(front.Rotation()) * rear.Rotation()));
    // The yaw limit is 60 degrees, with 2 more for the solver's give.
    EXPECT_LT(bend, 62.0f);
    EXPECT_LT(gap(), 0.05f);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, NumbersThatAreNotNumbersAreErrorsNotCrashes) {
    RigidBody& body = Box("crate", {0.0f, 0.5f, 0.0f});
    Run(0.2f);
    const float nan = std::nanf("");
    body.GetTransform().SetPosition({nan, 0.0f, 0.0f});
    body.AddForce({nan, 0.0f, 0.0f});
    body.SetMass(nan);
    Run(0.2f);
    // One error for each of the three bad calls: the position, the force and the mass. The count
    // is read before the queries below, which are judged by their result alone.
    EXPECT_EQ(Engine::Log::ErrorCount(), 3);
    EXPECT_NEAR(body.GetTransform().Position().x, 0.0f, 1e-3f) << "physics puts it back where it was";
    EXPECT_EQ(body.Mass(), 1.0f);
    EXPECT_FALSE(Engine::Physics::Raycast({nan, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 5.0f));
    EXPECT_FALSE(Engine::Physics::SphereCast({0.0f, 1.0f, 0.0f}, nan, {0.0f, -1.0f, 0.0f}, 5.0f));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, WithoutAutomaticStepsOnlySimulateMovesBodies) {
    RigidBody& body = Box("crate", {0.0f, 0.6f, 0.0f});
    int touched = 0;
    body.CollisionEntered.Add(body, [&](const Engine::Collision&) { ++touched; });
    Engine::Physics::SetAutoSimulation(false);
    Run(0.5f);
    EXPECT_NEAR(body.GetTransform().Position().y, 0.6f, 1e-5f);
    for (int i = 0; i < 10; ++i) {
        // The crate starts 0.1 m above the ground and needs about 0.14 s to land, so these 0.5 s
        // cover the landing and some rest.
        Engine::Physics::Simulate(0.05f);
    }
    EXPECT_NEAR(body.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_EQ(touched, 1) << "callbacks come with the step";
    Engine::Physics::Simulate(std::nanf(""));
    Engine::Physics::SetAutoSimulation(true);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, EachColliderRubsWithItsOwnMaterial) {
    auto ice = std::make_shared<Engine::PhysicsMaterial>(Engine::PhysicsMaterial{"ice", 0.0f, 0.0f});
    auto rubber = std::make_shared<Engine::PhysicsMaterial>(Engine::PhysicsMaterial{"rubber", 1.0f, 0.0f});
    groundCollider->SetMaterial(ice);
    RigidBody& sliding = Box("sliding", {0.0f, 0.5f, 0.0f});
    // Placed 10 m away along z, so the two boxes slide side by side without touching.
    RigidBody& gripping = Box("gripping", {0.0f, 0.5f, 10.0f});
    sliding.GetComponent<Engine::Collider>()->SetMaterial(ice);
    gripping.GetComponent<Engine::Collider>()->SetMaterial(rubber);
    // Lets both boxes settle on the ground, so that friction acts from the moment they get their
    // speed.
    Run(0.2f);
    sliding.SetVelocity({5.0f, 0.0f, 0.0f});
    gripping.SetVelocity({5.0f, 0.0f, 0.0f});
    Run(1.5f);
    // Without friction 5 m/s carries it 7.5 m in 1.5 s. The rubber box needs only about 1.02 s to
    // stop, so it is at rest when it is measured.
    EXPECT_GT(sliding.GetTransform().Position().x, 7.0f) << "ice on ice slides on";
    // Rubber on ice averages to 0.5: it stops within 5² / (2 × 0.5 × 9.81) = 2.55 m.
    EXPECT_NEAR(gripping.GetTransform().Position().x, 2.55f, 0.3f);
}

}  // namespace
