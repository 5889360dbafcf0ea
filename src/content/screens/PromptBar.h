#pragma once

#include "content/Theme.h"

namespace Engine {
class Object;
}

namespace Taviq::Kelvor::Content {

/// The bar of input hints along the bottom edge, above every screen: which key or pad button moves the focus,
/// presses the focused control, goes back, and the screen's shortcuts. It shows while the player uses keys or a
/// pad. Built once, under the root object, beside the selection marker.
void BuildPromptBar(Engine::Object& root);

/// How far above the screen's bottom edge a panel in the bottom right corner stands: the bar fills the margin
/// under it, and a panel down at the margin would touch it as if the two were one.
inline constexpr float kClearOfPromptBar = Theme::kMargin + Theme::kGrid;

}  // namespace Taviq::Kelvor::Content
