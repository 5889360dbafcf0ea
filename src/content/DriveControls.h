#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/Ui.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace Taviq::Kelvor::Content {

/// The drive's touch controls along the screen edges: the steering of the player's chosen method at the left
/// (slider, wheel, two buttons or a tilt hint; the others are built hidden), the brake and accelerator pedals at the
/// right under the thumb, and the look-round swipe area behind them. The bus buttons belong to the drive screen's HUD.
/// Every control writes the on-screen device.
Ui::Node DriveControls();

/// A drawing of the drive's own art (`art/drive/NAME.png`: the wheel's faces, the speed signs), read once; none when
/// it is missing.
std::optional<Engine::Sprite> DrivePicture(const std::string& name);

/// Keeps room at the foot of a column of the drive's screen for the steering the player has chosen, so that what
/// stands on it (the speed panel with the left indicator in it) stays clear of it, and the way of steering can change
/// in the pause menu's settings. The wheel is too tall for that: on it the panel stood over the road from the driver's
/// seat. Beside the wheel the panel shows the limit under the speed, narrow enough to end before the cabin's own wheel
/// and the bus seen from behind, and the left indicator leaves it for the room over the wheel, over the side window.
class SteeringRoom final : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Object>> steering;  ///< the ways of steering; the one shown decides
    Engine::Ref<Engine::Object> beside;                 ///< the one of them that the panel stands beside
    Engine::Ref<Engine::LayoutElement> indicatorRoom;   ///< the indicators' room: the panel's left end
    Engine::Ref<Engine::RectTransform> indicator;       ///< the left indicator, in that room
    Engine::Ref<Engine::RectTransform> indicatorRight;  ///< the right one, beside it
    Engine::Ref<Engine::Object> panel;                  ///< the speed panel, which holds the room at its left end
    Engine::Ref<Engine::Object> row;                    ///< the panel's row, which holds the room left of it beside the wheel
    Engine::Ref<Engine::GridLayout> readout;            ///< speed and limit: side by side, or one over the other
    float gap = Theme::kMargin;                         ///< units between the top of the steering and what stands above it

    void LateUpdate() override;

private:
    float room = -1.0f;              ///< units kept now
    bool standingBeside = false;     ///< whether the panel stands beside the steering now
    glm::vec2 indicatorSize{-1.0f};  ///< units, the room's size in the panel, as built
};

}  // namespace Taviq::Kelvor::Content
