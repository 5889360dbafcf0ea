#include "framework/binding/TextBindings.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"

namespace Taviq::Bindings {

UITextView::UITextView(Engine::Text& label) : text(Engine::Ref<Engine::Text>::Of(label)) {}

std::unique_ptr<ITextView> UITextView::TryGetView(const Engine::Component& component) {
    if (auto text = component.GetComponent<Engine::Text>()) {
        return std::make_unique<UITextView>(*text);
    }
    return nullptr;
}

std::string UITextView::Text() const { return text->text; }
void UITextView::SetText(std::string value) { text->SetText(std::move(value)); }
glm::vec4 UITextView::Color() const { return text->colour; }
void UITextView::SetColor(glm::vec4 value) { text->colour = value; }

void BindText::Awake() {
    BindBase::Awake();
    view = UITextView::TryGetView(*this);
    if (!view) {
        Engine::Log::Error("Unable to bind TextView for BindText on {}", Owner().Name());
    }
}

glm::vec4 BindText::Color() { return view->Color(); }

void BindText::OnEnable() {
    BindBase::OnEnable();
    Engine::Localization::LocaleChanged().Add(*this, &BindText::LocaleChanged);
}

void BindText::OnDisable() {
    Engine::Localization::LocaleChanged().Remove(*this, &BindText::LocaleChanged);
    BindBase::OnDisable();
}

bool BindText::BindingUpdate() {
    view->SetText(LocalizedText());
    view->SetColor(Color());
    return true;
}

void BindTextColor::Awake() {
    BindBase::Awake();
    view = UITextView::TryGetView(*this);
    if (!view) {
        Engine::Log::Error("Unable to bind TextView for BindTextColor on {}", Owner().Name());
    }
}

bool BindTextColor::BindingUpdate() {
    view->SetColor(Color());
    return false;
}

void BindTMPText::Awake() {
    BindBase::Awake();
    textMesh = GetComponent<Engine::Text>();
}

glm::vec4 BindTMPText::Color() { return textMesh->colour; }

bool BindTMPText::BindingUpdate() {
    textMesh->SetText(LocalizedText());
    textMesh->colour = Color();
    return true;
}

std::string BindTMPTextLocalized::LocalizedText() { return Engine::Localization::Get(LocalizedKey()); }

void BindTMPTextLocalized::OnEnable() {
    BindTMPText::OnEnable();
    Engine::Localization::LocaleChanged().Add(*this, &BindTMPTextLocalized::LocaleChanged);
}

void BindTMPTextLocalized::OnDisable() {
    Engine::Localization::LocaleChanged().Remove(*this, &BindTMPTextLocalized::LocaleChanged);
    BindTMPText::OnDisable();
}

void BindTMPTextColor::Awake() {
    BindBase::Awake();
    textMesh = GetComponent<Engine::Text>();
}

bool BindTMPTextColor::BindingUpdate() {
    textMesh->colour = Color();
    return false;
}

std::string BindMoney::LocalizedText() { return ShowTrailingMoneySymbol ? ToText(Value()) + "$" : ToText(Value()); }

}  // namespace Taviq::Bindings
