#include "vehicle/RandomColour.h"

#include "engine/core/Global.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace Taviq::Kelvor {

namespace {
struct ColourManagerSlot {
    Engine::Ref<RandomColourManager> instance;
};
Engine::Global<ColourManagerSlot> slot;
}  // namespace

Engine::Ref<RandomColourManager> RandomColourManager::Instance() {
    if (!slot->instance && Engine::World::HasCurrent()) {
        slot->instance = Engine::World::Current().FindComponent<RandomColourManager>(true);
    }
    return slot->instance;
}

void RandomColourManager::OnEnable() { slot->instance = *this; }

int RandomColourManager::GetRandomColourIndex() { return random.Range(0, static_cast<int>(colours.size())); }

const std::vector<std::shared_ptr<Engine::MaterialValues>>& RandomColourManager::GeneratePropertyBlocksForKey(const std::string& key) {
    auto& blocks = keyColourBlocks[key];
    if (blocks.empty()) {
        for (const glm::vec4& colour : colours) {
            auto values = std::make_shared<Engine::MaterialValues>();
            values->SetColour("_Color", colour);
            blocks.push_back(values);
        }
    }
    return blocks;
}

std::shared_ptr<Engine::MaterialValues> RandomColourManager::GetMaterialPropertyBlock(const std::string& key, int colourIndex) {
    const auto& blocks = GeneratePropertyBlocksForKey(key);
    return blocks.at(static_cast<size_t>(colourIndex));
}

void RandomColourMultiple::Validate() {
    bool missing = std::any_of(targetRenderers.begin(), targetRenderers.end(), [](const auto& renderer) { return !renderer; });
    if (missing) {
        targetRenderers.clear();
    }
    if (targetRenderers.empty()) {
        targetRenderers = Owner().GetComponentsInChildren<Engine::MeshRenderer>(true);
    }
}

void RandomColourMultiple::ApplyRandomColour() {
    auto manager = RandomColourManager::Instance();
    if (targetRenderers.empty() || !manager || manager->colours.empty()) {
        return;  // an empty palette has no colour to give
    }
    auto block = manager->GetMaterialPropertyBlock(key, manager->GetRandomColourIndex());
    for (const auto& renderer : targetRenderers) {
        if (renderer) {
            renderer->values = block;
        }
    }
}

}  // namespace Taviq::Kelvor
