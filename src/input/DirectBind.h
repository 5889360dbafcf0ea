#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "framework/application/NotifyPropertyChangedComponent.h"

namespace Engine {
class Button;
class InputAction;
class Object;
struct InputActionContext;
}  // namespace Engine

namespace Taviq::Kelvor {

/// A shortcut: one action that operates one interface element directly, and is listed among the input hints.
class IDirectBind {
public:
    virtual ~IDirectBind() = default;
    [[nodiscard]] virtual const Engine::InputAction* Action() const = 0;
    [[nodiscard]] virtual Engine::Ref<Engine::Object> SceneObject() const = 0;
    [[nodiscard]] virtual bool IsActiveAndEnabled() const = 0;
    [[nodiscard]] virtual int ButtonPromptOrder() const = 0;
    [[nodiscard]] virtual bool HideButtonPrompt() const = 0;
    /// Raised when `IsActiveAndEnabled` changes.
    virtual Engine::Event<IDirectBind&>& OnActiveChanged() = 0;
};

/// The shortcuts that are enabled now, in the order they registered; announced as "DirectBindButtons".
class DirectBindButtonManager : public Application::NotifyPropertyChangedComponent {
public:
    [[nodiscard]] const std::vector<Engine::Ref<IDirectBind>>& DirectBindButtons() const { return directBindButtons; }
    void Register(IDirectBind& bind);
    void Unregister(IDirectBind& bind);

private:
    std::vector<Engine::Ref<IDirectBind>> directBindButtons;
};

/// A shortcut that clicks the button on its object when its action is performed, while the button can take input.
/// Its handler on the action ends with it.
class DirectBindButton : public Engine::Component, public IDirectBind {
public:
    /// Not owned: an action of the player's actions, which outlive every screen.
    Engine::InputAction* action = nullptr;
    Engine::Ref<Engine::Button> button;  ///< taken from its own object when empty
    int buttonPromptOrder = 100;
    bool hideButtonPrompt = false;
    Engine::Ref<DirectBindButtonManager> directBindButtonManager;

    [[nodiscard]] const Engine::InputAction* Action() const override { return action; }
    [[nodiscard]] Engine::Ref<Engine::Object> SceneObject() const override;
    [[nodiscard]] bool IsActiveAndEnabled() const override;
    [[nodiscard]] int ButtonPromptOrder() const override { return buttonPromptOrder; }
    [[nodiscard]] bool HideButtonPrompt() const override { return hideButtonPrompt; }
    Engine::Event<IDirectBind&>& OnActiveChanged() override { return onActiveChanged; }

    void Validate() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnPerformed(const Engine::InputActionContext& context);

    Engine::Event<IDirectBind&> onActiveChanged;
    bool lastIsActiveAndEnabled = false;
    bool subscribed = false;
};

}  // namespace Taviq::Kelvor
