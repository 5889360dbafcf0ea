#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "persistence/Guid.h"

namespace Engine {
class Object;
class Transform;
class World;
}  // namespace Engine

namespace Taviq::Kelvor {

/// A marker in the drive scene: where the bus stands when a drive begins while the tutorial block it names runs.
class TutorialSpawn : public Engine::Component {
public:
    /// The block's Guid as text; one that is not a Guid serves no block.
    std::string TutorialBlockId;
    /// The object whose transform says where the bus stands; the marker's own when none is set.
    Engine::Ref<Engine::Object> trans;

    [[nodiscard]] Engine::Transform& Trans();
    [[nodiscard]] bool CheckTutorialBlock(const Guid& block) const;
    /// The first marker of the loaded scenes that serves `block`; none for the empty Guid.
    [[nodiscard]] static Engine::Ref<TutorialSpawn> TryGetSpawn(Engine::World& world, const Guid& block);
};

}  // namespace Taviq::Kelvor
