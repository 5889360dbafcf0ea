#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Animator;
}

namespace Taviq::Kelvor {

class Bus;

/// Relays an animator's clip events as (sender, key): clips call "HandleAnimationEvent" with the key.
class IAnimatorEventHandler {
public:
    virtual ~IAnimatorEventHandler() = default;
    [[nodiscard]] virtual Engine::Ref<Engine::Animator> Animator() const = 0;
    [[nodiscard]] virtual Engine::Event<IAnimatorEventHandler&, const std::string&>& OnEvent() = 0;
    virtual void HandleAnimationEvent(const std::string& eventKey) = 0;
};

/// The relay on an object with an animator: the bus's camera pivot and the camera rig carry one.
class AnimatorEventHandler : public Engine::Component, public IAnimatorEventHandler {
public:
    [[nodiscard]] Engine::Ref<Engine::Animator> Animator() const override;
    [[nodiscard]] Engine::Event<IAnimatorEventHandler&, const std::string&>& OnEvent() override { return onEvent; }
    void HandleAnimationEvent(const std::string& eventKey) override;

protected:
    void Awake() override;

private:
    Engine::Event<IAnimatorEventHandler&, const std::string&> onEvent;
};

/// Drives the bus model's animator from the bus: a bool for each door, the wipers, and the optional blinds, driver
/// window and driver door when the animator has them.
class BusAnimationHookup : public Engine::Component {
public:
    Engine::Ref<Bus> bus;
    Engine::Ref<Engine::Animator> busAnimator;
    std::string animationParamWindowBlinds = "WindshieldBlinder_OpenClose";
    std::string animationParamWindshieldWipers = "WindshieldWiper_StartStop";
    std::string animationParamDriverWindow = "DriverWindow_OpenClose";
    std::string animationParamDriverDoor = "DriverDoor_OpenClose";

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDoorStateChanged(int doorIndex, bool opened);
    void SetIfPresent(const std::string& name, bool value);
};

}  // namespace Taviq::Kelvor
