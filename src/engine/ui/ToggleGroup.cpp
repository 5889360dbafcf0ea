/*
 * Keeps a group's toggles exclusive by listening to ValueChanged on each: registering subscribes,
 * and OnToggleChanged then either puts the last one back on or turns the others off.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Button.h"

namespace Engine {

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Leaves before a second handler is added for the same toggle.
    if (std::ranges::any_of(toggles, [&](const Ref<Toggle>& known) { return known.Get() == &toggle; })) {
        return;
    }
    toggles.emplace_back(toggle);
    toggle.ValueChanged.Add(*this, [this, &toggle](bool on) { OnToggleChanged(toggle, on); });
    if (toggle.IsOn()) {
        OnToggleChanged(toggle, true);
    }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Also sweeps out references whose toggles are gone.
    std::erase_if(toggles, [&](const Ref<Toggle>& known) { return !known || known.Get() == &toggle; });
    toggle.ValueChanged.RemoveAll(*this);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::ranges::any_of(toggles, [](const Ref<Toggle>& toggle) { return toggle && toggle->IsOn(); });
}

void ToggleGroup::OnToggleChanged(Toggle& toggle, bool on) {
    if (!on) {
        // When another toggle has just been turned on, it counts here, so the one it replaces is
        // not put back on.
        if (!allowSwitchOff && !AnyTogglesOn()) {
            toggle.SetIsOnWithoutNotify(true);
        }
        return;
    }
    // A copy: turning another toggle off may unregister it from inside its own handlers.
    const std::vector<Ref<Toggle>> members = toggles;
    for (const Ref<Toggle>& other : members) {
        if (other && other.Get() != &toggle && other->IsOn()) {
            other->SetIsOn(false);
        }
    }
}

}  // namespace Engine
