/*
 * Builds the game's screens from templates and runs the machine that switches between them. Awake
 * makes one object per usable entry and records it twice: in one list that maps screen types to
 * state classes, and in another that holds the states for loading and wiring. Lookups by type or
 * class go through the first list, so they know nothing before Awake has run. Each completed
 * switch is logged, raised as an event and, once the registry is set, reported to analytics.
 */
#include "app/states/GameStateManager.h"

#include <stdexcept>

#include "app/ApplicationManager.h"
#include "app/common/EnumHelper.h"
#include "app/states/States.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "services/AnalyticsSystem.h"

namespace Taviq::Kelvor {

void GameStateManager::Awake() {
    for (const auto& entry : gameStates) {
        if (!entry.State) {
            continue;
        }
        // The entry's template is const, so a copy is switched off. The state's object then starts
        // inactive and does not run before the machine makes it current.
        Engine::Template inactive = *entry.State;
        inactive.SetActive(false);
        Engine::Object& copy = inactive.Instantiate(GetWorld().PersistentScene());
        auto state = copy.GetComponent<GameState>();
        if (!state) {
            Engine::Log::Error("The state template of {} holds no game state", static_cast<int>(entry.Type));
            // Destroyed and left out of both lists, so HasState answers false for this type,
            // although its entry is still in gameStates.
            copy.Destroy();
            continue;
        }
        // typeid of the dereferenced state gives its concrete class, not GameState, and that class
        // is the key the state machine switches by.
        made.push_back({entry.Type, std::type_index(typeid(*state))});
        registered.push_back(state);
        RegisterState(*state);
    }
    ScheduleSwitchToState<StateStartUp>();
}

void GameStateManager::Update() { UpdateStateMachine(Engine::Time::Delta()); }

// Compares every pair in both directions and keeps the highest index. For types A, B, A, index 0
// matches 2 and 2 matches 0, so the result is 2, the later entry.
int GameStateManager::DuplicateEntry() const {
    int duplicate = -1;
    for (size_t i = 0; i < gameStates.size(); ++i) {
        for (size_t j = 0; j < gameStates.size(); ++j) {
            if (i != j && gameStates[i] == gameStates[j]) {
                duplicate = std::max(duplicate, static_cast<int>(i));
            }
        }
    }
    return duplicate;
}

// Asks for states really made, not for entries in content; a caller can use it to avoid the
// exception of GetStateType.
bool GameStateManager::HasState(EGameStateType type) const {
    return std::ranges::any_of(made, [type](const Made& m) { return m.type == type; });
}

std::type_index GameStateManager::GetStateType(EGameStateType type) const {
    auto found = std::ranges::find_if(made, [type](const Made& m) { return m.type == type; });
    if (found == made.end()) {
        std::string_view name = "?";
        EnumHelper::TryEncodeString(type, name);
        throw std::out_of_range(fmt::format("The target state {} could not be found!", name));
    }
    return found->stateClass;
}

EGameStateType GameStateManager::ResolveTypeToEGameState(std::optional<std::type_index> stateClass) const {
    // There is no class as long as no state is current.
    if (!stateClass) {
        return EGameStateType::None;
    }
    // The first match wins: if two entries used the same class, the type of the earlier one would
    // be returned.
    auto found = std::ranges::find_if(made, [&](const Made& m) { return m.stateClass == *stateClass; });
    return found == made.end() ? EGameStateType::None : found->type;
}

EGameStateType GameStateManager::GetCurrentEGameStateType() const { return ResolveTypeToEGameState(GetCurrentStateType()); }

bool GameStateManager::PerformScheduledStateChange() {
    // Nothing is announced unless the base class really switched; past this point the current
    // state is already the new one.
    if (!TypeStateMachine::PerformScheduledStateChange()) {
        return false;
    }
    std::string_view name = "?";
    EnumHelper::TryEncodeString(GetCurrentEGameStateType(), name);
    Engine::Log::Debug("Game state {}", name);
    OnChangedGameState.Raise(dynamic_cast<GameState*>(GetPreviousState()), dynamic_cast<GameState*>(GetCurrentState()));
    // Read at each report, so that a service the platform replaces later (analytics after consent) is heard.
    if (registry) {
        // Skipped while the registry is empty, so a switch before InitDependencies is raised as an
        // event but not reported.
        registry->AnalyticsSystem()->ReportSwitchState(GetCurrentEGameStateType());
    }
    return true;
}

void GameStateManager::LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) {
    for (auto& state : registered) {
        // Loading is optional: only states that implement the interface take part. An empty
        // reference gives a null pointer, which the cast passes on as null, so it is skipped too.
        if (auto* loads = dynamic_cast<ILoadAsyncWithApplicationManager*>(state.Get())) {
            loads->LoadAsync(applicationManager, loadHandles);
        }
    }
}

void GameStateManager::InitDependencies(ApplicationManager& applicationManager) {
    for (auto& state : registered) {
        if (state) {
            state->InitDependencies(applicationManager);
        }
    }
    // From now on switches are reported to analytics.
    registry = Engine::Ref<ApplicationManager>(applicationManager);
}

// Runs over the states in list order, the same order in which they were wired.
void GameStateManager::Init(ApplicationManager& applicationManager) {
    for (auto& state : registered) {
        if (state) {
            state->Init(applicationManager);
        }
    }
}

}  // namespace Taviq::Kelvor
