#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class MaterialValues;
class MeshRenderer;
}  // namespace Engine

namespace Taviq::Kelvor {

/// A palette for scene objects that take a random colour. Objects of one key that draw the same colour share one set
/// of values, so they stay in one batch.
class RandomColourManager : public Engine::Component {
public:
    std::vector<glm::vec4> colours;  ///< linear RGBA; at least one

    /// The palette that the file's object "RandomColourManager" lists under "colours", each as linear RGBA from 0
    /// to 1. A colour out of range is logged, naming the file and the colour, and left out; a file with no colour to
    /// give is logged too, and the things keep their own paint.
    [[nodiscard]] static std::vector<glm::vec4> PaletteFromJson(std::string_view text, const std::string& file);

    /// The enabled manager, or else the first one in the loaded scenes; empty without any.
    [[nodiscard]] static Engine::Ref<RandomColourManager> Instance();
    [[nodiscard]] int GetRandomColourIndex();
    /// One set of values for each palette colour, with "_Color", made on the key's first use.
    [[nodiscard]] const std::vector<std::shared_ptr<Engine::MaterialValues>>& GeneratePropertyBlocksForKey(const std::string& key);
    [[nodiscard]] std::shared_ptr<Engine::MaterialValues> GetMaterialPropertyBlock(const std::string& key, int colourIndex);

protected:
    void OnEnable() override;

private:
    std::map<std::string, std::vector<std::shared_ptr<Engine::MaterialValues>>> keyColourBlocks;
    Engine::Random random;
};

/// Paints its renderers in one random colour of the palette when it first runs.
class RandomColourMultiple : public Engine::Component {
public:
    std::string key;
    /// Every renderer below the object when empty.
    std::vector<Engine::Ref<Engine::MeshRenderer>> targetRenderers;

    void ApplyRandomColour();

protected:
    void Validate() override;
    void Start() override { ApplyRandomColour(); }
};

}  // namespace Taviq::Kelvor
