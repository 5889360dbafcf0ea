#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"

namespace Engine {
class CanvasGroup;
class Graphic;
class InputAction;
struct InputActionContext;
class ScrollView;
}  // namespace Engine

namespace Taviq::Kelvor {

/// A selectable wrapped round a scroll view, for long texts such as the credits: while it has the focus, moves and
/// two optional actions scroll it, and after a pause it scrolls by itself, turning round at the ends.
class SelectableScrollRect : public Engine::Selectable {
public:
    enum class ScrollType { None = 0, Vertical = 1, Horitontal = 2 };

    Engine::Ref<Engine::ScrollView> rect;
    ScrollType scrolltype = ScrollType::Vertical;
    float moveSensitivity = 2000.0f;  ///< units a second at a full move
    bool moveOnMove = true;
    /// Actions with a two-axis and a one-axis value; the action asset outlives the screen.
    Engine::InputAction* navActionVector = nullptr;
    Engine::InputAction* navActionLinear = nullptr;
    float inputSensitivity = 200.0f;  ///< units a second at a full value
    bool allowAutoScroll = false;
    glm::vec2 autoScroll{50.0f, -50.0f};  ///< units a second
    float autoScrollDelay = 5.0f;         ///< s without input before it scrolls by itself
    bool flipFlopScroll = false;
    float flipTime = 3.0f;  ///< s at an end before it turns round

    void OnMove(const Engine::MoveEvent& event) override;
    [[nodiscard]] bool TakesMoves() const override { return moveOnMove && rect; }
    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void VectorPerformed(const Engine::InputActionContext& context);
    void LinearPerformed(const Engine::InputActionContext& context);
    void Cancelled(const Engine::InputActionContext&);
    void Move(glm::vec2 move, float sensitivity);
    void ResetCoolDown();

    glm::vec2 deferedMove{0.0f};
    bool scrolling = false;
    float coolDownTime = 0.0f;  ///< s
    bool coolingDown = false;
    bool autoScrolling = false;
    bool flipAutoScroll = false;
    glm::vec2 lastPos{0.0f};
    float noMoveTime = 0.0f;  ///< s
};

/// Mirrors the state of the selectable on its object onto other graphics.
class SelectableVisual : public Engine::Component,
                         public Engine::IPointerEnterHandler,
                         public Engine::IPointerExitHandler,
                         public Engine::IPointerDownHandler,
                         public Engine::IPointerUpHandler,
                         public Engine::ISelectHandler,
                         public Engine::IDeselectHandler {
public:
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    /// One colour for each state.
    struct ColorBlock {
        glm::vec4 normalColor{1.0f};
        glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
        glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
        glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
        glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        float colorMultiplier = 1.0f;
        float fadeDuration = 0.1f;  ///< s
        [[nodiscard]] glm::vec4 For(SelectionState state) const;
    };

    [[nodiscard]] SelectionState CurrentState() const;

    void OnPointerEnter(const Engine::PointerEvent& event) override;
    void OnPointerExit(const Engine::PointerEvent& event) override;
    void OnPointerDown(const Engine::PointerEvent& event) override;
    void OnPointerUp(const Engine::PointerEvent& event) override;
    void OnSelect(const Engine::SelectionEvent& event) override;
    void OnDeselect(const Engine::SelectionEvent& event) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void DoStateTransition(SelectionState state, bool instant) = 0;

private:
    [[nodiscard]] bool IsOwn(const Engine::PointerEvent& event) const;
    void Evaluate();

    Engine::Ref<Engine::Selectable> selectable;
    bool isPointerInside = false;
    bool isPointerDown = false;
    bool hasSelection = false;
};

/// The state as the opacity of a canvas group.
class SelectableVisualCanvasGroup final : public SelectableVisual {
public:
    ColorBlock transition;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;

protected:
    void DoStateTransition(SelectionState state, bool instant) override;
};

/// The state as the colours or sprites of any number of graphics.
class SelectableVisualGraphics final : public SelectableVisual {
public:
    struct SpriteState {
        std::optional<Engine::Sprite> highlightedSprite;
        std::optional<Engine::Sprite> pressedSprite;
        std::optional<Engine::Sprite> selectedSprite;
        std::optional<Engine::Sprite> disabledSprite;
    };
    struct GraphicsTransition {
        Engine::Ref<Engine::Graphic> TargetGraphic;
        Transition transition = Transition::ColorTint;
        ColorBlock Colors;
        SpriteState Sprites;
    };
    std::vector<GraphicsTransition> graphics;

protected:
    void DoStateTransition(SelectionState state, bool instant) override;
};

/// Shows `tip`, the name of a control that is only a picture, while a pointer is over the control or a finger
/// presses it, and while keys or a pad have brought the focus to it; a click leaves no name standing behind it. The
/// name stands above the control, or below it where the screen's top edge leaves no room, and towards the middle of
/// the screen from a control near a side edge, so that it never runs off the screen. With `clearOf` shown
/// (the drawer that holds the control, or stands over it), the name stands beyond that box's edge instead, where it
/// covers none of the box's other controls.
class ControlTip : public Engine::Component,
                   public Engine::IPointerEnterHandler,
                   public Engine::IPointerExitHandler,
                   public Engine::ISelectHandler,
                   public Engine::IDeselectHandler {
public:
    Engine::Ref<Engine::Object> tip;
    Engine::Ref<Engine::RectTransform> clearOf;
    float gap = 8.0f;      ///< units between the control (or `clearOf`) and its name
    float height = 64.0f;  ///< units that the name takes, at least

    void OnPointerEnter(const Engine::PointerEvent& event) override;
    void OnPointerExit(const Engine::PointerEvent& event) override;
    void OnSelect(const Engine::SelectionEvent& event) override;
    void OnDeselect(const Engine::SelectionEvent& event) override;

protected:
    void OnDisable() override;

private:
    void Show();
    void Place();

    int pointersOver = 0;
    bool focusedByKeys = false;
};

}  // namespace Taviq::Kelvor
