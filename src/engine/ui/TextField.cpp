/*
 * Turns clicks, keys and typed UTF-8 into edits of one string, with the caret and the other end of
 * the selection kept as byte offsets into it. Input to an idle field goes through BeginTypingOver,
 * which selects the whole text; after that, characters pass Accepts and go in at the caret until
 * StopEdit closes the edit. Changes to the text are followed by Show and then ValueChanged, so
 * listeners find the text component up to date. Update works apart from the events and places,
 * stretches and blinks the caret from the two offsets.
 */
#include "engine/ui/TextField.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"

namespace Engine {
namespace {

/// The next code point of UTF-8 at `i`, which moves past it; invalid bytes give U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    // Reads a byte before any length check, so `i` must be below the size. The count of leading
    // one bits gives the length: 0xC3 starts a two-byte character, and with 0xA9 after it the
    // result is (3 << 6) | 0x29 = 0xE9.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string counts as invalid. Only one byte is skipped, so
    // decoding picks up again at the very next byte.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<size_t>(k) >= s.size() || (byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

// The inverse of NextCodePoint: U+00E9 becomes the bytes C3 A9, and U+20AC becomes E2 82 AC.
std::string Encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// Steps back over continuation bytes (10xxxxxx) to a character's first byte. In "aé", from 3 it
// passes the second byte of é and stops at 1.
size_t PreviousBoundary(std::string_view s, size_t at) {
    if (at == 0) {
        return 0;
    }
    --at;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

// `at` is a copy that NextCodePoint moves on, so the caller's offset is untouched; an invalid byte
// counts as a character of its own.
size_t NextBoundary(std::string_view s, size_t at) {
    if (at >= s.size()) {
        return s.size();
    }
    NextCodePoint(s, at);
    return at;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void TextField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

// Judges a character against the text and caret as they stand now, so a selection has to be erased
// before asking. Control characters and U+FFFD, which stands for undecodable bytes, are refused
// before the validator is consulted.
bool TextField::Accepts(char32_t c) const {
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) {
        return false;  // one line: no control characters
    }
    if (validator) {
        return validator(text, caretByte, c);
    }
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::Integer:
            return IsDigit(c) || (c == '-' && caretByte == 0 && (text.empty() || text[0] != '-'));
        case ContentType::Decimal:
            return IsDigit(c) || (c == '-' && caretByte == 0 && (text.empty() || text[0] != '-')) ||
                   (c == '.' && text.find('.') == std::string::npos);
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsAsciiLetter(c);
        case ContentType::Name: {
            // Letters of any script, digits, single spaces, hyphens and apostrophes; no space first or twice.
            bool afterSpace = caretByte > 0 && text[caretByte - 1] == ' ';
            if (c == ' ') {
                return caretByte > 0 && !afterSpace;
            }
            return IsDigit(c) || IsAsciiLetter(c) || c >= 0xC0 || c == '-' || c == '\'' || c == '.' || c == '&';
        }
    }
    return false;
}

// An equal value returns early, raising nothing and leaving caret and selection alone. Otherwise
// the caret is pulled back to the new length if it lies beyond it, and the selection is dropped.
// Accepts and characterLimit play no part here.
void TextField::Assign(std::string value, bool notify) {
    if (value == text) {
        return;
    }
    text = std::move(value);
    caretByte = std::min(caretByte, text.size());
    anchorByte = caretByte;
    Show();
    if (notify) {
        ValueChanged.Raise(text);
    }
}

void TextField::SetText(std::string value) { Assign(std::move(value), true); }
void TextField::SetTextWithoutNotify(std::string value) { Assign(std::move(value), false); }

void TextField::Show() {
    if (textComponent) {
        // Typed tags must show as plain characters, and the caret offsets must mean the same bytes
        // to the text component as they do here.
        textComponent->richText = false;
        textComponent->text = text;
    }
    if (placeholder) {
        placeholder->SetEnabled(text.empty() && !editing);
    }
    // Show can only hide the caret; Update is what turns it on.
    if (caret && !editing) {
        caret->SetEnabled(false);
    }
}

void TextField::BeginEdit() {
    if (!IsInteractable() || editing) {
        return;
    }
    if (EventSystem::Current().Selected() != Owner()) {
        EventSystem::Current().SetSelected(&Owner(), false);
    }
    editing = true;
    caretByte = text.size();
    anchorByte = caretByte;
    Show();
}

// Works whichever end the caret is at and leaves it at the lower one. It neither calls Show nor
// raises ValueChanged, so the caller does both, or puts the text back as OnTextInput does.
bool TextField::EraseSelection() {
    if (!HasSelection()) {
        return false;
    }
    size_t from = std::min(anchorByte, caretByte);
    size_t to = std::max(anchorByte, caretByte);
    text.erase(from, to - from);
    caretByte = anchorByte = from;
    return true;
}

void TextField::StopEdit() {
    if (!editing) {
        return;
    }
    // Cleared before EndEdit is raised, so a listener that ends the edit again, for instance by
    // moving the selection, returns at once and the event comes once.
    editing = false;
    Show();
    EndEdit.Raise(text);
}

void TextField::OnPointerClick(const PointerEvent& event) {
    if (event.button == 0 && IsInteractable()) {
        BeginTypingOver();
    }
}

void TextField::BeginTypingOver() {
    BeginEdit();
    // Has to follow BeginEdit, which sets both ends to the end of the text; moving the anchor to 0
    // then selects everything.
    anchorByte = 0;
}

void TextField::OnSubmit() {
    if (!editing) {
        BeginTypingOver();
        return;
    }
    // Listeners run while the field is still editing. If one sets the text, EndEdit carries the
    // new value.
    Submitted.Raise(text);
    StopEdit();
}

void TextField::OnTextInput(std::string_view utf8) {
    if (!editing) {
        // A focused field takes what is typed into it over its text, which it shows selected. A space is no start:
        // it is the key that presses the field, which begins the typing as Enter does.
        if (utf8.empty() || utf8.front() == ' ' || !IsInteractable()) {
            return;
        }
        BeginTypingOver();
    }
    size_t i = 0;
    bool changed = false;
    while (i < utf8.size()) {
        char32_t c = NextCodePoint(utf8, i);
        if (HasSelection()) {
            // The first character that would go in replaces the selection; the validator sees the text without it.
            std::string kept = text;
            size_t keptCaret = caretByte;
            size_t keptAnchor = anchorByte;
            EraseSelection();
            if (!Accepts(c)) {
                text = std::move(kept);
                caretByte = keptCaret;
                anchorByte = keptAnchor;
                continue;
            }
            changed = true;
        }
        // Checked after the selection has gone, so a full field can be typed over: with a limit of
        // 5 and "Hello" selected, typing J leaves "J".
        if (characterLimit > 0 && Utf8Length(text) >= characterLimit) {
            break;
        }
        // A refused character is skipped and the rest of the input goes on. One that replaced a
        // selection is asked about a second time here, so a validator should give the same answer
        // for the same arguments.
        if (!Accepts(c)) {
            continue;
        }
        std::string bytes = Encode(c);
        text.insert(caretByte, bytes);
        caretByte += bytes.size();
        anchorByte = caretByte;
        changed = true;
    }
    // Input of several characters raises one ValueChanged, after the last of them.
    if (changed) {
        Show();
        ValueChanged.Raise(text);
    }
}

void TextField::OnEditKey(EditKey key) {
    if (!editing) {
        // Enter begins the typing as a tap does, over the whole text; the keys that erase begin it too, and erase
        // the text shown selected.
        const bool erases = key == EditKey::Backspace || key == EditKey::Delete;
        if (key == EditKey::Enter || erases) {
            BeginTypingOver();
        }
        // `editing` is tested again because BeginEdit refuses a field that is not interactable.
        // Enter stops here too, having only started the edit.
        if (!erases || !editing) {
            return;
        }
    }
    bool selected = HasSelection();
    switch (key) {
        case EditKey::Backspace:
        case EditKey::Delete:
            // With a selection, both keys remove just that and no neighbouring character.
            if (EraseSelection()) {
                Show();
                ValueChanged.Raise(text);
                return;
            }
            break;
        default:
            break;
    }
    switch (key) {
        case EditKey::Backspace:
            if (caretByte > 0) {
                size_t from = PreviousBoundary(text, caretByte);
                text.erase(from, caretByte - from);
                caretByte = from;
                Show();
                ValueChanged.Raise(text);
            }
            break;
        case EditKey::Delete:
            if (caretByte < text.size()) {
                size_t to = NextBoundary(text, caretByte);
                text.erase(caretByte, to - caretByte);
                Show();
                ValueChanged.Raise(text);
            }
            break;
        case EditKey::Left:
            // With a selection, an arrow goes to that end of it instead of moving by a character:
            // with 2 to 5 selected, Left gives 2 and Right gives 5.
            caretByte = selected ? std::min(anchorByte, caretByte) : PreviousBoundary(text, caretByte);
            break;
        case EditKey::Right:
            caretByte = selected ? std::max(anchorByte, caretByte) : NextBoundary(text, caretByte);
            break;
        case EditKey::Home:
            caretByte = 0;
            break;
        case EditKey::End:
            caretByte = text.size();
            break;
        case EditKey::Enter:
            Submitted.Raise(text);
            StopEdit();
            break;
    }
    anchorByte = caretByte;
}

void TextField::OnDeselect(const SelectionEvent& event) {
    StopEdit();
    Selectable::OnDeselect(event);
}

void TextField::OnMove(const MoveEvent& event) {
    // Left and right move the caret while editing; up and down always lead away.
    if (editing && (event.direction == MoveDirection::Left || event.direction == MoveDirection::Right)) {
        OnEditKey(event.direction == MoveDirection::Left ? EditKey::Left : EditKey::Right);
        return;
    }
    Selectable::OnMove(event);
}

void TextField::Update() {
    if (!caret) {
        return;
    }
    // A negative red means the colour has not been read yet. It is read once, before the fading
    // below writes to the image, or each frame would fade the already faded colour again.
    if (caretColour.x < 0.0f) {
        caretColour = caret->colour;
    }
    // Focused but not yet typed into, the field shows what typing will do: its text selected to be typed over, or
    // the caret where an empty field starts.
    const bool waiting = !editing && IsSelected() && IsInteractable();
    const bool selecting = (editing && HasSelection()) || (waiting && !text.empty());
    // Lit for the first 0.6 of each second: at 12.5 s it shows, at 12.7 s it does not. A selection
    // stays lit throughout.
    const bool blink = std::fmod(Time::RealTime(), 1.0) < 0.6;
    caret->SetEnabled(selecting || ((editing || waiting) && blink));
    if (!(editing || waiting) || !textComponent) {
        return;
    }
    RectTransform& caretRect = caret->Rect();
    if (selecting) {
        // The selection is the caret stretched over it, faint enough to read the letters through.
        Rect from = textComponent->CaretRect(editing ? std::min(anchorByte, caretByte) : 0);
        Rect to = textComponent->CaretRect(editing ? std::max(anchorByte, caretByte) : text.size());
        // With caret positions centred at 10 and 70, the image becomes 60 wide about x = 40. The
        // height and y come from the first end alone, which holds for a single line.
        glm::vec2 centre{(from.Centre().x + to.Centre().x) * 0.5f, from.Centre().y};
        caretRect.Place(textComponent->Rect().Pivot(), {to.Centre().x - from.Centre().x, from.Height()}, centre);
        caret->colour = {caretColour.r, caretColour.g, caretColour.b, caretColour.a * 0.35f};
    } else {
        Rect r = textComponent->CaretRect(caretByte);
        caretRect.Place(textComponent->Rect().Pivot(), {3.0f, r.Height()}, r.Centre());
        caret->colour = caretColour;
    }
    caretRect.SetPivot({0.5f, 0.5f});
}

}  // namespace Engine
