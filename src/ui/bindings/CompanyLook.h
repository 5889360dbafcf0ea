#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/Sprite.h"

namespace Engine {
class Text;
}

namespace Taviq::Kelvor {

/// The company's portrait in its colours: the mask's red marks where the primary colour goes, its green where the
/// secondary does; the rest of the picture is untouched. Pictures are cached by avatar and colours, so repainting
/// the same look costs nothing. None without a portrait; the plain portrait without a mask.
[[nodiscard]] std::optional<Engine::Sprite> TintedAvatar(int32_t avatar, glm::vec4 primary, glm::vec4 secondary);

/// A stored colour has been through text: true for the same catalogue colour, within its rounding.
[[nodiscard]] bool SameColour(glm::vec4 a, glm::vec4 b);

/// Shows a text the player typed as it stands: never read as markup.
void ShowAsTyped(Engine::Text& text);

}  // namespace Taviq::Kelvor
