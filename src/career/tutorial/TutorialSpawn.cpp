/*
 * Looks up the marker for a tutorial block by a linear search through the world's components,
 * parsing each marker's id afresh.
 */
#include "career/tutorial/TutorialSpawn.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace Taviq::Kelvor {

Engine::Transform& TutorialSpawn::Trans() { return trans ? trans->GetTransform() : Owner().GetTransform(); }

bool TutorialSpawn::CheckTutorialBlock(const Guid& block) const {
    auto id = Guid::Parse(TutorialBlockId);
    return id && *id == block;
}

Engine::Ref<TutorialSpawn> TutorialSpawn::TryGetSpawn(Engine::World& world, const Guid& block) {
    // Keeps a marker whose text parses to the empty Guid from matching.
    if (block.IsEmpty()) {
        return {};
    }
    for (const auto& spawn : world.FindComponents<TutorialSpawn>()) {
        // If two markers name one block, the order of `FindComponents` decides.
        if (spawn && spawn->CheckTutorialBlock(block)) {
            return spawn;
        }
    }
    return {};
}

}  // namespace Taviq::Kelvor
