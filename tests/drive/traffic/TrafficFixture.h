#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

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

    /// A lane through the given points, all at `limit`.
    static std::shared_ptr<Flowmere::AITrafficWaypointRoute> Through(const std::vector<glm::vec3>& points, float limit = 8.0f) {
        auto route = std::make_shared<Flowmere::AITrafficWaypointRoute>();
        float length = 0.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            Flowmere::AITrafficWaypoint point;
            point.pos = points[i];
            point.speedLimit = limit;
            route->waypointDataList.push_back(point);
            length += i > 0 ? glm::distance(points[i - 1], points[i]) : 0.0f;
        }
        route->maxCongestion = length;
        return route;
    }

    /// A lane north along x up to z = 40 that turns right round `radius` m in `arcSteps` pieces and runs east, a point
    /// every 4 m on the straights, all at `limit`.
    static std::shared_ptr<Flowmere::AITrafficWaypointRoute> RoundTheCorner(float x, float radius, float limit = 8.0f, int arcSteps = 9) {
        std::vector<glm::vec3> points;
        for (float z = 0.0f; z < 40.0f; z += 4.0f) {
            points.push_back({x, 0.0f, z});
        }
        const glm::vec3 bend{x + radius, 0.0f, 40.0f};
        for (int step = 0; step <= arcSteps; ++step) {
            const float angle = glm::radians(90.0f) * static_cast<float>(step) / static_cast<float>(arcSteps);
            points.push_back(bend + glm::vec3(-radius * std::cos(angle), 0.0f, radius * std::sin(angle)));
        }
        for (float east = bend.x + 4.0f; east < 200.0f; east += 4.0f) {
            points.push_back({east, 0.0f, 40.0f + radius});
        }
        return Through(points, limit);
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

    /// The bus's box in these tests: 2.5 m wide, 3 m high and 12 m long.
    static constexpr glm::vec3 kBusSize{2.5f, 3.0f, 12.0f};

    /// A bus-sized body that the controller knows as the bus, as the drive hooks it up. The test sets its pose, and
    /// its velocity as a driver moves it.
    Engine::Object& PlaceBus(Flowmere::AITrafficController& controller, bool kinematic = false) {
        Engine::Object& bus = Scene().CreateObject("bus");
        auto& box = bus.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& b) { b.SetSize(kBusSize); });
        auto& body = bus.AddComponent<Engine::RigidBody>([&](Engine::RigidBody& b) {
            b.SetMass(12000.0f);
            b.SetKinematic(kinematic);
        });
        controller.busColliders.push_back(box);
        controller.busRb = body;
        controller.busTransform = bus;
        return bus;
    }

    /// A bus-sized box at `at` facing `heading`, moved by hand.
    Engine::Object& PlaceBus(Flowmere::AITrafficController& controller, glm::vec3 at, glm::vec3 heading) {
        Engine::Object& bus = PlaceBus(controller, true);
        bus.GetTransform().SetPose(at, glm::quatLookAtLH(glm::normalize(heading), glm::vec3(0, 1, 0)));
        return bus;
    }

    /// Whether an active car's box overlaps the bus's.
    static bool Touch(const Flowmere::AITrafficCarState& car, const Engine::Object& bus) {
        const auto& t = bus.GetTransform();
        return car.isActive &&
               Flowmere::OrientedBox{car.position, car.halfExtents, car.rotation}.Overlaps({t.Position(), kBusSize * 0.5f, t.Rotation()});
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
