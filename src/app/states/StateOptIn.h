#pragma once

#include <optional>
#include <string_view>
#include <typeindex>

#include "app/states/GameState.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor {

class OptInManager;
struct OptInDefinition;

/// The consent screen: asks the due consent questions one at a time, stores each answer and, when none is left,
/// goes on to the screen it was put in front of (the main menu when nobody said).
class StateOptIn : public GameState {
public:
    /// Where to go once every question is answered, and whether that loading only fades.
    std::optional<std::type_index> NextState;
    bool NextStateFadeOnly = true;

    /// The question shown, or none.
    [[nodiscard]] const OptInDefinition* CurrentOptIn() const { return currentOptIn; }
    /// The answer on the screen: true accepts.
    [[nodiscard]] bool CurrentChoice() const { return currentChoice; }
    void SetCurrentChoice(bool value);
    /// A question that must be accepted can only be left by accepting it; any other can be answered either way.
    [[nodiscard]] bool CanApply() const;
    /// No question is due.
    [[nodiscard]] bool CanBeSkipped() const;

    /// Stores the answer and shows the next question, or leaves for `NextState`. Nothing while applying is not
    /// allowed.
    void SetOptInChoice();

    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;
    void OnUpdate(float deltaTime) override;
    void InitDependencies(ApplicationManager& registry) override;

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from);
    void EnterScreen(ITypeStateBase* from) { GameState::Enter(from); }
    void SetCurrentOptIn(const OptInDefinition* definition);
    void LeaveForNextState();
    /// The answers may be read after this screen was chosen: what is due then is asked from the start.
    void OnOptInsChanged(const Taviq::Application::INotifyPropertyChanged& sender, std::string_view property);

    OptInManager* optIns = nullptr;  // a service that outlives the states
    const OptInDefinition* currentOptIn = nullptr;
    bool currentChoice = false;
    bool leaving = false;  ///< the switch onwards is scheduled
};

}  // namespace Taviq::Kelvor
