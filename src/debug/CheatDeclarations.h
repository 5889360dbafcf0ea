#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

namespace Taviq::Kelvor {

class CheatMenuBase;

/// What a cheat menu declares about one of its members; each menu lists its declarations in a table, in the order
/// of its members, and the menu's builder turns them into labelled widgets.
enum class CheatKind {
    Option,  ///< on a readable and writable property: a flag becomes a toggle, an enumeration a group of toggles
    Input,   ///< on a writable text property: an input field
    Action,  ///< on an operation without arguments: a button
};

/// One declared entry. The widget it gets is decided from the member's type when it is declared: an option on a
/// property that is neither a flag nor a described enumeration, or an input on one that is not text, gets none.
struct CheatDeclaration {
    enum class Widget { None, Toggle, Choice, Field, Button };
    /// One member of an enumeration, by value and name.
    struct Choice {
        int64_t value = 0;
        std::string name;
    };

    CheatKind kind = CheatKind::Action;
    std::string title;  ///< the label of the widget
    Widget widget = Widget::None;
    std::function<bool(CheatMenuBase&)> getFlag;
    std::function<void(CheatMenuBase&, bool)> setFlag;
    std::function<int64_t(CheatMenuBase&)> getChoice;
    std::function<void(CheatMenuBase&, int64_t)> setChoice;
    /// In the order of their values taken as unsigned numbers, so that a negative value such as -1 comes last.
    std::vector<Choice> choices;
    std::function<void(CheatMenuBase&, const std::string&)> setText;
    std::function<void(CheatMenuBase&)> call;
};

namespace CheatDetail {

template <class E>
concept DescribedEnum = std::is_enum_v<E> && boost::describe::has_describe_enumerators<E>::value;

template <DescribedEnum E>
std::vector<CheatDeclaration::Choice> ChoicesOf() {
    std::vector<CheatDeclaration::Choice> choices;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) {
        choices.push_back({static_cast<int64_t>(member.value), member.name});
    });
    using Unsigned = std::make_unsigned_t<std::underlying_type_t<E>>;
    std::ranges::stable_sort(choices, {}, [](const CheatDeclaration::Choice& c) { return static_cast<Unsigned>(c.value); });
    return choices;
}

template <class Menu>
Menu& As(CheatMenuBase& menu) {
    return static_cast<Menu&>(menu);
}

}  // namespace CheatDetail

/// An option on the property read by `get` and written by `set`.
template <class Menu, class T>
CheatDeclaration CheatOption(std::string title, T (Menu::*get)() const, void (Menu::*set)(T)) {
    CheatDeclaration declaration;
    declaration.kind = CheatKind::Option;
    declaration.title = std::move(title);
    if constexpr (std::is_same_v<T, bool>) {
        declaration.widget = CheatDeclaration::Widget::Toggle;
        declaration.getFlag = [get](CheatMenuBase& menu) { return (CheatDetail::As<Menu>(menu).*get)(); };
        declaration.setFlag = [set](CheatMenuBase& menu, bool value) { (CheatDetail::As<Menu>(menu).*set)(value); };
    } else if constexpr (CheatDetail::DescribedEnum<T>) {
        declaration.widget = CheatDeclaration::Widget::Choice;
        declaration.choices = CheatDetail::ChoicesOf<T>();
        declaration.getChoice = [get](CheatMenuBase& menu) { return static_cast<int64_t>((CheatDetail::As<Menu>(menu).*get)()); };
        declaration.setChoice = [set](CheatMenuBase& menu, int64_t value) { (CheatDetail::As<Menu>(menu).*set)(static_cast<T>(value)); };
    }
    return declaration;
}

/// An input on the property written by `set`.
template <class Menu, class T>
CheatDeclaration CheatInput(std::string title, void (Menu::*set)(T)) {
    CheatDeclaration declaration;
    declaration.kind = CheatKind::Input;
    declaration.title = std::move(title);
    if constexpr (std::is_same_v<std::remove_cvref_t<T>, std::string>) {
        declaration.widget = CheatDeclaration::Widget::Field;
        declaration.setText = [set](CheatMenuBase& menu, const std::string& text) { (CheatDetail::As<Menu>(menu).*set)(text); };
    }
    return declaration;
}

/// An action that calls `operation`.
template <class Menu>
CheatDeclaration CheatAction(std::string title, void (Menu::*operation)()) {
    CheatDeclaration declaration;
    declaration.kind = CheatKind::Action;
    declaration.title = std::move(title);
    declaration.widget = CheatDeclaration::Widget::Button;
    declaration.call = [operation](CheatMenuBase& menu) { (CheatDetail::As<Menu>(menu).*operation)(); };
    return declaration;
}

}  // namespace Taviq::Kelvor
