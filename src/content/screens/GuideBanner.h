#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Taviq::Kelvor::Content {

/// Marks a hint of the guide's that stands along the top of the drive's screen while it is shown.
class GuideBanner final : public Engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    /// True while a banner is on screen.
    [[nodiscard]] static bool AnyShown();
};

/// Fades a hint of the guide's out while a banner shows the same step: the banner already has the words for the
/// input in hand, and the step should not read twice.
class GiveWayToGuideBanners final : public Engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::CanvasGroup> group;
    bool hidden = false;
};

/// Keeps a panel of the drive's screen (a passenger's subtitle, the passengers' mood) just under every guide banner
/// it would run into, so that both read, and puts it back in its own place once the banner is gone.
class KeepBelowGuideBanners final : public Engine::Component {
public:
    float gap = 16.0f;  ///< canvas units between the banner and the panel
    /// A column of entries keeps its foot where it is and gives up height instead, so that under a tall banner it
    /// never runs down onto the controls below it; an entry that no longer fits whole hides until there is room.
    bool keepFoot = false;

    void Awake() override;
    void LateUpdate() override;

    /// Gives the panel another place of its own (canvas units, in its anchors as they are now), where it stands while
    /// no banner is in the way: the drive's screen moves some panels while the drive is seen from the driver's seat.
    void SetOwnPlace(glm::vec2 position, glm::vec2 size);

    /// How far (canvas units, 0 or more) a panel whose own place is `panel` moves down to clear `banner`, both in
    /// screen pixels at `scale` pixels a canvas unit.
    [[nodiscard]] static float DropToClear(const Engine::Rect& panel, const Engine::Rect& banner, float scale, float gap);

private:
    void HideWhatRunsOver();

    Engine::Ref<Engine::RectTransform> rect;
    glm::vec2 home{0.0f};      ///< the panel's own anchored position
    glm::vec2 homeSize{0.0f};  ///< canvas units, its own size
    float dropped = 0.0f;      ///< canvas units below `home`
};

/// Moves a banner over the town map to the map's top left, under the menu's header: there the map brings the route in
/// focus to rest right of the middle, and a banner along the top would stand on its stops. A card of the guide's
/// goes to the foot of the screen instead, under the panels of the menus she talks about. In the drive each keeps
/// its own place.
class StandClearOfTheMapsFocus final : public Engine::Component {
public:
    glm::vec2 corner{0.0f, 1.0f};      ///< the screen's point (anchor and pivot, 0 to 1) that `offset` counts from
    glm::vec2 offset{32.0f, -168.0f};  ///< canvas units from `corner` over the map

    void OnEnable() override;
};

}  // namespace Taviq::Kelvor::Content
