#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// A control that does something when tapped, clicked or submitted.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<> Clicked;

    void OnPointerClick(const PointerEvent& event) override;
    /// As a click; the pressed state flashes.
    void OnSubmit() override;
};

/// An on/off control. Writing `SetIsOn` from code raises `ValueChanged` as a tap does; `SetIsOnWithoutNotify`
/// does not.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    /// Active while on: a tick, or the lit half of a switch.
    Ref<Object> checkmark;
    Event<bool> ValueChanged;

    [[nodiscard]] bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEvent& event) override;
    void OnSubmit() override;

protected:
    void OnEnable() override;

private:
    void ShowCheckmark();
    bool isOn = false;
};

}  // namespace Engine
