#pragma once

#include <vector>

#include "app/states/EGameStateType.h"
#include "framework/binding/BindPrefab.h"
#include "framework/binding/ValueBindings.h"
#include "services/OptInManager.h"

namespace Taviq::Kelvor {

class GameState;
class GameStateManager;
class StateOptIn;

/// Shown while one of `optInTypes` has a question that this platform asks: the ask-again button of the settings.
class BindActive_AnyOptInEnabledForPlatform final : public Bindings::BindActive {
public:
    std::vector<OptInType> optInTypes;

protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    OptInManager* optIns = nullptr;  // services outlive the screens
};

/// Asks the chosen questions again (only those still due when it has none), then comes back to `nextGameState`.
/// With nothing to ask the player stays where they are.
class BindButton_GoToOptInsWithOverrides final : public Bindings::BindButton {
public:
    std::vector<OptInType> optInTypes;
    bool fadeOnly = true;
    EGameStateType nextGameState = EGameStateType::MainMenu;
    bool nextGameStateFadeOnly = true;

protected:
    void BindData() override;
    void Bindings() override;
    void OnClick() override;

private:
    Engine::Ref<GameState> state;
    OptInManager* optIns = nullptr;
    GameStateManager* states = nullptr;
};

/// The bindings of the consent screen read the consent state from the screen's data context; without it they show
/// their "off" form.
class OptInStateBinding {
protected:
    void FindState(const Engine::Component& binding);
    [[nodiscard]] StateOptIn* State() const;

private:
    Engine::Ref<StateOptIn> state;
};

/// Shown while the choice on the screen is yes.
class BindActive_OptIn_Choice final : public Bindings::BindActive, OptInStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    bool IsVisible() override;
};

/// The agree switch: on while the choice is yes; switching sets the choice.
class BindToggle_OptIn_ToggleChoice final : public Bindings::BindToggle, OptInStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    bool GetIsOn() override;
    void OnToggleChanged(bool value) override;
};

/// 1 while the choice is yes, else 0; moving it changes nothing.
class BindSlider_OptIn_Choice final : public Bindings::BindSlider, OptInStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    float Value() override;
    void SetValue(float) override {}
    float MinValue() override { return 0.0f; }
    float MaxValue() override { return 1.0f; }
};

/// Enables its target while the answer may be applied.
class BindEnabled_OptIn_CanApply final : public Bindings::BindEnabled, OptInStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    bool IsEnabled() override;
};

/// The apply button can be pressed while the answer may be applied.
class BindInteractable_OptIn_CanApply final : public Bindings::BindInteractable, OptInStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    bool IsInteractable() override;
};

/// Stores the answer and moves on; nothing while a question that must be accepted is declined.
class BindButton_OptIn_Apply final : public Bindings::BindButton, OptInStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    void OnClick() override;
};

/// The current question's own page; none without a question.
class BindPrefab_OptIn final : public Bindings::BindPrefab<const OptInDefinition*>, OptInStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    const OptInDefinition* Data() override;
    const Engine::Template* GetPrefab(const OptInDefinition* const& data, UpdateResponse response) override;
    void InitInstance(Engine::Object& copy, const OptInDefinition* const& data) override;
};

}  // namespace Taviq::Kelvor
