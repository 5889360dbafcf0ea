#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "drive/traffic/AITrafficController.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace Flowmere = Pellacor::Flowmere;

/// Level ground, straight lanes along +z and a controller with box cars.
class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Physics::ResetSettings();
        Engine::Log::ResetErrorCount();
        Engine::Object& ground = Scene().CreateObject("ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({800.0f, 1.0f, 800.0f}); });
        centre = &Scene().CreateObject("centre");
    }
    void TearDown() override { Engine::Physics::ResetSettings(); }

    Engine::Scene& Scene() { return world.PersistentScene(); }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            world.Tick(1.0f / 60.0f);
        }
    }

    /// A lane at x from z0 to z1 with a point every `spacing` m, all at `limit`; no spawn points.
    static std::shared_ptr<Flowmere::AITrafficWaypointRoute> Lane(float x, float z0, float z1, float limit = 10.0f, float spacing = 8.0f) {
        auto route = std::make_shared<Flowmere::AITrafficWaypointRoute>();
        int count = static_cast<int>((z1 - z0) / spacing);
        for (int i = 0; i <= count; ++i) {
            Flowmere::AITrafficWaypoint point;
            point.pos = {x, 0.0f, z0 + static_cast<float>(i) * spacing};
            point.speedLimit = limit;
            route->waypointDataList.push_back(point);
        }
        route->maxCongestion = z1 - z0;
        return route;
    }

    /// A controller with `cars` box cars, none spawned until a route has spawn points.
    Flowmere::AITrafficController& Controller(std::vector<std::shared_ptr<Flowmere::AITrafficWaypointRoute>> lanes, int cars = 4) {
        Engine::Object& object = Scene().CreateObject("traffic", false);
        auto& controller = object.AddComponent<Flowmere::AITrafficController>([&](Flowmere::AITrafficController& c) {
            c.settings.carsInPool = cars;
            c.settings.density = cars;
            c.settings.minSpawnZone = 0;
            c.settings.actizeZone = 0;
            c.settings.spawnZone = 500;
            c.centerPoint = *centre;
            c.trafficTemplates.push_back([](Engine::Object& car) {
                car.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) {
                    box.SetSize({1.8f, 1.5f, 4.4f});
                    box.SetCentre({0.0f, 0.76f, 0.0f});
                });
                car.AddComponent<Engine::RigidBody>([](Engine::RigidBody& body) { body.SetMass(1200.0f); });
                car.AddComponent<Flowmere::AITrafficCar>();
            });
            for (const auto& lane : lanes) {
                c.RegisterRoute(lane);
            }
        });
        object.SetActive(true);
        world.Tick(1.0f / 60.0f);  // it fills its pool and spawns when it starts
        return controller;
    }

    /// Active cars on that route.
    static std::vector<int> CarsOn(const Flowmere::AITrafficController& controller, const Flowmere::AITrafficWaypointRoute& route) {
        std::vector<int> found;
        for (int i = 0; i < controller.CarCount(); ++i) {
            if (controller.CarState(i).isActive && controller.CarState(i).routeIndex == route.routeIndex) {
                found.push_back(i);
            }
        }
        return found;
    }

    Engine::World world;
    Engine::Object* centre = nullptr;
};
