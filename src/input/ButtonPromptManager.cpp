/*
 * Keeps a sorted list of input hints in step with the focus, the back element, the active
 * shortcuts and the input method. Control enters through the handlers that Init adds to the two
 * managers, and through Update, which compares the present focus and buttons with remembered ones.
 * These routes fill or retire hints and then announce the list at most once, at their end. Hint
 * objects are owned by `prompts` and only their pointers travel between `list` and the pool
 * `unusedButtonPrompts`. InitDependencies has to run before Init, which subscribes to what it
 * stored.
 */
#include "input/ButtonPromptManager.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input/InputAction.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "input/DirectBind.h"
#include "input/InputMethodManager.h"
#include "input/PlayerInputManager.h"

namespace Taviq::Kelvor {

// Looked up on each call and not stored, so the text follows a change of language without a
// rebuild of the hint.
std::optional<std::string> ButtonPrompt::LocalisedString() const {
    return locaKey ? std::optional<std::string>(Engine::Localization::Get(*locaKey)) : std::nullopt;
}

// Builds both maps keyed by action id, so later lookups need no names. A missing section counts as
// an empty array, and when two rows name the same action the later one replaces the earlier.
ButtonPromptSettings ButtonPromptSettings::FromJson(std::string_view json, std::string_view source,
                                                    const Engine::InputActionAsset& actions) {
    ButtonPromptSettings settings;
    // Names the part being read for error messages. `idOf` captures it by reference, so it reports
    // the section current at the time of the call.
    std::string entry = "the document";
    auto idOf = [&](const nlohmann::json& row) {
        std::string name = row.at("inputAction").get<std::string>();
        const Engine::InputAction* action = actions.FindAction(name);
        if (action == nullptr) {
            // This is not a JSON exception, so it passes the catch below unchanged and its message
            // is not wrapped a second time.
            throw std::runtime_error(fmt::format("{}: {}: no action '{}'", source, entry, name));
        }
        return action->Id();
    };
    try {
        nlohmann::json root = nlohmann::json::parse(json);
        for (const auto& row : root.value("localisations", nlohmann::json::array())) {
            entry = "localisations";
            settings.localisations[idOf(row)] = row.at("localizedString").get<std::string>();
        }
        for (const auto& row : root.value("spriteOverrides", nlohmann::json::array())) {
            entry = "spriteOverrides";
            // Sprite names are optional and default to empty, whereas a missing "inputAction"
            // throws through `at`.
            settings.spriteOverrides[idOf(row)] = {row.value("SpriteKeyboard", ""), row.value("SpriteGamePadGeneric", ""),
                                                   row.value("SpriteGamePadSwitch", "")};
        }
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(fmt::format("{}: {}: {}", source, entry, error.what()));
    }
    return settings;
}

namespace {

// Without a current world there is no event system to ask, so the focus counts as empty.
[[nodiscard]] Engine::Ref<Engine::Object> Focus() {
    return Engine::World::HasCurrent() ? Engine::EventSystem::Current().Selected() : Engine::Ref<Engine::Object>();
}

/// Whether the keys that move the focus do anything: a lone button of a popup, or the one button over the map,
/// has nowhere to go. With no focus, the first move brings one.
[[nodiscard]] bool FocusCanMove(const Engine::Ref<Engine::Object>& focus) {
    if (!focus) {
        return true;
    }
    auto selectable = focus->GetComponent<Engine::Selectable>();
    return selectable && selectable->CanMove();
}

}  // namespace

// Select and back elements.

void ButtonPromptManager::ButtonData::Set(Engine::Ref<Engine::Object> object) {
    sceneObject = std::move(object);
    // Remembers the validity at the moment of the switch, so that Update reacts only to later
    // flips of the same element.
    wasValidButton = IsValidButton();
}

// An element without a button component is never valid, nor is one whose button is inactive or not
// interactable.
bool ButtonPromptManager::ButtonData::IsValidButton() const {
    if (!sceneObject) {
        return false;
    }
    auto button = sceneObject->GetComponent<Engine::Button>();
    return button && button->IsActiveAndEnabled() && button->IsInteractable();
}

// The shortcut sitting on the element itself, or null. The select and back hints pass it on as
// their redirect, which gives them the shortcut's label.
const Engine::InputAction* ButtonPromptManager::ButtonData::DirectBindAction() const {
    auto bind = sceneObject ? sceneObject->GetComponent<DirectBindButton>() : Engine::Ref<DirectBindButton>();
    return bind ? bind->Action() : nullptr;
}

ButtonPromptManager::ButtonPromptManager() = default;
ButtonPromptManager::~ButtonPromptManager() = default;

void ButtonPromptManager::InitDependencies(Engine::Ref<InputMethodManager> methods, Engine::Ref<DirectBindButtonManager> directBinds,
                                           Engine::Ref<PlayerInputManager> players) {
    inputMethodManager = std::move(methods);
    directBindButtonManager = std::move(directBinds);
    playerInputManager = std::move(players);
}

void ButtonPromptManager::Init() {
    if (inputMethodManager) {
        // A change of input method can alter the icon of every hint, hence the full rebuild; a
        // change among the shortcuts below leaves the interface hints alone.
        inputMethodManager->PropertyChanged().Add(*this, [this](const auto&, std::string_view) { UpdatePromptList(); });
    }
    if (directBindButtonManager) {
        directBindButtonManager->PropertyChanged().Add(*this, [this](const auto&, std::string_view) { UpdateShortcuts(); });
    }
    UpdatePromptList();
}

// Resolves the action anew on each call through player input, asset and "UI" map; a gap at any
// step gives null, which the callers pass on as the key.
const Engine::InputAction* ButtonPromptManager::UiAction(const char* name) const {
    const Engine::InputActionAsset* asset = playerInputManager ? playerInputManager->Input() : nullptr;
    const Engine::InputActionMap* map = asset ? asset->FindMap("UI") : nullptr;
    return map ? map->FindAction(name) : nullptr;
}

// Rebuilds by mark and sweep: every listed hint is unmarked, the setters mark those they fill, and
// whatever is still unmarked at the end goes to the pool. UpdateButtons must come before the
// setters, because they read the focus and the two buttons it stores.
void ButtonPromptManager::UpdatePromptList() {
    if (!playerInputManager || playerInputManager->Input() == nullptr) {
        return;
    }
    for (ButtonPrompt* prompt : list) {
        prompt->touched = false;
    }
    UpdateButtons();
    bool changed = SetInterfacePrompts();
    // The call stands left of `||` so that it runs even when `changed` is already true; the other
    // way round, the shortcuts would be skipped.
    changed = SetShortcutPrompts() || changed;
    changed = RemoveUntouched(std::nullopt) || changed;
    if (changed) {
        NotifyPropertyChanged("ButtonPromptList");
    }
}

// The same mark and sweep limited to shortcut hints. The sweep needs the same type filter, since
// the marks of the interface hints were not renewed here.
void ButtonPromptManager::UpdateShortcuts() {
    for (ButtonPrompt* prompt : list) {
        if (prompt->type == ButtonPromptType::DirectBindButton) {
            prompt->touched = false;
        }
    }
    bool changed = SetShortcutPrompts();
    changed = RemoveUntouched(ButtonPromptType::DirectBindButton) || changed;
    if (changed) {
        NotifyPropertyChanged("ButtonPromptList");
    }
}

void ButtonPromptManager::UpdateButtons() {
    Engine::Ref<Engine::Object> focus = Focus();
    lastSelection = focus;
    selectedButton.Set(focus);
    backButton.Set(currentBackButton ? currentBackButton() : Engine::Ref<Engine::Object>());
}

bool ButtonPromptManager::SetInterfacePrompts() {
    bool changed = SetMovePrompt();
    changed = SetSelectPrompt() || changed;
    return SetBackPrompt() || changed;
}

// Also records in `focusCouldMove` the answer the hint was built on, which Update compares with
// the present one while the focus stays put.
bool ButtonPromptManager::SetMovePrompt() {
    const Engine::InputAction* navigate = UiAction("Navigate");
    focusCouldMove = FocusCanMove(lastSelection);
    if (focusCouldMove) {
        if (navigatePrompt == nullptr) {
            navigatePrompt = &TakePrompt();
        }
        return SetButtonPrompt(*navigatePrompt, navigate, ButtonPromptType::UI, nullptr, {}, kMoveOrder);
    }
    // The pointer is let go because the hint returns to the pool, where TakePrompt may hand it out
    // for a different purpose.
    navigatePrompt = nullptr;
    return UnsetButtonPrompt(navigate);
}

// An element qualifies by a usable button or by a shortcut with an action; the latter is enough
// even while its button is not interactable. The hint keeps the icon of "Submit" and takes its
// label from the shortcut, if there is one.
bool ButtonPromptManager::SetSelectPrompt() {
    const Engine::InputAction* submit = UiAction("Submit");
    const Engine::InputAction* shortcut = selectedButton.DirectBindAction();
    if (selectedButton.sceneObject && (shortcut != nullptr || selectedButton.IsValidButton())) {
        if (selectButtonPrompt == nullptr) {
            selectButtonPrompt = &TakePrompt();
        }
        return SetButtonPrompt(*selectButtonPrompt, submit, ButtonPromptType::UI, shortcut, selectedButton.sceneObject, kSelectOrder);
    }
    selectButtonPrompt = nullptr;
    return UnsetButtonPrompt(submit);
}

bool ButtonPromptManager::SetBackPrompt() {
    const Engine::InputAction* cancel = UiAction("Cancel");
    const Engine::InputAction* shortcut = backButton.DirectBindAction();
    if (backButton.sceneObject && (shortcut != nullptr || backButton.IsValidButton())) {
        if (backButtonPrompt == nullptr) {
            backButtonPrompt = &TakePrompt();
        }
        return SetButtonPrompt(*backButtonPrompt, cancel, ButtonPromptType::UI, shortcut, backButton.sceneObject, kBackOrder);
    }
    backButtonPrompt = nullptr;
    return UnsetButtonPrompt(cancel);
}

// Takes a fresh hint for each visible shortcut while the old ones are still listed, so the caller
// must sweep afterwards. With three shortcuts, the first build creates three hints, the second
// takes three others and retires the first three, and the third reuses those. As a result it
// reports a change whenever at least one shortcut is shown.
bool ButtonPromptManager::SetShortcutPrompts() {
    if (!directBindButtonManager) {
        return false;
    }
    bool changed = false;
    for (const auto& shortcut : directBindButtonManager->DirectBindButtons()) {
        if (shortcut && shortcut->IsActiveAndEnabled() && !shortcut->HideButtonPrompt()) {
            changed = SetButtonPrompt(TakePrompt(), shortcut->Action(), ButtonPromptType::DirectBindButton, nullptr,
                                      shortcut->SceneObject(), shortcut->ButtonPromptOrder()) ||
                      changed;
        }
    }
    return changed;
}

// Fills every field of a new, pooled or already listed hint and puts it in its place. The result
// tells whether the list itself changed: a listed hint that keeps its order is updated where it
// stands, gives false, and announces only itself.
bool ButtonPromptManager::SetButtonPrompt(ButtonPrompt& prompt, const Engine::InputAction* key, ButtonPromptType type,
                                          const Engine::InputAction* redirect, Engine::Ref<Engine::Object> target, int order) {
    prompt.key = key;
    const bool wasListed = std::ranges::find(list, &prompt) != list.end();
    const bool sameOrder = wasListed && prompt.order == order;
    if (wasListed && !sameOrder) {
        // It has to leave the list before `order` changes, as Insert searches the list by order
        // and relies on it being sorted.
        Remove(prompt);
    }
    prompt.type = type;
    prompt.redirectKey = redirect;
    prompt.targetObject = std::move(target);
    prompt.order = order;
    UpdateLocaKey(prompt, false);
    std::string locaKey, sprite;
    // The icon comes from the hint's own key, while UpdateLocaKey prefers the redirect for the
    // label. A select hint on a button with a shortcut thus shows the submit control beside the
    // shortcut's label.
    prompt.sprite = TryGetActionMappedInfo(prompt.key, locaKey, sprite) ? sprite : std::string();
    prompt.touched = true;
    prompt.NotifyPropertyChanged("CallNotifyPropertyChanged");
    if (sameOrder) {
        return false;
    }
    Insert(prompt);
    return true;
}

// Picks the label in a fixed order: the text override of the target, then the redirect action,
// then the key. If none gives one, the label key is cleared.
void ButtonPromptManager::UpdateLocaKey(ButtonPrompt& prompt, bool notify) {
    std::optional<std::string> key;
    for (const auto& textOverride : overrides) {
        if (textOverride && prompt.targetObject && textOverride->Target() == prompt.targetObject) {
            key = textOverride->ButtonPromptText();
            // The first override registered for the target decides, even if its text is none; in
            // that case the label falls back to the action below.
            break;
        }
    }
    if (!key) {
        std::string locaKey, sprite;
        if (TryGetActionMappedInfo(prompt.redirectKey != nullptr ? prompt.redirectKey : prompt.key, locaKey, sprite)) {
            key = locaKey;
        }
    }
    prompt.locaKey = key;
    if (notify) {
        prompt.NotifyPropertyChanged("SetLocaKey");
    }
}

// Merges the settings with what the input method manager reports. If the settings hold both a
// label and a non-empty icon, the manager is not asked and the result is true. Otherwise the
// manager's answer decides the result, and the settings replace single parts of it, so callers
// ignore a replaced label when the action is not mapped.
bool ButtonPromptManager::TryGetActionMappedInfo(const Engine::InputAction* action, std::string& locaKey, std::string& sprite) const {
    if (action == nullptr || !inputMethodManager) {
        return false;
    }
    auto label = settings.localisations.find(action->Id());
    auto icon = settings.spriteOverrides.find(action->Id());
    std::string iconSprite;
    if (icon != settings.spriteOverrides.end()) {
        iconSprite = inputMethodManager->CurrentInputMethod() == InputMethod::GamePad ? icon->second.SpriteGamePadGeneric
                                                                                      : icon->second.SpriteKeyboard;
    }
    if (label != settings.localisations.end() && !iconSprite.empty()) {
        locaKey = label->second;
        sprite = iconSprite;
        return true;
    }
    bool mapped = inputMethodManager->TryGetActionMappedInfo(action, locaKey, sprite);
    if (icon != settings.spriteOverrides.end()) {
        // An entry for the action wins even when its name for this method is empty, which leaves
        // the hint without an icon.
        sprite = iconSprite;
    }
    if (label != settings.localisations.end()) {
        locaKey = label->second;
    }
    return mapped;
}

bool ButtonPromptManager::UnsetButtonPrompt(const Engine::InputAction* key) {
    bool removed = false;
    // Walks a copy, because Remove erases from `list` and would invalidate the iterators of a loop
    // over it.
    for (ButtonPrompt* prompt : std::vector(list)) {
        if (key != nullptr && prompt->key == key) {
            Remove(*prompt);
            unusedButtonPrompts.push_back(prompt);
            removed = true;
        }
    }
    return removed;
}

// Sweeps the hints that the last rebuild did not mark, either of one type or, without a type, of
// all. Retired hints go to the pool for TakePrompt.
bool ButtonPromptManager::RemoveUntouched(std::optional<ButtonPromptType> type) {
    bool removed = false;
    for (ButtonPrompt* prompt : std::vector(list)) {
        if (!prompt->touched && (!type || prompt->type == *type)) {
            Remove(*prompt);
            unusedButtonPrompts.push_back(prompt);
            removed = true;
        }
    }
    return removed;
}

// With orders -100, 0, 200, 201 and a new 200, the search looks at index 1 (0, too small), then at
// index 2 (200, equal) and inserts there. A newcomer therefore stands in front of the equal
// element that was found. With no equal, `lo` ends at the first larger order, or at the end of the
// list.
void ButtonPromptManager::Insert(ButtonPrompt& prompt) {
    // A binary search by order; an equal order ends it at that element.
    size_t lo = 0;
    size_t hi = list.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo - 1) / 2;
        if (list[mid]->order == prompt.order) {
            lo = mid;
            break;
        }
        if (list[mid]->order < prompt.order) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(lo), &prompt);
}

void ButtonPromptManager::Remove(ButtonPrompt& prompt) { std::erase(list, &prompt); }

// The returned hint is in neither the list nor the pool and may still carry old values, so it must
// go through SetButtonPrompt. Holding each hint by unique_ptr keeps its address when `prompts`
// grows.
ButtonPrompt& ButtonPromptManager::TakePrompt() {
    if (!unusedButtonPrompts.empty()) {
        ButtonPrompt* prompt = unusedButtonPrompts.back();
        unusedButtonPrompts.pop_back();
        return *prompt;
    }
    prompts.push_back(std::make_unique<ButtonPrompt>());
    return *prompts.back();
}

// Action and target must both match, so a shortcut for the same action on another element hides
// nothing. A shortcut that is not listed, for instance because it hides its prompt, leaves the
// select hint visible. The back hint is subject to the same test.
std::vector<ButtonPrompt*> ButtonPromptManager::DistinctPromptList() const {
    auto repeatsAShortcut = [this](const ButtonPrompt* prompt) {
        return prompt->Type() == ButtonPromptType::UI && prompt->RedirectKey() != nullptr && prompt->TargetObject() &&
               std::ranges::any_of(list, [prompt](const ButtonPrompt* other) {
                   return other->Type() == ButtonPromptType::DirectBindButton && other->Key() == prompt->RedirectKey() &&
                          other->TargetObject() == prompt->TargetObject();
               });
    };
    std::vector<ButtonPrompt*> shown;
    std::ranges::copy_if(list, std::back_inserter(shown), [&](const ButtonPrompt* prompt) { return !repeatsAShortcut(prompt); });
    return shown;
}

void ButtonPromptManager::RegisterOverride(IButtonPromptTextOverride& textOverride) {
    if (std::ranges::any_of(overrides, [&](const auto& known) { return known.Get() == &textOverride; })) {
        return;
    }
    // Stored before the relabelling, because UpdateLocaKey finds the text by searching
    // `overrides`.
    overrides.push_back(Engine::Ref<IButtonPromptTextOverride>::Of(textOverride));
    auto relabel = [this](IButtonPromptTextOverride& changed) {
        for (ButtonPrompt* prompt : list) {
            if (prompt->targetObject && prompt->targetObject == changed.Target()) {
                UpdateLocaKey(*prompt, true);
            }
        }
    };
    relabel(textOverride);
    textOverride.ButtonPromptTextChanged().Add(*this, relabel);
}

// The override is erased first, so that UpdateLocaKey no longer finds it and the hints of its
// target fall back to another override or to the label of their action. Unknown overrides are
// ignored.
void ButtonPromptManager::UnregisterOverride(IButtonPromptTextOverride& textOverride) {
    auto it = std::ranges::find_if(overrides, [&](const auto& known) { return known.Get() == &textOverride; });
    if (it == overrides.end()) {
        return;
    }
    overrides.erase(it);
    textOverride.ButtonPromptTextChanged().RemoveAll(*this);
    for (ButtonPrompt* prompt : list) {
        if (prompt->targetObject && prompt->targetObject == textOverride.Target()) {
            UpdateLocaKey(*prompt, true);
        }
    }
}

// Compares each frame with the remembered state and touches only the hints concerned. A new focus
// refreshes all three interface hints; otherwise movement, the select button and the back element
// are checked one by one.
void ButtonPromptManager::Update() {
    Engine::Ref<Engine::Object> focus = Focus();
    bool changed = false;
    if (focus != lastSelection) {
        UpdateButtons();
        SetMovePrompt();
        SetSelectPrompt();
        SetBackPrompt();
        // Told even when no hint moved: the select hint may now stand for another element, and whether the bar
        // leaves it out for repeating a shortcut depends on which (`DistinctPromptList`).
        changed = true;
    } else {
        // Controls come and go round a focus that stays: a list fills in, a popup's second button shows.
        if (FocusCanMove(focus) != focusCouldMove) {
            changed = SetMovePrompt();
        }
        if (selectedButton.IsValidButton() != selectedButton.wasValidButton) {
            // The two values differ here, so flipping the remembered one equals storing the new
            // one. Without it, the hint would be set again every frame.
            selectedButton.wasValidButton = !selectedButton.wasValidButton;
            changed = SetSelectPrompt() || changed;
        }
        // A panel opened over the screen takes going back for itself, and gives it up as it closes.
        Engine::Ref<Engine::Object> back = currentBackButton ? currentBackButton() : Engine::Ref<Engine::Object>();
        if (back != backButton.sceneObject) {
            backButton.Set(std::move(back));
            SetBackPrompt();
            // Set regardless of the result of SetBackPrompt, which is false when the hint keeps
            // its order although it now stands for another element.
            changed = true;
        } else if (backButton.IsValidButton() != backButton.wasValidButton) {
            backButton.wasValidButton = !backButton.wasValidButton;
            changed = SetSelectPrompt() || changed;
            changed = SetBackPrompt() || changed;
        }
    }
    if (changed) {
        NotifyPropertyChanged("ButtonPromptList");
    }
}

}  // namespace Taviq::Kelvor
