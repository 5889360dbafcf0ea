#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
class Camera;
class Canvas;
class Object;
class RectTransform;
class Text;
class TextField;
}  // namespace Engine

namespace Taviq::Kelvor {

class UserActionManager;

/// The page flipper of company creation: exactly one of its pages shows; submitting the name field tells the
/// user-action service.
class CompanyCreation : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Object>> Pages;
    Engine::Ref<Engine::TextField> CompanyNameField;
    /// Set by the company-creation state.
    UserActionManager* userActionManager = nullptr;  // a service that outlives the screens

    /// Clamped to the pages there are.
    void SetPage(int index);
    void NextPage() { SetPage(currentPage + 1); }
    void PreviousPage() { SetPage(currentPage - 1); }
    [[nodiscard]] bool IsOnLastPage() const { return currentPage + 1 == static_cast<int>(Pages.size()); }
    [[nodiscard]] int CurrentPage() const { return currentPage; }

protected:
    void Start() override;

private:
    int currentPage = 0;
};

/// The submenu's three groups of panels, one shown at a time.
class MainMenuSubmenu : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Object>> SettingsPanelElements;
    std::vector<Engine::Ref<Engine::Object>> CreditsPanelElements;
    std::vector<Engine::Ref<Engine::Object>> PrivacyPanelElements;

    void OpenSettings() { Open(SettingsPanelElements); }
    void OpenCredtis() { Open(CreditsPanelElements); }
    void OpenPrivacy() { Open(PrivacyPanelElements); }

private:
    void Open(const std::vector<Engine::Ref<Engine::Object>>& group);
};

/// Slides its element left along the edge where it stands, from where layout placed it, until it covers no usable
/// control of another canvas: the bar of input hints in the bottom corner keeps clear of a screen's buttons that
/// reach down into it. It goes back once they are gone, and stays where it is placed when the way left is too
/// short. It reads the last layout, so it follows a frame behind.
class KeepClearOfControls : public Engine::Component {
public:
    float gap = 16.0f;  ///< units between the element and a control it passes

    void LateUpdate() override;

private:
    std::optional<glm::vec2> home;  ///< the anchored position that layout placed it at
};

/// Fades a name that stands in the world on the map (a district's) out while a usable control or a panel of a screen
/// canvas covers the part of it that its text takes, or the screen's edge cuts it, or its `MapNamePlacement` finds
/// no clear place for it, and back in once it is whole and free: a menu's buttons and panels stand over the map, and
/// a name half under one, showing through it or cut short reads as a mistake. Reads the last layout, so it follows a
/// frame behind.
class HideUnderControls : public Engine::Component {
public:
    float fadeTime = 0.15f;  ///< s for a whole fade, in real time

    void LateUpdate() override;

private:
    [[nodiscard]] bool Covered() const;
};

/// The screen rectangle (px) that a name standing in the world takes under `camera`: only the width its text takes
/// of its box, which is wider than most names. None while it stands behind the camera.
[[nodiscard]] std::optional<Engine::Rect> NameSpan(Engine::Text& text, const Engine::Camera& camera);

/// Puts each of the map's district names at the first of its places where it lies whole on the screen, clear of
/// what else the map shows there (the texts and signs under `avoid`, their lines, the names placed before it) and
/// of the screen's panels and controls: at one place alone the name of the district in view sat under a stop's
/// name, or under the route's panel, and read as clutter. A name stays where it is while that is clear, so that it
/// does not hop as the map glides; where no place is clear it takes the one covered least and shifts a little from
/// it to come clear, and failing that gives way and hides. Orthographic cameras only. It reads the last layout, so
/// it follows a frame behind.
class MapNamePlacement : public Engine::Component {
public:
    static constexpr int kExecutionOrder = 5;  ///< after the names have taken their zoom's size, before `KeepInView`

    struct Name {
        Engine::Ref<Engine::Object> label;
        std::vector<glm::vec3> places;  ///< m, world, best first
        size_t at = 0;                  ///< the place it stands at
        size_t shownAt = 0;             ///< the place it was last put at, with `shift`
        glm::vec2 shift{0.0f};          ///< px it stands shifted from its place
        bool crowded = false;           ///< covered wherever it may stand, so hidden
    };
    std::vector<Name> names;
    std::vector<Engine::Ref<Engine::Object>> avoid;
    float gap = 10.0f;          ///< px kept between a name and what it keeps clear of
    float nudge = 12.0f;        ///< px at most that a covered name shifts from its place to come clear
    float nudgeMetres = 15.0f;  ///< m at most of the same: the bake keeps every place that much more off the water

    void LateUpdate() override;
    /// True while the name on `label` finds no clear place and gives way: `HideUnderControls` hides it then.
    [[nodiscard]] bool Crowded(const Engine::Object& label) const;

private:
    static constexpr float kNudgeStep = 3.0f;  ///< px
    static constexpr float kLineCost = 0.01f;  ///< of a place that a line crosses, against 1 for one wholly covered
};

/// Stands the name of each stop shown on the map (an element called `nameObject` in a stop's marker, anchored to the
/// right of its sign) on the left of its sign instead where on the right it would cover a name placed before it or
/// a sign, run off the screen or under a panel, and the left is clearer, and a little above or below where both are
/// covered: on a narrow screen the names of two stops close together lay over each other. Orthographic cameras only;
/// it reads the last layout, so it follows a frame behind.
class MapStopNameSides : public Engine::Component {
public:
    std::string nameObject = "Name";

    void LateUpdate() override;
};

/// Shows the fades at the ends of a scrolling list while there is more of the list beyond that end, so that a list
/// cut off at its edge plainly goes on. With `hidePeeking`, a control of the list, or a line of text of it outside
/// any control, that reaches under a shown fade (its solid strip or its ramp) is hidden whole until it is scrolled
/// wholly into view, so that the list ends on whole rows and the fade's arrow stands over the panel with no half a
/// text under it. Reads the last layout, so it follows a frame behind.
class ScrollEdgeFades : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> content;  ///< what scrolls
    Engine::Ref<Engine::Object> before;          ///< at the top edge, for more above
    Engine::Ref<Engine::Object> after;           ///< at the bottom edge, for more below
    float slack = 4.0f;                          ///< units past the edge that count as nothing more to see
    bool hidePeeking = false;

    void LateUpdate() override;

private:
    void HideUnderFades(const Engine::Rect& clear, float slack);  ///< `slack` px

    std::vector<Engine::Ref<Engine::CanvasGroup>> hiders;  ///< one on each control of the list that was ever under a fade
};

/// Keeps the camera on its object inside the screen rectangle of an interface element (the free part of a screen
/// beside its panels), again whenever the element's size changes. The full screen while the element has no size,
/// and once its screen is gone: the next screen over the same scene may not name an element of its own.
class UILimitCameraViewRect : public Engine::Component {
public:
    /// The camera keeps drawing the whole screen, its picture composed for the element (`Engine::Camera::composition`),
    /// so that the scene goes on behind the panels round the element instead of leaving them over black.
    bool behindPanels = false;

    [[nodiscard]] const Engine::Ref<Engine::RectTransform>& UIElement() const { return uiElement; }
    void SetUIElement(Engine::RectTransform* element);
    void LateUpdate() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    /// True when the viewport now follows the element.
    bool Adjust();
    static void Whole(Engine::Camera& camera);  ///< draws and composes for the full screen
    Engine::Routine AdjustUntilDone();
    void StartAdjusting();
    void Unsubscribe();

    Engine::Ref<Engine::Camera> cam;
    Engine::Ref<Engine::RectTransform> uiElement;
    Engine::RoutineHandle adjusting;
    bool limited = false;  ///< the viewport (or the composition) is the element's, not the full screen
};

/// Brings the camera on its object along and across its line of sight until `target`'s drawn bounds fill its
/// viewport, a `margin` short of each edge, whatever the target's size and the viewport's aspect: a short bus stands
/// as large as an articulated one, and neither runs off a narrow screen. It works from where the scene stood the
/// camera, again every frame, so a new target or a new viewport is framed at once; without a target the camera goes
/// back there.
class FrameTargetInView : public Engine::Component {
public:
    float margin = 0.08f;  ///< share of the viewport's half width and half height kept free on each side

    void SetTarget(Engine::Object* object);
    [[nodiscard]] const Engine::Ref<Engine::Object>& Target() const { return target; }
    void LateUpdate() override;

    /// Where a camera at `eye` with `camera`'s rotation, field of view and aspect stands to frame `bounds`. Without
    /// `across` it keeps its line of sight and only draws back, never nearer than `eye`: a view composed round
    /// panels keeps its composition and no more than fits.
    [[nodiscard]] static glm::vec3 FramedEye(const Engine::Camera& camera, glm::vec3 eye, const Engine::Bounds& bounds, float margin,
                                             bool across = true);
    /// Round the drawn renderers on and below `object`, in world space.
    [[nodiscard]] static Engine::Bounds DrawnBounds(const Engine::Object& object);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void GoHome();

    Engine::Ref<Engine::Camera> cam;
    Engine::Ref<Engine::Object> target;
    std::optional<glm::vec3> home;  ///< where the scene stood the camera, while it is moved
};

/// Hands its own rectangle to the view limit of the named camera whenever it is shown: the part of a screen that
/// the 3D scene shows through.
class UILimitCameraViewTarget : public Engine::Component {
public:
    std::string cameraName;

protected:
    void OnEnable() override;
};

/// Lifts the canvas it stands under above the others while its object shows, and puts it back when it hides: a map
/// marker that shows its stop's name is drawn over the markers round it. Several under one canvas lift it to the
/// highest order of those shown, whichever of them hides first.
class RaiseCanvasWhileShown : public Engine::Component {
public:
    int raisedOrder = 10;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// The others under the same canvas that are shown, this one left out.
    [[nodiscard]] std::vector<Engine::Ref<RaiseCanvasWhileShown>> OthersShown() const;

    Engine::Ref<Engine::Canvas> canvas;
    int restingOrder = 0;
};

}  // namespace Taviq::Kelvor
