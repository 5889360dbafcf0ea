#include "app/states/StateOptIn.h"

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "app/states/StateMainMenu.h"
#include "framework/binding/DataContext.h"
#include "services/OptInManager.h"

namespace Taviq::Kelvor {

void StateOptIn::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    optIns = registry.Get<OptInManager>();
}

void StateOptIn::SetCurrentChoice(bool value) {
    currentChoice = value;
    NotifyPropertyChanged("CurrentChoice");
}

bool StateOptIn::CanApply() const { return currentChoice || (currentOptIn != nullptr && !currentOptIn->isAcceptRequired); }

bool StateOptIn::CanBeSkipped() const { return optIns == nullptr || !optIns->HasTargetOptIns(); }

void StateOptIn::Enter(ITypeStateBase* from) { (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from)); }

Engine::Task<> StateOptIn::InitializeUIData(ITypeStateBase* from) {
    Application::UI::DataContext::AssignReference(Owner(), *this);
    EnterScreen(from);
    SetCurrentOptIn(optIns != nullptr ? optIns->NextTargetOptIn() : nullptr);
    co_return;
}

void StateOptIn::SetCurrentOptIn(const OptInDefinition* definition) {
    currentOptIn = definition;
    currentChoice = definition != nullptr && optIns != nullptr && optIns->GetOptInValue(definition->key);
    NotifyPropertyChanged("CurrentOptIn");
    NotifyPropertyChanged("CurrentChoice");
}

void StateOptIn::SetOptInChoice() {
    if (!CanApply() || currentOptIn == nullptr || optIns == nullptr) {
        return;
    }
    optIns->SetOptInValue(currentOptIn->key, currentChoice);
    SetCurrentOptIn(optIns->NextTargetOptIn());
    if (currentOptIn != nullptr) {
        return;
    }
    if (auto* registry = Registry()) {
        if (NextState) {
            registry->SwitchToStateSafe(*NextState, NextStateFadeOnly);
        } else {
            registry->SwitchToStateSafe<StateMainMenu>(true);
        }
    }
}

}  // namespace Taviq::Kelvor
