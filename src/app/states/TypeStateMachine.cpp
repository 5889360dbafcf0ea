/*
 * Drives a set of states keyed by their run-time class. A switch happens in two steps: scheduling
 * checks the target and records it in `switchTo`, and PerformScheduledStateChange(), normally
 * reached through the tick, calls Exit on the old state and Enter on the new one. Preparing a
 * state first reserves it in `prepatedState`, and until that switch is carried out only the
 * reserved state may be scheduled. The two state bases keep a reference to their machine and to
 * the state they were entered from.
 */
#include "app/states/TypeStateMachine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {
namespace {

// The `co_return` alone makes this a coroutine, so the default Prepare() methods can hand out a
// real routine that has no work in it.
Engine::Routine EndAtOnce() { co_return; }

std::string NotFound(std::type_index type) { return "The target state " + Engine::TypeNameOf(type) + " could not be found!"; }

}  // namespace

void TypeStateBase::OnRegister(TypeStateMachine& machine) { owner = machine; }

void TypeStateBaseComponent::OnRegister(TypeStateMachine& machine) { owner = machine; }

Engine::Routine TypeStateBase::Prepare(ITypeStateBase*) { return EndAtOnce(); }

void TypeStateBase::Enter(ITypeStateBase* from) {
    // `from` is null when the machine had no state before, and the stored reference is then empty.
    fromState = from ? Engine::Ref<ITypeStateBase>::Of(*from) : Engine::Ref<ITypeStateBase>();
}

void TypeStateBase::ForceStateChangeNow() {
    if (owner) {
        owner->PerformScheduledStateChange();
    }
}

Engine::Routine TypeStateBaseComponent::Prepare(ITypeStateBase*) { return EndAtOnce(); }

void TypeStateBaseComponent::Enter(ITypeStateBase* from) {
    fromState = from ? Engine::Ref<ITypeStateBase>::Of(*from) : Engine::Ref<ITypeStateBase>();
    Owner().SetActive(true);
}

void TypeStateBaseComponent::Exit(ITypeStateBase*) { Owner().SetActive(false); }

void TypeStateBaseComponent::ForceStateChangeNow() {
    if (owner) {
        owner->PerformScheduledStateChange();
    }
}

void TypeStateMachine::Register(std::type_index type, ITypeStateBase& state) {
    auto ref = Engine::Ref<ITypeStateBase>::Of(state);
    // Checked before anything is stored, so a rejected state leaves the list as it was.
    if (!ref) {
        throw std::logic_error("a state must be a component or derive from TypeStateBase");
    }
    auto existing = std::ranges::find_if(states, [&](const Entry& e) { return e.type == type; });
    // Replacing in place keeps the registration order, which the templated GetState() follows when
    // several states match.
    if (existing != states.end()) {
        existing->state = ref;
    } else {
        states.push_back({type, ref});
    }
    state.OnRegister(*this);
}

ITypeStateBase* TypeStateMachine::Find(std::type_index type) const {
    auto entry = std::ranges::find_if(states, [&](const Entry& e) { return e.type == type; });
    return entry != states.end() ? entry->state.Get() : nullptr;
}

ITypeStateBase& TypeStateMachine::GetState(std::type_index type) const {
    auto* state = Find(type);
    if (state == nullptr) {
        throw std::logic_error(NotFound(type));
    }
    return *state;
}

std::optional<std::type_index> TypeStateMachine::GetCurrentStateType() const {
    if (!currState) {
        return std::nullopt;
    }
    // Dereferencing inside `typeid` gives the run-time class, the same key that RegisterState()
    // uses.
    return std::type_index(typeid(*currState));
}

std::string TypeStateMachine::NameOf(const ITypeStateBase* state) { return state != nullptr ? Engine::TypeNameOf(typeid(*state)) : "NONE"; }

ITypeStateBase& TypeStateMachine::ScheduleSwitchToState(std::type_index type) {
    auto* target = Find(type);
    if (target == nullptr) {
        throw std::logic_error(NotFound(type));
    }
    // After preparing A, scheduling A passes and scheduling B throws. The throw comes before
    // `switchTo` is touched, so an earlier request survives.
    if (prepatedState && std::type_index(typeid(*prepatedState)) != type) {
        throw std::logic_error(
            fmt::format("Already pedning prepared state {}. Cant Enter a difrent state then prepared", NameOf(prepatedState.Get())));
    }
    if (switchTo) {
        Engine::Log::Warning("Overwriting another state transition ({} overwrites {})", Engine::TypeNameOf(type), NameOf(switchTo.Get()));
    }
    switchTo = Engine::Ref<ITypeStateBase>::Of(*target);
    return *target;
}

// Not a coroutine itself: the checks and the reservation happen during the call, and only the
// state's own Prepare() work waits for the caller to run the routine.
Engine::Routine TypeStateMachine::PrepareSwitchToState(std::type_index type) {
    if (prepatedState) {
        throw std::logic_error(
            fmt::format("Already pedning prepared state {}. Unable to prepapre multible states", NameOf(prepatedState.Get())));
    }
    auto* target = Find(type);
    if (target == nullptr) {
        throw std::logic_error(NotFound(type));
    }
    prepatedState = Engine::Ref<ITypeStateBase>::Of(*target);
    return target->Prepare(FromState());
}

bool TypeStateMachine::PerformScheduledStateChange() {
    // The request is taken out before Exit and Enter run, so a switch scheduled from inside them
    // is not wiped out here.
    Engine::Ref<ITypeStateBase> target = std::exchange(switchTo, {});
    if (!target) {
        return false;
    }
    if (logging) {
        Engine::Log::Info("Switch to state {} (from {})", NameOf(target.Get()), NameOf(currState.Get()));
    }
    if (currState) {
        currState->Exit(target.Get());
    }
    // Must be read before `currState` and `prevState` move on. Going from A through a transparent
    // L to B, B is entered with A as its origin, although `prevState` becomes L.
    ITypeStateBase* from = FromState();
    prevState = currState;
    currState = target;
    target->Enter(from);
    prepatedState.Reset();
    return true;
}

// Only schedules, by class, so the switch waits for the next PerformScheduledStateChange();
// without a previous state nothing happens.
void TypeStateMachine::ReturnToPreviousState() {
    if (prevState) {
        ScheduleSwitchToState(std::type_index(typeid(*prevState)));
    }
}

bool TypeStateMachine::UpdateStateMachine(float deltaTime) {
    // Switching first means that a newly entered state gets its first OnUpdate in the same tick.
    // The result does not cover a switch that the state forces during that update.
    bool switched = PerformScheduledStateChange();
    if (currState) {
        currState->OnUpdate(deltaTime);
    }
    return switched;
}

ITypeStateBase* TypeStateMachine::FromState() const {
    // A cross-cast between two unrelated interfaces, hence `dynamic_cast`; with no current state
    // it yields null and the method returns null.
    if (dynamic_cast<ITransparentState*>(currState.Get()) != nullptr) {
        return prevState.Get();
    }
    return currState.Get();
}

}  // namespace Taviq::Kelvor
