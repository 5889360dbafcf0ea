#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Taviq::Kelvor {

/// How an option looks at this moment: the title while it is highlighted, its icon, and whether its function is on.
struct RadialOptionVisual {
    std::string Text;  ///< already localised
    std::string Icon;  ///< sprite name in the menu's icon set
    bool IsActive = false;
};

/// One option of the radial menu. It describes itself through `VisualGetter`, asked whenever the menu shows it, so it
/// always shows live values. An option made to carry a submenu has a `Children` list (possibly empty).
class RadialOptionConfig : public Engine::Trackable {
public:
    using VisualFunction = std::function<RadialOptionVisual()>;

    VisualFunction VisualGetter;
    std::optional<std::vector<std::shared_ptr<RadialOptionConfig>>> Children;

    /// Chosen (released).
    Engine::Event<RadialOptionConfig&> OnSelect;
    /// Pressed (true) and released (false).
    Engine::Event<RadialOptionConfig&, bool> OnSelectPress;

    [[nodiscard]] RadialOptionVisual Visual() const { return VisualGetter ? VisualGetter() : RadialOptionVisual{}; }
    /// It has a children list and no action of its own.
    [[nodiscard]] bool CanHaveSubmenu() const { return Children.has_value() && OnSelect.Empty() && OnSelectPress.Empty(); }
    [[nodiscard]] bool HasSubmenu() const { return Children.has_value() && !Children->empty(); }
    /// A release raises `OnSelect`, then both raise `OnSelectPress` with the flag.
    void TriggerOnSelec(bool pressed);
};

/// A radial menu's content: a title and a ring of options, each running an action or opening a one-level submenu.
/// The lists must not change while the menu that shows them is open.
class RadialMenuConfig : public Engine::Trackable {
public:
    using Option = std::shared_ptr<RadialOptionConfig>;

    std::string Title;
    std::vector<Option> Options;

    /// Any option has been chosen.
    Engine::Event<RadialOptionConfig&> OnSelect;
    /// Declared for closing the menu; nothing raises it yet.
    Engine::Event<bool, RadialOptionConfig*> OnClose;

    /// A plain option with a fixed visual, on with its function.
    Option AddOption(const std::string& text, const std::string& icon, std::function<void()> onSelect);
    Option AddOption(RadialOptionConfig::VisualFunction visual, std::function<void()> onSelect);
    /// A press-and-hold option: `onSelectPress` hears every press (true) and the release (false).
    Option AddHoldOption(RadialOptionConfig::VisualFunction visual, std::function<void(bool)> onSelectPress);
    Option AddOptionWithSubmenu(const std::string& text, const std::string& icon);
    Option AddOptionWithSubmenu(RadialOptionConfig::VisualFunction visual);
    /// Appends a child to `parent`'s submenu; throws std::invalid_argument when `parent` cannot have one.
    Option AddOptionToSubmenu(const Option& parent, const std::string& text, const std::string& icon, std::function<void()> onSelect);
    Option AddOptionToSubmenu(const Option& parent, RadialOptionConfig::VisualFunction visual, std::function<void()> onSelect);

    void TriggerOnSelect(RadialOptionConfig& option) { OnSelect.Raise(option); }
    void TriggerOnClose(bool success, RadialOptionConfig* option) { OnClose.Raise(success, option); }

private:
    static RadialOptionConfig::VisualFunction Fixed(const std::string& text, const std::string& icon);
    static Option Make(RadialOptionConfig::VisualFunction visual, std::function<void()> onSelect);
};

}  // namespace Taviq::Kelvor
