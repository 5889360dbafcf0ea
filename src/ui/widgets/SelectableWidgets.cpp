/*
 * Scrolls long content, mirrors a selectable's state onto graphics, and shows a control's name
 * tip. The scrolling part keeps the last input vector from the action callbacks and applies it in
 * Update, which also runs the pause and the automatic scroll. The visual part turns pointer and
 * selection events into flags, ranks them into one state and hands that to a subclass to draw. The
 * tip part works from a pointer count and a focus flag.
 */
#include "ui/widgets/SelectableWidgets.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace Taviq::Kelvor {

// SelectableScrollRect

void SelectableScrollRect::OnEnable() {
    Selectable::OnEnable();
    if (navActionVector != nullptr) {
        navActionVector->performed.Add(*this, &SelectableScrollRect::VectorPerformed);
        navActionVector->canceled.Add(*this, &SelectableScrollRect::Cancelled);
    }
    if (navActionLinear != nullptr) {
        navActionLinear->performed.Add(*this, &SelectableScrollRect::LinearPerformed);
        navActionLinear->canceled.Add(*this, &SelectableScrollRect::Cancelled);
    }
    ResetCoolDown();
}

void SelectableScrollRect::OnDisable() {
    for (Engine::InputAction* action : {navActionVector, navActionLinear}) {
        if (action != nullptr) {
            action->performed.Remove(*this, &SelectableScrollRect::VectorPerformed);
            action->performed.Remove(*this, &SelectableScrollRect::LinearPerformed);
            action->canceled.Remove(*this, &SelectableScrollRect::Cancelled);
        }
    }
    scrolling = coolingDown = autoScrolling = false;
    Selectable::OnDisable();
}

void SelectableScrollRect::VectorPerformed(const Engine::InputActionContext& context) {
    deferedMove = context.ReadVector() * inputSensitivity;
    scrolling = true;
}

void SelectableScrollRect::LinearPerformed(const Engine::InputActionContext& context) {
    float value = context.ReadFloat();
    // The value goes into both axes, and Move keeps the one that fits the scroll type.
    deferedMove = glm::vec2(value, value) * inputSensitivity;
    scrolling = true;
}

void SelectableScrollRect::Cancelled(const Engine::InputActionContext&) {
    scrolling = false;
    deferedMove = glm::vec2(0.0f);
}

void SelectableScrollRect::OnMove(const Engine::MoveEvent& event) {
    Selectable::OnMove(event);
    if (moveOnMove) {
        autoScrolling = false;
        Move(event.vector, moveSensitivity);
    }
}

void SelectableScrollRect::Move(glm::vec2 move, float sensitivity) {
    if (rect && rect->content) {
        // Only the horizontal type uses x, so None scrolls vertically too. The step is speed times
        // unscaled frame time: a full move at sensitivity 2000 in a frame of 0.01 s shifts the
        // content 20 units.
        glm::vec2 along = scrolltype == ScrollType::Horitontal ? glm::vec2(move.x, 0.0f) : glm::vec2(0.0f, move.y);
        rect->content->SetAnchoredPosition(rect->content->AnchoredPosition() - along * sensitivity * Engine::Time::UnscaledDelta());
    }
    ResetCoolDown();
}

void SelectableScrollRect::ResetCoolDown() {
    if (!allowAutoScroll) {
        return;
    }
    coolDownTime = autoScrollDelay;
    // A delay of zero or less starts no pause, so Update never turns the automatic scroll on.
    coolingDown = autoScrollDelay > 0.0f;
}

void SelectableScrollRect::Update() {
    float delta = Engine::Time::UnscaledDelta();
    if (scrolling) {
        autoScrolling = false;
        if (deferedMove == glm::vec2(0.0f)) {
            scrolling = false;
        } else {
            Move(deferedMove, 1.0f);
        }
    }
    if (coolingDown) {
        coolDownTime -= delta;
        if (coolDownTime <= 0.0f) {
            coolingDown = false;
            autoScrolling = true;
        }
    }
    if (!autoScrolling || !rect || !rect->content) {
        return;
    }
    if (flipFlopScroll) {
        glm::vec2 position = rect->content->AnchoredPosition();
        // The comparison comes before this frame's step, so a step undone since the last frame
        // counts as standing still. The limit is on the squared distance: 1e-10 means 0.00001
        // units. Restarting the count after a turn gives the new direction its full flipTime.
        glm::vec2 moved = position - lastPos;
        lastPos = position;
        noMoveTime = glm::dot(moved, moved) < 1e-10f ? noMoveTime + delta : 0.0f;
        if (noMoveTime >= flipTime) {
            flipAutoScroll = !flipAutoScroll;
            noMoveTime = 0.0f;
        }
    }
    // The step is subtracted, so the default y of -50 raises the content's y by 1 unit in a frame
    // of 0.02 s, and lowers it once flipped.
    glm::vec2 along = scrolltype == ScrollType::Horitontal ? glm::vec2(autoScroll.x, 0.0f) : glm::vec2(0.0f, autoScroll.y);
    if (flipAutoScroll) {
        along = -along;
    }
    // The automatic scroll does not count as input, so it does not put the pause back.
    rect->content->SetAnchoredPosition(rect->content->AnchoredPosition() - along * delta);
}

// SelectableVisual

glm::vec4 SelectableVisual::ColorBlock::For(SelectionState state) const {
    switch (state) {
        case SelectionState::Normal:
            return normalColor;
        case SelectionState::Highlighted:
            return highlightedColor;
        case SelectionState::Pressed:
            return pressedColor;
        case SelectionState::Selected:
            return selectedColor;
        case SelectionState::Disabled:
            return disabledColor;
    }
    return glm::vec4(1.0f);
}

void SelectableVisual::Awake() { selectable = GetComponent<Engine::Selectable>(); }

// The order ranks the flags: a press beats the selection, and the selection beats hovering, so a
// selected control under the pointer reads as Selected.
SelectableVisual::SelectionState SelectableVisual::CurrentState() const {
    if (!selectable || selectable->LooksOff()) {
        return SelectionState::Disabled;
    }
    if (!selectable->IsInteractable()) {
        return SelectionState::Normal;  // held off by what stands in front, and dimmed by it
    }
    if (isPointerDown) {
        return SelectionState::Pressed;
    }
    if (hasSelection) {
        return SelectionState::Selected;
    }
    return isPointerInside ? SelectionState::Highlighted : SelectionState::Normal;
}

// Climbs from the entered object to the nearest one with a selectable, which alone decides. A
// pointer over another selectable nested in this one therefore does not count as being over this
// one.
bool SelectableVisual::IsOwn(const Engine::PointerEvent& event) const {
    for (Engine::Object* at = event.entered.Get(); at != nullptr; at = at->ParentPointer()) {
        if (auto found = at->GetComponent<Engine::Selectable>()) {
            return found == selectable;
        }
    }
    return false;
}

void SelectableVisual::OnPointerEnter(const Engine::PointerEvent& event) {
    if (IsOwn(event)) {
        isPointerInside = true;
        Evaluate();
    }
}

void SelectableVisual::OnPointerExit(const Engine::PointerEvent& event) {
    // An exit without an object gives IsOwn nothing to climb from, so it is accepted here;
    // otherwise the highlight would stay.
    if (IsOwn(event) || !event.entered) {
        isPointerInside = false;
        Evaluate();
    }
}

void SelectableVisual::OnPointerDown(const Engine::PointerEvent& event) {
    if (event.button == 0) {
        isPointerDown = true;
        Evaluate();
    }
}

void SelectableVisual::OnPointerUp(const Engine::PointerEvent& event) {
    if (event.button == 0) {
        isPointerDown = false;
        Evaluate();
    }
}

void SelectableVisual::OnSelect(const Engine::SelectionEvent&) {
    hasSelection = true;
    Evaluate();
}

void SelectableVisual::OnDeselect(const Engine::SelectionEvent&) {
    hasSelection = false;
    Evaluate();
}

void SelectableVisual::Evaluate() {
    // The flags are stored even while the selectable is not interactable, but the drawing then
    // stays as it is until a later event or OnEnable.
    if (IsActiveAndEnabled() && selectable && selectable->IsInteractable()) {
        DoStateTransition(CurrentState(), false);
    }
}

void SelectableVisual::OnEnable() {
    isPointerDown = false;
    // Relies on Awake having found the selectable, since without it CurrentState gives Disabled.
    DoStateTransition(CurrentState(), true);
}

void SelectableVisual::OnDisable() {
    isPointerInside = isPointerDown = hasSelection = false;
    DoStateTransition(SelectionState::Normal, true);
}

void SelectableVisualCanvasGroup::DoStateTransition(SelectionState state, bool) {
    if (canvasGroup) {
        // Only the alpha counts here; the multiplier and fade time are not used.
        canvasGroup->alpha = transition.For(state).a;
    }
}

void SelectableVisualGraphics::DoStateTransition(SelectionState state, bool instant) {
    for (auto& entry : graphics) {
        if (!entry.TargetGraphic) {
            continue;
        }
        // None and Animation match neither branch and leave the graphic untouched.
        if (entry.transition == Transition::ColorTint) {
            entry.TargetGraphic->CrossFadeTint(entry.Colors.For(state) * entry.Colors.colorMultiplier,
                                               instant ? 0.0f : entry.Colors.fadeDuration);
        } else if (entry.transition == Transition::SpriteSwap) {
            auto image = entry.TargetGraphic.As<Engine::UiImage>();
            if (!image) {
                continue;
            }
            const std::optional<Engine::Sprite>* sprite = nullptr;
            switch (state) {
                case SelectionState::Highlighted:
                    sprite = &entry.Sprites.highlightedSprite;
                    break;
                case SelectionState::Pressed:
                    sprite = &entry.Sprites.pressedSprite;
                    break;
                case SelectionState::Selected:
                    sprite = &entry.Sprites.selectedSprite;
                    break;
                case SelectionState::Disabled:
                    sprite = &entry.Sprites.disabledSprite;
                    break;
                case SelectionState::Normal:
                    break;
            }
            // Normal has no sprite of its own: it clears the override, as does a state whose
            // sprite is not set.
            image->overrideSprite = sprite != nullptr ? *sprite : std::nullopt;
        }
    }
}

// ControlTip

void ControlTip::OnPointerEnter(const Engine::PointerEvent&) {
    ++pointersOver;
    Show();
}

void ControlTip::OnPointerExit(const Engine::PointerEvent&) {
    // Counting keeps the tip up while a second pointer is still over the control. The floor at
    // zero absorbs an exit that comes after OnDisable has cleared the count; from -1 the next
    // enter would not show the tip.
    pointersOver = std::max(pointersOver - 1, 0);
    Show();
}

void ControlTip::OnSelect(const Engine::SelectionEvent& event) {
    focusedByKeys = !event.byPointer;
    Show();
}

void ControlTip::OnDeselect(const Engine::SelectionEvent&) {
    focusedByKeys = false;
    Show();
}

void ControlTip::OnDisable() {
    pointersOver = 0;
    focusedByKeys = false;
    if (tip) {
        tip->SetActive(false);
    }
}

void ControlTip::Show() {
    const bool wanted = pointersOver > 0 || focusedByKeys;
    // The tip is placed only on the change from hidden to shown, so it does not follow a control
    // that moves meanwhile.
    if (!tip || tip->ActiveSelf() == wanted) {
        return;
    }
    if (wanted) {
        Place();
    }
    tip->SetActive(wanted);
}

void ControlTip::Place() {
    auto own = GetComponent<Engine::RectTransform>();
    auto rect = tip->GetComponent<Engine::RectTransform>();
    const glm::vec2 screen(Engine::Camera::ScreenSize());
    // Both sizes are divisors below. Returning here leaves the tip where it was, and Show still
    // activates it.
    if (!own || !rect || own->Size().y <= 0.0f || screen.x <= 0.0f) {
        return;
    }
    const Engine::Rect mine = own->ScreenRect();
    const float pixelsPerUnit = mine.Height() / own->Size().y;
    const bool clearing = clearOf && clearOf->Owner().ActiveInHierarchy();
    const Engine::Rect box = clearing ? clearOf->ScreenRect() : mine;
    // Room above is measured from the higher of the two top edges. At 2 pixels a unit, gap 8 and
    // height 64 need 144 pixels, so a top edge at 1000 on a screen 1080 high leaves 80 and sends
    // the name below.
    const bool below = screen.y - std::max(box.max.y, mine.max.y) < (gap + height) * pixelsPerUnit;
    // The distance runs from the control's own edge, so the box's overhang is added in units: 60
    // pixels at 2 a unit plus the gap of 8 gives 38.
    const float beyond = gap + std::max(below ? mine.min.y - box.min.y : box.max.y - mine.max.y, 0.0f) / pixelsPerUnit;
    const float centre = mine.Centre().x / screen.x;
    // A centre at 192 of 1920 pixels is 0.1, so anchor and pivot both take 0 and the name extends
    // to the right; past two thirds both take 1 and it extends to the left.
    const float across = centre < 1.0f / 3.0f ? 0.0f : centre > 2.0f / 3.0f ? 1.0f : 0.5f;
    rect->SetAnchors({across, below ? 0.0f : 1.0f}, {across, below ? 0.0f : 1.0f});
    rect->SetPivot({across, below ? 1.0f : 0.0f});
    rect->SetAnchoredPosition({0.0f, below ? -beyond : beyond});
}

}  // namespace Taviq::Kelvor
