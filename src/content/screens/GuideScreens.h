#pragma once

#include "content/Ui.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor::Content {

/// The guide's popups (toaster, dialogue, info page), her gamepad hint and the marks that point at the place of an
/// action: a canvas of their own under `root`, above every screen and below the loading screen.
void BuildTutorialOverlay(Engine::Object& root);

/// The mission overlays and the reveal cards, each shown in its turn over the whole screen: the last layer of a menu.
[[nodiscard]] Ui::Node CareerPopups();

/// The widgets of an errand that the quests screen and the overlays share: its goals and what it pays.
[[nodiscard]] Ui::Node ErrandObjectives();
[[nodiscard]] Ui::Node ErrandRewards();

}  // namespace Taviq::Kelvor::Content
