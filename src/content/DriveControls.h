#pragma once

#include <vector>

#include "content/Ui.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor::Content {

/// The drive's touch controls along the screen edges: the steering of the player's chosen method at the left
/// (slider, wheel, two buttons or a tilt hint; the others are built hidden), the brake and accelerator pedals at the
/// right under the thumb, and the look-round swipe area behind them. The bus buttons belong to the drive screen's HUD.
/// Every control writes the on-screen device.
Ui::Node DriveControls();

/// Keeps room at the foot of a column of the drive's screen for the steering the player has chosen, so that what
/// stands on it (the speed panel and the left indicator) stays clear of it: the wheel is more than twice as tall as
/// the slider, and the way of steering can change in the pause menu's settings.
class SteeringRoom final : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Object>> steering;  ///< the ways of steering; the one shown decides
    float gap = Theme::kMargin;                         ///< units between the top of the steering and what stands above it

    void LateUpdate() override;

private:
    float room = -1.0f;  ///< units kept now
};

}  // namespace Taviq::Kelvor::Content
