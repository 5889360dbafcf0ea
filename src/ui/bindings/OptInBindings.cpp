/*
 * Runs the consent screen's widgets and the button that leads to it. The button loads its question
 * types into OptInManager as overrides, tells StateOptIn where to go afterwards and then switches
 * the game state. The widgets on the screen share OptInStateBinding: FindState fetches StateOptIn
 * in BindData, Bindings follows it, and the value methods read the current choice from it.
 */
#include "ui/bindings/OptInBindings.h"

#include "app/states/GameStateManager.h"
#include "app/states/StateOptIn.h"
#include "framework/binding/DataContext.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

}  // namespace

void BindActive_AnyOptInEnabledForPlatform::Bindings() {
    BindActive::Bindings();
    BindExternal<OptInManager>([this](OptInManager* manager) { optIns = manager; });
}

bool BindActive_AnyOptInEnabledForPlatform::IsVisible() {
    if (optIns == nullptr) {
        return false;
    }
    // One active question is enough, and an empty type list gives false.
    return std::ranges::any_of(optInTypes, [this](OptInType type) {
        std::string key;
        // The key is filled in by the first call, so the order of the two calls matters; a type
        // without a key counts as inactive.
        return optIns->TryGetKeyForType(type, key) && optIns->IsOptInActive(key);
    });
}

void BindButton_GoToOptInsWithOverrides::BindData() {
    auto* found = Application::UI::FindData<GameState>(*this);
    state = found != nullptr ? Engine::Ref<GameState>(*found) : Engine::Ref<GameState>();
}

void BindButton_GoToOptInsWithOverrides::Bindings() {
    BindButton::Bindings();
    BindExternal<OptInManager>([this](OptInManager* manager) { optIns = manager; });
    BindExternal<GameStateManager>([this](GameStateManager* manager) { states = manager; });
}

void BindButton_GoToOptInsWithOverrides::OnClick() {
    if (optIns == nullptr || states == nullptr) {
        return;
    }
    if (!optInTypes.empty()) {
        optIns->SetOverrideOptIns(optInTypes);
    } else {
        // Overrides left by an earlier click would otherwise still decide which questions are
        // asked.
        optIns->UnsetOverrides();
    }
    // Nothing to ask would open a consent screen without a question, which applying could not leave.
    if (!optIns->HasTargetOptIns()) {
        // The overrides set above must not outlive a click that leads nowhere.
        optIns->UnsetOverrides();
        return;
    }
    if (auto* consent = states->GetState<StateOptIn>()) {
        // The next state is stored before the switch below, so it is in place when the consent
        // screen opens. If the game has no such state, nullopt replaces a target left from an
        // earlier visit.
        consent->NextState = states->HasState(nextGameState) ? std::optional(states->GetStateType(nextGameState)) : std::nullopt;
        consent->NextStateFadeOnly = nextGameStateFadeOnly;
    }
    if (state) {
        state->UserSwitchGameState(EGameStateType::OptIn, fadeOnly);
    }
}

void OptInStateBinding::FindState(const Engine::Component& binding) {
    auto* found = Application::UI::FindData<StateOptIn>(binding);
    state = found != nullptr ? Engine::Ref<StateOptIn>(*found) : Engine::Ref<StateOptIn>();
}

// Callers get null when the screen has no consent state, and they test for it before reading a
// choice.
StateOptIn* OptInStateBinding::State() const { return state ? state.Get() : nullptr; }

void BindActive_OptIn_Choice::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(State());
}

bool BindActive_OptIn_Choice::IsVisible() { return State() != nullptr && State()->CurrentChoice(); }

void BindToggle_OptIn_ToggleChoice::Bindings() {
    BindToggle::Bindings();
    BindAndEvaluate(State());
}

bool BindToggle_OptIn_ToggleChoice::GetIsOn() { return State() != nullptr && State()->CurrentChoice(); }

void BindToggle_OptIn_ToggleChoice::OnToggleChanged(bool value) {
    if (auto* consent = State()) {
        consent->SetCurrentChoice(value);
    }
}

void BindSlider_OptIn_Choice::Bindings() {
    BindSlider::Bindings();
    BindAndEvaluate(State());
}

float BindSlider_OptIn_Choice::Value() { return State() != nullptr && State()->CurrentChoice() ? 1.0f : 0.0f; }

void BindEnabled_OptIn_CanApply::Bindings() {
    BindEnabled::Bindings();
    BindAndEvaluate(State());
}

bool BindEnabled_OptIn_CanApply::IsEnabled() { return State() != nullptr && State()->CanApply(); }

void BindInteractable_OptIn_CanApply::Bindings() {
    BindInteractable::Bindings();
    BindAndEvaluate(State());
}

bool BindInteractable_OptIn_CanApply::IsInteractable() { return State() != nullptr && State()->CanApply(); }

void BindButton_OptIn_Apply::Bindings() {
    BindButton::Bindings();
    BindAndEvaluate(State());
}

void BindButton_OptIn_Apply::OnClick() {
    // CanApply is asked again at the click, so the rule holds even if the button was not greyed
    // out.
    if (auto* consent = State(); consent != nullptr && consent->CanApply()) {
        consent->SetOptInChoice();
    }
}

void BindPrefab_OptIn::Bindings() {
    BindPrefab::Bindings();
    BindAndEvaluate(State());
}

const OptInDefinition* BindPrefab_OptIn::Data() { return State() != nullptr ? State()->CurrentOptIn() : nullptr; }

const Engine::Template* BindPrefab_OptIn::GetPrefab(const OptInDefinition* const& data, UpdateResponse response) {
    // Returning prefabNull here also protects the read of data below.
    if (response == UpdateResponse::InvalidData || data == nullptr) {
        return prefabNull;
    }
    // A question with a template of its own uses that one, otherwise the general prefab.
    return data->screenTemplate ? data->screenTemplate.get() : prefab;
}

void BindPrefab_OptIn::InitInstance(Engine::Object& copy, const OptInDefinition* const& data) {
    if (data != nullptr) {
        DataContext::AssignData(copy, Engine::DataValue::Copy(*data));
    }
}

}  // namespace Taviq::Kelvor
