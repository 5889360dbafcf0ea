/*
 * Writes texts and colours from overridable getters into the labels and text fields of the scene.
 * Awake finds the component, enabling subscribes to its events or to the language change, and an
 * evaluation ends in BindingUpdate, which does the writing. The animated number also evaluates
 * from Update while it moves, and the hover text when the pointer enters or leaves. Input fields
 * work in both directions, with a flag that keeps the two apart.
 */
#include "framework/binding/TextBindings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace Taviq::Bindings {
namespace {

/// A critically damped step towards `target` that never passes it.
float SmoothStepTowards(float current, float target, float& velocity, float smoothTime, float delta) {
    if (delta <= 0.0f) {
        return current;
    }
    // The floor keeps omega finite for a smoothing time of zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * delta;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * delta;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step has crossed the target from either side. It then lands exactly on the
    // target, and the velocity is cleared so that the next step does not carry on past it.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

}  // namespace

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

TMPTextView::TMPTextView(Engine::Text& text) : textMesh(Engine::Ref<Engine::Text>::Of(text)) {}

std::unique_ptr<ITextView> TMPTextView::TryGetView(const Engine::Component& component) {
    if (auto text = component.GetComponent<Engine::Text>()) {
        return std::make_unique<TMPTextView>(*text);
    }
    return nullptr;
}

std::string TMPTextView::Text() const { return textMesh->text; }
// The preprocessor runs before the label replacement, so labels that it puts into a text become
// pictures too. `Text` therefore returns the finished text with its tags, not the one passed in.
void TMPTextView::SetText(std::string value) {
    textMesh->sprites = spriteSheetProvider->TMPSpriteSheet();
    textMesh->SetText(spriteSheetProvider->ReplaceRitchTextLabels(textPreprocessor->Process(std::move(value))));
}
glm::vec4 TMPTextView::Color() const { return textMesh->colour; }
void TMPTextView::SetColor(glm::vec4 value) { textMesh->colour = value; }

std::unique_ptr<ITextView> BindText::BindView(const Engine::Component& component) {
    if (auto plain = UITextView::TryGetView(component)) {
        return plain;
    }
    return TMPTextView::TryGetView(component);
}

void BindText::Awake() {
    BindBase::Awake();
    view = BindView(*this);
    if (!view) {
        Engine::Log::Error("Unable to bind TextView for BindText on {}", Owner().Name());
    }
}

// Returning the view's own colour makes the write in BindingUpdate change nothing unless a
// subclass overrides this. White is the answer without a view.
glm::vec4 BindText::Color() { return view ? view->Color() : glm::vec4(1.0f); }

void BindText::OnEnable() {
    BindBase::OnEnable();
    Engine::Localization::LocaleChanged().Add(*this, &BindText::LocaleChanged);
}

// Undoes OnEnable in reverse order, with the same object and method that were added, so a disabled
// binding no longer hears language changes.
void BindText::OnDisable() {
    Engine::Localization::LocaleChanged().Remove(*this, &BindText::LocaleChanged);
    BindBase::OnDisable();
}

bool BindText::BindingUpdate() {
    if (!view) {
        return false;  // said once when it woke: a binding on an object without a label writes nothing
    }
    view->SetText(LocalizedText());
    view->SetColor(Color());
    return true;
}

void BindTextColor::Awake() {
    BindBase::Awake();
    view = BindText::BindView(*this);
    if (!view) {
        Engine::Log::Error("Unable to bind TextView for BindTextColor on {}", Owner().Name());
    }
}

bool BindTextColor::BindingUpdate() {
    if (!view) {
        return false;
    }
    view->SetColor(Color());
    return false;
}

void BindTMPText::Awake() {
    BindBase::Awake();
    textMesh = GetComponent<Engine::Text>();
}

// Relies on the label that Awake looked up, so a binding of this kind belongs on an object that
// has one.
glm::vec4 BindTMPText::Color() { return textMesh->colour; }

bool BindTMPText::BindingUpdate() {
    textMesh->SetText(LocalizedText());
    textMesh->colour = Color();
    return true;
}

std::string BindTMPTextLocalized::LocalizedText() { return Engine::Localization::Get(LocalizedKey()); }

void BindTMPText::OnEnable() {
    BindBase::OnEnable();
    Engine::Localization::LocaleChanged().Add(*this, &BindTMPText::LocaleChanged);
}

void BindTMPText::OnDisable() {
    Engine::Localization::LocaleChanged().Remove(*this, &BindTMPText::LocaleChanged);
    BindBase::OnDisable();
}

void BindTMPTextColor::Awake() {
    BindBase::Awake();
    textMesh = GetComponent<Engine::Text>();
}

bool BindTMPTextColor::BindingUpdate() {
    textMesh->colour = Color();
    return false;
}

std::string LongMagnitudeStringHelper::GetString(int64_t value) {
    // Converted to double before taking the absolute value, because the smallest int64_t has no
    // positive counterpart.
    double magnitude = std::abs(static_cast<double>(value));
    // The power of ten of the value, at least 1, as the floor of 10 also keeps zero away from the
    // logarithm.
    int m = static_cast<int>(std::floor(std::log10(std::max(10.0, magnitude))));
    // Growth stops one power short of the value, which makes the unit sticky. On a fresh helper
    // 1500 has m = 3 and is stored as 2, so it is written whole. 15000 then gives 3 and shows as
    // 15.0K, a following 1500 stays at 3 and shows as 1.5K, and 500 drops to 2 at once.
    if (m >= shownMagnitude) {
        m = shownMagnitude + std::max(0, m - shownMagnitude - 1);
    }
    shownMagnitude = m;
    const std::string& locale = Engine::Localization::SelectedLocale();
    std::string text;
    if (m <= 2) {
        text = Engine::TextFormat::Number(static_cast<double>(value), 0, locale);
    } else if (m <= 5) {
        text = Engine::TextFormat::Number(static_cast<double>(value) / 1000.0, 1, locale) + "K";
    } else {
        text = Engine::TextFormat::Number(static_cast<double>(value) / 1000000.0, 1, locale) + "M";
    }
    // Zero counts as positive here and gets the plus sign as well.
    return showPlusSign && value >= 0 ? "+" + text : text;
}

void BindTMPInput::Awake() {
    BindBase::Awake();
    inputField = GetComponent<Engine::TextField>();
}

void BindTMPInput::OnEnable() {
    BindBase::OnEnable();
    if (inputField) {
        inputField->ValueChanged.Add(*this, &BindTMPInput::Changed);
    }
}

void BindTMPInput::OnDisable() {
    if (inputField) {
        inputField->ValueChanged.Remove(*this, &BindTMPInput::Changed);
    }
    BindBase::OnDisable();
}

void BindTMPInput::Changed(const std::string& value) {
    if (ignoreChanges) {
        return;
    }
    // The data takes the typed text first. The evaluation then writes back what the data made of
    // it, so a corrected or refused entry shows in the field.
    SetText(value);
    Evaluate();
}

bool BindTMPInput::BindingUpdate() {
    // Setting the field's text can raise ValueChanged, which would come back through Changed as if
    // the player had typed. The flag is lowered on an exception too, or later typing would be
    // ignored.
    ignoreChanges = true;
    try {
        inputField->SetText(Text());
    } catch (...) {
        ignoreChanges = false;
        throw;
    }
    ignoreChanges = false;
    return false;
}

std::string BindFormattedText::LocalizedText() { return Engine::Localization::Get(locaKey, InsertedVariables()); }

void BindButtonHoverText::Awake() {
    BindText::Awake();
    // Climbs from the own object through its parents and stops at the nearest button. With none
    // found, `button` stays empty and the pointer handlers do nothing.
    for (Engine::Object* at = &Owner(); at != nullptr && !button; at = at->ParentPointer()) {
        button = at->GetComponent<Engine::Button>();
    }
}

void BindButtonHoverText::OnPointerEnter(const Engine::PointerEvent&) {
    if (button && button->Interactable()) {
        hovered = true;
        Evaluate();
    }
}

void BindButtonHoverText::OnPointerExit(const Engine::PointerEvent&) {
    if (button && button->Interactable()) {
        hovered = false;
        Evaluate();
    }
}

void BindFloatAni::OnEnable() {
    // Taken before the base class is enabled, so the number starts at its present value and does
    // not run there from what an earlier showing left behind.
    current = Value();
    velocity = 0.0f;
    BindText::OnEnable();
}

void BindFloatAni::Update() {
    float before = current;
    current = SmoothStepTowards(current, Value(), velocity, smoothTime, Engine::Time::Delta());
    // Steps of 0.0001 or less still move `current` but do not rewrite the label, which spares a
    // number at rest the work of each frame.
    if (std::abs(current - before) > 0.0001f) {
        Evaluate();
    }
}

std::string BindFloatAni::ToText(float value) {
    // 2.5 becomes 2 and 3.5 becomes 4. The rounded value has to fit into an int32_t.
    auto whole = static_cast<int32_t>(std::nearbyint(value));  // half to even
    return Engine::TextFormat::Number(static_cast<double>(whole), 0, Engine::Localization::SelectedLocale());
}

std::string BindMoney::LocalizedText() { return ShowTrailingMoneySymbol ? ToText(Value()) + "$" : ToText(Value()); }

}  // namespace Taviq::Bindings
