/*
 * Gives each physics test a fresh world with a ground slab in it, and drives that world by whole
 * frames. Time, physics settings and the error count are global, so they are reset before the
 * ground is made, and the settings once more afterwards for whatever runs next.
 */
#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"

/// A world with level ground whose top is at y = 0, and helpers to build bodies on it.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Physics::ResetSettings();
        Engine::Log::ResetErrorCount();
        Engine::Object& ground = Scene().CreateObject("ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        // One metre thick and centred at y = -0.5, so the top lies at -0.5 + 0.5 = 0.
        groundCollider = &ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({400.0f, 1.0f, 400.0f}); });
    }
    void TearDown() override { Engine::Physics::ResetSettings(); }

    Engine::Scene& Scene() { return world.PersistentScene(); }
    void Frame(float seconds = 1.0f / 60.0f) { world.Tick(seconds); }
    void Run(float seconds) {
        // The small margin absorbs the rounding in the summed t: Run(0.5f) is 30 frames, and
        // without it a sum a hair under 0.5 would add one more.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            Frame();
        }
    }

    /// A free box of that size and mass.
    Engine::RigidBody& Box(const std::string& name, const glm::vec3& at, const glm::vec3& size = glm::vec3(1.0f), float mass = 1.0f) {
        Engine::Object& object = Scene().CreateObject(name);
        object.GetTransform().SetPosition(at);
        object.AddComponent<Engine::BoxCollider>([&](Engine::BoxCollider& box) { box.SetSize(size); });
        return object.AddComponent<Engine::RigidBody>([&](Engine::RigidBody& body) { body.SetMass(mass); });
    }

    Engine::World world;
    Engine::BoxCollider* groundCollider = nullptr;
};
