/*
 * Turns clip events into a C++ event and bus state into animator bools. Door bools are set once on
 * enabling and then by the bus's door event, while the wipers and optional parts are polled in
 * Update. Both paths end in SetIfPresent.
 */
#include "vehicle/BusAnimation.h"

#include <any>

#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

void AnimatorEventHandler::Awake() {
    OnMessage("HandleAnimationEvent", [this](const std::any& key) {
        // The pointer form of any_cast gives null on a type mismatch, so a key that is not a
        // std::string is dropped without a throw.
        if (const auto* text = std::any_cast<std::string>(&key)) {
            HandleAnimationEvent(*text);
        }
    });
}

Engine::Ref<Engine::Animator> AnimatorEventHandler::Animator() const { return GetComponent<Engine::Animator>(); }

void AnimatorEventHandler::HandleAnimationEvent(const std::string& eventKey) {
    if (!onEvent.Empty()) {
        onEvent.Raise(*this, eventKey);
    }
}

void BusAnimationHookup::OnEnable() {
    if (!bus) {
        bus = GetComponent<Bus>();
    }
    if (!bus) {
        return;
    }
    // The event reports only changes, so doors already open are copied to the animator before
    // subscribing.
    for (int i = 0; i < bus->GetDoorCount(); ++i) {
        SetIfPresent(bus->GetDoorAnimationParameter(i), bus->GetDoorOpen(i));
    }
    bus->OnDoorStateChanged.Add(*this, &BusAnimationHookup::OnDoorStateChanged);
}

void BusAnimationHookup::OnDisable() {
    if (bus) {
        bus->OnDoorStateChanged.Remove(*this, &BusAnimationHookup::OnDoorStateChanged);
    }
}

void BusAnimationHookup::OnDoorStateChanged(int doorIndex, bool opened) {
    // The index comes from the event, so it is checked before it picks a parameter name.
    if (bus && doorIndex >= 0 && doorIndex < bus->GetDoorCount()) {
        SetIfPresent(bus->GetDoorAnimationParameter(doorIndex), opened);
    }
}

void BusAnimationHookup::SetIfPresent(const std::string& name, bool value) {
    // An animator without that parameter is a bus without that part, not a fault.
    if (busAnimator && !name.empty() && busAnimator->HasParameter(name)) {
        busAnimator->SetBool(name, value);
    }
}

void BusAnimationHookup::Update() {
    if (!bus) {
        return;
    }
    SetIfPresent(animationParamWindowBlinds, bus->IsOptionalFunctionSet(Bus::WindowBlinds));
    // Any wiper state above 0 gives the same true.
    SetIfPresent(animationParamWindshieldWipers, bus->getWindscreenWiperState() > 0);
    SetIfPresent(animationParamDriverWindow, bus->IsOptionalFunctionSet(Bus::DriverWindow));
    SetIfPresent(animationParamDriverDoor, bus->IsOptionalFunctionSet(Bus::DriverDoor));
}

}  // namespace Taviq::Kelvor
