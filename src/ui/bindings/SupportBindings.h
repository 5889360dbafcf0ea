#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/TextField.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

class GameStateManager;
class StateSupport;

/// Opens the support screen over a plain fade; its way back leads to the screen this button was on.
class BindButton_ShowSupport final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void Bindings() override;
    void OnClick() override;

private:
    GameStateManager* manager = nullptr;  // a service that outlives the screens
};

/// Writes to support: the player's mail program opens with the support address.
class BindButton_Support_OpenEmail final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateSupport> state;
};

/// Shown while the support state in the data context has an address to write to.
class BindActive_Support_HasEmailAddress final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    Engine::Ref<StateSupport> state;
};

/// The support address of the state in the data context; empty without one.
class BindText_Support_EmailAddress final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    Engine::Ref<StateSupport> state;
};

/// Restores progress from the code typed into `inputField`.
class BindButton_Support_RequestSave final : public Bindings::BindButton {
public:
    Engine::Ref<Engine::TextField> inputField;

protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateSupport> state;
};

/// Back to the screen that opened support, straight away.
class BindButton_Support_Back final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateSupport> state;
};

}  // namespace Taviq::Kelvor
