#pragma once

#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Object.h"
#include "framework/binding/BindBase.h"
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

}  // namespace Taviq::Kelvor
