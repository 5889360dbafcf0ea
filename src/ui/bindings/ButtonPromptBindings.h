#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Object.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "input/ButtonPromptManager.h"

namespace Taviq::Kelvor {

/// Relabels the input hints of its own object while it is enabled: the subclass says with which label key, or
/// none for the hints' usual labels. Each evaluation tells the hints to read the label again.
class BindButtonPromptTextOverride : public Bindings::BindBase, public IButtonPromptTextOverride {
public:
    [[nodiscard]] Engine::Ref<Engine::Object> Target() const override { return Engine::Ref<Engine::Object>(Owner()); }
    Engine::Event<IButtonPromptTextOverride&>& ButtonPromptTextChanged() override { return textChanged; }

protected:
    BindButtonPromptTextOverride() : BindBase(UpdatePass::Content) {}
    void Bindings() override;
    bool BindingUpdate() override;
    void OnDestroy() override;

private:
    Engine::Event<IButtonPromptTextOverride&> textChanged;
    ButtonPromptManager* prompts = nullptr;  // a service that outlives the screens
    bool registered = false;
};

/// Relabels the input hints of its object with the fixed label `buttonPromptText` (a label key): "Drive" rather
/// than "Select" on a drive button.
class BindButtonPromptTextOverride_Direct final : public BindButtonPromptTextOverride {
public:
    std::string buttonPromptText;  ///< a label key; empty keeps the hints' usual labels

    [[nodiscard]] std::optional<std::string> ButtonPromptText() const override {
        return buttonPromptText.empty() ? std::nullopt : std::optional<std::string>(buttonPromptText);
    }

protected:
    void BindData() override {}
};

/// One copy of the entry template for each input hint of the prompt manager, in the manager's order, less a select
/// hint that only repeats its element's shortcut; none without the manager.
class BindList_ButtonPrompts final : public Bindings::BindList<ButtonPrompt*> {
protected:
    void Bindings() override;
    std::vector<ButtonPrompt*> List() override;

private:
    ButtonPromptManager* prompts = nullptr;  // a service that outlives the screens
};

/// Shown while the hint bar has more to say than how to move the focus: a screen with a focus, a back button or
/// shortcuts. During a drive the keys steer the bus, and a lone move hint would only mislead.
class BindActive_ButtonPrompts_Useful final : public Bindings::BindActive {
protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    ButtonPromptManager* prompts = nullptr;
};

/// The icon of the hint in the data context, drawn as sharp as its canvas shows it; the image is switched off
/// while the hint has none.
class BindImage_ButtonPrompt_Icon final : public Bindings::BindImage {
protected:
    void BindData() override;
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    ButtonPrompt* prompt = nullptr;  // hints are pooled by the manager, never destroyed
};

/// The label of the hint in the data context in the player's language; empty without a hint or a label.
class BindText_ButtonPrompt_Text final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedKey() override;

private:
    ButtonPrompt* prompt = nullptr;
};

}  // namespace Taviq::Kelvor
