#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"
#include "framework/application/NotifyPropertyChangedComponent.h"

namespace Engine {
class Button;
class InputAction;
class Slider;
class Toggle;
class Object;
class Selectable;
class UiImage;
struct InputActionContext;
}  // namespace Engine

namespace Taviq::Kelvor {

class InputMethodManager;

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

/// Base of the shortcuts placed next to an interface element: registers with the registry while enabled, and
/// tells it when it can act or not; shows the picture of the control bound to its action on the input method in use.
/// Its handler on the action ends with it. Screens are built before the player's actions are read, so a shortcut may
/// name its action and find it at its first frame; the registry and the input method come from the binding layer, at
/// once or once they are published.
class DirectBindBase : public Engine::Component, public IDirectBind {
public:
    /// When set, the shortcut acts, and is listed, only while this element has the focus.
    Engine::Ref<Engine::Selectable> requiredSelectable;
    /// Not owned: an action of the player's actions, which outlive every screen.
    Engine::InputAction* action = nullptr;
    /// "Map/Action": found among the player's actions at the first frame when `action` is not given.
    std::string actionName;
    /// Shows the picture of the control bound to `action` on the present input method; optional.
    Engine::Ref<Engine::UiImage> image;
    /// Further pictures of the same control.
    std::vector<Engine::Ref<Engine::UiImage>> images;
    /// Where no control is bound on the present method (by touch), the pictures are hidden; otherwise they show the
    /// sprites they had at the start again.
    bool disableImageWhenNotBound = false;
    int buttonPromptOrder = 100;
    bool hideButtonPrompt = false;
    Engine::Ref<DirectBindButtonManager> directBindButtonManager;
    Engine::Ref<InputMethodManager> inputMethodManager;

    [[nodiscard]] const Engine::InputAction* Action() const override { return action; }
    [[nodiscard]] Engine::Ref<Engine::Object> SceneObject() const override;
    /// Its action is known, its object active, itself enabled, its element can take input, and the focus is where
    /// `requiredSelectable` asks for it; tested in that order.
    [[nodiscard]] bool IsActiveAndEnabled() const override;
    [[nodiscard]] int ButtonPromptOrder() const override { return buttonPromptOrder; }
    [[nodiscard]] bool HideButtonPrompt() const override { return hideButtonPrompt; }
    Engine::Event<IDirectBind&>& OnActiveChanged() override { return onActiveChanged; }
    /// The element can take input now.
    [[nodiscard]] virtual bool IsTargetEnabled() const = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    /// Shows the bound control's picture, or the pictures' own where none is bound.
    void UpdateImages();

    Engine::Event<IDirectBind&> onActiveChanged;
    bool lastIsActiveAndEnabled = false;
    Engine::Sprite defaultSprite;                ///< `image`'s at the start
    std::vector<Engine::Sprite> defaultSprites;  ///< those of `images` at the start, index by index
};

/// Clicks the button on its object when its action is performed.
class DirectBindButton : public DirectBindBase {
public:
    Engine::Ref<Engine::Button> button;  ///< taken from its own object when empty

    [[nodiscard]] bool IsTargetEnabled() const override;
    void Validate() override;
    void Start() override;

private:
    void OnPerformed(const Engine::InputActionContext& context);
};

/// Flips the toggle on its object when its action is performed.
class DirectBindToggle : public DirectBindBase {
public:
    Engine::Ref<Engine::Toggle> toggle;  ///< taken from its own object when empty

    [[nodiscard]] bool IsTargetEnabled() const override;
    void Validate() override;
    void Start() override;

private:
    void OnPerformed(const Engine::InputActionContext& context);
};

/// A shortcut read each frame from a held stick or key, repeating at most every `timeBetweenPresses` of real time,
/// so it also works while the game is paused.
class DirectBindPolling : public DirectBindBase {
public:
    float timeBetweenPresses = 0.25f;  ///< s of real time

    void Update() override;

protected:
    /// Acts on the present value; true when it did.
    virtual bool CheckAndHandlePress() = 0;

private:
    double lastPressTime = -1000.0;  // s of real time
};

/// Clicks its button while the action's vector points along `direction`.
class DirectBindButtonVector : public DirectBindPolling {
public:
    Engine::Ref<Engine::Button> button;  ///< taken from its own object when empty
    glm::vec2 direction{1.0f, 0.0f};

    [[nodiscard]] bool IsTargetEnabled() const override;
    void Validate() override;

protected:
    bool CheckAndHandlePress() override;
};

/// Steps its slider by `increment` while the action's vector leans along the slider.
class DirectBindSlider : public DirectBindPolling {
public:
    enum class Direction : int32_t { Horizontal = 0, Vertical = 1 };

    Engine::Ref<Engine::Slider> slider;  ///< taken from its own object when empty
    Direction direction = Direction::Horizontal;
    float increment = 1.0f;

    [[nodiscard]] bool IsTargetEnabled() const override;
    void Validate() override;

protected:
    bool CheckAndHandlePress() override;
};

}  // namespace Taviq::Kelvor
