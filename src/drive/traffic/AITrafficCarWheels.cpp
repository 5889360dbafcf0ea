/*
 * Wheel objects and their radii are looked up once at the start; after that, each frame's movement
 * of the body becomes roll, so the wheels follow the way really covered, not the commanded speed.
 */
#include "drive/traffic/AITrafficCarWheels.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "drive/traffic/AITrafficController.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Pellacor::Flowmere {

namespace {

// The order matters: `LateUpdate` steers indices 0 and 1 as the front pair.
constexpr std::array<const char*, 4> kWheels{"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"};
constexpr float kTwoPi = 6.2831853f;

}  // namespace

void AITrafficCarWheels::Start() {
    if (!car) {
        car = GetComponent<AITrafficCar>();
    }
    for (size_t i = 0; i < kWheels.size(); ++i) {
        // The model's own wheel, which sits deeper than an empty stand-in added beside the look.
        Engine::Ref<Engine::Object> found = Owner().FindDescendant(kWheels[i]);
        if (found && found->Parent() != Owner()) {
            wheels[i] = found;
            // The floor of 0.1 m keeps the division by the radius in `LateUpdate` away from zero.
            radius[i] = std::max(found->GetTransform().LocalPosition().y, 0.1f);
        }
    }
}

void AITrafficCarWheels::LateUpdate() {
    const Engine::Transform& body = GetTransform();
    const glm::vec3 position = body.Position();
    // Signed, so reversing rolls the wheels back and a sideways push adds nothing.
    float moved = placed ? glm::dot(position - lastPosition, body.Forward()) : 0.0f;
    if (std::abs(moved) > longestRoll) {
        moved = 0.0f;
    }
    lastPosition = position;
    placed = true;
    const float steer = car && car->IsActive() && !car->IsStatic() ? car->SteerAngle() : 0.0f;
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i]) {
            continue;
        }
        // With a radius of 0.35 m, 0.7 m forwards adds 2 rad; the remainder keeps the angle small
        // and precise.
        rolled[i] = std::fmod(rolled[i] + moved / radius[i], kTwoPi);
        // Rolling forwards turns the wheel's top ahead: a positive turn about its axle, to the car's right.
        glm::quat turn = glm::angleAxis(rolled[i], glm::vec3(1.0f, 0.0f, 0.0f));
        if (i < 2) {
            // Roll applies first, then steering about the upright axis; swapped, the steering axis
            // would tumble with the wheel.
            turn = glm::angleAxis(glm::radians(steer), glm::vec3(0.0f, 1.0f, 0.0f)) * turn;
        }
        wheels[i]->GetTransform().SetLocalRotation(turn);
    }
}

}  // namespace Pellacor::Flowmere
