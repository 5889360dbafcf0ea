#include "ui/bindings/ButtonPromptBindings.h"

namespace Taviq::Kelvor {

void BindButtonPromptTextOverride::Bindings() {
    BindBase::Bindings();
    BindExternal<ButtonPromptManager>([this](ButtonPromptManager* manager) {
        prompts = manager;
        if (prompts == nullptr) {
            return;
        }
        const bool bind = Mode() == BindMode::Bind;
        if (bind && !registered) {
            prompts->RegisterOverride(*this);
        } else if (!bind && registered) {
            prompts->UnregisterOverride(*this);
        }
        registered = bind;
    });
}

bool BindButtonPromptTextOverride::BindingUpdate() {
    textChanged.Raise(*this);
    return false;
}

void BindButtonPromptTextOverride::OnDestroy() {
    if (prompts != nullptr && registered) {
        prompts->UnregisterOverride(*this);
        registered = false;
    }
}

}  // namespace Taviq::Kelvor
