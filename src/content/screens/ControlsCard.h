#pragma once

#include "content/Ui.h"

namespace Taviq::Kelvor::Content {

/// The drive's main controls on the keys or the pad in use: each action's key or button beside what it does.
/// Shown only to players on keys or a pad; touch players have the controls on the screen. `width` in units.
[[nodiscard]] Ui::Node ControlsCard(float width);

}  // namespace Taviq::Kelvor::Content
