#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/ImmediateGui.h"

namespace Taviq::Kelvor {

/// A toolkit for debug panels drawn with the immediate-mode interface: scopes for rows, columns and groups, rows
/// that show a named value, and rows that edit one and hand it to a setter. Everything but `Dispose` is drawn and
/// must be called while a panel draws (`Engine::ImmediateGui::onGui`).
class Cheats_Tamsel : public Engine::Component {
public:
    using Layout = Engine::Gui::Layout;

    /// Each scope ends what its opening began when it goes, also when the drawing in between throws.
    class GroupStruct {
    public:
        GroupStruct() = default;
        GroupStruct(const GroupStruct&) = delete;
        GroupStruct& operator=(const GroupStruct&) = delete;
        ~GroupStruct();
    };
    class HorizontalStruct {
    public:
        HorizontalStruct() = default;
        HorizontalStruct(const HorizontalStruct&) = delete;
        HorizontalStruct& operator=(const HorizontalStruct&) = delete;
        ~HorizontalStruct();
    };
    class VerticalStruct {
    public:
        VerticalStruct() = default;
        VerticalStruct(const VerticalStruct&) = delete;
        VerticalStruct& operator=(const VerticalStruct&) = delete;
        ~VerticalStruct();
    };
    class GuiEnabledStruct {
    public:
        explicit GuiEnabledStruct(bool wasEnabled) : wasEnabled(wasEnabled) {}
        GuiEnabledStruct(const GuiEnabledStruct&) = delete;
        GuiEnabledStruct& operator=(const GuiEnabledStruct&) = delete;
        ~GuiEnabledStruct();

    private:
        bool wasEnabled;
    };

    /// Tabs over the members of an enumeration, whose values run from 0 without gaps.
    template <class T>
    struct Tabs {
        T Value{};

        /// The names of T in the order of their values.
        [[nodiscard]] static const std::vector<std::string>& TabNames();
        /// A toolbar of the names; the one chosen becomes `Value`.
        T Show();
        /// The next tab, from the last back to the first.
        void Next();
        /// The previous tab, from the first back to the last.
        void Previous();

    private:
        [[nodiscard]] static int Count() { return static_cast<int>(TabNames().size()); }
        [[nodiscard]] static T FromIndex(int index) { return static_cast<T>(index); }
    };

    float labelWidth = 150.0f;  ///< px of the name column of a row

    /// px a group's content is indented by; one value for the whole process.
    [[nodiscard]] static float IndentWidth();
    static void SetIndentWidth(float value);

    [[nodiscard]] bool IsDisposed() const { return disposed; }
    void Dispose() { disposed = true; }

    // Layout.
    /// A name in bold italic, centred in its row, after a little space.
    static void Title(std::string_view name);
    [[nodiscard]] static GroupStruct Group(std::string_view name);
    [[nodiscard]] static HorizontalStruct Horizontal(const Layout& layout = {});
    [[nodiscard]] static VerticalStruct Vertical(const Layout& layout = {});
    /// Sets the global enabled flag until the scope ends.
    [[nodiscard]] static GuiEnabledStruct Enabled(bool enabled);
    static void HorizontalBar();
    static void VerticalBar();

    // Rows.
    /// The name in the name column, then `draw`.
    void Property(std::string_view name, const std::function<void()>& draw) const;
    static void DisabledTextField(std::string_view text, const Layout& layout = {});
    static void DisabledToggle(bool value, const Layout& layout = {});

    template <class T>
    void Show(std::string_view name, const T& value, const std::function<void(const T&)>& draw) const {
        Property(name, [&] { draw(value); });
    }
    void Show(std::string_view name, std::string_view text) const;
    void Show(std::string_view name, bool value) const;
    /// `format` is a format text of the fmt library, such as "{:.2f}".
    void Show(std::string_view name, float value, std::string_view format = "{}") const;
    void Show(std::string_view name, double value, std::string_view format = "{}") const;
    void Show(std::string_view name, int32_t value, std::string_view format = "{}") const;
    void Show(std::string_view name, int64_t value, std::string_view format = "{}") const;

    /// A row whose `edit` returns the value as edited; when the row reports a change, `setter` gets it.
    template <class T>
    void Edit(std::string_view name, T value, const std::function<void(T)>& setter, const std::function<T(T)>& edit) const;
    void Edit(std::string_view name, const std::string& value, const std::function<void(std::string)>& setter) const;
    /// The value is edited as text; the setter is called only with text that reads as a number.
    void Edit(std::string_view name, float value, const std::function<void(float)>& setter, std::string_view format = "{}") const;
    void Edit(std::string_view name, double value, const std::function<void(double)>& setter, std::string_view format = "{}") const;
    void Edit(std::string_view name, int32_t value, const std::function<void(int32_t)>& setter, std::string_view format = "{}") const;
    void Edit(std::string_view name, int64_t value, const std::function<void(int64_t)>& setter, std::string_view format = "{}") const;
    void Edit(std::string_view name, bool value, const std::function<void(bool)>& setter) const;
    /// A text field drawn in red while its text does not read as a number; returns the text as edited.
    [[nodiscard]] static std::string EditDouble(const std::string& text, const Layout& layout = {});

    /// A grid of the items' texts with `current` selected; returns the item chosen, or without a choice the first
    /// item when `autoSelectFirst` is set (none when there are no items), else `current`.
    template <class T>
    [[nodiscard]] static T ShowSelectionGrid(const T& current, std::span<const T> items, const std::function<std::string(const T&)>& text,
                                             int columns, bool autoSelectFirst);
    /// The index of the first item equal to `item`, -1 when none is.
    template <class T>
    [[nodiscard]] static int FindIndexOf(std::span<const T> items, const T& item);

    // Reading numbers as the rows do: blanks round them and a sign allowed, a point for decimals and an exponent.
    [[nodiscard]] static std::optional<double> ParseFloat(std::string_view text);
    [[nodiscard]] static std::optional<int64_t> ParseInteger(std::string_view text);

private:
    template <class T>
    void EditNumber(std::string_view name, T value, const std::function<void(T)>& setter, std::string_view format) const;

    bool disposed = false;
};

template <class T>
void Cheats_Tamsel::Edit(std::string_view name, T value, const std::function<void(T)>& setter, const std::function<T(T)>& edit) const {
    const bool before = Engine::Gui::Changed();
    Engine::Gui::SetChanged(false);
    Property(name, [&] { value = edit(std::move(value)); });
    const bool changed = Engine::Gui::Changed();
    Engine::Gui::SetChanged(before || changed);
    if (changed) {
        setter(std::move(value));
    }
}

template <class T>
T Cheats_Tamsel::ShowSelectionGrid(const T& current, std::span<const T> items, const std::function<std::string(const T&)>& text,
                                   int columns, bool autoSelectFirst) {
    std::vector<std::string> texts;
    texts.reserve(items.size());
    for (const T& item : items) {
        texts.push_back(text(item));
    }
    const int chosen = Engine::Gui::SelectionGrid(FindIndexOf(items, current), texts, columns);
    if (chosen >= 0 && static_cast<size_t>(chosen) < items.size()) {
        return items[static_cast<size_t>(chosen)];
    }
    if (autoSelectFirst) {
        return items.empty() ? T{} : items.front();
    }
    return current;
}

template <class T>
int Cheats_Tamsel::FindIndexOf(std::span<const T> items, const T& item) {
    const auto found = std::ranges::find(items, item);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

template <class T>
const std::vector<std::string>& Cheats_Tamsel::Tabs<T>::TabNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::pair<int64_t, std::string>> members;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>(
            [&](auto member) { members.emplace_back(static_cast<int64_t>(member.value), member.name); });
        std::ranges::stable_sort(members, {}, &std::pair<int64_t, std::string>::first);
        std::vector<std::string> sorted;
        sorted.reserve(members.size());
        for (auto& member : members) {
            sorted.push_back(std::move(member.second));
        }
        return sorted;
    }();
    return names;
}

template <class T>
T Cheats_Tamsel::Tabs<T>::Show() {
    Value = FromIndex(Engine::Gui::Toolbar(static_cast<int>(Value), TabNames()));
    return Value;
}

template <class T>
void Cheats_Tamsel::Tabs<T>::Next() {
    Value = FromIndex((static_cast<int>(Value) + 1) % Count());
}

template <class T>
void Cheats_Tamsel::Tabs<T>::Previous() {
    Value = FromIndex((static_cast<int>(Value) + Count() - 1) % Count());
}

}  // namespace Taviq::Kelvor
