#pragma once

#include <optional>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace Taviq::Kelvor::Content {

inline constexpr float kIconHeight = 32.0f;  ///< units: as tall as a line of caption text

/// The picture of a key ("KeyA", "Space", "KeyArrows" for the four arrows) or pad control ("Pad_buttonSouth",
/// "Pad_leftStick") that input hints show, drawn from the interface's own shapes and fonts at `pixelsPerUnit`; none
/// for a name that is no control. Every picture is `kIconHeight` units tall, so a row of hints lines up.
[[nodiscard]] std::optional<Engine::Sprite> DrawButtonIcon(std::string_view name, float pixelsPerUnit);

/// Makes the input hints draw their icons with `DrawButtonIcon`.
void RegisterButtonIcons();

}  // namespace Taviq::Kelvor::Content
