/*
 * Walks the player through the consent questions that OptInManager still reports as due. Enter
 * subscribes to the manager and loads the first question, SetOptInChoice stores the answer and
 * fetches the next, and a late load of answers can replace the question on the screen.
 * SetCurrentOptIn moves question and answer together. When no question is left, LeaveForNextState
 * asks for the switch, and `leaving` keeps OnUpdate from asking again.
 */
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

void StateOptIn::Enter(ITypeStateBase* from) {
    leaving = false;
    if (optIns != nullptr) {
        // Subscribed before the first question is fetched, so a load that finishes in between
        // still reaches OnOptInsChanged. Exit removes the same handler.
        optIns->PropertyChanged().Add(*this, &StateOptIn::OnOptInsChanged);
    }
    (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from));
}

void StateOptIn::Exit(ITypeStateBase* to) {
    if (optIns != nullptr) {
        optIns->PropertyChanged().Remove(*this, &StateOptIn::OnOptInsChanged);
    }
    GameState::Exit(to);
}

Engine::Task<> StateOptIn::InitializeUIData(ITypeStateBase* from) {
    Application::UI::DataContext::AssignReference(Owner(), *this);
    EnterScreen(from);
    SetCurrentOptIn(optIns != nullptr ? optIns->NextTargetOptIn() : nullptr);
    co_return;
}

void StateOptIn::OnOptInsChanged(const Taviq::Application::INotifyPropertyChanged&, std::string_view property) {
    // The question on the screen, if still the one due, keeps the answer the player may have set.
    if (property == "HandleLoad" && optIns != nullptr && optIns->NextTargetOptIn() != currentOptIn) {
        SetCurrentOptIn(optIns->NextTargetOptIn());
    }
}

void StateOptIn::OnUpdate(float deltaTime) {
    GameState::OnUpdate(deltaTime);
    // An empty question could be neither answered nor left. Checked here rather than on entry, where the
    // switch that brought the player in is still under way.
    if (currentOptIn == nullptr && !leaving) {
        LeaveForNextState();
    }
}

void StateOptIn::SetCurrentOptIn(const OptInDefinition* definition) {
    currentOptIn = definition;
    // The answer starts from the stored value and is false without a question. Both fields are set
    // before either notification, so a listener sees a matching pair.
    currentChoice = definition != nullptr && optIns != nullptr && optIns->GetOptInValue(definition->key);
    NotifyPropertyChanged("CurrentOptIn");
    NotifyPropertyChanged("CurrentChoice");
}

void StateOptIn::SetOptInChoice() {
    // CanApply also holds for a true choice without a question, hence the separate null test
    // before the key is read.
    if (!CanApply() || currentOptIn == nullptr || optIns == nullptr) {
        return;
    }
    optIns->SetOptInValue(currentOptIn->key, currentChoice);
    SetCurrentOptIn(optIns->NextTargetOptIn());
    if (currentOptIn == nullptr) {
        LeaveForNextState();
    }
}

void StateOptIn::LeaveForNextState() {
    leaving = true;
    if (auto* registry = Registry()) {
        if (NextState) {
            registry->SwitchToStateSafe(*NextState, NextStateFadeOnly);
        } else {
            registry->SwitchToStateSafe<StateMainMenu>(true);
        }
    }
}

}  // namespace Taviq::Kelvor
