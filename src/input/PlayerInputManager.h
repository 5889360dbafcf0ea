#pragma once

#include <cstdint>
#include <memory>

#include "app/common/GameplayEvent.h"
#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "input/DriveInputHooks.h"

namespace Engine {
class InputActionAsset;
class InputActionMap;
}  // namespace Engine

namespace Taviq::Kelvor {

class IPlayerControlledBus;

/// The service through which the player's driving buttons reach the bus. It holds the game's actions (the
/// "Controls" asset), makes sure the on-screen device exists, binds the bus buttons of "InGame" to the player's
/// bus, enables that map only while a drive runs, answers whether an overlay holds the driving input back, and
/// lets nothing stay held when the window loses the focus.
class PlayerInputManager : public Application::NotifyPropertyChangedComponent {
public:
    enum class ConditionalCallbacks : int32_t {
        AnyOverlayOpen = 0,
        TicketSellOpen = 1,
        RadialMenuOpen = 2,
        AnyPopupOpen = 3,
        IsPauseOpen = 4
    };

    PlayerInputManager();
    ~PlayerInputManager() override;

    /// The actions; null until `InitDependencies`.
    [[nodiscard]] Engine::InputActionAsset* Input() const { return input.get(); }
    [[nodiscard]] Engine::Ref<IPlayerControlledBus> PlayerBus() const { return playerBus; }
    /// Set by the drive when it places the bus, emptied when it cleans up.
    void SetPlayerBus(Engine::Ref<IPlayerControlledBus> bus) { playerBus = std::move(bus); }

    [[nodiscard]] const DriveInputHooks& Hooks() const { return hooks; }
    void SetHooks(DriveInputHooks value) { hooks = std::move(value); }

    /// Takes the actions and what the drive and the interface answer.
    void InitDependencies(std::unique_ptr<Engine::InputActionAsset> actions, DriveInputHooks driveHooks);
    /// Binds the bus buttons and leaves "InGame" disabled.
    void Init();

    [[nodiscard]] bool HandleConditionalCallback(ConditionalCallbacks condition) const;
    void HandleGameplayEvent(GameplayEvent event);
    void EnableIngameMap();
    void DisableIngameMap();

    /// Releases every held key, button, finger and on-screen control; what losing the window's focus does.
    void ReleaseAllInput();

public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BindInput(Engine::InputActionMap* map);
    void OnFocusChanged(bool focused);
    void Report(UserAction action) const;

    std::unique_ptr<Engine::InputActionAsset> input;
    Engine::Ref<IPlayerControlledBus> playerBus;
    DriveInputHooks hooks;
};

}  // namespace Taviq::Kelvor
