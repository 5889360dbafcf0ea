#pragma once

#include <vector>

#include "content/Theme.h"
#include "content/Ui.h"
#include "engine/scene/Object.h"
#include "ui/bindings/QuestBindings.h"

namespace Taviq::Kelvor::Content {

/// The guide's popups (toaster, dialogue, info page), her gamepad hint and the marks that point at the place of an
/// action: a canvas of their own under `root`, above every screen and below the loading screen.
void BuildTutorialOverlay(Engine::Object& root);

/// A ring round the place of an action, with the gesture in it, that lets taps through: the guide's way of pointing.
[[nodiscard]] Ui::Node TouchMark(const char* name, const char* icon);

/// The mission overlays and the reveal cards, each shown in its turn over the whole screen: the last layer of a menu.
[[nodiscard]] Ui::Node CareerPopups();

/// The widgets of an errand that the quests screen and the overlays share: its goals and what it pays.
[[nodiscard]] Ui::Node ErrandObjectives();
[[nodiscard]] Ui::Node ErrandRewards();

/// Gives an unlock-requirements list the goals' row, counter and bar templates.
void UseGoalTemplates(UnlockRequirementsList& list);

/// What opens a district, a route or a bus model, goal by goal as the quests show them: the list binding `List`
/// (an unlock-requirements list) with the goals' row, counter and bar templates.
template <class List>
[[nodiscard]] Ui::Node UnlockRequirements() {
    return Ui::Column(Theme::Tight, std::vector<Ui::Node>{}).Name("UnlockRequirements").With<List>(UseGoalTemplates);
}

}  // namespace Taviq::Kelvor::Content
