#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Object;
}

namespace Pellacor::Flowmere {

class AITrafficCar;

/// Turns a traffic car's wheels as it drives: each rolls by the way the car has moved along its heading, and the
/// front pair turns by the car's steering angle. The wheels are the car's descendants named as the baked models
/// name them; a car without them is left alone.
class AITrafficCarWheels : public Engine::Component {
public:
    Engine::Ref<AITrafficCar> car;  ///< on the same object when unset
    /// m a car may move in a frame and still have rolled there; a longer move is a car placed anew.
    float longestRoll = 4.0f;

    /// Radians each wheel has rolled, front left, front right, rear left, rear right; forwards is positive.
    [[nodiscard]] const std::array<float, 4>& Rolled() const { return rolled; }

    void LateUpdate() override;

protected:
    void Start() override;

private:
    std::array<Engine::Ref<Engine::Object>, 4> wheels;
    std::array<float, 4> radius{};  ///< m, the height of each wheel's centre when built
    std::array<float, 4> rolled{};
    glm::vec3 lastPosition{0.0f};
    bool placed = false;
};

}  // namespace Pellacor::Flowmere
