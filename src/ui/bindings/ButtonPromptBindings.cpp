/*
 * Puts the input hints on screen and lets an object replace their labels. The override binding
 * registers itself with the prompt manager while bound, the list asks the manager for its distinct
 * hints, and the icon and label of an entry read one hint from their data context. BindExternal
 * delivers the manager, possibly as null, so the bindings check it before use.
 */
#include "ui/bindings/ButtonPromptBindings.h"

#include <algorithm>

#include "framework/binding/DataContext.h"
#include "input/InputIcons.h"

namespace Taviq::Kelvor {

void BindButtonPromptTextOverride::Bindings() {
    BindBase::Bindings();
    BindExternal<ButtonPromptManager>([this](ButtonPromptManager* manager) {
        prompts = manager;
        if (prompts == nullptr) {
            return;
        }
        // The callback serves both directions: in Bind mode it registers once, in another mode it
        // takes back only what it registered. With `registered` already true, a second call in
        // Bind mode does nothing.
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
        // Clearing the flag keeps a later unbind from unregistering twice.
        registered = false;
    }
}

void BindList_ButtonPrompts::Bindings() {
    BindList::Bindings();
    BindExternal<ButtonPromptManager>([this](ButtonPromptManager* manager) { prompts = manager; });
}

std::vector<ButtonPrompt*> BindList_ButtonPrompts::List() {
    return prompts != nullptr ? prompts->DistinctPromptList() : std::vector<ButtonPrompt*>{};
}

void BindActive_ButtonPrompts_Useful::Bindings() {
    BindActive::Bindings();
    BindExternal<ButtonPromptManager>([this](ButtonPromptManager* manager) { prompts = manager; });
}

// An empty list gives false, as does one holding nothing but move hints; a single hint of another
// order is enough.
bool BindActive_ButtonPrompts_Useful::IsVisible() {
    return prompts != nullptr && std::ranges::any_of(prompts->ButtonPromptList(), [](const ButtonPrompt* prompt) {
               return prompt->Order() != ButtonPromptManager::kMoveOrder;
           });
}

void BindImage_ButtonPrompt_Icon::BindData() { prompt = Application::UI::GetData<ButtonPrompt>(*this); }

void BindImage_ButtonPrompt_Icon::Bindings() {
    BindImage::Bindings();
    BindAndEvaluate(prompt);
}

std::optional<Engine::Sprite> BindImage_ButtonPrompt_Icon::Sprite() {
    return prompt != nullptr ? InputIcons::FindFor(prompt->Sprite(), *this) : std::nullopt;
}

void BindText_ButtonPrompt_Text::BindData() { prompt = Application::UI::GetData<ButtonPrompt>(*this); }

void BindText_ButtonPrompt_Text::Bindings() {
    BindTMPTextLocalized::Bindings();
    BindAndEvaluate(prompt);
}

std::string BindText_ButtonPrompt_Text::LocalizedKey() { return prompt != nullptr ? prompt->LocaKey().value_or("") : std::string(); }

}  // namespace Taviq::Kelvor
