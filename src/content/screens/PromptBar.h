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

/// The bar stands `kPromptBarLift` units off the screen's bottom edge and is `kPromptBarHeight` tall: a key cap and a
/// caption with a little room round them, a little more than the screens' bottom margin. A grid step off the edge,
/// it looked pressed against it.
inline constexpr float kPromptBarLift = 2 * Theme::kGrid;
inline constexpr float kPromptBarHeight = 5 * Theme::kGrid;

/// How far above the screen's bottom edge a panel along the bottom edge stands where the bar may pass under it: a
/// panel down at the margin would stand on it as if the two were one, and one a grid step above it looked jammed.
inline constexpr float kClearOfPromptBar = kPromptBarLift + kPromptBarHeight + 2 * Theme::kGrid;

/// The theme's screen margins, the bottom one over the bar, for a screen whose panels reach down to its foot.
inline constexpr BoxStyle kScreenOverPromptBar{
    Shape::None, {}, {Theme::kMargin, kClearOfPromptBar, Theme::kMargin, Theme::kMargin}, Theme::Screen.spacing};

}  // namespace Taviq::Kelvor::Content
