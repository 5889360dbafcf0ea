/*
 * Draws debug rows on an immediate-mode GUI: a name column followed by a read-only or editable
 * value. Functions that open a layout group return a scope object whose destructor closes it, so
 * begin and end calls stay paired. Number editing goes through text: the value is formatted for
 * the field, the field's text is parsed again, and the setter runs only with a number that parses
 * and fits its type. The indent width is one global value for all groups.
 */
#include "debug/Cheats_Tamsel.h"

#include <charconv>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Global.h"

namespace Taviq::Kelvor {
namespace {

namespace Gui = Engine::Gui;

struct Indent {
    float width = 10.0f;  ///< px
};
Engine::Global<Indent> indent;

constexpr glm::vec4 kInvalid{1.0f, 0.0f, 0.0f, 1.0f};

// Drops spaces, tabs and line breaks at both ends and nothing else. The result points into the
// caller's buffer; text made of blanks alone gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

/// Without a leading plus, which the standard readers refuse; a second sign stays and fails.
std::string_view Unsigned(std::string_view text) {
    // "+5" becomes "5", while "+-5" is left whole: cutting its plus would let it pass as -5. A
    // lone "+" stays too and fails in the reader.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

/// Runs `draw` with the colour `colour`, and puts the colour back whatever happens.
template <class F>
auto WithColour(glm::vec4 colour, F&& draw) {
    const glm::vec4 before = Gui::Colour();
    Gui::SetColour(colour);
    // The destructor does the restoring, so it also happens when draw throws, and it runs after
    // the return value has been made.
    struct Restore {
        glm::vec4 colour;
        ~Restore() { Gui::SetColour(colour); }
    } restore{before};
    return draw();
}

}  // namespace

float Cheats_Tamsel::IndentWidth() { return indent->width; }
void Cheats_Tamsel::SetIndentWidth(float value) { indent->width = value; }

// ---- Scopes ----------------------------------------------------------------------------------------------------

Cheats_Tamsel::GroupStruct::~GroupStruct() {
    // Closes in the reverse order of Group: the indented column, the row that holds the indent,
    // then the outer column.
    Gui::EndVertical();
    Gui::EndHorizontal();
    Gui::EndVertical();
}

Cheats_Tamsel::HorizontalStruct::~HorizontalStruct() { Gui::EndHorizontal(); }
Cheats_Tamsel::VerticalStruct::~VerticalStruct() { Gui::EndVertical(); }
Cheats_Tamsel::GuiEnabledStruct::~GuiEnabledStruct() { Gui::SetEnabled(wasEnabled); }

void Cheats_Tamsel::Title(std::string_view name) {
    Gui::Space(3.0f);
    Gui::BeginHorizontal();
    // Flexible space on both sides of the label centres it in the row.
    Gui::FlexibleSpace();
    Gui::Label(name, Gui::Style::BoldItalic);
    Gui::FlexibleSpace();
    Gui::EndHorizontal();
}

// The caller must keep the result in a variable for as long as the group is drawn: a discarded one
// closes the group at the end of the statement.
Cheats_Tamsel::GroupStruct Cheats_Tamsel::Group(std::string_view name) {
    Gui::BeginVertical();
    Gui::Label(name, Gui::Style::BoldItalic);
    Gui::BeginHorizontal();
    Gui::Space(IndentWidth());
    Gui::BeginVertical();
    return {};
}

Cheats_Tamsel::HorizontalStruct Cheats_Tamsel::Horizontal(const Layout& layout) {
    Gui::BeginHorizontal(layout);
    return {};
}

Cheats_Tamsel::VerticalStruct Cheats_Tamsel::Vertical(const Layout& layout) {
    Gui::BeginVertical(layout);
    return {};
}

// Sets the state outright and does not combine it with the outer one, so Enabled(true) inside a
// disabled scope enables. The earlier state goes into the scope object, which lets nested scopes
// unwind in turn.
Cheats_Tamsel::GuiEnabledStruct Cheats_Tamsel::Enabled(bool enabled) {
    const bool was = Gui::Enabled();
    Gui::SetEnabled(enabled);
    return GuiEnabledStruct(was);
}

void Cheats_Tamsel::HorizontalBar() { Gui::Separator(false); }
void Cheats_Tamsel::VerticalBar() { Gui::Separator(true); }

// ---- Rows ------------------------------------------------------------------------------------------------------

void Cheats_Tamsel::Property(std::string_view name, const std::function<void()>& draw) const {
    // Held in a variable so that the row stays open until draw has returned.
    HorizontalStruct row = Horizontal();
    Layout column;
    column.width = labelWidth;
    Gui::Label(name, Gui::Style::Label, column);
    draw();
}

void Cheats_Tamsel::DisabledTextField(std::string_view text, const Layout& layout) { (void)Gui::TextField(text, true, layout); }

void Cheats_Tamsel::DisabledToggle(bool value, const Layout& layout) {
    // Lasts until the end of this function, so whatever is drawn after the toggle has the earlier
    // state again.
    GuiEnabledStruct disabled = Enabled(false);
    (void)Gui::Toggle(value, "", layout);
}

void Cheats_Tamsel::Show(std::string_view name, std::string_view text) const {
    Property(name, [&] { DisabledTextField(text); });
}

void Cheats_Tamsel::Show(std::string_view name, bool value) const {
    Property(name, [&] { DisabledToggle(value); });
}

void Cheats_Tamsel::Show(std::string_view name, float value, std::string_view format) const {
    // The format is known only at run time, so fmt checks it here; one that does not suit the
    // value throws fmt::format_error. The same goes for the overloads below.
    Property(name, [&] { DisabledTextField(fmt::format(fmt::runtime(format), value)); });
}

void Cheats_Tamsel::Show(std::string_view name, double value, std::string_view format) const {
    Property(name, [&] { DisabledTextField(fmt::format(fmt::runtime(format), value)); });
}

void Cheats_Tamsel::Show(std::string_view name, int32_t value, std::string_view format) const {
    Property(name, [&] { DisabledTextField(fmt::format(fmt::runtime(format), value)); });
}

void Cheats_Tamsel::Show(std::string_view name, int64_t value, std::string_view format) const {
    Property(name, [&] { DisabledTextField(fmt::format(fmt::runtime(format), value)); });
}

void Cheats_Tamsel::Edit(std::string_view name, const std::string& value, const std::function<void(std::string)>& setter) const {
    Edit<std::string>(name, value, setter, [](const std::string& text) { return Gui::TextField(text); });
}

// Serves the four numeric Edit overloads. Text that is no number of type T is dropped without a
// call to the setter.
template <class T>
void Cheats_Tamsel::EditNumber(std::string_view name, T value, const std::function<void(T)>& setter, std::string_view format) const {
    const std::function<void(std::string)> read = [&setter](const std::string& text) {
        if constexpr (std::is_floating_point_v<T>) {
            // This tests whether there is a number, not its value, so a typed 0 still reaches the
            // setter.
            if (auto number = ParseFloat(text)) {
                setter(static_cast<T>(*number));
            }
        } else {
            auto number = ParseInteger(text);
            // ParseInteger reads 64 bits, so a narrower type needs this check: 3000000000 parses,
            // but it exceeds the int32_t limit of 2147483647 and is ignored instead of wrapping to
            // a negative number.
            if (number && *number >= std::numeric_limits<T>::min() && *number <= std::numeric_limits<T>::max()) {
                setter(static_cast<T>(*number));
            }
        }
    };
    Edit<std::string>(name, fmt::format(fmt::runtime(format), value), read, [](const std::string& text) { return Gui::TextField(text); });
}

void Cheats_Tamsel::Edit(std::string_view name, float value, const std::function<void(float)>& setter, std::string_view format) const {
    EditNumber(name, value, setter, format);
}

void Cheats_Tamsel::Edit(std::string_view name, double value, const std::function<void(double)>& setter, std::string_view format) const {
    EditNumber(name, value, setter, format);
}

void Cheats_Tamsel::Edit(std::string_view name, int32_t value, const std::function<void(int32_t)>& setter, std::string_view format) const {
    EditNumber(name, value, setter, format);
}

void Cheats_Tamsel::Edit(std::string_view name, int64_t value, const std::function<void(int64_t)>& setter, std::string_view format) const {
    EditNumber(name, value, setter, format);
}

void Cheats_Tamsel::Edit(std::string_view name, bool value, const std::function<void(bool)>& setter) const {
    Edit<bool>(name, value, setter, [](bool on) { return Gui::Toggle(on, ""); });
}

// Returns the field's text, valid or not, so a half-typed number such as "1e" can be finished. The
// colour is judged from the text passed in, so an edit changes it at the next call.
std::string Cheats_Tamsel::EditDouble(const std::string& text, const Layout& layout) {
    const glm::vec4 colour = ParseFloat(text) ? Gui::Colour() : kInvalid;
    return WithColour(colour, [&] { return Gui::TextField(text, false, layout); });
}

// ---- Numbers ---------------------------------------------------------------------------------------------------

std::optional<double> Cheats_Tamsel::ParseFloat(std::string_view text) {
    text = Unsigned(Trim(text));
    double value = 0.0;
    // Takes fixed and exponent notation, with a decimal point whatever the locale: "1,5" stops at
    // the comma and fails below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be used up: "12px" reads 12, stops at the p and is refused. Empty text
    // and values out of range are refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> Cheats_Tamsel::ParseInteger(std::string_view text) {
    text = Unsigned(Trim(text));
    int64_t value = 0;
    // Reads base ten: "2.0" stops at the point and "0x10" at the x, so both are refused, as is a
    // number beyond 64 bits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace Taviq::Kelvor
