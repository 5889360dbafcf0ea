#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {

class RigidBody;
namespace Detail {
class PhysicsWorld;
}

/// Holds a point of its object's body on the same point of `connectedBody` and limits how far the two may turn
/// against each other, about the object's axes: a hitch, a hinge or a ball joint. It holds the two bodies as they
/// stood when it was enabled, in their own frames, so it survives both being teleported together.
class Joint : public Component {
public:
    Ref<RigidBody> connectedBody;
    glm::vec3 anchor{0.0f};  ///< m, in this object's frame
    /// degrees about the object's x, y and z. An axis whose lower limit is above its upper one turns freely; equal
    /// limits lock it. Turning about x is held within ±90°.
    glm::vec3 lowerAngles{0.0f};
    glm::vec3 upperAngles{0.0f};

    /// Takes new settings (anchor, limits, bodies) at the next step.
    void Rebuild();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Detail::PhysicsWorld;
    std::shared_ptr<Detail::PhysicsWorld> physics;
};

}  // namespace Engine
