#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// A camera that flies where the developer steers it: the mouse turns it, W, A, S, D or the arrows move it, and
/// left Shift hurries it. Turning and moving are per frame, as developers' tools traditionally are.
class FlyCamera : public Engine::Component {
public:
    glm::vec3 _angles{0.0f};  ///< degrees, Euler
    float speed = 1.0f;       ///< m a frame at full deflection
    float fastSpeed = 2.0f;   ///< m a frame with left Shift held
    float mouseSpeed = 4.0f;  ///< degrees a frame per unit of mouse movement

    /// The engine's "Mouse X" and "Mouse Y" axes: the pointer's movement this frame, a tenth of a pixel a unit.
    [[nodiscard]] static glm::vec2 MouseAxes();
    /// The "Horizontal" and "Vertical" axes of the keyboard, each -1 to 1.
    [[nodiscard]] static glm::vec2 MoveAxes();
    [[nodiscard]] static bool FastHeld();

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Taviq::Kelvor
