#pragma once

#include <vector>

#include "app/platform/IPlatform.h"
#include "engine/core/Ref.h"
#include "framework/binding/ValueBindings.h"
#include "ui/navigation/SelectionMarker.h"

namespace Taviq::Kelvor {

class InputMethodManager;

/// Shown while the player uses one of the input methods of `displayWithInputMethod` (always with Unknown, and
/// while no method is known).
class BindActive_InputMethodManager_CurrentInputMethod final : public Bindings::BindActive {
public:
    InputMethod displayWithInputMethod = InputMethod::Unknown;

protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    InputMethodManager* inputMethods = nullptr;  // a service that outlives the screens
};

/// Sends the selection marker elsewhere for some input methods: the first entry whose methods hold the present
/// one wins, else `defaultState`.
class BindSelectionMarkerOverride_InputMethod final : public Orbin::Input::BindSelectionMarkerOverride {
public:
    struct OverrideState {
        bool applyOverride = false;
        Engine::Ref<Engine::Object> overrideTarget;
    };
    struct InputMethodOverride {
        InputMethod inputMethod = InputMethod::Unknown;
        OverrideState overrideState;
    };
    OverrideState defaultState;
    std::vector<InputMethodOverride> overrides;

protected:
    void BindData() override {}
    void Bindings() override;
    bool ApplyOverride() override { return Current().applyOverride; }
    Engine::Object* Override() override { return Current().overrideTarget.Get(); }

private:
    [[nodiscard]] const OverrideState& Current() const;
    InputMethodManager* inputMethods = nullptr;
};

}  // namespace Taviq::Kelvor
