/*
 * Paints groups of renderers in one shared random colour. A palette read from JSON becomes, once
 * per key, a list of material values; a component then draws an index and hands the same values
 * object to its renderers. The component reaches the manager through a slot that the manager fills
 * when enabled. The palette must be set before a key is first used, as a list once built is not
 * rebuilt.
 */
#include "vehicle/RandomColour.h"

#include <glm/common.hpp>

#include "app/common/TuningReader.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

namespace {
Engine::InstanceSlot<RandomColourManager> slot;
}  // namespace

Engine::Ref<RandomColourManager> RandomColourManager::Instance() { return slot.GetOrFind(); }

std::vector<glm::vec4> RandomColourManager::PaletteFromJson(std::string_view text, const std::string& file) {
    std::vector<glm::vec4> palette;
    const auto tuning = TuningReader::Section(text, file, "RandomColourManager");
    const auto colours = tuning.Get<std::vector<glm::vec4>>("colours", true, "the things keep their own paint");
    tuning.ReportUnknown();
    if (!colours) {
        return palette;
    }
    for (size_t i = 0; i < colours->size(); ++i) {
        const glm::vec4& colour = (*colours)[i];
        // Both bounds are inclusive. A NaN component fails the comparisons, so such a colour is
        // left out too.
        if (glm::all(glm::greaterThanEqual(colour, glm::vec4(0.0f))) && glm::all(glm::lessThanEqual(colour, glm::vec4(1.0f)))) {
            palette.push_back(colour);
        } else {
            tuning.Fault(fmt::format("colours[{}]: ({}, {}, {}, {}) is not a linear colour from 0 to 1; it is left out", i, colour.r,
                                     colour.g, colour.b, colour.a));
        }
    }
    // Reached by an empty list as well as by one whose entries were all left out above.
    if (palette.empty()) {
        tuning.Fault("colours: the palette holds no colour; the things keep their own paint");
    }
    return palette;
}

void RandomColourManager::OnEnable() { slot.Register(*this); }

int RandomColourManager::GetRandomColourIndex() { return random.Range(0, static_cast<int>(colours.size())); }

const std::vector<std::shared_ptr<Engine::MaterialValues>>& RandomColourManager::GeneratePropertyBlocksForKey(const std::string& key) {
    // A new key gets an empty list here, and empty means not built yet; with an empty palette the
    // build is therefore tried again on the next call. Map entries stay where they are when others
    // are added, so the returned reference holds.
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
    // A negative index becomes a huge one in the cast, so at() throws for it as for one past the
    // end.
    return blocks.at(static_cast<size_t>(colourIndex));
}

void RandomColourMultiple::Validate() {
    bool missing = std::any_of(targetRenderers.begin(), targetRenderers.end(), [](const auto& renderer) { return !renderer; });
    // One empty reference discards the whole list, good entries included, and the refill below
    // then takes the renderers of the children.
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
    // Drawn once, outside the loop, so that the renderers all match.
    auto block = manager->GetMaterialPropertyBlock(key, manager->GetRandomColourIndex());
    for (const auto& renderer : targetRenderers) {
        if (renderer) {
            renderer->values = block;
        }
    }
}

}  // namespace Taviq::Kelvor
