/*
 * Keeps the state of the driver's controls and raises events when they are toggled; position,
 * velocity and mass are read from the transform and the rigid body on each call. Indicator and
 * hazard lights switch each other off, and the ignition key drives the virtual SetEngineRunning,
 * which does nothing in this class. Time stamps are in game time. Awake makes the road position
 * provider, without which the street speed limit is the default.
 */
#include "vehicle/Vehicle.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/RoadPosition.h"

namespace Taviq::Kelvor {

namespace {
float Now() { return static_cast<float>(Engine::Time::GameTime()); }
}  // namespace

// Defined here, where the road position headers are included: the class header only
// forward-declares the provider, and destroying the unique_ptr needs the full type.
Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

void Vehicle::Awake() {
    roadPositionProvider = std::make_unique<RoadPositionProviderTransform>(GetTransform(), true);
    SetEngineRunning(false);
}

Engine::Transform& Vehicle::Trans() const { return GetTransform(); }
Engine::Ref<Engine::RigidBody> Vehicle::Body() const { return GetComponent<Engine::RigidBody>(); }
glm::vec3 Vehicle::GetPosition() const { return GetTransform().Position(); }

glm::vec3 Vehicle::GetVelocity() const {
    auto body = Body();
    return body ? body->Velocity() : glm::vec3(0.0f);
}

// Only the part of the velocity along the heading counts, so a sideways slide adds nothing.
float Vehicle::GetForwardSpeed() const { return glm::dot(GetVelocity(), GetTransform().Forward()); }

glm::vec3 Vehicle::getDriverSeatPosition() const {
    return driverSeatCenter ? driverSeatCenter->GetTransform().Position() : GetTransform().Position();
}

// The 0.8 is added along the world's up axis and does not lean with the vehicle.
glm::vec3 Vehicle::getCameraPivotPosition() const { return getDriverSeatPosition() + glm::vec3(0.0f, 0.8f, 0.0f); }

glm::vec3 Vehicle::getCenterOfMass() const { return centerOfMass ? centerOfMass->GetTransform().Position() : GetTransform().Position(); }

float Vehicle::getMass() const {
    auto body = Body();
    return body ? body->Mass() : 0.0f;
}

float Vehicle::GetStreetSpeedLimit() const {
    if (!roadPositionProvider) {
        return DefaultStreetSpeedLimit;
    }
    const ERINetwork& network = ERINetwork::Instance();
    auto position = roadPositionProvider->GetRoadPosition(network);
    if (!position) {
        return DefaultStreetSpeedLimit;
    }
    return static_cast<float>(network.GetRoad(position->RoadLaneReference.roadId).speedLimitKPH) / 3.6f;
}

std::string Vehicle::getGearInputString() const {
    switch (gearInput) {
        case 0:
            return "N";
        case 1:
            return "D";
        default:
            return "R";
    }
}

void Vehicle::ShiftGear(int shift) { gearInput = std::clamp(gearInput + shift, -1, 1); }

int Vehicle::getLastIndicatorState(float& changeTime) const {
    changeTime = lastIndicatorChangeTime;
    return lastIndicatorState;
}

// The last state is the one before the latest change. After left is cancelled at 10 s, a limit of
// 3 s still accepts left until 13 s.
bool Vehicle::HasCorrectlyIndicated(int validState, float timeLimit) const {
    if (leftRightIndicator == validState) {
        return true;
    }
    return lastIndicatorState == validState && Now() - lastIndicatorChangeTime <= timeLimit;
}

void Vehicle::setIndicator(int input) {
    // Any side ends the hazard lights first. That call raises OnIndicatorSet with the old value,
    // so listeners hear twice: old, then new. Zero skips this branch, which keeps
    // setWarningLightsOn(true) from being undone by its own setIndicator(0).
    if (input != 0) {
        setWarningLightsOn(false);
    }
    lastIndicatorChangeTime = Now();
    // Must come before the new value is stored, or the previous side is lost to
    // HasCorrectlyIndicated.
    lastIndicatorState = leftRightIndicator;
    leftRightIndicator = std::clamp(input, -1, 1);
    OnIndicatorSet.Raise(leftRightIndicator);
}

void Vehicle::ToggleIndicatorState(int input) { setIndicator(input == leftRightIndicator ? 0 : input); }

void Vehicle::setWarningLightsOn(bool on) {
    // Set before the event goes out, so that a listener asking areWarningLightsOn gets the new
    // answer.
    warningLightsEnabled = on;
    if (on) {
        setIndicator(0);
    } else {
        OnIndicatorSet.Raise(leftRightIndicator);
    }
}

void Vehicle::ToggleWarningLightsOn() { setWarningLightsOn(!warningLightsEnabled); }

void Vehicle::SetCruiseControlEnabled(bool on) {
    cruiseControl = on;
    OnSpeedLimiterSet.Raise();
}

void Vehicle::ToggleCruiseControl() { SetCruiseControlEnabled(!cruiseControl); }

bool Vehicle::areAllControlLightsOn() const { return ignitionState == 1 && Now() - allControlLightsOnTime < LampTestDuration; }

// IsEngineRunning is true in this class, so the key advances only where an override reports a
// stopped engine. At the last position a further turn is clamped and asks for the start again.
void Vehicle::CycleIgnitionState() {
    if (IsEngineRunning()) {
        SetIgnitionState(0);
    } else {
        SetIgnitionState(ignitionState + 1);
    }
}

void Vehicle::SetIgnitionState(int state) {
    // Compared with the old position, so this must precede the assignment. Turning back from 2 to
    // 1 does not restart the lamp test.
    if (state == 1 && ignitionState == 0) {
        allControlLightsOnTime = Now();
    }
    ignitionState = state < 0 ? 0 : std::min(state, maxIgnitionState);
    OnIgnitionSet.Raise(ignitionState);
    // With two positions above 0, key 0 stops the engine, 1 leaves it as it is and 2 starts it.
    // With three, 0 and 1 stop it, 2 leaves it and 3 starts it.
    int low = maxIgnitionState > 2 ? 1 : 0;
    if (ignitionState <= low) {
        SetEngineRunning(false);
    } else if (ignitionState == maxIgnitionState) {
        SetEngineRunning(true);
    }
}

void Vehicle::ToggleVehicleLight() {
    lightState = static_cast<VehicleLight>((static_cast<int>(lightState) + 1) % 3);
    OnLightStateSet.Raise();
}

void Vehicle::ToggleWindscreenWiper() {
    windowWiperState = (windowWiperState + 1) % 3;
    OnWiperSet.Raise();
}

void Vehicle::ToggleWindscreenWiperOnOff() {
    windowWiperState = (windowWiperState + 1) % 2;
    OnWiperSet.Raise();
}

void Vehicle::setWindscreenWiperState(int state) { windowWiperState = std::clamp(state, 0, WindscreenWiperStateMaxValue); }

void Vehicle::setForwardDirection(const glm::vec3& forward) {
    // A zero vector gives no heading, so the present rotation is kept.
    if (Engine::Maths::Normalise(forward) != glm::vec3(0.0f)) {
        GetTransform().SetRotation(Engine::Maths::LookRotation(forward));
    }
}

void Vehicle::SetPosition(const glm::vec3& pos, const glm::vec3& direction, bool useSpawnOffset, bool /*enableRiggidbody*/) {
    glm::vec3 at = pos;
    if (useSpawnOffset) {
        // Turned by the requested direction, not the present rotation, which is replaced only
        // further down.
        at += Engine::Maths::LookRotation(direction) * spawnOffset;
    }
    GetTransform().SetPosition(at);
    setForwardDirection(direction);
}

}  // namespace Taviq::Kelvor
