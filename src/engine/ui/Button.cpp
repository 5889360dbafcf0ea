/*
 * Turns pointer clicks and submits into events, ignoring both while the control is not
 * interactable. Toggle sends both through SetIsOn, so its checkmark and ValueChanged follow one
 * path.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::OnPointerClick(const PointerEvent& event) {
    if (event.button == 0 && IsInteractable()) {
        Clicked.Raise();
    }
}

void Button::OnSubmit() {
    if (!IsInteractable()) {
        return;
    }
    if (targetGraphic) {
        targetGraphic->CrossFadeTint(colours.pressed, 0.0f);
        ShowState(false);
    }
    Clicked.Raise();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowCheckmark();
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn) {
        return;
    }
    // State and checkmark change before the event, so a handler that calls IsOn gets the new
    // value.
    isOn = value;
    ShowCheckmark();
    ValueChanged.Raise(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowCheckmark();
}

void Toggle::ShowCheckmark() {
    if (checkmark) {
        checkmark->SetActive(isOn);
    }
}

void Toggle::OnPointerClick(const PointerEvent& event) {
    if (event.button == 0 && IsInteractable()) {
        SetIsOn(!isOn);
    }
}

void Toggle::OnSubmit() {
    if (IsInteractable()) {
        SetIsOn(!isOn);
    }
}

}  // namespace Engine
