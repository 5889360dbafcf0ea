#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/text/TextArgs.h"
#include "engine/ui/EventSystem.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/RichText.h"

namespace Engine {
class Button;
class Text;
class TextField;
}  // namespace Engine

namespace Taviq::Bindings {

/// The text and colour of a label, whatever kind of label it is.
class ITextView {
public:
    virtual ~ITextView() = default;
    [[nodiscard]] virtual std::string Text() const = 0;
    virtual void SetText(std::string value) = 0;
    [[nodiscard]] virtual glm::vec4 Color() const = 0;
    virtual void SetColor(glm::vec4 value) = 0;
};

/// A view over the toolkit's text.
class UITextView final : public ITextView {
public:
    explicit UITextView(Engine::Text& text);
    /// A view of the text on `component`'s object, or null when it has none.
    [[nodiscard]] static std::unique_ptr<ITextView> TryGetView(const Engine::Component& component);

    [[nodiscard]] std::string Text() const override;
    void SetText(std::string value) override;
    [[nodiscard]] glm::vec4 Color() const override;
    void SetColor(glm::vec4 value) override;

private:
    Engine::Ref<Engine::Text> text;
};

/// A view over the toolkit's text that passes what it writes through the text preprocessor and then replaces the
/// rich-text labels by inline pictures, setting the text's sprite sheet.
class TMPTextView final : public ITextView {
public:
    const IRichtTextSpriteSheetProvider* spriteSheetProvider = &spriteSheetProxy;
    ITextPreprocessor* textPreprocessor = &preprocessorProxy;

    explicit TMPTextView(Engine::Text& text);
    TMPTextView(const TMPTextView&) = delete;
    TMPTextView& operator=(const TMPTextView&) = delete;
    /// A view of the text on `component`'s object, or null when it has none.
    [[nodiscard]] static std::unique_ptr<ITextView> TryGetView(const Engine::Component& component);

    [[nodiscard]] std::string Text() const override;
    void SetText(std::string value) override;
    [[nodiscard]] glm::vec4 Color() const override;
    void SetColor(glm::vec4 value) override;

private:
    RichtTextSpriteSheetProviderProxy spriteSheetProxy;
    TextPreprocessorProxy preprocessorProxy;
    Engine::Ref<Engine::Text> textMesh;
};

/// Writes a text and its colour through a view of the label on its object, again whenever the language changes.
class BindText : public BindBase {
public:
    /// A view of the label on `component`'s object: a plain one where it has a label, else a rich-text one; none
    /// when the object has no label.
    [[nodiscard]] static std::unique_ptr<ITextView> BindView(const Engine::Component& component);

protected:
    BindText() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual std::string LocalizedText() = 0;
    /// The label's present colour unless overridden.
    [[nodiscard]] virtual glm::vec4 Color();
    [[nodiscard]] ITextView* View() const { return view.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void LocaleChanged() { Evaluate(); }
    std::unique_ptr<ITextView> view;
};

/// Only the colour of the label on its object.
class BindTextColor : public BindBase {
protected:
    BindTextColor() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual glm::vec4 Color() = 0;
    void Awake() override;
    bool BindingUpdate() override;

private:
    std::unique_ptr<ITextView> view;
};

/// Writes the text on its object from `LocalizedText`, and its colour, again whenever the language changes: a text
/// may be a key of the string tables, a name in the language, or a sum, date or percentage that the language shapes,
/// and a screen left open while the player changes the language must speak the new one at once.
class BindTMPText : public BindBase {
protected:
    BindTMPText() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual std::string LocalizedText() = 0;
    [[nodiscard]] virtual glm::vec4 Color();
    [[nodiscard]] const Engine::Ref<Engine::Text>& TextMesh() const { return textMesh; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void LocaleChanged() { Evaluate(); }
    Engine::Ref<Engine::Text> textMesh;
};

/// The text of a key of the string tables. Subclasses may override `LocalizedText` to fill the text with arguments.
class BindTMPTextLocalized : public BindTMPText {
protected:
    [[nodiscard]] virtual std::string LocalizedKey() = 0;
    [[nodiscard]] std::string LocalizedText() override;
};

/// Only the colour of the text on its object.
class BindTMPTextColor : public BindBase {
protected:
    BindTMPTextColor() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual glm::vec4 Color() = 0;
    void Awake() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::Text> textMesh;
};

/// A text field over a text of the data, with the player's typing written back. Writing from the data never
/// echoes back as typing.
class BindTMPInput : public BindBase {
protected:
    BindTMPInput() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual std::string Text() = 0;
    virtual void SetText(const std::string& value) = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void Changed(const std::string& value);

    Engine::Ref<Engine::TextField> inputField;
    bool ignoreChanges = false;
};

/// Shortens large numbers to thousands (K) and millions (M). The unit is sticky: it grows only when a value has two
/// digits more than the unit last shown, and shrinks at once.
class LongMagnitudeStringHelper {
public:
    explicit LongMagnitudeStringHelper(bool plusSign = false) : showPlusSign(plusSign) {}
    [[nodiscard]] std::string GetString(int64_t value);

private:
    int shownMagnitude = 0;
    bool showPlusSign = false;
};

/// A text of the string tables filled with values, in order.
class BindFormattedText : public BindText {
public:
    std::string locaKey;

protected:
    [[nodiscard]] virtual Engine::TextArgs InsertedVariables() = 0;
    [[nodiscard]] std::string LocalizedText() override;
};

/// One text while the pointer is over the button on its object or above it, another otherwise.
class BindButtonHoverText : public BindText, public Engine::IPointerEnterHandler, public Engine::IPointerExitHandler {
public:
    void OnPointerEnter(const Engine::PointerEvent&) override;
    void OnPointerExit(const Engine::PointerEvent&) override;

protected:
    [[nodiscard]] virtual std::string HoveredText() = 0;
    [[nodiscard]] virtual std::string UnHoveredText() = 0;
    [[nodiscard]] bool Hovered() const { return hovered; }
    [[nodiscard]] std::string LocalizedText() override { return hovered ? HoveredText() : UnHoveredText(); }
    void Awake() override;

private:
    Engine::Ref<Engine::Button> button;
    bool hovered = false;
};

/// A number that runs smoothly towards its value, grouped in the language's way, red below zero.
class BindFloatAni : public BindText {
public:
    glm::vec4 positiveColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 negativeColor{1.0f, 0.0f, 0.0f, 1.0f};
    float smoothTime = 1.0f;  ///< s

    void Update() override;

protected:
    [[nodiscard]] virtual float Value() = 0;
    [[nodiscard]] virtual std::string RichTextSuffix() { return {}; }
    [[nodiscard]] virtual std::string ToText(float value);
    [[nodiscard]] float Current() const { return current; }
    [[nodiscard]] std::string LocalizedText() override { return ToText(current) + RichTextSuffix(); }
    [[nodiscard]] glm::vec4 Color() override { return current < 0.0f ? negativeColor : positiveColor; }
    void OnEnable() override;

private:
    float current = 0.0f;
    float velocity = 0.0f;
};

/// An amount of money, with the money sign after it, grey or red by its sign.
class BindMoney : public BindText {
public:
    glm::vec4 positiveColor{216.0f / 255.0f, 216.0f / 255.0f, 216.0f / 255.0f, 1.0f};
    glm::vec4 negativeColor{210.0f / 255.0f, 63.0f / 255.0f, 39.0f / 255.0f, 1.0f};
    bool ShowTrailingMoneySymbol = true;

protected:
    /// Shortens amounts for subclasses that want it; `ToText` writes them whole.
    LongMagnitudeStringHelper magnitude{true};

    [[nodiscard]] virtual int64_t Value() = 0;
    [[nodiscard]] virtual std::string ToText(int64_t amount) { return std::to_string(amount); }
    [[nodiscard]] std::string LocalizedText() override;
    [[nodiscard]] glm::vec4 Color() override { return Value() < 0 ? negativeColor : positiveColor; }
};

}  // namespace Taviq::Bindings
