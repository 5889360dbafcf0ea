/*
 * Keeps a component's enabled flag and message receivers, and hands the rest, such as routines and
 * destruction, to the world reached through its owner.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace Engine {

Transform& Component::GetTransform() const { return owner->GetTransform(); }

World& Component::GetWorld() const { return owner->GetWorld(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    enabled = value;
    // Without an owner, before `Awake` or on an inactive object only the flag changes, and the
    // world is not told.
    if (owner == nullptr || !awoken || !owner->ActiveInHierarchy()) {
        return;
    }
    // `enableCalled` keeps the calls paired: enabling is passed on only when no `OnEnable` is
    // outstanding, disabling only when one is.
    if (value && !enableCalled) {
        GetWorld().ComponentEnabled(*this);
    } else if (!value && enableCalled) {
        GetWorld().ComponentDisabled(*this);
    }
}

bool Component::IsActiveAndEnabled() const { return enabled && enableCalled && owner != nullptr && owner->ActiveInHierarchy(); }

const std::string& Component::ClassName() const { return TypeNameOf(typeid(*this)); }

void Component::Destroy() { GetWorld().QueueDestroy(*this); }

RoutineHandle Component::StartRoutine(Routine routine) { return GetWorld().Launch(std::move(routine), this); }

void Component::StopRoutine(const RoutineHandle& routine) { GetWorld().StopRoutine(routine); }

void Component::StopAllRoutines() { GetWorld().KillRoutines(*this); }

namespace {
// Both parameters are taken by value, so they live in the coroutine's frame; a reference could
// dangle after the first wait.
Routine InvokeAfter(float seconds, std::function<void()> action) {
    co_await Wait::Seconds(seconds);
    action();
}
}  // namespace

void Component::Invoke(float seconds, std::function<void()> action) { StartRoutine(InvokeAfter(seconds, std::move(action))); }

void Component::OnMessage(std::string name, std::function<void(const std::any&)> receiver) {
    receivers.push_back({std::move(name), std::move(receiver)});
}

}  // namespace Engine
