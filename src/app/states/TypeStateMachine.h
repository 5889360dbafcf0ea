#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {

class TypeStateMachine;

/// A state of a `TypeStateMachine`, keyed by its class.
class ITypeStateBase {
public:
    virtual ~ITypeStateBase() = default;

    virtual void OnRegister(TypeStateMachine& owner) = 0;
    /// The state's preparation; whoever asks for it runs it to its end before the switch.
    virtual Engine::Routine Prepare(ITypeStateBase* from) = 0;
    virtual void Enter(ITypeStateBase* from) = 0;
    virtual void Exit(ITypeStateBase* to) = 0;
    /// Once per tick while current. `deltaTime` in s.
    virtual void OnUpdate(float deltaTime) = 0;
    /// Applies the owner's scheduled switch at once.
    virtual void ForceStateChangeNow() = 0;
};

/// A state that stands between two others, as the loading state does: a switch out of it reports the state before
/// it as its origin, and it can tell which state comes next.
class ITransparentState {
public:
    virtual ~ITransparentState() = default;
    [[nodiscard]] virtual std::optional<std::type_index> TargetStateType() const = 0;
};

/// Plain-object base of a state.
class TypeStateBase : public Engine::Trackable, public ITypeStateBase {
public:
    void OnRegister(TypeStateMachine& machine) override;
    Engine::Routine Prepare(ITypeStateBase* from) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase*) override {}
    void OnUpdate(float) override {}
    void ForceStateChangeNow() final;

protected:
    [[nodiscard]] TypeStateMachine* Owner() const { return owner.Get(); }
    [[nodiscard]] ITypeStateBase* FromState() const { return fromState.Get(); }

private:
    Engine::Ref<TypeStateMachine> owner;
    Engine::Ref<ITypeStateBase> fromState;
};

/// Component base of a state: its object is active exactly while it is current.
class TypeStateBaseComponent : public Engine::Component, public ITypeStateBase {
public:
    void OnRegister(TypeStateMachine& machine) override;
    Engine::Routine Prepare(ITypeStateBase* from) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;
    void OnUpdate(float) override {}
    void ForceStateChangeNow() final;

    [[nodiscard]] ITypeStateBase* FromState() const { return fromState.Get(); }

protected:
    [[nodiscard]] TypeStateMachine* StateOwner() const { return owner.Get(); }

private:
    Engine::Ref<TypeStateMachine> owner;
    Engine::Ref<ITypeStateBase> fromState;
};

/// A state machine whose states are objects keyed by their class. A switch is scheduled, at most one at a time, and
/// applied at the next tick; a state can be prepared ahead of its switch by a routine that the caller runs.
class TypeStateMachine : public Engine::Component {
public:
    /// Stores `state` under its own run-time class, replacing an earlier state of that class in place.
    template <class T>
    void RegisterState(T& state) {
        Register(std::type_index(typeid(state)), state);
    }

    // Queries.
    /// The first registered state, in registration order, that is a `T` (subclasses match).
    template <class T>
    [[nodiscard]] T* GetState() const {
        for (const auto& entry : states) {
            if (auto* state = entry.state.Get(); state != nullptr) {
                if (auto* found = dynamic_cast<T*>(state)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    /// The state registered under exactly `type`; throws when there is none.
    [[nodiscard]] ITypeStateBase& GetState(std::type_index type) const;
    template <class T>
    [[nodiscard]] bool HasState() const {
        return GetState<T>() != nullptr;
    }
    template <class T>
    [[nodiscard]] T* GetCurrentState() const {
        return dynamic_cast<T*>(currState.Get());
    }
    [[nodiscard]] ITypeStateBase* GetCurrentState() const { return currState.Get(); }
    template <class T>
    [[nodiscard]] bool IsInState() const {
        return GetCurrentState<T>() != nullptr;
    }
    [[nodiscard]] ITypeStateBase* GetPreviousState() const { return prevState.Get(); }
    [[nodiscard]] ITypeStateBase* GetScheduledNextState() const { return switchTo.Get(); }
    [[nodiscard]] bool IsStateChangeScheduled() const { return static_cast<bool>(switchTo); }
    [[nodiscard]] std::optional<std::type_index> GetCurrentStateType() const;
    /// The `T` that is current or about to become current, looking through a loading in progress.
    template <class T>
    [[nodiscard]] T* GetCurrentOrScheduledState() const {
        if (auto* scheduled = dynamic_cast<T*>(switchTo.Get())) {
            return scheduled;
        }
        if (auto* transparent = dynamic_cast<ITransparentState*>(currState.Get())) {
            if (auto target = transparent->TargetStateType()) {
                if (auto* entry = Find(*target); entry != nullptr) {
                    if (auto* state = dynamic_cast<T*>(entry)) {
                        return state;
                    }
                }
            }
        }
        return dynamic_cast<T*>(currState.Get());
    }

    // Switching.
    ITypeStateBase& ScheduleSwitchToState(std::type_index type);
    template <class T>
    T& ScheduleSwitchToState() {
        return dynamic_cast<T&>(ScheduleSwitchToState(std::type_index(typeid(T))));
    }
    Engine::Routine PrepareSwitchToState(std::type_index type);
    template <class T>
    Engine::Routine PrepareSwitchToState() {
        return PrepareSwitchToState(std::type_index(typeid(T)));
    }
    /// Returns whether a switch was performed.
    virtual bool PerformScheduledStateChange();
    void ReturnToPreviousState();
    void EnableLogging(bool value) { logging = value; }

protected:
    /// The tick: a scheduled switch, then the current state's update. Returns whether a switch was performed.
    bool UpdateStateMachine(float deltaTime);
    /// The previous state while a transparent state (the loading state) is current, otherwise the current state.
    [[nodiscard]] ITypeStateBase* FromState() const;

private:
    struct Entry {
        std::type_index type;
        Engine::Ref<ITypeStateBase> state;
    };

    void Register(std::type_index type, ITypeStateBase& state);
    [[nodiscard]] ITypeStateBase* Find(std::type_index type) const;
    [[nodiscard]] static std::string NameOf(const ITypeStateBase* state);

    std::vector<Entry> states;
    Engine::Ref<ITypeStateBase> currState;
    Engine::Ref<ITypeStateBase> prevState;
    Engine::Ref<ITypeStateBase> switchTo;
    Engine::Ref<ITypeStateBase> prepatedState;
    bool logging = false;
};

}  // namespace Taviq::Kelvor
