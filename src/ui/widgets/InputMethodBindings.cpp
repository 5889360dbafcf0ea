/*
 * Adapts elements, icons, labels and the selection marker to the input method the player is using.
 * Bindings stores the InputMethodManager when it is handed over, and the read hooks ask it afresh
 * for the current method or for an action's icon and label. Until it is there they fall back:
 * elements show, icons and labels stay empty, and the marker uses its default state.
 */
#include "ui/widgets/InputMethodBindings.h"

#include <algorithm>
#include <iterator>

#include "engine/input/InputAction.h"
#include "framework/binding/DataContext.h"
#include "input/InputIcons.h"
#include "input/InputMethodManager.h"

namespace Taviq::Kelvor {
namespace {

// Asks for every bit of the method, so set 6 contains 2 but not 1. A method without bits would be
// in any set; both callers deal with Unknown before they ask.
bool Contains(InputMethod set, InputMethod method) {
    auto bits = static_cast<int32_t>(method);
    return (static_cast<int32_t>(set) & bits) == bits;
}

}  // namespace

void BindActive_InputMethodManager_CurrentInputMethod::Bindings() {
    BindActive::Bindings();
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) {
        inputMethods = manager;
        // Without a manager IsVisible answers true, so the element is judged again as soon as one
        // is set.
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

void BindImage_InputActionReference::BindData() {
    // Kept apart from action, so one taken from the context does not pass for one set on the
    // binding at the next BindData.
    bound = action != nullptr ? action : Application::UI::GetData<Engine::InputAction>(*this);
}

void BindImage_InputActionReference::Bindings() {
    BindImage::Bindings();
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}

std::optional<Engine::Sprite> BindImage_InputActionReference::Sprite() {
    std::string key, sprite;
    if (inputMethods == nullptr || bound == nullptr) {
        return std::nullopt;
    }
    if (pairedKey) {
        sprite = inputMethods->PairedKeySprite(bound);
    } else if (!inputMethods->TryGetActionMappedInfo(bound, key, sprite)) {
        return std::nullopt;
    }
    if (sprite.empty()) {
        return std::nullopt;
    }
    return InputIcons::FindFor(sprite, *this, scale);
}

void BindText_InputActionReference::BindData() { action = Application::UI::GetData<Engine::InputAction>(*this); }

void BindText_InputActionReference::Bindings() {
    BindTMPTextLocalized::Bindings();
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}

std::string BindText_InputActionReference::LocalizedKey() {
    std::string key, sprite;
    if (inputMethods == nullptr || action == nullptr) {
        return {};
    }
    (void)inputMethods->TryGetActionMappedInfo(action, key, sprite);  // the key is set with or without an icon
    return key;
}

std::vector<Engine::InputAction*> BindList_InputActionsReference::List() {
    std::vector<Engine::InputAction*> shown;
    std::ranges::copy_if(actions, std::back_inserter(shown), [](const Engine::InputAction* a) { return a != nullptr; });
    return shown;
}

void BindSelectionMarkerOverride_InputMethod::Bindings() {
    BindSelectionMarkerOverride::Bindings();
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}

// The order of overrides matters: with entries for 6 and then 2, a current method of 2 takes the
// first, so a narrower entry must stand before a wider one. The reference points into this object
// and holds only until the overrides are changed.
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
