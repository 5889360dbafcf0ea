/*
 * Binds the support screen's controls to the `StateSupport` in their data context, and opens that
 * screen from elsewhere. The opening button works through `GameStateManager` instead, as it sits
 * outside the support state. The other bindings hold a reference that may be empty, and test it
 * before use.
 */
#include "ui/bindings/SupportBindings.h"

#include "app/states/GameStateManager.h"
#include "app/states/StateLoading.h"
#include "app/states/StateSupport.h"
#include "framework/binding/DataContext.h"

namespace Taviq::Kelvor {
namespace {

Engine::Ref<StateSupport> SupportOf(const Engine::Component& binding) {
    StateSupport* found = Application::UI::GetData<StateSupport>(binding);
    // The reference is built from an object, not a pointer, so null needs its own branch.
    return found != nullptr ? Engine::Ref<StateSupport>(*found) : Engine::Ref<StateSupport>();
}

}  // namespace

void BindButton_ShowSupport::Bindings() {
    BindButton::Bindings();
    BindExternal<GameStateManager>([this](GameStateManager* published) { manager = published; });
}

void BindButton_ShowSupport::OnClick() {
    auto* support = manager != nullptr ? manager->GetState<StateSupport>() : nullptr;
    if (support == nullptr) {
        return;
    }
    // Recorded before the switch is scheduled, while the current state is still the one to come
    // back to. The cast gives null if that state isn't a `GameState`.
    support->SetStateToReturnTo(dynamic_cast<GameState*>(manager->GetCurrentState()));
    manager->ScheduleSwitchToState<StateLoading>().SetTargetState<StateSupport>(true);
}

void BindButton_Support_OpenEmail::BindData() { state = SupportOf(*this); }

void BindButton_Support_OpenEmail::OnClick() {
    if (state) {
        state->OpenEmail();
    }
}

void BindActive_Support_HasEmailAddress::BindData() { state = SupportOf(*this); }

bool BindActive_Support_HasEmailAddress::IsVisible() { return state && !state->supportEmailAddress.empty(); }

void BindText_Support_EmailAddress::BindData() { state = SupportOf(*this); }

std::string BindText_Support_EmailAddress::LocalizedText() { return state ? state->supportEmailAddress : std::string(); }

void BindButton_Support_RequestSave::BindData() { state = SupportOf(*this); }

void BindButton_Support_RequestSave::OnClick() {
    // The field is assigned from outside and may be unset; its text is handed over exactly as
    // typed.
    if (state && inputField) {
        state->RequestSavegameFromSupport(inputField->GetText());
    }
}

void BindButton_Support_Back::BindData() { state = SupportOf(*this); }

void BindButton_Support_Back::OnClick() {
    if (state) {
        state->ReturnToPreviousState();
    }
}

}  // namespace Taviq::Kelvor
