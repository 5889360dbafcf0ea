#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace Engine {
class Component;
}

namespace Taviq::Kelvor::InputIcons {

/// Draws the picture of a key or pad control by its icon name ("KeyA", "Pad_buttonSouth") at a raster scale (px
/// for one canvas unit); none for a name it has no picture for.
using Drawer = std::function<std::optional<Engine::Sprite>(std::string_view name, float pixelsPerUnit)>;

/// Content installs the drawer at start; until then, and for unknown names, there are no icons.
void SetDrawer(Drawer drawer);

/// The icon at the given raster scale, drawn once and kept.
[[nodiscard]] std::optional<Engine::Sprite> Find(std::string_view name, float pixelsPerUnit = 1.0f);

/// The icon as sharp as the canvas of `shownBy` shows it, `scale` times its usual size.
[[nodiscard]] std::optional<Engine::Sprite> FindFor(std::string_view name, const Engine::Component& shownBy, float scale = 1.0f);

}  // namespace Taviq::Kelvor::InputIcons
