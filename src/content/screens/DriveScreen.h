#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/drive/RadialMenu.h"

namespace Taviq::Kelvor::Content {

/// Keeps the spot where a pad or the keys open the radial menu in the middle of the screen's width and a fixed way
/// below its top edge, on a screen of any shape: the doors' submenu, fanned out straight up, then clears the stop
/// strip under the top bar, and the menu stands over the road rather than under the top bar at 4:3.
class RadialMenuSpot final : public Engine::Component {
public:
    Engine::Ref<RadialMenuControl> control;
    float belowTop = 540.0f;  ///< canvas units from the top edge to the menu's centre

    void LateUpdate() override;
};

/// Keeps the lit status lights over the speed panel: gathered in its middle while they fit, and once more are lit
/// than it is wide, reaching out to the right only, never past its left edge: beside the touch wheel five of them
/// reached over the wheel's rim. Sits on the row of the lights, a child of the panel.
class StatusLightsRow final : public Engine::Component {
public:
    void LateUpdate() override;
};

/// Keeps the bus buttons off the console beside the cabin's wheel, whose gear and door buttons the driver's seat shows
/// at the foot of the picture. On a wide screen the buttons stand in one row over the pedals, above the console; on a
/// narrower one the seat's view keeps its width and opens up and down, so the console comes up under the row's left
/// end, and they stand two by two over the pedals instead, to the right of it, an odd one alone at the top right. The
/// drawer opens over them either way.
class BusButtonsShape final : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> drawer;
    Engine::Ref<Engine::Object> spacer;  ///< an empty cell first in the grid, shown to keep an odd button at the top right
    float twoRowsBelow = 1.7f;           ///< width over height of the screen under which the buttons stand two by two

    void LateUpdate() override;
};

/// Gives a panel of the drive's screen a place of its own while the drive is seen from the driver's seat, where its
/// usual one stands over the cab's mirrors: it goes back to its usual place once the camera leaves the seat. A
/// column of notices may hug the other side there.
class CabPlace final : public Engine::Component {
public:
    glm::vec2 corner{0.0f, 1.0f};  ///< the screen's point (0 to 1) that `offset` counts from; the panel hangs from its top
    glm::vec2 offset{0.0f};        ///< canvas units from `corner`
    glm::vec2 size{0.0f};          ///< canvas units
    /// canvas units: at a right corner, the panel's edge stands no further than this from the screen's middle, so
    /// that on a wide screen it keeps left of the door side's mirror; 0 for none
    float reach = 0.0f;
    std::optional<Engine::Alignment> hug;  ///< the side a column's entries keep to in the cab

    void Awake() override;
    void LateUpdate() override;

    /// Whether the drive's camera is in the driver's seat.
    [[nodiscard]] static bool FromTheDriversSeat();

private:
    struct Place {
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, position{0.0f}, size{0.0f};
        std::optional<Engine::Alignment> alignment;
    };
    void Apply(const Place& place);

    Place own;
    std::optional<Place> applied;  ///< the cab's place as last applied, while in the seat
};

/// The drive's screen, built under the drive state's object: the HUD along the edges (next stop and time at the top,
/// notices and satisfaction at the sides, speed and limit at the bottom, steering and pedals under the thumbs), the
/// bus buttons with their drawer, the ticket sale and the radial menu of bus functions.
void BuildDriveScreen(Engine::Object& stateRoot);

/// Gives the speed panel's readout a smaller form while the drive is seen from the driver's seat: the speed beside
/// the limit in cells no wider than the sign, its number smaller, so that the panel keeps clear of the windscreen
/// while the dials, under the wheel's rim and drawn into a reduced 3D buffer, cannot be read at a glance.
class CabReadout final : public Engine::Component {
public:
    Engine::Ref<Engine::Text> speed;  ///< the speed's number
    glm::vec2 cell{112.0f};           ///< canvas units, each cell in the cab
    float size = 48.0f;               ///< canvas units, the number's size in the cab

    void Awake() override;
    void LateUpdate() override;

private:
    glm::vec2 ownCell{0.0f};
    float ownSize = 0.0f;
    bool inTheCab = false;  ///< as last applied
};

}  // namespace Taviq::Kelvor::Content
