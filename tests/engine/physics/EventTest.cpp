/*
 * Checks which trigger and collision events a physics step delivers, and with what data. The
 * fixture places a static trigger around the origin and a component that logs enters and exits by
 * object name, so trigger tests compare lists of strings in order. Bodies are moved in and out by
 * writing their transforms, and the events follow with the next step. The collision tests work
 * well away from the trigger and keep the reported collisions or their speeds, then compare them
 * with the motion that led to the impact.
 */
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace {

using Engine::BoxCollider;
using Engine::Collider;
using Engine::Collision;
using Engine::Object;
using Engine::RigidBody;
namespace Physics = Engine::Physics;

/// Records what a trigger reports.
class TriggerLog : public Engine::Component {
public:
    std::vector<std::string> seen;
    void Watch(Collider& trigger) {
        // The name comes from the object that holds the collider, so a body with colliders on its
        // children is logged part by part.
        trigger.TriggerEntered.Add(*this, [this](Collider& other) { seen.push_back("enter " + other.Owner().Name()); });
        trigger.TriggerExited.Add(*this, [this](Collider& other) { seen.push_back("exit " + other.Owner().Name()); });
    }
};

class EventTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Object& stop = Scene().CreateObject("stop");
        stop.GetTransform().SetPosition({0.0f, 1.5f, 0.0f});
        trigger = &stop.AddComponent<BoxCollider>([](BoxCollider& box) {
            // Centred at y 1.5, the box reaches from the ground to 3 m, and 3 m to each side of
            // the origin in x and z.
            box.SetSize({6.0f, 3.0f, 6.0f});
            box.SetTrigger(true);
        });
        log = &stop.AddComponent<TriggerLog>();
        log->Watch(*trigger);
    }

    /// A body of two colliders, front and back, standing on the ground at x.
    RigidBody& TwoPartBody(float x) {
        Object& object = Scene().CreateObject("bus");
        object.GetTransform().SetPosition({x, 0.5f, 0.0f});
        for (float z : {-1.0f, 1.0f}) {
            Object& part = object.AddChild(z < 0 ? "back" : "front");
            part.GetTransform().SetLocalPosition({0.0f, 0.0f, z});
            // At 1.9 m long and centred 1 m off the middle, each part ends 0.05 m short of it, so
            // the two do not overlap.
            part.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({1.0f, 1.0f, 1.9f}); });
        }
        // Added after the children and their colliders, on the parent, so both parts belong to one
        // body.
        return object.AddComponent<RigidBody>([](RigidBody& body) { body.SetMass(1000.0f); });
    }

    BoxCollider* trigger = nullptr;
    TriggerLog* log = nullptr;
};

TEST_F(EventTest, TriggersReportEachColliderAlsoWhenTeleportedInOrAsleep) {
    RigidBody& body = TwoPartBody(20.0f);
    Run(0.5f);
    EXPECT_TRUE(log->seen.empty());

    body.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
    Frame(0.02f);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"enter back", "enter front"})) << "after the step that follows the teleport";

    Run(5.0f);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(log->seen.size(), 2u) << "a sleeping body stays inside";

    body.GetTransform().SetPosition({2.5f, 0.5f, 0.0f});  // only the front part reaches out of it
    Frame(0.02f);
    // The parts now lie between z 8 and 12, well past the trigger's edge at 3, and both exits come
    // with the next step.
    body.GetTransform().SetPosition({2.5f, 0.5f, 10.0f});
    Frame(0.02f);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"enter back", "enter front", "exit back", "exit front"}));
}

TEST_F(EventTest, DestructionInsideATriggerIsNoExit) {
    RigidBody& body = TwoPartBody(0.0f);
    Run(0.2f);
    ASSERT_EQ(log->seen.size(), 2u);
    body.Owner().Destroy();
    Run(0.5f);
    // Still only the two enters: an exit would hand listeners a collider whose object is being
    // destroyed.
    EXPECT_EQ(log->seen.size(), 2u);
}

TEST_F(EventTest, ACallbackMayDeactivateWhatEntered) {
    RigidBody& body = TwoPartBody(20.0f);
    // A second listener beside the log's own. It switches the body off at the first enter, yet the
    // enter of the other part still has to arrive.
    trigger->TriggerEntered.Add(*log, [&](Collider&) { body.Owner().SetActive(false); });
    Run(0.1f);
    body.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
    Run(0.5f);
    EXPECT_FALSE(body.Owner().ActiveSelf());
    EXPECT_EQ(log->seen, (std::vector<std::string>{"enter back", "enter front"})) << "both were inside when the step ended";
    body.Owner().SetActive(true);
    Run(0.1f);
    // Two enters more and nothing else: switching the body off in between added no exit to the
    // log.
    EXPECT_EQ(log->seen.size(), 4u) << "active again, inside again";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(EventTest, KinematicBodiesTriggerAndStaticOnesDoNot) {
    Object& wall = Scene().CreateObject("wall");
    wall.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    // Without a RigidBody the wall is static, as the trigger is, and it stands wholly inside the
    // trigger.
    wall.AddComponent<BoxCollider>();
    RigidBody& carried = Box("carried", {30.0f, 1.0f, 0.0f});
    carried.SetKinematic(true);
    Run(0.1f);
    EXPECT_TRUE(log->seen.empty()) << "two static colliders report nothing";
    carried.GetTransform().SetPosition({1.0f, 1.0f, 1.0f});
    Run(0.1f);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"enter carried"}));
}

TEST_F(EventTest, AKnockIsReportedWithTheSpeedItWasMadeAtBeforeTheSolverStoppedIt) {
    // A bus's body, turned off square to a wall of the town's kind (a static triangle mesh), floating towards it
    // with nothing else to slow it, at a town speed and at walking pace.
    Physics::SetGravity(glm::vec3(0.0f));
    auto driveInto = [&](float speed, float wallX) {
        Object& wall = Scene().CreateObject("wall");
        auto mesh = std::make_shared<Engine::CollisionMesh>();
        mesh->vertices = {{wallX, 0.0f, -40.0f}, {wallX, 0.0f, 40.0f}, {wallX, 6.0f, 40.0f}, {wallX, 6.0f, -40.0f}};
        // Each of the quad's two triangles is listed in both windings, so the wall faces both
        // ways.
        mesh->indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
        wall.AddComponent<Engine::MeshCollider>().SetMesh(mesh);
        // floor drops the fraction that the caller adds to wallX, so the bus starts at the same
        // place while the wall shifts. Turned by 55 degrees, the bus reaches about 5.6 m towards
        // the wall, which leaves a gap of some 2.1 m at 8.8 m/s and 0.65 m at 1.4 m/s.
        RigidBody& body = Box("bus", {std::floor(wallX) - 6.0f - 0.2f * speed, 2.0f, 0.0f}, {2.5f, 3.0f, 12.0f}, 12000.0f);
        const glm::quat turned = glm::angleAxis(glm::radians(55.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        body.GetTransform().SetRotation(turned);
        body.SetVelocity(turned * glm::vec3(0.0f, 0.0f, speed));
        std::vector<float> impacts;
        body.CollisionEntered.Add(body, [&](const Collision& collision) { impacts.push_back(glm::length(collision.relativeVelocity)); });
        Run(2.0f);
        EXPECT_LT(body.GetTransform().Position().x, wallX) << "the wall stopped it";
        // Body and wall go before the next run, so that each run has just its own pair.
        body.Owner().Destroy();
        wall.Destroy();
        Frame();
        return impacts;
    };
    // Where within a physics step the wall comes decides whether the first contact is found before the bodies
    // touch, as a long body finds it up to some 12 cm before: a handful of starts covers a step.
    float x = 50.0f;
    for (const float speed : {8.8f, 1.4f}) {
        for (int start = 0; start < 6; ++start, x += 50.0f) {
            // A step at 8.8 m/s covers 0.176 m, so the six starts shift the wall by 0.029 m each.
            // x itself grows by 50 m a run, which keeps its fraction near zero for floor.
            const std::vector<float> impacts = driveInto(speed, x + static_cast<float>(start) * speed * 0.02f / 6.0f);
            ASSERT_FALSE(impacts.empty()) << speed << " m/s";
            EXPECT_NEAR(impacts.front(), speed, 0.1f * speed) << speed << " m/s, not what the solver left of it";
        }
    }
}

TEST_F(EventTest, CollisionsBeginAndStayAfterTheSolverAndACallbackMayTeleport) {
    RigidBody& body = Box("crate", {20.0f, 1.25f + 0.5f, 0.0f}, glm::vec3(1.0f), 50.0f);  // falls 1.25 m: about 5 m/s
    std::vector<Collision> begun;
    int stays = 0;
    body.CollisionEntered.Add(body, [&](const Collision& collision) {
        begun.push_back(collision);
        if (begun.size() == 1) {
            // Only the first impact teleports. From 5 m the crate needs nearly another second to
            // land, so the 0.6 s run ends with it in the air.
            body.GetTransform().SetPosition({40.0f, 5.0f, 0.0f});
        }
    });
    body.CollisionStayed.Add(body, [&](const Collision&) { ++stays; });
    std::vector<Collision> groundSaw;
    groundCollider->CollisionEntered.Add(*groundCollider, [&](const Collision& c) { groundSaw.push_back(c); });
    Run(0.6f);
    ASSERT_EQ(begun.size(), 1u);
    // Refers into begun, which may reallocate when the second landing is added, so it is read only
    // before the next Run.
    const Collision& impact = begun.front();
    EXPECT_TRUE(impact.collider == *groundCollider);
    EXPECT_FALSE(impact.rigidBody.IsSet());
    // Positive although the crate falls: the velocity is the other side's minus this one's, 0 -
    // (-4.95), with the speed from sqrt(2 × 9.81 × 1.25).
    EXPECT_NEAR(impact.relativeVelocity.y, 4.95f, 0.3f) << "the speed it struck at, before the solver stopped it";
    ASSERT_FALSE(impact.contacts.empty());
    EXPECT_NEAR(impact.contacts.front().normal.y, 1.0f, 1e-3f) << "from the other side towards this one";
    EXPECT_NEAR(impact.contacts.front().point.y, 0.0f, 0.05f);
    EXPECT_EQ(stays, 0) << "the callback moved it away";
    ASSERT_EQ(groundSaw.size(), 1u);
    EXPECT_TRUE(groundSaw.front().rigidBody == body);
    // The ground gets the same contact seen from its own side, so the normal points the other way.
    EXPECT_NEAR(groundSaw.front().contacts.front().normal.y, -1.0f, 1e-3f);
    EXPECT_GT(body.GetTransform().Position().x, 39.0f);

    Run(1.5f);
    EXPECT_EQ(begun.size(), 2u) << "landing again is a new collision";
    EXPECT_GT(stays, 10);
    Run(4.0f);
    ASSERT_TRUE(body.IsSleeping());
    int asleep = stays;
    Run(1.0f);
    EXPECT_EQ(stays, asleep) << "a sleeping body reports nothing";
    body.WakeUp();
    Run(0.1f);
    EXPECT_EQ(begun.size(), 2u) << "woken, it was touching all along";
    // Contact that lasted through the sleep resumes as stays, without a new enter.
    EXPECT_GT(stays, asleep);
}

TEST_F(EventTest, TheMatrixLetsLayersPassThroughEachOther) {
    Physics::SetLayerName(8, "Ghosts");
    Physics::SetLayersCollide(Physics::LayerFromName("Ghosts"), 0, false);
    // Set as (8, 0) and read as (0, 8): the matrix has to work in both directions.
    EXPECT_FALSE(Physics::LayersCollide(0, 8));
    EXPECT_EQ(Physics::CollisionMask(8) & 1u, 0u);
    RigidBody& ghost = Box("ghost", {20.0f, 0.6f, 0.0f});
    // The collider already exists, so the new layer has to reach it as well.
    ghost.Owner().SetLayer(8);
    RigidBody& solid = Box("solid", {25.0f, 0.6f, 0.0f});
    // A body whose lower collider is a ghost rests on its upper one.
    Object& mixed = Scene().CreateObject("mixed");
    mixed.GetTransform().SetPosition({-20.0f, 2.2f, 0.0f});
    Object& keel = mixed.AddChild("keel");
    keel.SetLayer(8);
    keel.GetTransform().SetLocalPosition({0.0f, -1.5f, 0.0f});
    keel.AddComponent<BoxCollider>();
    mixed.AddComponent<BoxCollider>();
    RigidBody& mixedBody = mixed.AddComponent<RigidBody>();
    Run(1.5f);
    EXPECT_LT(ghost.GetTransform().Position().y, -2.0f);
    // Were the keel solid, it would hold the body up at y 2.0. At 0.5 the upper box rests on the
    // ground and the keel hangs below it at -1.0.
    EXPECT_NEAR(mixedBody.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(solid.GetTransform().Position().y, 0.5f, 0.02f);
    // Bit 0 for the default layer and bit 8 for Ghosts: 1 + 256 = 0x101.
    EXPECT_EQ(Physics::Mask({"Default", "Ghosts"}), 0x101u);
}

}  // namespace
