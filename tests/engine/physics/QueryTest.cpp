/*
 * Asks the physics world for rays, sweeps, overlaps and bounds, and compares the answers with
 * distances worked out by hand. Colliders are built, moved or put on another layer and then
 * queried, nearly always without a frame in between, so the answers must follow the scene as it
 * stands and not as the last step left it. The shapes carry no rigid body and stay where they are
 * put. The ground from the fixture is in every scene too, so a downward ray or a low overlap can
 * meet it.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"

namespace {

using Engine::BoxCollider;
using Engine::Collider;
using Engine::Object;
using Engine::TriggerQuery;
namespace Physics = Engine::Physics;

class QueryTest : public PhysicsTest {
protected:
    // By default one metre thick along x, so a ray along +x meets the face half a metre before
    // at.x. At y = 1 the wall spans -1 to 3 in height and reaches down into the ground.
    BoxCollider& Wall(const std::string& name, const glm::vec3& at, const glm::vec3& size = {1.0f, 4.0f, 4.0f}) {
        Object& object = Scene().CreateObject(name);
        object.GetTransform().SetPosition(at);
        return object.AddComponent<BoxCollider>([&](BoxCollider& box) { box.SetSize(size); });
    }
};

TEST_F(QueryTest, RaysSeeLayersAndPosesOfTheMomentBeforeAnyStep) {
    BoxCollider& near = Wall("near", {5.0f, 1.0f, 0.0f});
    BoxCollider& far = Wall("far", {10.0f, 1.0f, 0.0f});
    auto hit = Physics::Raycast({0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->collider == near);
    // The near face: 5 - 0.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    // Wall adds a collider alone, so there is no body to report.
    EXPECT_FALSE(hit->rigidBody.IsSet());

    near.Owner().SetLayer(Physics::kIgnoreRaysLayer);
    hit = Physics::Raycast({0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->collider == far) << "ordinary rays leave out layer 2, from the very next query on";
    hit = Physics::Raycast({0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, Physics::kAllLayers);
    EXPECT_TRUE(hit && hit->collider == near) << "unless the mask asks for it";
    // Back on layer 0, or the moved wall below would be passed over by the ordinary ray.
    near.Owner().SetLayer(0);

    // The face now stands at 3 - 0.5 = 2.5, which also puts it half a metre beyond the reach of
    // the 2 m ray further down.
    near.GetTransform().SetPosition({3.0f, 1.0f, 0.0f});
    hit = Physics::Raycast({0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4f) << "a moved collider is found where it is now";

    EXPECT_FALSE(Physics::Raycast({0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f)) << "beyond the distance";
    EXPECT_FALSE(Physics::Raycast({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f)) << "no direction, no hit";
}

TEST_F(QueryTest, ARayIgnoresTheColliderItStartsIn) {
    // Spans -1.5 to 1.5 along x with the ray's origin at its middle, so the ray has to leave
    // through a face that must not count as a hit.
    Wall("around", {0.0f, 1.0f, 0.0f}, {3.0f, 3.0f, 3.0f});
    BoxCollider& beyond = Wall("beyond", {6.0f, 1.0f, 0.0f});
    auto hit = Physics::Raycast({0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->collider == beyond);
    // Measured from the origin, not from where the ray leaves the first box: 6 - 0.5.
    EXPECT_NEAR(hit->distance, 5.5f, 1e-4f);
}

TEST_F(QueryTest, RaysMeetEveryShapeWhereItIs) {
    // A sphere of radius 1 at x = 5; a capsule along z of radius 0.5 and length 4 at x = 10, turned a quarter about y
    // so that it lies along x; a box scaled twice along x at x = 20.
    Object& ball = Scene().CreateObject("ball");
    ball.GetTransform().SetPosition({5.0f, 1.0f, 0.0f});
    ball.AddComponent<Engine::SphereCollider>([](Engine::SphereCollider& c) { c.SetRadius(1.0f); });
    Object& pill = Scene().CreateObject("pill");
    // The three shapes stand at z = 0, 30 and -30, so that no ray meets a neighbour of the shape
    // it is meant for.
    pill.GetTransform().SetPose({10.0f, 1.0f, 30.0f}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    pill.AddComponent<Engine::CapsuleCollider>([](Engine::CapsuleCollider& c) {
        c.SetRadius(0.5f);
        // The height includes the round caps: the straight part is 4 - 2 * 0.5 = 3 long, and the
        // whole runs from x = 8 to x = 12 once turned.
        c.SetHeight(4.0f);
        c.SetDirection(Engine::CapsuleCollider::Axis::Z);
    });
    Object& block = Scene().CreateObject("block");
    block.GetTransform().SetPosition({20.0f, 1.0f, -30.0f});
    block.GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
    block.AddComponent<BoxCollider>();
    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        float distance;  // -1: no hit
    };
    // Each distance follows from the surface facing the ray. The sphere's top is at y = 2, so from
    // y = 10 it is 8 away, and a ray at 2.1 passes just over it. The capsule's side is at y = 1.5,
    // 3.5 below the start. At x = 11.75 the ray is 0.25 beyond the cap's centre at 11.5, where the
    // surface is sqrt(0.25 - 0.0625) = 0.433 above the axis, which gives 3.567. The scaled box
    // reaches 1 m either side of x = 20, hence 19.
    const Case cases[] = {
        {"sphere, straight on", {0, 1, 0}, {1, 0, 0}, 4.0f},
        {"sphere, from above", {5, 10, 0}, {0, -1, 0}, 8.0f},
        {"sphere, missed", {0, 2.1f, 0}, {1, 0, 0}, -1.0f},
        {"capsule, along its axis", {0, 1, 30}, {1, 0, 0}, 8.0f},
        {"capsule, across its side", {11, 5, 30}, {0, -1, 0}, 3.5f},
        {"capsule, on a cap", {11.75f, 5, 30}, {0, -1, 0}, 4.0f - std::sqrt(0.25f - 0.0625f)},
        {"capsule, from inside: the ground", {10, 1, 30}, {0, -1, 0}, 1.0f},
        {"scaled box", {0, 1, -30}, {1, 0, 0}, 19.0f},
    };
    for (const Case& c : cases) {
        auto hit = Engine::Physics::Raycast(c.origin, c.direction, 50.0f);
        if (c.distance < 0.0f) {
            EXPECT_FALSE(hit) << c.what;
        } else {
            ASSERT_TRUE(hit) << c.what;
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
        }
    }
}

TEST_F(QueryTest, ASphereSweepLeavesOutTheShapesItStartsInOrTouches) {
    // A walker's sweep starts inside its own body: the body is left out whether the sweep's centre lies in it or only
    // its sphere reaches into it, and what stands ahead is found as far off as ever.
    struct Case {
        const char* what;
        float startX;  // the body stands at x = 0
    };
    float z = 0.0f;
    // The two radii add up to 0.35 + 0.3 = 0.65. At 0.55 the centre is outside the body but the
    // sphere reaches 0.1 into it; at 0.645 the overlap is only 5 mm.
    for (const Case& c : {Case{"centre in the body", 0.0f}, Case{"sphere well into it", 0.55f}, Case{"sphere barely into it", 0.645f}}) {
        // The walkers and spheres of earlier cases stay in the scene; 10 m between streets keeps
        // them out of this sweep.
        z += 10.0f;  // each case in a street of its own
        Object& walker = Scene().CreateObject("walker");
        walker.GetTransform().SetPosition({0.0f, 1.0f, z});
        walker.AddComponent<Engine::CapsuleCollider>([](Engine::CapsuleCollider& body) {
            body.SetRadius(0.3f);
            body.SetHeight(1.8f);
        });
        Object& other = Scene().CreateObject("other");
        other.GetTransform().SetPosition({4.0f, 1.0f, z});
        auto& ahead = other.AddComponent<Engine::SphereCollider>([](Engine::SphereCollider& ball) { ball.SetRadius(0.5f); });
        auto hit = Physics::SphereCast({c.startX, 1.0f, z}, 0.35f, {1.0f, 0.0f, 0.0f}, 10.0f);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_TRUE(hit->collider == ahead) << c.what;
        // The spheres touch when their centres are 0.5 + 0.35 = 0.85 apart, so from startX = 0.55
        // the sweep travels 2.6.
        EXPECT_NEAR(hit->distance, 4.0f - 0.85f - c.startX, 0.02f) << c.what;
    }
}

TEST_F(QueryTest, TriggersAnswerOnlyWhenAskedFor) {
    BoxCollider& volume = Wall("volume", {4.0f, 1.0f, 0.0f});
    volume.SetTrigger(true);
    BoxCollider& solid = Wall("solid", {8.0f, 1.0f, 0.0f});
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 100.0f)->collider == solid);
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 100.0f, Physics::kAllLayers, TriggerQuery::Collide)->collider == volume);
    // The probe sits in the middle of the volume and its lowest point is at y = 0.8, clear of the
    // ground, so the volume is the one thing it could find.
    EXPECT_EQ(Physics::OverlapSphere({4.0f, 1.0f, 0.0f}, 0.2f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({4.0f, 1.0f, 0.0f}, 0.2f, Physics::kAllLayers, TriggerQuery::Collide).size(), 1u);
}

TEST_F(QueryTest, CastsAndOverlapsMeasureTheShape) {
    BoxCollider& wall = Wall("wall", {5.0f, 1.0f, 0.0f});
    auto sphere = Physics::SphereCast({0.0f, 1.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f}, 100.0f);
    ASSERT_TRUE(sphere);
    EXPECT_TRUE(sphere->collider == wall);
    // The sphere's front touches the face at 4.5 when its centre has gone 4.5 - 0.5.
    EXPECT_NEAR(sphere->distance, 4.0f, 0.02f);

    glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The size is given as half extents. The quarter turn about y brings the 1 m half length to
    // the front: 4.5 - 1 = 3.5, where unturned it would be 4.5 - 0.25 = 4.25.
    auto box = Physics::BoxCast({0.0f, 1.0f, 0.0f}, {0.25f, 0.25f, 1.0f}, turned, {1.0f, 0.0f, 0.0f}, 100.0f);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->distance, 3.5f, 0.02f) << "turned, the box leads with its long side";

    EXPECT_FALSE(Physics::SphereCast({5.0f, 1.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f}, 100.0f)) << "what it starts in is left out";

    // Half extents again: the box spans y from -2 to 4 and so reaches into the ground as well as
    // the wall.
    auto all = Physics::OverlapBox({5.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 1.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(all.size(), 2u) << "the wall and the ground";
    // The ground comes first because SetUp makes it before the test makes the wall.
    EXPECT_TRUE(all[0] == *groundCollider) << "in the order they were made";
    EXPECT_TRUE(all[1] == wall);
    wall.Owner().SetLayer(5);
    // The mask holds one bit per layer. Only the wall was moved to layer 5, so the ground drops
    // out of the same box.
    EXPECT_EQ(Physics::OverlapBox({5.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 1.0f}, glm::quat(1, 0, 0, 0), 1u << 5).size(), 1u);
    // The wall ends at z = 2 and the sphere reaches back to 2.6 - 0.5 = 2.1, a tenth of a metre
    // short. It also stays half a metre above the ground.
    EXPECT_TRUE(Physics::OverlapSphere({5.0f, 1.0f, 2.6f}, 0.5f).empty());
}

TEST_F(QueryTest, BoundsAreRightBeforeTheFirstStep) {
    Object& object = Scene().CreateObject("stop");
    object.GetTransform().SetPosition({10.0f, 0.0f, 20.0f});
    object.GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
    auto& box = object.AddComponent<BoxCollider>([](BoxCollider& b) {
        b.SetSize({4.0f, 2.0f, 12.0f});
        b.SetCentre({0.0f, 1.0f, 0.0f});
        b.SetTrigger(true);
    });
    // The object's scale works on the collider's size, 4 * 2 = 8 along x, while the collider's own
    // centre lifts the box by 1 in y. Being a trigger makes no difference to the bounds.
    Engine::Bounds bounds = box.WorldBounds();
    EXPECT_NEAR(bounds.Centre().x, 10.0f, 1e-4f);
    EXPECT_NEAR(bounds.Centre().y, 1.0f, 1e-4f);
    EXPECT_NEAR(bounds.Size().x, 8.0f, 1e-3f);
    EXPECT_NEAR(bounds.Size().z, 12.0f, 1e-3f);
    // No frame follows the move, so the bounds have to be worked out from the current pose.
    object.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(box.WorldBounds().Centre().x, 0.0f, 1e-4f);
}

TEST_F(QueryTest, MeshesAreHitOnTheirFrontAndBadMeshesAreErrors) {
    auto mesh = std::make_shared<Engine::CollisionMesh>();
    // A ramp seen from above, its front face up.
    mesh->vertices = {{0, 1, 0}, {0, 1, 4}, {4, 1, 4}, {4, 1, 0}};
    // The winding decides the front: for 0, 1, 2 the cross product of (0, 0, 4) and (4, 0, 4)
    // points along +y, and 0, 2, 3 is wound the same way. Reversing the order would turn the face
    // down and the ray from above would pass through.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    Object& ramp = Scene().CreateObject("ramp");
    ramp.AddComponent<Engine::MeshCollider>([&](Engine::MeshCollider& m) { m.SetMesh(mesh); });
    auto hit = Physics::Raycast({1.0f, 5.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    // Starts between the ground and the mesh and goes up, so the back of the mesh is all it could
    // meet.
    auto below = Physics::Raycast({1.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f}, 10.0f);
    EXPECT_FALSE(below) << "the back face lets rays through";

    auto broken = std::make_shared<Engine::CollisionMesh>();
    broken->vertices = {{0, 0, 0}};
    // Two of these indices have no vertex, yet the whole mesh counts as a single error below.
    broken->indices = {0, 1, 7};
    Object& bad = Scene().CreateObject("bad");
    bad.AddComponent<Engine::MeshCollider>([&](Engine::MeshCollider& m) { m.SetMesh(broken); });
    Frame(0.02f);
    EXPECT_EQ(Engine::Log::ErrorCount(), 1) << "an index beyond the vertices is an error that names the object";
    EXPECT_TRUE(Physics::Raycast({1.0f, 5.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 10.0f));
}

}  // namespace
