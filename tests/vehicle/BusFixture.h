#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/text/Json.h"
#include "roadnet/ERINetwork.h"
#include "vehicle/Bus.h"
#include "vehicle/BusDriveTuning.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleInput.h"
#include "vehicle/VehicleStandardInput.h"

/// The drive that every bus model shares, as the game ships it: the springs and forces of a 12 t bus.
inline const Taviq::Kelvor::BusDriveTuning& ShippedBusDrive() {
    static const Taviq::Kelvor::BusDriveTuning tuning = [] {
        constexpr const char* kFile = "catalogues/BusDriveTuning.json";
        return Taviq::Kelvor::BusDriveTuning::FromJson(
            Engine::Json::ReadFileText(KELVOR_SOURCE_DIR "/assets/catalogues/BusDriveTuning.json", kFile), kFile);
    }();
    return tuning;
}

constexpr float kBusWheelbase = 6.0f;  ///< m, of the fixture's bus
constexpr float kBusTrack = 2.1f;      ///< m

/// The 12 t bus's body on `object`: its box collider, its rigid body and four wheel colliders with the bus tuning,
/// the front ones steering, the rear ones driving and holding the handbrake. Returns the wheels for the controller.
inline std::vector<Taviq::Kelvor::Wheel> AddBusBody(Engine::Object& object, Engine::RigidBody*& body) {
    const Taviq::Kelvor::BusWheelTuning& tuning = ShippedBusDrive().wheels;
    object.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
        box.SetSize({2.55f, 3.0f, 12.0f});
        box.SetCentre({0.0f, 1.2f, 0.0f});
    });
    body = &object.AddComponent<Engine::RigidBody>([&](Engine::RigidBody& b) { b.SetMass(tuning.mass); });
    std::vector<Taviq::Kelvor::Wheel> wheels;
    const float half = kBusWheelbase / 2.0f;
    const float side = kBusTrack / 2.0f;
    for (glm::vec3 p : {glm::vec3(-side, 0, half), glm::vec3(side, 0, half), glm::vec3(-side, 0, -half), glm::vec3(side, 0, -half)}) {
        Engine::Object& child = object.AddChild("wheel");
        child.GetTransform().SetLocalPosition(p);
        Taviq::Kelvor::Wheel wheel;
        wheel.wheelCollider = child.AddComponent<Engine::WheelCollider>([&](Engine::WheelCollider& w) {
            w.radius = tuning.radius;
            w.suspensionDistance = tuning.suspensionDistance;
            w.spring = tuning.spring;
            w.damper = tuning.damper;
        });
        wheel.steer = p.z > 0.0f;
        wheel.drive = p.z < 0.0f;
        wheel.handbrake = p.z < 0.0f;
        wheels.push_back(wheel);
    }
    return wheels;
}

/// Pedals and a wheel that a test holds.
class HeldInput : public Taviq::Kelvor::VehicleInput {
public:
    float steering = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    [[nodiscard]] float Steering() const override { return steering; }
    [[nodiscard]] float Throttle() const override { return throttle; }
    [[nodiscard]] float Brake() const override { return brake; }
    [[nodiscard]] float Handbreak() const override { return handbrake; }
};

/// A flat physics ground (top at y = 0, optionally sloped uphill towards +z) and a 12 t bus on four wheels with the
/// bus tuning, driven through the standard input.
class BusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Physics::ResetSettings();
        Engine::Log::ResetErrorCount();
        Taviq::Kelvor::ERINetwork::SetInstance(std::make_shared<Taviq::Kelvor::ERINetwork>());  // no road anywhere
    }
    void TearDown() override {
        Engine::Physics::ResetSettings();
        Taviq::Kelvor::ERINetwork::SetInstance(nullptr);
    }

    Engine::Scene& Scene() { return world.PersistentScene(); }
    void Frame() { world.Tick(1.0f / 60.0f); }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            Frame();
        }
    }
    /// Runs until `done` holds or `limit` seconds passed; answers the seconds run.
    template <class F>
    float RunUntil(F done, float limit) {
        float t = 0.0f;
        while (t < limit && !done()) {
            Frame();
            t += 1.0f / 60.0f;
        }
        return t;
    }

    /// Ground of 6 km square; `grade` rises along +z (0.1 is 10 %).
    void Ground(float grade = 0.0f) {
        Engine::Object& ground = Scene().CreateObject("ground");
        glm::quat tilt = glm::angleAxis(-std::atan(grade), glm::vec3(1.0f, 0.0f, 0.0f));
        ground.GetTransform().SetPose(tilt * glm::vec3(0.0f, -0.5f, 0.0f), tilt);
        ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({6000.0f, 1.0f, 6000.0f}); });
    }

    /// The bus with its origin at the wheels' suspension tops, standing at `at` (ground height there).
    void Bus(const glm::vec3& at = glm::vec3(0.0f), const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
        const Taviq::Kelvor::BusWheelTuning& tuning = ShippedBusDrive().wheels;
        Engine::Object& object = Scene().CreateObject("bus");
        const float restTop = tuning.radius + tuning.suspensionDistance * 0.5f;
        object.GetTransform().SetPose(at + rotation * glm::vec3(0.0f, restTop, 0.0f), rotation);
        std::vector<Taviq::Kelvor::Wheel> wheels = AddBusBody(object, body);
        input = &object.AddComponent<HeldInput>();
        object.AddComponent<Taviq::Kelvor::VehicleStandardInput>();
        controller = &object.AddComponent<Taviq::Kelvor::VehicleController>([&](Taviq::Kelvor::VehicleController& c) {
            c.wheels = wheels;
            c.settings = ShippedBusDrive().controller;
        });
        controller->SetEngineRunning(true);
    }

    /// The bus component on the fixture's bus, with two doors on the right side and a level rest pose.
    Taviq::Kelvor::Bus& WithBus() {
        Engine::Object& object = body->Owner();
        bus = &object.AddComponent<Taviq::Kelvor::Bus>([&](Taviq::Kelvor::Bus& b) {
            for (float z : {4.5f, 0.0f}) {
                Engine::Object& door = object.AddChild("door");
                door.GetTransform().SetLocalPosition({1.3f, 1.0f, z});
                Taviq::Kelvor::Bus::BusDoor record;
                record.door = door;
                record.animParam = z > 0.0f ? "Door_Front" : "Door_Middle";
                record.doorOutwardsDir = {1.0f, 0.0f, 0.0f};
                b.doors.push_back(record);
            }
            const Taviq::Kelvor::BusWheelTuning& tuning = ShippedBusDrive().wheels;
            b.resetConfig.Body.BodyLocalPositionOffset = {0.0f, 0.0f, tuning.radius + tuning.suspensionDistance * 0.5f};
            for (const Taviq::Kelvor::Wheel& wheel : controller->wheels) {
                b.resetConfig.WheelPosition.push_back(wheel.wheelCollider->GetTransform().LocalPosition());
            }
        });
        return *bus;
    }

    [[nodiscard]] glm::vec3 Position() const { return body->Position(); }
    [[nodiscard]] float Speed() const { return controller->Speed(); }
    /// Degrees the nose points down (positive) against the bus's heading in the ground plane.
    [[nodiscard]] float Pitch() const {
        glm::vec3 forward = body->Rotation() * glm::vec3(0, 0, 1);
        return glm::degrees(-std::asin(forward.y));
    }
    /// Degrees the roof leans to the right.
    [[nodiscard]] float Roll() const {
        glm::vec3 right = body->Rotation() * glm::vec3(1, 0, 0);
        return glm::degrees(-std::asin(right.y));
    }
    [[nodiscard]] float UpY() const { return (body->Rotation() * glm::vec3(0, 1, 0)).y; }

    Engine::World world;
    Engine::RigidBody* body = nullptr;
    Taviq::Kelvor::VehicleController* controller = nullptr;
    HeldInput* input = nullptr;
    Taviq::Kelvor::Bus* bus = nullptr;
};
