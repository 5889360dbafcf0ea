/*
 * Builds the tree of options that the radial menu displays and raises their events. The Add
 * methods all go through Make, append to Options or to a parent's Children, and return the shared
 * option so the caller can keep it or use it as a parent. The order of adding is the order in the
 * ring, because the menu finds entries by index.
 */
#include "ui/drive/RadialMenuConfig.h"

#include <stdexcept>

namespace Taviq::Kelvor {

void RadialOptionConfig::TriggerOnSelec(bool pressed) {
    // A release raises both events, OnSelect first and then OnSelectPress with false; a press
    // raises only OnSelectPress with true.
    if (!pressed) {
        OnSelect.Raise(*this);
    }
    OnSelectPress.Raise(*this, pressed);
}

RadialOptionConfig::VisualFunction RadialMenuConfig::Fixed(const std::string& text, const std::string& icon) {
    // The strings are captured by value, so the function stays valid after the caller's text is
    // gone. Such an option always reports itself as on.
    return [text, icon] { return RadialOptionVisual{text, icon, true}; };
}

RadialMenuConfig::Option RadialMenuConfig::Make(RadialOptionConfig::VisualFunction visual, std::function<void()> onSelect) {
    auto option = std::make_shared<RadialOptionConfig>();
    option->VisualGetter = std::move(visual);
    if (onSelect) {
        // The handler captures the callback and not the option pointer; an option that held itself
        // would never be freed. An empty callback is not registered at all.
        option->OnSelect.Add(*option, [onSelect = std::move(onSelect)](RadialOptionConfig&) { onSelect(); });
    }
    return option;
}

RadialMenuConfig::Option RadialMenuConfig::AddOption(const std::string& text, const std::string& icon, std::function<void()> onSelect) {
    return AddOption(Fixed(text, icon), std::move(onSelect));
}

RadialMenuConfig::Option RadialMenuConfig::AddOption(RadialOptionConfig::VisualFunction visual, std::function<void()> onSelect) {
    Options.push_back(Make(std::move(visual), std::move(onSelect)));
    return Options.back();
}

RadialMenuConfig::Option RadialMenuConfig::AddHoldOption(RadialOptionConfig::VisualFunction visual,
                                                         std::function<void(bool)> onSelectPress) {
    auto option = Make(std::move(visual), {});
    if (onSelectPress) {
        // The callback gets true on press and false on release, and also false when the menu
        // closes during the hold.
        option->OnSelectPress.Add(
            *option, [onSelectPress = std::move(onSelectPress)](RadialOptionConfig&, bool pressed) { onSelectPress(pressed); });
    }
    Options.push_back(option);
    return option;
}

RadialMenuConfig::Option RadialMenuConfig::AddOptionWithSubmenu(const std::string& text, const std::string& icon) {
    return AddOptionWithSubmenu(Fixed(text, icon));
}

RadialMenuConfig::Option RadialMenuConfig::AddOptionWithSubmenu(RadialOptionConfig::VisualFunction visual) {
    auto option = Make(std::move(visual), {});
    // The list exists but is still empty; AddOptionToSubmenu fills it through the returned
    // pointer.
    option->Children.emplace();
    Options.push_back(option);
    return option;
}

RadialMenuConfig::Option RadialMenuConfig::AddOptionToSubmenu(const Option& parent, const std::string& text, const std::string& icon,
                                                              std::function<void()> onSelect) {
    return AddOptionToSubmenu(parent, Fixed(text, icon), std::move(onSelect));
}

RadialMenuConfig::Option RadialMenuConfig::AddOptionToSubmenu(const Option& parent, RadialOptionConfig::VisualFunction visual,
                                                              std::function<void()> onSelect) {
    // Checked before the child is made, so a failed call changes nothing. A null parent throws as
    // well, with no name in the message.
    if (!parent || !parent->CanHaveSubmenu()) {
        const std::string text = parent ? parent->Visual().Text : std::string();
        throw std::invalid_argument("RadialOptionConfig " + text + " cannot have a submenu! Create it with AddOptionWithSubmenu instead.");
    }
    auto child = Make(std::move(visual), std::move(onSelect));
    parent->Children->push_back(child);
    return child;
}

}  // namespace Taviq::Kelvor
