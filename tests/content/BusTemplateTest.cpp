// The rigid bus templates on a flat physics ground: one level below its root, standing level at rest on its wheels.

#include <gtest/gtest.h>

#include <filesystem>

#include <glm/geometric.hpp>

#include "content/vehicles/BusTemplates.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicle/Bus.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleStandardInput.h"

namespace {

using namespace Taviq::Kelvor;

class BusTemplateTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BusTemplateTest, StandsLevelOnItsWheelsAndDrives) {
    const std::string model = GetParam();
    std::filesystem::path data = std::filesystem::path(KELVOR_SOURCE_DIR) / "build" / "data";
    ASSERT_TRUE(std::filesystem::exists(data / "buses" / (model + ".gltf"))) << "bake the data first";
    Engine::ResetGlobals();
    Engine::Time::Reset();
    Engine::Physics::ResetSettings();
    Engine::Log::ResetErrorCount();
    Engine::Assets::SetDataFolder(data);
    Engine::World world;
    Engine::Object& ground = world.PersistentScene().CreateObject("ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({400.0f, 1.0f, 400.0f}); });

    Engine::Object& root = world.PersistentScene().CreateObject("root");
    BuildRigidBus(root, model);
    ASSERT_EQ(root.ChildCount(), 1u);
    Engine::Object& object = root.Child(0);
    auto bus = object.GetComponent<Bus>();
    ASSERT_TRUE(bus) << "the bus sits exactly one level below the root";
    EXPECT_GE(bus->GetDoorCount(), 2);
    ASSERT_EQ(bus->GetVehicleController()->wheels.size(), 4u);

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

    bus->SetIgnitionState(3);
    object.GetComponent<VehicleStandardInput>()->SetEnabled(false);  // the test holds the pedal itself
    for (int i = 0; i < 120; ++i) {
        bus->GetVehicleController()->throttleInput = 1.0f;
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_GT(bus->GetVehicleController()->Speed(), 1.0f) << "it pulls away";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(RigidBuses, BusTemplateTest, ::testing::Values("Aldern12", "Tessaro12", "Highline11"));

}  // namespace
