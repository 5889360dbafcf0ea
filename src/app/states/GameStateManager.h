#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "app/states/EGameStateType.h"
#include "app/states/GameState.h"
#include "app/states/TypeStateMachine.h"
#include "engine/assets/Template.h"
#include "engine/core/Event.h"

namespace Taviq::Kelvor {

/// One entry of the manager's list: a screen's type and the template its state is made from.
struct GameStateTypeData {
    EGameStateType Type = EGameStateType::None;
    std::shared_ptr<const Engine::Template> State;

    /// Equal when the types are, or the template is the same one.
    bool operator==(const GameStateTypeData& other) const { return Type == other.Type || (State && State == other.State); }
};

/// The state machine of the game's screens: it makes one state from each entry of its list, ticks the machine
/// first of all updates, announces every switch, and forwards the wiring to the states.
class GameStateManager : public TypeStateMachine, public IInitWithApplicationManager, public ILoadAsyncWithApplicationManager {
public:
    static constexpr int kExecutionOrder = -1000;

    /// Set by content before the manager wakes.
    std::vector<GameStateTypeData> gameStates;

    /// -1, or the highest index of an entry that equals an earlier one.
    [[nodiscard]] int DuplicateEntry() const;
    [[nodiscard]] bool HasState(EGameStateType type) const;
    using TypeStateMachine::HasState;
    /// The class of the state of the first entry of that type; throws when there is none.
    [[nodiscard]] std::type_index GetStateType(EGameStateType type) const;
    [[nodiscard]] EGameStateType ResolveTypeToEGameState(std::optional<std::type_index> stateClass) const;
    [[nodiscard]] EGameStateType GetCurrentEGameStateType() const;

    /// (previous, current); previous is null at the first switch.
    Engine::Event<GameState*, GameState*> OnChangedGameState;

    bool PerformScheduledStateChange() override;
    void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) override;
    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager& applicationManager) override;

    void Update() override;

protected:
    void Awake() override;

private:
    struct Made {
        EGameStateType type;
        std::type_index stateClass;
    };
    std::vector<Made> made;  ///< in list order, one per entry
    std::vector<Engine::Ref<GameState>> registered;
    Engine::Ref<ApplicationManager> registry;
};

}  // namespace Taviq::Kelvor
