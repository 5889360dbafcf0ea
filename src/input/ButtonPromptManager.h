#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "framework/application/NotifyPropertyChangedComponent.h"

namespace Engine {
class InputAction;
class InputActionAsset;
class Object;
}  // namespace Engine

namespace Taviq::Kelvor {

class DirectBindButtonManager;
class InputMethodManager;
class PlayerInputManager;

enum class ButtonPromptType : int32_t { Invalid = 0, UI = 1, DirectBindButton = 2, InGame = 3 };

/// One input hint: the action it stands for, the label key and the icon of its control on the present method.
/// It announces "Set", "SetLocaKey", "SetSprite" and "CallNotifyPropertyChanged".
class ButtonPrompt : public Application::NotifyPropertyChangedBase {
public:
    [[nodiscard]] const Engine::InputAction* Key() const { return key; }
    [[nodiscard]] const Engine::InputAction* RedirectKey() const { return redirectKey; }
    [[nodiscard]] ButtonPromptType Type() const { return type; }
    [[nodiscard]] Engine::Ref<Engine::Object> TargetObject() const { return targetObject; }
    [[nodiscard]] const std::optional<std::string>& LocaKey() const { return locaKey; }
    /// The icon's sprite name; empty for none.
    [[nodiscard]] const std::string& Sprite() const { return sprite; }
    [[nodiscard]] int Order() const { return order; }
    /// The label in the present language; none without a key.
    [[nodiscard]] std::optional<std::string> LocalisedString() const;

    bool touched = false;  ///< a rebuild produced this hint

private:
    friend class ButtonPromptManager;

    const Engine::InputAction* key = nullptr;
    const Engine::InputAction* redirectKey = nullptr;
    ButtonPromptType type = ButtonPromptType::Invalid;
    Engine::Ref<Engine::Object> targetObject;
    std::optional<std::string> locaKey;
    std::string sprite;
    int order = 0;
};

/// Relabels the hints of one interface element.
class IButtonPromptTextOverride {
public:
    virtual ~IButtonPromptTextOverride() = default;
    [[nodiscard]] virtual Engine::Ref<Engine::Object> Target() const = 0;
    /// The label key; none for no override.
    [[nodiscard]] virtual std::optional<std::string> ButtonPromptText() const = 0;
    virtual Engine::Event<IButtonPromptTextOverride&>& ButtonPromptTextChanged() = 0;
};

/// The label and icon replacements of the hints, by action id, read from "ButtonPromptManager.json".
struct ButtonPromptSettings {
    struct SpriteOverride {
        std::string SpriteKeyboard, SpriteGamePadGeneric, SpriteGamePadSwitch;
    };
    std::map<std::string, std::string, std::less<>> localisations;  ///< action id to label key
    std::map<std::string, SpriteOverride, std::less<>> spriteOverrides;

    /// "Map/Action" names are resolved against the actions; throws std::runtime_error naming `source` and the entry.
    [[nodiscard]] static ButtonPromptSettings FromJson(std::string_view json, std::string_view source,
                                                       const Engine::InputActionAsset& actions);
};

/// The ordered input hints along the screen edge: move, the screen's shortcuts, select and back, each with the label
/// and icon of its control on the present input method. Announced as "ButtonPromptList" when the list changes.
class ButtonPromptManager : public Application::NotifyPropertyChangedComponent {
public:
    static constexpr int kMoveOrder = -100;
    static constexpr int kSelectOrder = 200;
    static constexpr int kBackOrder = 201;

    ButtonPromptSettings settings;
    /// What going back acts on in the screen in front: its back button, or the control that opened a panel that
    /// going back closes first. Asked every frame; none shows no back hint.
    std::function<Engine::Ref<Engine::Object>()> currentBackButton;

    ButtonPromptManager();
    ~ButtonPromptManager() override;

    void InitDependencies(Engine::Ref<InputMethodManager> methods, Engine::Ref<DirectBindButtonManager> directBinds,
                          Engine::Ref<PlayerInputManager> players);
    void Init();

    [[nodiscard]] const std::vector<ButtonPrompt*>& ButtonPromptList() const { return list; }
    /// The list as the bar shows it: a select hint that names the shortcut of its own focused element is left out,
    /// since that shortcut's hint already stands there with the same label ("F Drive" once, not "Enter Drive" too).
    [[nodiscard]] std::vector<ButtonPrompt*> DistinctPromptList() const;

    void RegisterOverride(IButtonPromptTextOverride& textOverride);
    void UnregisterOverride(IButtonPromptTextOverride& textOverride);

    /// Watches the focus and the validity of the select and back elements.
    void Update() override;

private:
    struct ButtonData {
        Engine::Ref<Engine::Object> sceneObject;
        bool wasValidButton = false;
        void Set(Engine::Ref<Engine::Object> object);
        [[nodiscard]] bool IsValidButton() const;
        [[nodiscard]] const Engine::InputAction* DirectBindAction() const;
    };

    void UpdatePromptList();
    void UpdateShortcuts();
    void UpdateButtons();
    bool SetInterfacePrompts();
    /// The move hint, only while a move from the focus does something.
    bool SetMovePrompt();
    bool SetSelectPrompt();
    bool SetBackPrompt();
    bool SetShortcutPrompts();
    bool SetButtonPrompt(ButtonPrompt& prompt, const Engine::InputAction* key, ButtonPromptType type, const Engine::InputAction* redirect,
                         Engine::Ref<Engine::Object> target, int order);
    bool UnsetButtonPrompt(const Engine::InputAction* key);
    bool RemoveUntouched(std::optional<ButtonPromptType> type);
    void Insert(ButtonPrompt& prompt);
    void Remove(ButtonPrompt& prompt);
    ButtonPrompt& TakePrompt();
    void UpdateLocaKey(ButtonPrompt& prompt, bool notify);
    bool TryGetActionMappedInfo(const Engine::InputAction* action, std::string& locaKey, std::string& sprite) const;
    [[nodiscard]] const Engine::InputAction* UiAction(const char* name) const;

    Engine::Ref<InputMethodManager> inputMethodManager;
    Engine::Ref<DirectBindButtonManager> directBindButtonManager;
    Engine::Ref<PlayerInputManager> playerInputManager;
    std::vector<std::unique_ptr<ButtonPrompt>> prompts;  // every prompt ever made; the list and the pool point into it
    std::vector<ButtonPrompt*> unusedButtonPrompts;
    std::vector<ButtonPrompt*> list;
    std::vector<Engine::Ref<IButtonPromptTextOverride>> overrides;
    ButtonData selectedButton;
    ButtonData backButton;
    ButtonPrompt* navigatePrompt = nullptr;
    ButtonPrompt* selectButtonPrompt = nullptr;
    ButtonPrompt* backButtonPrompt = nullptr;
    Engine::Ref<Engine::Object> lastSelection;
    bool focusCouldMove = true;  ///< whether the move hint was set for a focus that can move
};

}  // namespace Taviq::Kelvor
