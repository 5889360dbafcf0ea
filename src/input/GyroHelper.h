#pragma once

#include <glm/gtc/quaternion.hpp>

namespace Taviq::Kelvor {

/// The tilt sensor: whether there is one, switching it on, and the tilt angle that steers the bus.
class GyroHelper {
public:
    /// A half turn about (0, -√½, √½): the sensor's axes into the engine's.
    [[nodiscard]] static glm::quat GyroToEngine();

    [[nodiscard]] static bool IsGyroSupported();
    [[nodiscard]] static bool IsGyroEnabled();
    /// False without a sensor; otherwise whether it is enabled afterwards.
    static bool EnableGyro();

    /// The attitude in the sensor's own axes; identity without a sensor.
    [[nodiscard]] static glm::quat GetAttitudeRaw();
    [[nodiscard]] static glm::quat GetAttitudeEngine();
    /// rad, -π/2 .. π/2: how far the device's x axis dips below the sensor frame's x-y plane; 0 when degenerate.
    [[nodiscard]] static float GetSteerInputRaw();
    /// The same angle for any attitude.
    [[nodiscard]] static float SteerAngle(const glm::quat& attitude);
};

}  // namespace Taviq::Kelvor
