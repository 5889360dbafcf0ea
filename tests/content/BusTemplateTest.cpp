// The bus templates on a flat physics ground: one level below its root, standing level at rest on its wheels, and
// driving as heavy and calm as the first, every model through the real physics step; its colliders and masses those
// its model file keeps apart from the look.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>

#include <unistd.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "content/vehicles/BusTemplates.h"
#include "content/vehicles/DriveEventLooks.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/text/Json.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "ui/drive/ScrollText.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"
#include "vehicle/BusArmatureHookup.h"
#include "vehicle/BusAudio.h"
#include "vehicle/BusData.h"
#include "vehicle/BusFixture.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleStandardInput.h"

namespace {

using namespace Taviq::Kelvor;

class BusTemplateTest : public ::testing::TestWithParam<const char*> {};

/// A fresh world for the baked bus `model` on a ground of 1.2 km square whose top passes through the origin, rising
/// by `grade` along +z (0.1 is 10 %); returns the root that `BuildRigidBus` filled. It is built inactive and then
/// activated, as the game instantiates it, so that what looks round the bus when enabled finds all of it.
Engine::Object& BusOnGround(Engine::World& world, const std::string& model, float grade) {
    Engine::Object& ground = world.PersistentScene().CreateObject("ground");
    const glm::quat tilt = glm::angleAxis(-std::atan(grade), glm::vec3(1.0f, 0.0f, 0.0f));
    ground.GetTransform().SetPose(tilt * glm::vec3(0.0f, -0.5f, 0.0f), tilt);
    ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({1200.0f, 1.0f, 1200.0f}); });
    Engine::Object& root = world.PersistentScene().CreateObject("root", false);
    BuildRigidBus(root, model);
    root.SetActive(true);
    return root;
}

/// The process-wide state reset and the baked data in place, or a failure that says to bake it.
::testing::AssertionResult BakedData(const std::string& model) {
    std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    if (!std::filesystem::exists(data / "buses" / (model + ".gltf"))) {
        return ::testing::AssertionFailure() << "bake the data first";
    }
    Engine::ResetGlobals();
    Engine::Time::Reset();
    Engine::Physics::ResetSettings();
    Engine::Log::ResetErrorCount();
    Engine::Assets::SetDataFolder(data);
    Content::RegisterDriveEventMarkers();  // the buses' markers for drive events
    return ::testing::AssertionSuccess();
}

TEST_P(BusTemplateTest, StandsLevelOnItsWheelsAndDrives) {
    const std::string model = GetParam();
    ASSERT_TRUE(BakedData(model));
    Engine::World world;
    Engine::Object& root = BusOnGround(world, model, 0.0f);
    const bool articulated = model.ends_with("18");
    ASSERT_EQ(root.ChildCount(), articulated ? 2u : 1u) << "the bus, and an articulated one's rear beside it";
    Engine::Object& object = root.Child(0);
    auto bus = object.GetComponent<Bus>();
    ASSERT_TRUE(bus) << "the bus sits exactly one level below the root";
    ASSERT_EQ(bus->IsBendyBus(), articulated);
    Engine::Ref<BendyBusRear> rear = bus->GetBendyBusRearPart();
    if (articulated) {
        ASSERT_EQ(&rear->Owner(), &root.Child(1));
        ASSERT_EQ(rear->GetVehicleController()->wheels.size(), 2u);
    }
    EXPECT_GE(bus->GetDoorCount(), 2);
    for (size_t i = 0; i < bus->doors.size(); ++i) {
        const glm::vec3 bottom = bus->doors[i].doorBottomCenter;
        EXPECT_LT(std::abs(bottom.x), 1.5f) << "door " << i << " on the bus's side";
        EXPECT_LT(std::abs(bottom.z), 10.0f) << "door " << i << " along its length";
        if (i > 0) {
            EXPECT_LT(bottom.z, bus->doors[i - 1].doorBottomCenter.z) << "door " << i << " behind the one before, in the bus's frame";
        }
    }
    ASSERT_EQ(bus->GetVehicleController()->wheels.size(), 4u);
    {
        // The gearbox suits the engine the catalogue sells the model with.
        const auto catalogue = Engine::Json::Parse<BusDatabase>(
            Engine::Json::ReadFileText(std::filesystem::path(KELVOR_SOURCE_DIR) / "assets" / "catalogues" / "BusData.json", "BusData.json"),
            "BusData.json");
        auto record = std::ranges::find(catalogue.busData, model, &BusData::assetReference);
        ASSERT_NE(record, catalogue.busData.end());
        EXPECT_EQ(record->busType == BusType::Bendy, articulated);
        const bool electric = record->busEngineType == BusEngineType::Electric;
        EXPECT_EQ(object.GetComponent<Transmission>()->settings.gears, electric ? 1 : 6);
    }

    world.Tick(1.0f / 60.0f);
    bus->SetPosition({10.0f, 2.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, false, true);
    for (int i = 0; i < 300; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    auto body = object.GetComponent<Engine::RigidBody>();
    glm::vec3 settled = body->Position();
    EXPECT_NEAR(settled.y, 0.0f, 0.05f) << "the origin on the road";
    EXPECT_GT((body->Rotation() * glm::vec3(0, 1, 0)).y, 0.9999f) << "level";
    EXPECT_LT(glm::length(body->Velocity()), 0.01f);
    for (const auto& wheel : bus->GetVehicleController()->wheelData()) {
        EXPECT_TRUE(wheel.grounded);
    }
    if (articulated) {
        auto rearBody = rear->Body();
        EXPECT_NEAR(rearBody->Position().y, 0.0f, 0.05f) << "the rear on the road too";
        EXPECT_GT((rearBody->Rotation() * glm::vec3(0, 1, 0)).y, 0.9999f) << "the rear level";
        EXPECT_LT(glm::length(rearBody->Velocity()), 0.01f);
        EXPECT_LT(std::abs(bus->getBendyBusRearAngle()), 0.5f) << "straight";
        for (const auto& wheel : rear->GetVehicleController()->wheelData()) {
            EXPECT_TRUE(wheel.grounded);
        }
    }

    bus->SetIgnitionState(3);
    object.GetComponent<VehicleStandardInput>()->SetEnabled(false);  // the test holds the pedals itself
    auto& controller = *bus->GetVehicleController();
    for (int i = 0; i < 120; ++i) {
        controller.throttleInput = 1.0f;
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_GT(controller.Speed(), 1.0f) << "it pulls away";
    if (articulated) {
        EXPECT_GT(glm::dot(rear->Body()->Velocity(), body->Velocity()), 0.5f) << "the rear comes along";
        EXPECT_LT(std::abs(bus->getBendyBusRearAngle()), 1.0f) << "and stays straight behind";
    }

    // Every model is tuned for its mass, so each is as heavy and calm as the first: 0 to 50 km/h in 10 to 15 s,
    // and from 50 km/h to rest in 20 to 30 m.
    constexpr float k50 = 50.0f / 3.6f;  // m/s
    int frames = 120;
    while (controller.Speed() < k50 && frames < 60 * 30) {
        controller.throttleInput = 1.0f;
        world.Tick(1.0f / 60.0f);
        ++frames;
    }
    const float seconds = static_cast<float>(frames) / 60.0f;
    EXPECT_GE(seconds, 10.0f) << "0 to 50 km/h";
    EXPECT_LE(seconds, 15.0f) << "0 to 50 km/h";
    const glm::vec3 braking = body->Position();
    for (int i = 0; i < 60 * 10 && controller.Speed() > 0.05f; ++i) {
        controller.throttleInput = 0.0f;
        controller.brakeInput = 1.0f;
        world.Tick(1.0f / 60.0f);
    }
    const float distance = glm::length(body->Position() - braking);
    EXPECT_GE(distance, 20.0f) << "50 km/h to rest";
    EXPECT_LE(distance, 30.0f) << "50 km/h to rest";

    // Full lock at 40 km/h leans the bus but never rolls it, nor an articulated one's rear, over.
    auto drive = [&](float seconds, float throttle, float brake, float steer, const std::function<void()>& each) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            controller.throttleInput = throttle;
            controller.brakeInput = brake;
            controller.steerInput = steer;
            world.Tick(1.0f / 60.0f);
            each();
        }
    };
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    drive(11.0f, 1.0f, 0.0f, 0.0f, [] {});
    ASSERT_GT(controller.Speed(), 40.0f / 3.6f);
    float minUp = 1.0f;
    drive(6.0f, 0.3f, 0.0f, 1.0f, [&] {
        minUp = std::min(minUp, (body->Rotation() * up).y);
        if (articulated) {
            minUp = std::min(minUp, (rear->Body()->Rotation() * up).y);
        }
    });
    EXPECT_GT(minUp, 0.95f) << "no roll-over at full lock";
    if (articulated) {
        // Straightened out and stopped, then backwards: the rear follows without folding.
        drive(8.0f, 0.3f, 0.0f, 0.0f, [] {});
        drive(10.0f, 0.0f, 1.0f, 0.0f, [] {});
        float maxBend = 0.0f;
        drive(10.0f, -1.0f, 0.0f, 0.0f, [&] { maxBend = std::max(maxBend, std::abs(bus->getBendyBusRearAngle())); });
        EXPECT_LT(controller.Speed(), -3.0f) << "reversing";
        EXPECT_LT(maxBend, 8.0f) << "the rear follows backwards";
    }
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_P(BusTemplateTest, PlacedWithItsPhysicsOffItsWheelsStandOnTheRoad) {
    // As a preview bus in the garage is placed: its physics switched off, nothing moves the wheels afterwards.
    const std::string model = GetParam();
    ASSERT_TRUE(BakedData(model));
    Engine::World world;
    Engine::Object& root = BusOnGround(world, model, 0.0f);
    for (const auto& controller : root.GetComponentsInChildren<VehicleController>(true)) {
        controller->SetEnabled(false);
    }
    world.Tick(1.0f / 60.0f);
    auto bus = root.Child(0).GetComponent<Bus>();
    ASSERT_TRUE(bus);
    bus->SetPosition({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, false);
    world.Tick(1.0f / 60.0f);
    for (const auto& controller : root.GetComponentsInChildren<VehicleController>(true)) {
        for (const Wheel& wheel : controller->wheels) {
            ASSERT_TRUE(wheel.wheelTransform && wheel.wheelCollider);
            const float radius = wheel.wheelCollider->radius;
            EXPECT_NEAR(wheel.wheelTransform->GetTransform().Position().y, radius, 0.03f)
                << model << ": " << wheel.wheelTransform->Name() << " stands on the road, not lifted into its arch";
        }
    }
}

// Driven flat out into a wall, every model stops there, upright, and stays on this side of it.
TEST_P(BusTemplateTest, AWallStopsItAtTopSpeed) {
    const std::string model = GetParam();
    ASSERT_TRUE(BakedData(model));
    Engine::World world;
    Engine::Object& root = BusOnGround(world, model, 0.0f);
    Engine::Object& wall = world.PersistentScene().CreateObject("wall");
    wall.GetTransform().SetPosition({0.0f, 2.0f, 500.0f});
    wall.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({30.0f, 4.0f, 2.0f}); });
    Engine::Object& object = root.Child(0);
    auto bus = object.GetComponent<Bus>();
    world.Tick(1.0f / 60.0f);
    bus->SetPosition({0.0f, 0.5f, -560.0f}, {0.0f, 0.0f, 1.0f}, false, true);
    bus->SetIgnitionState(3);
    object.GetComponent<VehicleStandardInput>()->SetEnabled(false);  // the test holds the pedals itself
    auto& controller = *bus->GetVehicleController();
    auto body = object.GetComponent<Engine::RigidBody>();
    float fastest = 0.0f;
    for (int i = 0; i < 120 * 60 && body->Position().z < 470.0f; ++i) {
        controller.throttleInput = 1.0f;
        world.Tick(1.0f / 60.0f);
        fastest = std::max(fastest, controller.Speed());
    }
    EXPECT_GT(fastest, 17.0f) << "near its top speed before the wall";
    for (int i = 0; i < 6 * 60; ++i) {
        controller.throttleInput = 1.0f;
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_LT(body->Position().z, 499.0f) << "the wall holds";
    EXPECT_LT(std::abs(controller.Speed()), 1.0f) << "and the bus stands at it";
    EXPECT_GT((body->Rotation() * glm::vec3(0, 1, 0)).y, 0.9f) << "upright";
}

TEST_P(BusTemplateTest, HoldsOnATenPercentSlopeWithTheBrakeOnFacingEitherWay) {
    const std::string model = GetParam();
    for (const float heading : {1.0f, -1.0f}) {
        SCOPED_TRACE(heading > 0.0f ? "facing uphill" : "facing downhill");
        ASSERT_TRUE(BakedData(model));
        Engine::World world;
        Engine::Object& root = BusOnGround(world, model, 0.1f);
        Engine::Object& object = root.Child(0);
        auto bus = object.GetComponent<Bus>();
        world.Tick(1.0f / 60.0f);
        // Halfway up the slope, as a bus stands at a stop with its doors open and the brake on.
        bus->SetPosition({0.0f, 5.0f, 50.0f * heading}, {0.0f, 0.0f, heading}, false, true);
        bus->SetIgnitionState(3);
        object.GetComponent<VehicleStandardInput>()->SetEnabled(false);  // the test holds the pedals itself
        auto& controller = *bus->GetVehicleController();
        auto body = object.GetComponent<Engine::RigidBody>();
        auto hold = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                controller.throttleInput = 0.0f;
                controller.brakeInput = 1.0f;
                world.Tick(1.0f / 60.0f);
            }
        };
        hold(4 * 60);
        const glm::vec3 held = body->Position();
        const glm::vec3 rearHeld = bus->IsBendyBus() ? bus->GetBendyBusRearPart()->Body()->Position() : held;
        hold(30 * 60);
        // An articulated bus facing downhill leans its rear on the joint, and stands as still as a rigid one.
        const float allowed = 0.005f;  // m in 30 s
        EXPECT_LT(glm::length(body->Position() - held), allowed) << "the bus stands, it does not creep";
        if (bus->IsBendyBus()) {
            EXPECT_LT(glm::length(bus->GetBendyBusRearPart()->Body()->Position() - rearHeld), allowed) << "and its rear with it";
        }
        EXPECT_GT((body->Rotation() * glm::vec3(0, 0, 1)).z * heading, 0.9f) << "still pointing along the slope";

        // Let go, and it rolls down.
        for (int i = 0; i < 5 * 60; ++i) {
            controller.brakeInput = 0.0f;
            world.Tick(1.0f / 60.0f);
        }
        EXPECT_LT(body->Position().z, held.z - 0.5f) << "without the brake it rolls down";
        EXPECT_EQ(Engine::Log::ErrorCount(), 0);
    }
}

/// Degrees from +z towards +x of a direction along the ground.
float Heading(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }
float Wrapped(float degrees) { return std::remainder(degrees, 360.0f); }

/// m of road along `away` from `foot` that the line from `eye` over `edge` leaves hidden.
float HiddenBeyond(const glm::vec3& eye, const glm::vec3& edge, const glm::vec3& foot, const glm::vec3& away) {
    const glm::vec3 ground = eye + (edge - eye) * (eye.y / (eye.y - edge.y));
    return glm::dot(ground - foot, away);
}

TEST_P(BusTemplateTest, TheChaseViewShowsTheWholeBusAndTheRoadOverItsRoofAndSwingsOutInABend) {
    const std::string model = GetParam();
    ASSERT_TRUE(BakedData(model));
    // The bus itself, without its headlamps' light on the road ahead.
    const Engine::Bounds bounds =
        Engine::Model::Load((Engine::Assets::DataFolder() / "buses" / (model + ".gltf")).string()).value().ModelBounds("HeadlightBeam");
    Engine::Camera::SetScreenSize({1280, 720});
    Engine::World world;
    Engine::Object& root = BusOnGround(world, model, 0.0f);
    Engine::Object& object = root.Child(0);
    auto bus = object.GetComponent<Bus>();
    auto& pedals = object.AddComponent<HeldInput>();  // read by the bus as a player's, and by the camera rig
    object.GetComponent<VehicleStandardInput>()->input = Engine::Ref<IVehicleInput>(pedals);
    Engine::Object& rigObject = world.PersistentScene().CreateObject("rig");
    BuildCameraRig(rigObject);
    auto rig = rigObject.GetComponent<TaviqVehicleCameraController>();
    auto camera = rig->SelfCamera();
    ASSERT_TRUE(camera);
    world.Tick(1.0f / 60.0f);
    bus->SetPosition({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, true);
    bus->SetIgnitionState(3);
    rig->target = Engine::Ref<Engine::Object>(object);
    const Engine::Transform& front = object.GetTransform();
    Engine::Ref<BendyBusRear> rear = bus->GetBendyBusRearPart();
    const Engine::Transform& tail = rear ? rear->Owner().GetTransform() : front;
    for (int i = 0; i < 120; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    // The rear part turns about the joint, where its origin lies.
    const float joint = rear ? front.InverseTransformPoint(tail.Position()).z : bounds.min.z;
    // Every corner of the bus's body box, and of an articulated one's rear, stands in the picture, clear of its foot.
    // Gives how tall the bus stands in it, a share of the picture's height.
    auto wholeInPicture = [&](const char* where) {
        float lowest = 1.0f, highest = 0.0f, widest = 0.0f;
        for (const Engine::Transform* part : {&front, &tail}) {
            for (const auto& box : part->Owner().GetComponents<Engine::BoxCollider>()) {
                for (int corner = 0; corner < 8; ++corner) {
                    const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
                    const glm::vec3 at = camera->WorldToViewportPoint(part->TransformPoint(box->Centre() + sign * box->Size()));
                    lowest = std::min(lowest, at.y);
                    highest = std::max(highest, at.y);
                    widest = std::max({widest, std::abs(at.x - 0.5f) * 2.0f, std::abs(at.y - 0.5f) * 2.0f});
                }
            }
        }
        EXPECT_GT(lowest, 0.02f) << where << ": the bumper clear of the picture's foot";
        EXPECT_LT(widest, 1.0f) << where << ": the whole bus in the picture";
        return highest - lowest;
    };
    // Holds about `speed` m/s, forwards or back, with the wheel at `steer`, for `seconds`.
    auto drive = [&](float speed, float steer, float seconds, const std::function<void()>& each) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            const float now = bus->GetVehicleController()->Speed();
            const float push = std::clamp((std::abs(speed) - std::abs(now)) * 0.5f, 0.0f, 1.0f);
            pedals.steering = steer;
            pedals.throttle = speed > 0.0f ? push : 0.0f;
            pedals.brake = speed < 0.0f ? std::max(push, 0.05f) : (speed == 0.0f || now > speed + 1.0f ? 1.0f : 0.0f);
            world.Tick(1.0f / 60.0f);
            each();
        }
    };
    // Degrees the view's heading trails the bus's, beyond the side it stands off to at rest.
    const float side = rig->thirdPerson.sideAngle;
    auto trail = [&] { return Wrapped(Heading(front.Forward()) - Heading(camera->GetTransform().Forward()) + side); };

    drive(8.0f, 0.0f, 8.0f, [] {});
    EXPECT_LT(std::abs(trail()), 1.0f) << "on a straight the view settles behind the bus";
    // A short bus fills the picture as a 12 m one does (0.43 of its height), and an articulated one no less: at
    // the 12 m bus's distance the 9 m one stood small in the middle, 0.37.
    const float filled = wholeInPicture("on a straight");
    EXPECT_GT(filled, 0.40f) << "the bus fills the picture";
    EXPECT_LT(filled, 0.48f) << "and leaves the road round it in sight";
    const glm::vec3 eye = camera->GetTransform().Position();
    EXPECT_LT(glm::dot(eye - front.Position(), front.Forward()), bounds.min.z) << "behind the tail";
    const float hidden = HiddenBeyond(eye, front.TransformPoint({0.0f, bounds.max.y, bounds.max.z}),
                                      front.TransformPoint({0.0f, 0.0f, bounds.max.z}), front.Forward());
    const float tall = std::max(bounds.max.y - 3.4f, 0.0f);  // a double-decker hides more and is seen from further back
    // Low enough behind the bus to see its rear more than its roof, the view loses the first 24 m or so before the
    // nose to the roof, and no more.
    EXPECT_LT(hidden, (rear ? 28.0f : 26.5f) + 4.0f * tall) << "the road ahead reads over the roof before the nose";
    // The horizon ahead stands in the upper part of the picture, under a band of sky.
    const glm::vec3 level = glm::normalize(glm::vec3(camera->GetTransform().Forward().x, 0.0f, camera->GetTransform().Forward().z));
    const float horizon = camera->WorldToViewportPoint(eye + level * 5000.0f).y;
    EXPECT_GT(horizon, 0.65f) << "the skyline over the bus, not behind the roof";
    EXPECT_LT(horizon, 0.85f) << "with the sky above it";
    // The rear, with its window, lamps and number, stands taller in the picture than the roof behind it is deep (an
    // articulated bus's roof is half as long again): seen from higher up, the roof took half the bus's picture and the
    // bus read as a grey slab.
    auto seen = [&](float x, float y, float z) { return glm::vec2(camera->WorldToViewportPoint(front.TransformPoint({x, y, z}))); };
    const float rearFace = seen(0.0f, bounds.max.y, bounds.min.z).y - seen(0.0f, bounds.min.y, bounds.min.z).y;
    const float roof = seen(0.0f, bounds.max.y, bounds.max.z).y - seen(0.0f, bounds.max.y, bounds.min.z).y;
    EXPECT_GT(rearFace, (rear ? 1.0f : 1.45f) * roof) << "the rear, not the roof, fills the bus's picture";
    // A bus in the middle of its lane looks it: the picture of its whole body stands as far from the lane's left
    // line as from its right one. Seen from off to the left, the roof's right edge stood over the ground beyond the
    // right line, and the player steered into the oncoming lane to bring the bus back to a middle it had never left.
    constexpr float kHalfLane = 1.75f;  // m
    float leftmost = 1.0f, rightmost = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const float x = seen((corner & 1) ? bounds.max.x : bounds.min.x, (corner & 2) ? bounds.max.y : bounds.min.y,
                             (corner & 4) ? bounds.max.z : bounds.min.z)
                            .x;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
    }
    const float leftLine = seen(-kHalfLane, 0.0f, bounds.min.z).x;
    const float rightLine = seen(kHalfLane, 0.0f, bounds.min.z).x;
    const float offCentre = ((leftmost + rightmost) - (leftLine + rightLine)) * 0.5f;
    EXPECT_LT(std::abs(offCentre), 0.05f * (rightLine - leftLine))
        << "the bus looks as centred in its lane as it is: " << offCentre / (rightLine - leftLine) << " of the lane off";

    // A turn at a junction: the view trails the bus's heading so far that the bus turns in the picture and its
    // side shows, and no further than keeps the whole of it in sight, an articulated one's rear too.
    drive(5.0f, 0.5f, 3.0f, [] {});
    const float before = Heading(front.Forward());
    float least = 180.0f;
    drive(5.0f, 0.5f, 1.0f, [&] { least = std::min(least, std::abs(trail())); });
    const float rate = std::abs(Wrapped(Heading(front.Forward()) - before));  // degrees in that second
    ASSERT_GT(rate, 12.0f) << "a real turn";
    EXPECT_GT(least, 0.6f * rate) << "the view swings out in the bend";
    wholeInPicture("in the bend");
    drive(5.0f, 0.0f, 6.0f, [] {});
    EXPECT_LT(std::abs(trail()), 1.5f) << "and settles behind again on the straight after";

    // Backing up, it looks from over the nose steeply down past the tail at what is right behind it.
    drive(0.0f, 0.0f, 3.0f, [] {});
    pedals.brake = 0.0f;  // let go at the standstill: pressed again, the brake backs the bus up
    world.Tick(1.0f / 60.0f);
    drive(-2.0f, 0.0f, 6.0f, [] {});
    ASSERT_LT(bus->GetVehicleController()->Speed(), -1.0f) << "reversing";
    const glm::vec3 back = camera->GetTransform().Position();
    EXPECT_GT(glm::dot(back - front.Position(), front.Forward()), 0.0f) << "from ahead of the bus's middle";
    const float blind = HiddenBeyond(back, tail.TransformPoint({0.0f, bounds.max.y, bounds.min.z - (rear ? joint : 0.0f)}),
                                     tail.TransformPoint({0.0f, 0.0f, bounds.min.z - (rear ? joint : 0.0f)}), -tail.Forward());
    EXPECT_LT(blind, 6.5f) << "the bus hides little of the road behind its tail";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

/// A bus on level ground, and its cockpit with the dashboard's renderer, whose values light the cab's lamps.
struct CabOnGround {
    explicit CabOnGround(const std::string& model) : object(BusOnGround(world, model, 0.0f).Child(0)) {}

    /// Whether the dashboard's lamp group `field` is lit.
    [[nodiscard]] bool Lit(const std::string& field) const {
        const float* value = cockpit->dashboardMeshRender->Values().FindFloat(field);
        return value != nullptr && *value > 0.5f;
    }

    Engine::World world;
    Engine::Object& object;
    Engine::Ref<Bus> bus = object.GetComponent<Bus>();
    Engine::Ref<BusArmatureHookup> cockpit = object.GetComponent<BusArmatureHookup>();
};

TEST_P(BusTemplateTest, ADoorsLampOnTheDashboardLightsWhileThatDoorIsOpen) {
    ASSERT_TRUE(BakedData(GetParam()));
    CabOnGround cab(GetParam());
    ASSERT_TRUE(cab.cockpit->dashboardMeshRender) << "the cockpit drives the dashboard's lamps";
    const Engine::Material& dashboard = *cab.cockpit->dashboardMeshRender->materials.front();
    const auto& doorLights = cab.cockpit->doorLights;
    ASSERT_EQ(doorLights.size(), static_cast<size_t>(cab.bus->GetDoorCount()));
    for (size_t i = 0; i < doorLights.size(); ++i) {
        ASSERT_GT(dashboard.lampSwitches.size(), 10 + i);
        EXPECT_EQ(dashboard.lampSwitches[10 + i], doorLights[i].fieldName) << "the lamp beside door " << i << "'s button";
    }
    cab.bus->SetIgnitionState(3);
    cab.world.Tick(1.0f / 60.0f);
    cab.bus->SetDoorOpen(true, 1);
    for (int i = 0; i < 10; ++i) {
        cab.world.Tick(1.0f / 60.0f);
    }
    EXPECT_FALSE(cab.Lit(doorLights[0].fieldName)) << "the closed front door's lamp stays dark";
    EXPECT_TRUE(cab.Lit(doorLights[1].fieldName)) << "the open door's lamp lights";
    cab.bus->SetDoorOpen(false, 1);
    for (int i = 0; i < 10; ++i) {
        cab.world.Tick(1.0f / 60.0f);
    }
    EXPECT_FALSE(cab.Lit(doorLights[1].fieldName)) << "and goes out as the door shuts";
}

// The binnacle's arrows are the driver's indicator tell-tales; from the seat a pad player has nothing else that shows
// them. Their lamp groups read the outside indicators' values, which only the body's renderers get: they stayed dark.
TEST_P(BusTemplateTest, TheBinnaclesArrowLightsWhileItsIndicatorIsOn) {
    const std::string model = GetParam();
    ASSERT_TRUE(BakedData(model));
    CabOnGround cab(model);
    ASSERT_TRUE(cab.cockpit->dashboardMeshRender);
    const Engine::Material& dashboard = *cab.cockpit->dashboardMeshRender->materials.front();
    ASSERT_GT(dashboard.lampSwitches.size(), 5u);
    // The arrows' groups, as the bake numbers the indicators' lamps.
    const std::string& left = dashboard.lampSwitches[4];
    const std::string& right = dashboard.lampSwitches[5];
    for (int state : {-1, 1, 0}) {
        cab.bus->setIndicator(state);
        cab.world.Tick(1.0f / 60.0f);
        EXPECT_EQ(cab.Lit(left), state == -1) << model << ", indicating " << state;
        EXPECT_EQ(cab.Lit(right), state == 1) << model << ", indicating " << state;
    }
}

TEST_P(BusTemplateTest, TheCockpitsNeedlesReadTheirOwnDialsAndTheWheelTurnsAtItsTilt) {
    const std::string model = GetParam();
    ASSERT_TRUE(BakedData(model));
    Engine::World world;
    Engine::Object& object = BusOnGround(world, model, 0.0f).Child(0);
    auto cockpit = object.GetComponent<BusArmatureHookup>();
    ASSERT_TRUE(cockpit);
    // The speedometer's dial runs from 0 to 120 km/h over 240 degrees.
    ASSERT_TRUE(cockpit->speedGage.Transform) << model;
    EXPECT_FLOAT_EQ(cockpit->speedGage.MaxValue, 120.0f) << model;
    EXPECT_FLOAT_EQ(cockpit->speedGage.MaxRotation, 240.0f) << model;
    const bool electric = model == "Lumera12" || model == "Voltara18";
    EXPECT_EQ(cockpit->electric, electric) << model;
    EXPECT_EQ(static_cast<bool>(cockpit->rpmGage.Transform), !electric) << model << ": a rev counter only with an engine";
    EXPECT_EQ(static_cast<bool>(cockpit->fuelGage.Transform), !electric) << model;
    EXPECT_EQ(static_cast<bool>(cockpit->powerGage.Transform), electric) << model << ": a power dial only with a motor";
    EXPECT_EQ(static_cast<bool>(cockpit->chargeGage.Transform), electric) << model;

    // The wheel leans back towards the driver at rest and while it turns.
    ASSERT_TRUE(cockpit->wheel.Transform);
    auto lean = [&] {
        const glm::vec3 axis = cockpit->wheel.Transform->GetTransform().Rotation() * glm::vec3(0, 1, 0);
        return glm::degrees(std::acos(std::clamp(axis.y, -1.0f, 1.0f)));
    };
    for (int i = 0; i < 5; ++i) {
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_NEAR(lean(), 35.0f, 2.0f) << model << " at rest";
    object.GetComponent<VehicleController>()->steerInput = 0.5f;
    cockpit->LateUpdate();
    cockpit->LateUpdate();
    EXPECT_NEAR(lean(), 35.0f, 2.0f) << model << " turning";
}

/// Every object below `root` whose name holds `part`, not looking below one found (its distance levels).
std::vector<Engine::Object*> Gather(Engine::Object& root, std::string_view part) {
    std::vector<Engine::Object*> found;
    std::function<void(Engine::Object&)> walk = [&](Engine::Object& object) {
        for (size_t i = 0; i < object.ChildCount(); ++i) {
            Engine::Object& child = object.Child(i);
            if (child.Name().find(part) != std::string::npos) {
                found.push_back(&child);
            } else {
                walk(child);
            }
        }
    };
    walk(root);
    return found;
}

/// A part's pose in its parent's frame.
struct Pose {
    glm::vec3 position;
    glm::quat rotation;

    static Pose Of(const Engine::Object& part) { return {part.GetTransform().LocalPosition(), part.GetTransform().LocalRotation()}; }
    [[nodiscard]] float MetresFrom(const Pose& other) const { return glm::distance(position, other.position); }
    [[nodiscard]] float DegreesFrom(const Pose& other) const {
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(rotation, other.rotation)))));
    }
};

void RunFor(Engine::World& world, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
        world.Tick(1.0f / 60.0f);
    }
}

TEST_P(BusTemplateTest, ItsDoorsLeavesSwingOutOrSlideOpenAndBackShut) {
    const std::string model = GetParam();
    ASSERT_TRUE(BakedData(model));
    Engine::World world;
    Engine::Object& root = BusOnGround(world, model, 0.0f);
    auto bus = root.Child(0).GetComponent<Bus>();
    std::vector<Engine::Object*> leaves = Gather(root, "Leaf");
    ASSERT_EQ(leaves.size(), 2u * static_cast<size_t>(bus->GetDoorCount())) << "two leaves to each door";
    std::vector<Pose> shut;
    std::ranges::transform(leaves, std::back_inserter(shut), [](const Engine::Object* leaf) { return Pose::Of(*leaf); });
    // A leaf's free edge, by the middle of its doorway, in the leaf's frame; the doors stand on the bus's right.
    std::vector<glm::vec3> edges;
    edges.reserve(leaves.size());
    for (const Engine::Object* leaf : leaves) {
        edges.push_back(leaf->GetTransform().InverseTransformPoint(leaf->ParentPointer()->GetTransform().Position()));
    }
    auto outwards = [&](size_t i) {
        return bus->GetTransform().InverseTransformPoint(leaves[i]->GetTransform().TransformPoint(edges[i])).x;
    };
    std::vector<float> shutOutwards;
    for (size_t i = 0; i < leaves.size(); ++i) {
        shutOutwards.push_back(outwards(i));
    }
    RunFor(world, 0.5f);
    for (size_t i = 0; i < leaves.size(); ++i) {
        EXPECT_LT(Pose::Of(*leaves[i]).MetresFrom(shut[i]), 1e-4f) << leaves[i]->Name() << " stays shut";
    }
    for (int door = 0; door < bus->GetDoorCount(); ++door) {
        bus->SetDoorOpen(true, door);
    }
    RunFor(world, 2.5f);
    for (size_t i = 0; i < leaves.size(); ++i) {
        const Pose open = Pose::Of(*leaves[i]);
        const bool swung = open.DegreesFrom(shut[i]) > 60.0f;
        EXPECT_TRUE(swung || open.MetresFrom(shut[i]) > 0.3f) << leaves[i]->Name() << " opens";
        if (swung) {
            EXPECT_GT(outwards(i), shutOutwards[i] + 0.3f) << leaves[i]->Name() << " swings out of the bus, not into it";
        }
    }
    for (int door = 0; door < bus->GetDoorCount(); ++door) {
        bus->SetDoorOpen(false, door);
    }
    RunFor(world, 2.5f);
    for (size_t i = 0; i < leaves.size(); ++i) {
        EXPECT_LT(Pose::Of(*leaves[i]).MetresFrom(shut[i]), 1e-3f) << leaves[i]->Name() << " shuts again";
        EXPECT_LT(Pose::Of(*leaves[i]).DegreesFrom(shut[i]), 0.5f) << leaves[i]->Name() << " shuts again";
    }
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_P(BusTemplateTest, ItsWipersSweepWhileSwitchedOnAndParkAfter) {
    const std::string model = GetParam();
    ASSERT_TRUE(BakedData(model));
    Engine::World world;
    Engine::Object& root = BusOnGround(world, model, 0.0f);
    auto bus = root.Child(0).GetComponent<Bus>();
    std::vector<Engine::Object*> wipers = Gather(root, "Wiper");
    // Not the sound's anchor "Wiper", nor the cockpit's stalk.
    std::erase_if(wipers, [](const Engine::Object* part) { return part->Name() == "Wiper" || !part->Name().starts_with("Wiper"); });
    ASSERT_EQ(wipers.size(), 2u) << "a wiper each side";
    std::vector<Pose> parked;
    std::ranges::transform(wipers, std::back_inserter(parked), [](const Engine::Object* wiper) { return Pose::Of(*wiper); });
    RunFor(world, 0.5f);
    bus->ToggleWindshieldWiperOnOff();
    std::vector<float> widest(wipers.size(), 0.0f);
    for (int frame = 0; frame < 120; ++frame) {
        world.Tick(1.0f / 60.0f);
        for (size_t i = 0; i < wipers.size(); ++i) {
            widest[i] = std::max(widest[i], Pose::Of(*wipers[i]).DegreesFrom(parked[i]));
        }
    }
    for (size_t i = 0; i < wipers.size(); ++i) {
        EXPECT_GT(widest[i], 60.0f) << wipers[i]->Name() << " sweeps over the glass";
        EXPECT_LT(Pose::Of(*wipers[i]).MetresFrom(parked[i]), 1e-4f) << wipers[i]->Name() << " turns on its spindle";
    }
    bus->ToggleWindshieldWiperOnOff();
    RunFor(world, 2.0f);
    for (size_t i = 0; i < wipers.size(); ++i) {
        EXPECT_LT(Pose::Of(*wipers[i]).DegreesFrom(parked[i]), 0.5f) << wipers[i]->Name() << " parks again";
    }
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

/// Fills `folder` with links to the baked data but for the file `file` in its folder `sub`, which the caller writes;
/// returns the baked data's folder.
std::filesystem::path LinkBakedDataBut(const std::filesystem::path& folder, const std::string& sub, const std::string& file) {
    namespace fs = std::filesystem;
    fs::path data = fs::path(KELVOR_DATA_DIR);  // not const, so that it moves out when returned
    fs::remove_all(folder);
    fs::create_directories(folder / sub);
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename() != sub) {
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        }
    }
    for (const auto& entry : fs::directory_iterator(data / sub)) {
        if (entry.path().filename() != file) {
            fs::create_symlink(entry.path(), folder / sub / entry.path().filename());
        }
    }
    return data;
}

/// The baked data with the look of bus `model` grown: the meshes of its body parts 4 % wider, 10 % taller and 5 %
/// longer. Everything else is the baked data itself, linked.
class GrownLook {
public:
    explicit GrownLook(const std::string& model)
        : folder(std::filesystem::temp_directory_path() / ("kelvor-grown-look-" + std::to_string(::getpid()) + "-" + model)) {
        const std::filesystem::path data = LinkBakedDataBut(folder, "buses", model + ".gltf");
        std::ifstream in(data / "buses" / (model + ".gltf"));
        auto gltf = nlohmann::json::parse(in);
        for (auto& node : gltf["nodes"]) {
            if (node["name"] == "Body" || node["name"] == "RearBody") {
                node["scale"] = {1.04, 1.1, 1.05};
            }
        }
        std::ofstream(folder / "buses" / (model + ".gltf")) << gltf.dump();
    }
    ~GrownLook() { std::filesystem::remove_all(folder); }
    GrownLook(const GrownLook&) = delete;
    GrownLook& operator=(const GrownLook&) = delete;

    std::filesystem::path folder;
};

/// How a built bus meets the world: each part's box and mass, and the springs and forces tuned to them.
struct BusPhysics {
    std::vector<glm::vec3> boxes;  ///< size, then centre, of each part
    std::vector<float> numbers;    ///< masses, springs, dampers, drive and brake forces

    static BusPhysics Of(Engine::Object& root) {
        BusPhysics out;
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            Engine::Object& part = root.Child(i);
            auto box = part.GetComponent<Engine::BoxCollider>();
            auto controller = part.GetComponent<VehicleController>();
            if (!box || !controller) {
                continue;
            }
            out.boxes.insert(out.boxes.end(), {box->Size(), box->Centre()});
            out.numbers.insert(out.numbers.end(), {part.GetComponent<Engine::RigidBody>()->Mass(), controller->settings.maxDriveForce,
                                                   controller->settings.maxBrakeForce});
            for (const auto& wheel : controller->wheels) {
                out.numbers.insert(out.numbers.end(), {wheel.wheelCollider->spring, wheel.wheelCollider->damper});
            }
        }
        return out;
    }
};

TEST_P(BusTemplateTest, ADestinationDisplayShowsWholeEveryStopNameItCountsAsFitting) {
    const std::string model = GetParam();
    ASSERT_TRUE(BakedData(model));
    std::vector<std::string> names;
    const auto table =
        nlohmann::json::parse(std::ifstream(std::filesystem::path(KELVOR_SOURCE_DIR) / "assets" / "text" / "en" / "Stops.json"));
    for (const auto& [key, name] : table.items()) {
        names.push_back(name.get<std::string>());
    }
    ASSERT_GT(names.size(), 20u);
    Engine::World world;
    Engine::Object& root = BusOnGround(world, model, 0.0f);
    int views = 0;
    for (const auto& display : root.GetComponentsInChildren<ScrollText>(true)) {
        const std::string where = model + " " + display->Owner().Name();
        EXPECT_GE(display->maxCharacters, 10) << where << ": a name as short as \"Bus Depot\" stands still";
        for (const auto& view : display->stopTexts) {
            ++views;
            const float width = view->Owner().Parent()->GetComponent<Engine::RectTransform>()->Size().x;
            Engine::TextStyle style;
            style.font = view->font;
            style.weight = view->weight;
            style.size = view->minSize;
            style.richText = false;
            for (const auto& name : names) {
                if (static_cast<int>(Engine::Utf8Length(name)) <= display->maxCharacters) {
                    EXPECT_LE(Engine::LayoutText(name, style, std::numeric_limits<float>::infinity(), width).size.x, width)
                        << where << ": \"" << name << "\" stands still, so it must fit at the letters' smallest";
                }
            }
        }
    }
    EXPECT_GE(views, 2) << model << ": a name on the front and the side at least";
}

TEST(BusTemplate, AChangeToTheLookLeavesHowTheBusMeetsTheWorld) {
    for (const std::string model : {"Aldern12", "Voltara18"}) {
        ASSERT_TRUE(BakedData(model));
        const GrownLook grown(model);
        const auto bounds = [&](const std::filesystem::path& data) {
            return Engine::Model::Load((data / "buses" / (model + ".gltf")).string()).value().ModelBounds();
        };
        ASSERT_GT(bounds(grown.folder).max.y, bounds(Engine::Assets::DataFolder()).max.y + 0.2f) << model << ": the look has grown";
        BusPhysics baked, changed;
        {
            Engine::World world;
            baked = BusPhysics::Of(BusOnGround(world, model, 0.0f));
        }
        Engine::Assets::SetDataFolder(grown.folder);
        {
            Engine::World world;
            changed = BusPhysics::Of(BusOnGround(world, model, 0.0f));
        }
        ASSERT_EQ(baked.boxes.size(), model == "Voltara18" ? 4u : 2u) << model << ": a box for each part";
        EXPECT_EQ(baked.boxes, changed.boxes) << model;
        EXPECT_EQ(baked.numbers, changed.numbers) << model;
        EXPECT_EQ(Engine::Log::ErrorCount(), 0) << model;
    }
}

TEST(BusTemplate, WhatABusRunsOnAndSoundsLikeComeFromTheCatalogue) {
    ASSERT_TRUE(BakedData("Aldern12"));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kelvor-bus-catalogue-" + std::to_string(::getpid()));
    const std::filesystem::path data = LinkBakedDataBut(folder, "catalogues", "BusData.json");
    const auto original = nlohmann::ordered_json::parse(std::ifstream(data / "catalogues" / "BusData.json"));
    Engine::Assets::SetDataFolder(folder);
    // The catalogue with `model`'s engine written `engine`, and the sound bank to match.
    auto withEngine = [&](const std::string& model, const std::string& engine) {
        auto catalogue = original;
        for (auto& record : catalogue["busData"]) {
            if (record["assetReference"] == model) {
                record["busEngineType"] = engine;
                record["soundBank"] = "Bus_" + engine;
            }
        }
        std::ofstream(folder / "catalogues" / "BusData.json") << catalogue.dump();
    };
    std::vector<std::string> errors;
    const int hook = Engine::Log::AddHook([&](Engine::LogLevel level, std::string_view message) {
        if (level == Engine::LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    struct Built {
        bool electric = false;
        std::string engineSound;
    };
    auto build = [&](const std::string& model) {
        Engine::World world;
        Engine::Object& bus = BusOnGround(world, model, 0.0f).Child(0);
        return Built{bus.GetComponent<BusArmatureHookup>()->electric, bus.GetComponent<BusAudio>()->VehicleSoundEvent.SoundRef};
    };

    withEngine("Aldern12", "Electric");
    Built built = build("Aldern12");
    EXPECT_TRUE(built.electric) << "the cockpit of a bus the catalogue sells as electric shows power and charge";
    EXPECT_EQ(built.engineSound, "event:/Bus/Engine/Electric");
    withEngine("Lumera12", "CNG");
    built = build("Lumera12");
    EXPECT_FALSE(built.electric);
    EXPECT_EQ(built.engineSound, "event:/Bus/Engine/CNG");
    EXPECT_TRUE(errors.empty()) << errors.front();

    withEngine("Lumera12", "Steam");
    built = build("Lumera12");
    ASSERT_EQ(errors.size(), 1u) << "a bad engine is reported once";
    EXPECT_NE(errors[0].find("catalogues/BusData.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"Steam\""), std::string::npos) << errors[0];
    EXPECT_FALSE(built.electric) << "and the bus is still built";
    Engine::Log::RemoveHook(hook);
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Buses, BusTemplateTest,
                         ::testing::Values("Aldern12", "Tessaro12", "Highline11", "Voltara18", "Halden18", "Corvane10", "Pellby9",
                                           "Brenner18", "Nordvik12", "Lumera12"));

}  // namespace
