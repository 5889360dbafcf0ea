#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Selectable;

enum class NavigationMode { None, Automatic, Explicit };

/// Where keyboard and pad moves lead from a control.
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    bool wrapAround = false;  ///< automatic moves off one edge come back at the other
    Ref<Selectable> up;
    Ref<Selectable> down;
    Ref<Selectable> left;
    Ref<Selectable> right;
};

/// Colours that tint a control's target graphic in each state.
struct StateColours {
    glm::vec4 normal{1.0f};
    glm::vec4 highlighted{0.95f, 0.95f, 0.95f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 selected{0.95f, 0.95f, 0.95f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeSeconds = 0.1f;
};

/// Base of every control: it can be selected (by pointer or navigation), shows its state, and is interactable
/// only while its own flag and every group above it allow.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    Ref<Graphic> targetGraphic;
    StateColours colours;

    [[nodiscard]] bool Interactable() const { return interactable; }
    /// `showOff` false switches the control off without its switched-off look: for a control that something in
    /// front of it (a dialog that has taken the focus) holds off, which the dimming over it already marks. Setting
    /// the flag again, either way, gives the look back.
    void SetInteractable(bool value, bool showOff = true);
    /// Own flag and every group above.
    [[nodiscard]] bool IsInteractable() const;
    /// Whether the control wears its switched-off look: it takes no input, and not only because its own flag was
    /// switched off quietly.
    [[nodiscard]] bool LooksOff() const;

    [[nodiscard]] const Navigation& GetNavigation() const { return navigation; }
    void SetNavigation(Navigation value) { navigation = std::move(value); }

    [[nodiscard]] State CurrentState() const;
    [[nodiscard]] bool IsPressed() const { return pressedBy != 0; }
    [[nodiscard]] bool IsSelected() const { return hasSelection; }
    /// Selects this control as navigation would.
    void Select();

    /// The control a move in that direction leads to, or none.
    [[nodiscard]] Ref<Selectable> FindSelectable(MoveDirection direction) const;
    /// Whether a move does something inside the control besides leading away from it: a slider's value, a caret.
    [[nodiscard]] virtual bool TakesMoves() const { return false; }
    /// Whether a move in some direction does anything from here: leads to another control that takes input, or
    /// works inside this one.
    [[nodiscard]] bool CanMove() const;
    /// Every enabled selectable on an active object, in the order they were enabled.
    [[nodiscard]] static std::vector<Ref<Selectable>> All();

    Event<const SelectionEvent&> Selected;
    Event<const SelectionEvent&> Deselected;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;
    void OnSelect(const SelectionEvent& event) override;
    void OnDeselect(const SelectionEvent& event) override;
    void OnMove(const MoveEvent& event) override;
    /// Shows the state again once it changed unseen, as when a group above this control stops or starts taking
    /// input: groups raise no event of their own.
    void LateUpdate() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Shows the state on the target graphic; controls add their own visuals.
    virtual void ShowState(bool instant);

private:
    bool interactable = true;
    bool offLook = true;  // the switched-off look while the own flag is off
    Navigation navigation;
    int pressedBy = 0;  // pointers holding it down
    int hoveredBy = 0;  // pointers over it
    bool hasSelection = false;
    State shownState = State::Normal;  // what the target graphic shows
    bool shownOff = false;             // and whether in the switched-off look
};

}  // namespace Engine
