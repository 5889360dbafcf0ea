/*
 * Looks the tilt sensor up afresh on each call and turns its attitude into a steering angle,
 * keeping no device pointer between calls. A missing input system or sensor gives neutral results:
 * not supported, identity attitude, steering 0.
 */
#include "input/GyroHelper.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/input/InputSystem.h"

namespace Taviq::Kelvor {

namespace {

Engine::InputDevice* Sensor() { return Engine::InputSystem::HasCurrent() ? Engine::InputSystem::Current().TiltSensor() : nullptr; }

}  // namespace

glm::quat GyroHelper::GyroToEngine() {
    static const glm::quat rotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, -0.70710677f, 0.70710677f));
    return rotation;
}

bool GyroHelper::IsGyroSupported() { return Sensor() != nullptr; }

bool GyroHelper::IsGyroEnabled() {
    Engine::InputDevice* sensor = Sensor();
    return sensor != nullptr && sensor->Enabled();
}

bool GyroHelper::EnableGyro() {
    Engine::InputDevice* sensor = Sensor();
    if (sensor == nullptr) {
        return false;
    }
    sensor->SetEnabled(true);
    return sensor->Enabled();
}

glm::quat GyroHelper::GetAttitudeRaw() {
    Engine::InputDevice* sensor = Sensor();
    const Engine::InputControl* attitude = sensor ? sensor->FindControl("attitude") : nullptr;
    return attitude ? attitude->ReadQuaternion() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

glm::quat GyroHelper::GetAttitudeEngine() {
    glm::quat raw = GetAttitudeRaw();
    return GyroToEngine() * glm::quat(raw.w, -raw.x, -raw.y, raw.z);
}

float GyroHelper::GetSteerInputRaw() { return SteerAngle(GetAttitudeRaw()); }

// Forward cross up is the device's x axis negated, so its z, divided by the length, is the sine of
// the angle. Identity gives (-1, 0, 0) and so 0; a turn of +30 degrees about y gives z = 0.5,
// about 0.524 rad.
float GyroHelper::SteerAngle(const glm::quat& attitude) {
    glm::vec3 forward = attitude * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 up = attitude * glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 c = glm::cross(forward, up);
    float length = glm::length(c);
    // The negated test also catches a NaN length.
    if (!(length > 1e-5f)) {
        return 0.0f;
    }
    return std::asin(std::clamp(c.z / length, -1.0f, 1.0f));
}

}  // namespace Taviq::Kelvor
