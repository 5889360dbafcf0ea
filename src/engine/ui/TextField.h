#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Engine {

/// One line of text the player types. Tapping it or submitting it starts editing; Enter submits and ends it, as
/// does losing the selection. Either start selects the whole text, so that typing replaces it (a suggested name is
/// written over, not added to); the arrows, Home and End drop the selection. A field with the focus shows its text
/// selected and takes a typed character, Backspace or Delete as a tap would: over the whole text. Every
/// typed character passes the validator first. Writing `SetText` from code raises `ValueChanged`;
/// `SetTextWithoutNotify` does not.
class TextField : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ITextInputHandler {
public:
    enum class ContentType { Standard, Integer, Decimal, Alphanumeric, Name };
    /// Takes the text so far, the byte the character goes in at, and the character; true lets it in.
    using Validator = std::function<bool(std::string_view text, size_t at, char32_t character)>;

    Ref<Text> textComponent;
    Ref<Text> placeholder;  ///< shown while the text is empty
    Ref<UiImage> caret;     ///< a thin image inside the text, placed and blinked while editing
    ContentType contentType = ContentType::Standard;
    /// Replaces the content type's rule when set.
    Validator validator;
    size_t characterLimit = 0;  ///< characters, 0 for none

    Event<const std::string&> ValueChanged;
    Event<const std::string&> EndEdit;
    Event<const std::string&> Submitted;

    [[nodiscard]] const std::string& GetText() const { return text; }
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    [[nodiscard]] bool IsEditing() const { return editing; }
    void BeginEdit();
    void StopEdit();
    [[nodiscard]] size_t CaretByte() const { return caretByte; }
    [[nodiscard]] bool HasSelection() const { return anchorByte != caretByte; }

    void OnPointerClick(const PointerEvent& event) override;
    void OnSubmit() override;
    void OnTextInput(std::string_view utf8) override;
    void OnEditKey(EditKey key) override;
    void OnDeselect(const SelectionEvent& event) override;
    void OnMove(const MoveEvent& event) override;
    [[nodiscard]] bool TakesMoves() const override { return editing; }

    void Update() override;

protected:
    void OnEnable() override;

private:
    [[nodiscard]] bool Accepts(char32_t c) const;
    void Show();
    void Assign(std::string value, bool notify);
    /// Begins editing with the whole text selected, so that typing replaces it.
    void BeginTypingOver();
    /// Removes the selected text, if any, and leaves the caret where it was; true when something went.
    bool EraseSelection();

    std::string text;
    size_t caretByte = 0;
    size_t anchorByte = 0;  ///< the other end of the selection; equal to the caret when nothing is selected
    bool editing = false;
    glm::vec4 caretColour{-1.0f};  ///< the caret's own colour, kept while it is drawn as a selection
};

}  // namespace Engine
