/*
 * Checks how a bin at the kerb is freed, falls, rests and vanishes after a hit from the bus's
 * layer. The fixture builds it kinematic, with a trigger for a collider; the tests then drive real
 * boxes into it or call OnTriggerEntered by hand. Two countdowns tell the stage it is in:
 * minTimeBeforeStop runs from the hit, despawnTime from the moment it rests, and each is kNone
 * while it does not run.
 */
#include "roadnet/DetachRigidbodyOnCollision.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/PhysicsFixture.h"

namespace {

using Engine::BoxCollider;
using Engine::Object;
using Engine::RigidBody;
using Taviq::Kelvor::DetachRigidbodyOnCollision;
namespace Physics = Engine::Physics;

constexpr int kBusLayer = 9;

/// A bin standing on the ground at the origin, as the town puts one at the kerb, and what may drive into it.
class PropTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The tests leave targetLayer alone yet expect it to be 9, so the name is registered
        // before the component is added.
        Physics::SetLayerName(kBusLayer, "Bus");
        Object& object = Scene().CreateObject("Bin");
        // Half the box's height of 0.8 m, so that its base is at 0.
        object.GetTransform().SetPosition({0.0f, 0.4f, 0.0f});
        trigger = &object.AddComponent<BoxCollider>([](BoxCollider& box) {
            box.SetSize({0.45f, 0.8f, 0.45f});
            box.SetTrigger(true);
        });
        body = &object.AddComponent<RigidBody>([](RigidBody& b) {
            b.SetMass(15.0f);
            b.SetKinematic(true);
        });
        prop = &object.AddComponent<DetachRigidbodyOnCollision>();
        bin = Engine::Ref<Object>(object);
    }

    /// A heavy box on the ground `x` m from the bin, on `layer`, driving at it at `speed` m/s.
    RigidBody& Driving(int layer, float x, float speed) {
        RigidBody& driver = Box("driver", {x, 1.2f, 0.0f}, {2.0f, 2.0f, 2.0f}, 12000.0f);
        driver.Owner().SetLayer(layer);
        driver.SetVelocity({-speed, 0.0f, 0.0f});
        return driver;
    }

    BoxCollider* trigger = nullptr;
    RigidBody* body = nullptr;
    DetachRigidbodyOnCollision* prop = nullptr;
    // Turns false once the bin is destroyed. The raw pointers above cannot tell, so read nothing
    // through them after that.
    Engine::Ref<Object> bin;
};

TEST_F(PropTest, OnlyTheBusKnocksItOverAndTheFirstHitCounts) {
    EXPECT_EQ(prop->targetLayer, kBusLayer);
    EXPECT_EQ(prop->targetCollider.Get(), trigger) << "its own collider and body, taken from its object";
    EXPECT_EQ(prop->targetRigidbody.Get(), body);
    EXPECT_EQ(prop->minTimeBeforeStop, DetachRigidbodyOnCollision::kNone);

    RigidBody& car = Driving(0, 1.5f, 4.0f);
    // At 4 m/s the car needs about a quarter of a second for the metre from 1.5 to 0.5, so it has
    // met the bin by the checks below.
    Run(1.0f);
    ASSERT_LT(car.Position().x, 0.5f) << "the car's front drove past it";
    EXPECT_TRUE(body->IsKinematic()) << "anything but the bus passes through it";
    EXPECT_TRUE(trigger->IsTrigger());
    EXPECT_EQ(prop->minTimeBeforeStop, DetachRigidbodyOnCollision::kNone);
    car.Owner().Destroy();
    Frame();

    prop->fallenLayer = 16;
    RigidBody& bus = Driving(kBusLayer, 1.5f, 4.0f);
    // Stops at the frame of the hit: the countdown has to be read while still above 0.9, and a
    // longer run would use it up.
    for (int frame = 0; frame < 60 && body->IsKinematic(); ++frame) {
        Frame();
    }
    ASSERT_FALSE(body->IsKinematic()) << "the bus knocks it over";
    EXPECT_FALSE(trigger->IsTrigger()) << "and it is solid from then on";
    EXPECT_EQ(bin->Layer(), 16) << "on the layer it falls clear on";
    EXPECT_GT(prop->minTimeBeforeStop, 0.9f);
    EXPECT_LE(prop->minTimeBeforeStop, DetachRigidbodyOnCollision::kLeastFall);
    EXPECT_LT(body->Velocity().x, -2.0f) << "it moves off as the bus drove";

    // Entering again while it falls changes nothing: not its countdown, nor its speed.
    Run(0.5f);
    const float left = prop->minTimeBeforeStop;
    // Sideways to the bus's course, so a speed taken from the bus a second time would show.
    body->SetVelocity({0.0f, 0.0f, 3.0f});
    prop->OnTriggerEntered(*bus.Owner().GetComponent<Engine::Collider>());
    EXPECT_EQ(prop->minTimeBeforeStop, left);
    EXPECT_FLOAT_EQ(body->Velocity().z, 3.0f);
}

TEST_F(PropTest, HitByWhatHasNoBodyItLiesStillAndGoesSixSecondsLater) {
    Object& post = Scene().CreateObject("post");
    // Too far off to touch the bin, so the call below is the only hit.
    post.GetTransform().SetPosition({50.0f, 0.5f, 0.0f});
    post.SetLayer(kBusLayer);
    auto& solid = post.AddComponent<BoxCollider>();
    Object& child = bin->AddChild("Lid");
    auto& lid = child.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({0.4f, 0.05f, 0.4f}); });
    prop->OnTriggerEntered(solid);
    ASSERT_FALSE(body->IsKinematic());
    EXPECT_LT(glm::length(body->Velocity()), 1e-4f) << "nothing to take a speed from";

    // Counted from the hit, the runs end at 0.9 s, still falling; 1.1 s, at rest; 5.8 s, lying
    // there; and 6.3 s, gone.
    Run(0.9f);
    EXPECT_FALSE(body->IsKinematic()) << "it may not rest within a second of the hit";
    Run(0.2f);
    EXPECT_TRUE(body->IsKinematic()) << "then it comes to rest";
    EXPECT_FALSE(trigger->Enabled());
    EXPECT_FALSE(lid.Enabled()) << "and every collider on it and below it is off";
    EXPECT_EQ(prop->minTimeBeforeStop, DetachRigidbodyOnCollision::kNone);
    EXPECT_LE(prop->despawnTime, DetachRigidbodyOnCollision::kLieStill);

    Run(4.7f);
    EXPECT_TRUE(bin) << "it lies there for five seconds";
    Run(0.5f);
    EXPECT_FALSE(bin) << "and is gone about six seconds after the hit";
}

TEST_F(PropTest, WhileItKeepsMovingItNeverRestsNorGoes) {
    Physics::SetGravity(glm::vec3(0.0f));
    body->GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
    Object& post = Scene().CreateObject("post");
    post.GetTransform().SetPosition({50.0f, 0.5f, 0.0f});
    post.SetLayer(kBusLayer);
    prop->OnTriggerEntered(post.AddComponent<BoxCollider>());
    body->SetVelocity({0.0f, 0.0f, 0.3f});  // drifting on, 0.3 m/s, with nothing to stop it
    // Longer than the six seconds or so after which a bin at rest is gone, so its survival is owed
    // to its motion.
    Run(10.0f);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_EQ(prop->despawnTime, DetachRigidbodyOnCollision::kNone);
    EXPECT_TRUE(bin);
}

}  // namespace
