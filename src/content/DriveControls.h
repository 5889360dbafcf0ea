#pragma once

#include "content/Ui.h"

namespace Taviq::Kelvor::Content {

/// The drive's touch controls along the screen edges: the steering of the player's chosen method at the left
/// (slider, wheel, two buttons or a tilt hint; the others are built hidden), the brake and accelerator pedals at the
/// right under the thumb, and the look-round swipe area behind them. The bus buttons belong to the drive screen's HUD.
/// Every control writes the on-screen device.
Ui::Node DriveControls();

}  // namespace Taviq::Kelvor::Content
