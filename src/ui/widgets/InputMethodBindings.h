#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/platform/IPlatform.h"
#include "engine/core/Ref.h"
#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "ui/navigation/SelectionMarker.h"

namespace Engine {
class InputAction;
}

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

/// The icon of the control that performs an action on the present input method: the action set on the binding,
/// else the one in the data context. No icon when there is none to show.
class BindImage_InputActionReference final : public Bindings::BindImage {
public:
    Engine::InputAction* action = nullptr;  ///< the action asset outlives the screens
    bool pairedKey = false;                 ///< shows the other key of a pair (right beside left), else nothing
    float scale = 1.0f;                     ///< times the usual size of a hint's picture

protected:
    void BindData() override;
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    Engine::InputAction* bound = nullptr;
    InputMethodManager* inputMethods = nullptr;  // a service that outlives the screens
};

/// The label of the action in the data context on the present input method; an empty key without one.
class BindText_InputActionReference final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedKey() override;

private:
    Engine::InputAction* action = nullptr;
    InputMethodManager* inputMethods = nullptr;
};

/// One copy of the template for each of `actions`, in order, with the action as its data.
class BindList_InputActionsReference final : public Bindings::BindList<Engine::InputAction*> {
public:
    std::vector<Engine::InputAction*> actions;  ///< the action asset outlives the screens

protected:
    std::vector<Engine::InputAction*> List() override;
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
