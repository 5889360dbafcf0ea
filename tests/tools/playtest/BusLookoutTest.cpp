// The careful driver's look-out as it pulls into a stop: a small street with a kerb, people at the stop and a post,
// and the bus's outline rolled in along the kerb as the driver foresees it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "BusSweep.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "vehicle/BusCollisionHandler.h"

namespace {

using namespace Taviq::Kelvor;

/// Somebody the bus would hurt, as the town's walkers and waiting passengers are.
class Walker : public Engine::Component, public IBusCollisionPedestrian {};

constexpr float kMargin = 0.35f;  // m, what the careful driver keeps from people
constexpr float kKerb = 3.0f;     // m right of the lane's middle, where the pavement begins
constexpr float kPullIn = 0.22f;  // rad of wheel, right and then back, that takes a 12 m bus in beside the kerb

/// The wheel the bus turns to for each metre: `straight` m on in the lane's middle, in to the kerb over 12 m, and on.
std::vector<float> IntoTheStop(float straight) {
    std::vector<float> wheels(static_cast<size_t>(straight), 0.0f);
    wheels.insert(wheels.end(), 6, kPullIn);
    wheels.insert(wheels.end(), 6, -kPullIn);
    wheels.insert(wheels.end(), 12, 0.0f);
    return wheels;
}

/// Where the bus stands after `metres` of those wheels, from its rear axle at the origin heading along +z.
BusPose Rolled(const BusOutline& bus, float metres, float straight = 20.0f) {
    BusPose pose;
    pose.trailerAxle = pose.Joint(bus) - pose.forward * bus.trailerAxle;
    const std::vector<float> wheels = IntoTheStop(straight);
    for (size_t i = 0; i < wheels.size() && static_cast<float>(i) < metres; ++i) {
        pose = Advance(bus, pose, wheels[i], 1.0f);
    }
    return pose;
}

class BusLookoutTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Engine::Physics::ResetSettings(); }

    /// An empty street: the road, under the band the look-out looks through.
    void Fresh() {
        world.reset();
        Engine::Time::Reset();
        Engine::Physics::ResetSettings();
        world = std::make_unique<Engine::World>();
        Engine::Object& road = world->PersistentScene().CreateObject("road");
        road.GetTransform().SetPosition({0.0f, -0.5f, 50.0f});
        road.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({40.0f, 1.0f, 200.0f}); });
    }

    /// A person 1.7 m tall standing at (x, z), the body's capsule on a child, as the figures carry theirs.
    void Person(float x, float z) {
        Engine::Object& person = world->PersistentScene().CreateObject("person");
        person.GetTransform().SetPosition({x, 0.0f, z});
        person.AddComponent<Walker>();
        person.AddChild("Body").AddComponent<Engine::CapsuleCollider>([](Engine::CapsuleCollider& capsule) {
            capsule.SetRadius(0.25f);
            capsule.SetHeight(1.7f);
            capsule.SetCentre({0.0f, 0.85f, 0.0f});
        });
    }
    /// The stop's post, at (x, z).
    void Post(float x, float z) {
        Engine::Object& post = world->PersistentScene().CreateObject("post");
        post.GetTransform().SetPosition({x, 1.2f, z});
        post.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({0.12f, 2.4f, 0.12f}); });
    }

    /// The metres the bus rolls into the stop, after `straight` m in the lane, before it first meets what
    /// `peopleOnly` looks for; none when it meets nothing.
    std::optional<float> Meets(const BusOutline& bus, float straight, bool peopleOnly) {
        world->Tick(1.0f / 60.0f);
        const std::vector<float> wheels = IntoTheStop(straight);
        BusPose pose = Rolled(bus, 0.0f);
        for (size_t i = 0; i < wheels.size(); ++i) {
            if (StandsWithin(bus, pose, 0.0f, kMargin, peopleOnly) != InOutline::Nothing) {
                return static_cast<float>(i);
            }
            pose = Advance(bus, pose, wheels[i], 1.0f);
        }
        return std::nullopt;
    }

    std::unique_ptr<Engine::World> world;
};

// Pulled in, the bus's right side runs a few tenths of a metre off the kerb: it minds a person who stands at the kerb's
// edge or steps off it into the bay, and not those who wait on the pavement behind.
TEST_F(BusLookoutTest, ThePersonAtTheKerbsEdgeIsMetAndThoseWaitingBehindItAreNot) {
    const BusOutline bus = TwelveMetreBus();
    // Where the bus's right side ends up, beside the kerb.
    const float side = Rolled(bus, 60.0f).At(bus, bus.halfWidth, 0.0f).x;
    ASSERT_GT(side, kKerb - 0.6f) << "the bus pulls in close to the kerb";
    ASSERT_LT(side, kKerb - 0.2f) << "and stays off it";
    struct Case {
        const char* who;
        float x;  ///< m, the person's middle
        bool met;
    };
    const Case cases[] = {
        {"stepped off the kerb into the bay", kKerb - 0.4f, true},
        {"at the kerb's edge", kKerb + 0.1f, true},
        {"waiting a metre back on the pavement", kKerb + 1.2f, false},
        {"waiting by the shelter", kKerb + 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        Fresh();
        Person(c.x, 30.0f);  // beside where the bus comes to stand
        EXPECT_EQ(Meets(bus, 20.0f, true).has_value(), c.met);
    }
}

// The look runs ahead along where the bus will be, not where it is: a person ahead in the bay is met as the nose, grown
// by the margin, comes up to them, and nobody is met behind the bus or once it has gone past.
TEST_F(BusLookoutTest, APersonAheadInTheBayIsMetWhereTheNoseComesUpToThem) {
    const BusOutline bus = TwelveMetreBus();
    Person(kKerb - 1.2f, 35.0f);  // in the bay, ahead of where the bus comes to stand
    Person(0.0f, -12.0f);         // behind the bus
    const std::optional<float> met = Meets(bus, 20.0f, true);
    ASSERT_TRUE(met.has_value());
    // The nose stands nose - rearAxle m ahead of the rear axle, and the bus heads nearly straight on as it comes.
    const float expected = 35.0f - 0.25f - kMargin - (bus.nose - bus.rearAxle);
    EXPECT_GE(*met, expected - 1.0f);
    EXPECT_LE(*met, expected + 1.0f);
}

// The stop's post and shelter stand close by the bus's side as it pulls in; into the stop they are passed, while a
// person there is not, and on the way anywhere else the post is something solid to stop for.
TEST_F(BusLookoutTest, IntoTheStopThePostIsPassedAndOnTheWayItIsSolid) {
    const BusOutline bus = TwelveMetreBus();
    const BusPose beside = Rolled(bus, 44.0f);                          // where it stands at the end
    const glm::vec2 post = beside.At(bus, bus.halfWidth + 0.2f, 0.0f);  // by its middle door, within the margin
    Post(post.x, post.y);
    EXPECT_FALSE(Meets(bus, 20.0f, true).has_value()) << "looking for people alone";
    EXPECT_EQ(StandsWithin(bus, beside, 0.0f, kMargin, false), InOutline::Solid);
    const glm::vec2 person = beside.At(bus, bus.halfWidth + 0.4f, 1.0f);
    Person(person.x, person.y);
    world->Tick(1.0f / 60.0f);
    EXPECT_EQ(StandsWithin(bus, beside, 0.0f, kMargin, false), InOutline::Person) << "a person by the post is a person";
}

// An articulated bus's rear part cuts inside its front part's track on the turn in: a person stepping out beside the
// rear door is met by the rear part, which the front part would have passed.
TEST_F(BusLookoutTest, TheRearPartOfAnArticulatedBusIsLookedAtToo) {
    const BusOutline bus = EighteenMetreBus();
    BusPose pose;
    pose.trailerAxle = pose.Joint(bus) - pose.forward * bus.trailerAxle;
    pose = Advance(bus, pose, 0.45f, 8.0f);  // turning right into a bay round a corner
    const glm::vec2 rear = pose.trailerAxle + RightOf(pose.TrailerForward(bus)) * (bus.halfWidth + 0.2f);
    const FlatBox front = PartsOf(bus, pose, kMargin).front();
    ASSERT_FALSE(front.Contains(rear)) << "the front part passes the place";
    Person(rear.x, rear.y);
    world->Tick(1.0f / 60.0f);
    EXPECT_EQ(StandsWithin(bus, pose, 0.0f, kMargin, true), InOutline::Person);
}

}  // namespace
