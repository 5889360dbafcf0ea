#include "ui/widgets/InputMethodBindings.h"

#include "input/InputMethodManager.h"

namespace Taviq::Kelvor {
namespace {

bool Contains(InputMethod set, InputMethod method) {
    auto bits = static_cast<int32_t>(method);
    return (static_cast<int32_t>(set) & bits) == bits;
}

}  // namespace

void BindActive_InputMethodManager_CurrentInputMethod::Bindings() {
    BindActive::Bindings();
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) {
        inputMethods = manager;
        Evaluate();
    });
}

bool BindActive_InputMethodManager_CurrentInputMethod::IsVisible() {
    if (displayWithInputMethod == InputMethod::Unknown || inputMethods == nullptr) {
        return true;
    }
    InputMethod current = inputMethods->CurrentInputMethod();
    return current == InputMethod::Unknown || Contains(displayWithInputMethod, current);
}

void BindSelectionMarkerOverride_InputMethod::Bindings() {
    BindSelectionMarkerOverride::Bindings();
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}

const BindSelectionMarkerOverride_InputMethod::OverrideState& BindSelectionMarkerOverride_InputMethod::Current() const {
    if (inputMethods == nullptr) {
        return defaultState;
    }
    InputMethod current = inputMethods->CurrentInputMethod();
    if (current == InputMethod::Unknown) {
        return defaultState;
    }
    for (const auto& entry : overrides) {
        if (Contains(entry.inputMethod, current)) {
            return entry.overrideState;
        }
    }
    return defaultState;
}

}  // namespace Taviq::Kelvor
