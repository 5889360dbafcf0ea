#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {

class Toggle;

/// Keeps at most one of its toggles on: one turned on turns the others off. Unless `allowSwitchOff` is set, the
/// toggle that is on stays on when it is tapped again.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    /// Registering twice is harmless. A toggle that is on when it joins turns the others off.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    [[nodiscard]] const std::vector<Ref<Toggle>>& Toggles() const { return toggles; }
    /// Whether any living toggle of the group is on.
    [[nodiscard]] bool AnyTogglesOn() const;

private:
    void OnToggleChanged(Toggle& toggle, bool on);

    std::vector<Ref<Toggle>> toggles;
};

}  // namespace Engine
